// A ship's leaks and the water in its six sections: where a hit lands, how damage turns into
// leak rate, the hit-point cap, the sinking leaks and their message, the torque, the script
// order of the zones and the save record.
#include "ShipSessionFixture.h"

#include "FloatingHull.h"
#include "LuaLoadInterface.h"
#include "System/DirectSaveInterface.h"

namespace
{

using namespace shiptest;

class LeakManagerTest : public ShipSessionFixture
{
protected:
    MShip* Floating()
    {
        MShip* ship = Make("{ Length = 100, Width = 10, Height = 10, MaxSpeed = 10, MaxAccel = 1, HP = 1000, Mass = 100 }");
        GiveBoxHull(ship);
        return ship;
    }
    static float SumLeaks(const MLeakManager& m)
    {
        float s = 0.0f;
        for (int i = 0; i < MLeakManager::kSections; ++i)
            s += m.GetLeak(i);
        return s;
    }
};

TEST_F(LeakManagerTest, CapacityAndRatesFollowTheHull)
{
    MShip* ship = Floating();
    const MLeakManager& m = *ship->GetLeakManager();
    // |ratio| 2 to the power 1.5, times draught 5, force 50, gravity 10, a tenth each; less
    // the weight.
    const float reserve = 4.0f * 0.1f * std::pow(2.0f, 1.5f) * 5.0f * 50.0f * 10.0f - 1000.0f;
    EXPECT_NEAR(ship->GetPhysics()->GetLebegtetoEro(), reserve, 0.05f);
    EXPECT_NEAR(m.GetCapacity(), 0.1f * reserve, 0.01f);
    EXPECT_NEAR(m.GetDeathLeakRate(), 2.0f * 0.8f * m.GetCapacity() / 60.0f, 1e-4f);
    EXPECT_FLOAT_EQ(m.GetMaxLeak(), std::max(m.GetCapacity() * 0.01f, m.GetDeathLeakRate()));
    EXPECT_FLOAT_EQ(MLeakManager::GetKitevo(), 1.0f);
}

TEST_F(LeakManagerTest, HitsLandInTheSectionOfTheirSideAndThird)
{
    MShip* ship = Floating();
    const struct
    {
        Orn::cVector3 local;
        int section;
    } kCases[] = {
        {{-3.0f, 0.0f, -50.0f}, 0}, {{-3.0f, 0.0f, -80.0f}, 0}, {{-3.0f, 0.0f, 0.0f}, 1},
        {{-3.0f, 0.0f, 40.0f}, 2},  {{-3.0f, 0.0f, 500.0f}, 2}, {{3.0f, 0.0f, -50.0f}, 3},
        {{3.0f, 0.0f, 0.0f}, 4},    {{3.0f, 0.0f, 90.0f}, 5},
    };
    Orn::cMatrix4x4 at = Orn::RotY(0.7f);
    at.SetRow(3, Orn::cVector3(300.0f, 0.0f, -200.0f));
    ship->SetLocal(at);
    ship->InvalidateWorld();
    for (const auto& c : kCases)
    {
        MLeakManager& m = *ship->GetLeakManager();
        m.Init(ship, 0);
        m.AddLeakRelPos(40.0f, c.local);
        for (int i = 0; i < MLeakManager::kSections; ++i)
            EXPECT_EQ(m.GetLeak(i) > 0.0f, i == c.section) << c.local.x << "," << c.local.z << " section " << i;
    }
}

TEST_F(LeakManagerTest, DamageAddsUpWhateverTheHitsAre)
{
    for (const float szorzo : {4.0f, 16.0f})
    {
        ShipGlobals::Instance().DologSzorzo = szorzo;
        MShip* two = Floating();
        MShip* one = Floating();
        two->GetLeakManager()->AddLeakRelPos(50.0f, Orn::cVector3(0.0f, 0.0f, 10.0f));
        two->GetLeakManager()->AddLeakRelPos(50.0f, Orn::cVector3(0.0f, 0.0f, -40.0f));
        one->GetLeakManager()->AddLeakRelPos(100.0f, Orn::cVector3(0.0f, 0.0f, 10.0f));
        const MLeakManager& m = *one->GetLeakManager();
        // Half the damage to death: half the death rate, squared with an exponent of 2.
        const float expected = m.GetDeathLeakRate() * (szorzo == 4.0f ? 0.5f : 0.25f);
        EXPECT_NEAR(SumLeaks(*two->GetLeakManager()), expected, 1e-4f) << szorzo;
        EXPECT_NEAR(SumLeaks(m), expected, 1e-4f) << szorzo;
        EXPECT_NEAR(m.GetSumLeaks(), expected, 1e-4f) << szorzo;
    }
}

TEST_F(LeakManagerTest, LivingShipsHoldOnlyTheWaterTheirDamageAllows)
{
    MShip* ship = Floating();
    MLeakManager& m = *ship->GetLeakManager();
    m.AddLeakRelPos(100.0f, Orn::cVector3(0.0f, 0.0f, 0.0f));
    m.Update(0.05f);
    EXPECT_FLOAT_EQ(m.GetSumForces(), 0.0f) << "a ship at full hit points keeps no water";
    EXPECT_FLOAT_EQ(SumLeaks(m), 0.0f) << "and its leaks close";
    EXPECT_FALSE(m.IsWater());

    static_cast<TvFragile*>(ship)->SetHP(500.0f);
    m.AddLeakRelPos(600.0f, Orn::cVector3(0.0f, 0.0f, 0.0f));
    const float cap = 0.5f * 0.8f * m.GetCapacity();
    for (int tick = 0; tick < 4000 && SumLeaks(m) > 0.0f; ++tick)
        m.Update(0.05f);
    EXPECT_NEAR(m.GetSumForces(), cap, cap * 1e-4f);
    EXPECT_NEAR(m.GetWaterRatio(), 0.5f, 1e-4f);
    EXPECT_TRUE(m.IsWater());
}

TEST_F(LeakManagerTest, KilledShipsFloodWithoutLimit)
{
    MShip* ship = Floating();
    MLeakManager& m = *ship->GetLeakManager();
    ship->mKilled = true;
    const float rates[6] = {1.0f, 0.0f, 0.0005f, 0.0f, 0.0f, 1e6f};
    m.SetLeaks(6, rates);
    for (int tick = 0; tick < 1000; ++tick)
        m.Update(0.05f);
    // The tiny leak is closed; the huge one comes in no faster than the most a section takes.
    EXPECT_NEAR(m.GetWater(0), 50.0f, 1e-2f);
    EXPECT_FLOAT_EQ(m.GetWater(2), 0.0f);
    EXPECT_NEAR(m.GetWater(5), 50.0f * m.GetMaxLeak(), 0.05f);
    EXPECT_GT(m.GetWaterRatio(), 1.0f);
}

TEST_F(LeakManagerTest, WaterTurnsTheHullTowardsItsWeight)
{
    MShip* ship = Floating();
    MLeakManager& m = *ship->GetLeakManager();
    ship->mKilled = true;
    const float bowStarboard[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    m.SetLeaks(6, bowStarboard);
    m.Update(1.0f);
    Orn::cVector3 torque;
    m.SumTorque(torque);
    // 1 of water at (+10, 0, +50): its weight pitches the bow down and rolls to that side.
    EXPECT_NEAR(torque.x, 10.0f * 50.0f, 1e-3f);
    EXPECT_FLOAT_EQ(torque.y, 0.0f);
    EXPECT_NEAR(torque.z, -10.0f * 10.0f, 1e-3f);
}

TEST_F(LeakManagerTest, ScriptsReadTheZonesInTheirOwnOrder)
{
    MShip* ship = Floating();
    MLeakManager& m = *ship->GetLeakManager();
    ship->mKilled = true;
    const float rates[6] = {0.01f, 0.02f, 0.03f, 0.04f, 0.05f, 0.06f};
    m.SetLeaks(6, rates);
    m.Update(100.0f);
    float z[6];
    m.GetSixLeaks(z[0], z[1], z[2], z[3], z[4], z[5]);
    const int kOrder[6] = {2, 5, 0, 3, 1, 4};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(z[i], rates[kOrder[i]]) << i;
    m.GetSixForces(z[0], z[1], z[2], z[3], z[4], z[5]);
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(z[i], 100.0f * rates[kOrder[i]], 1e-4f) << i;
}

TEST_F(LeakManagerTest, SinkingLeaksTravelAsOneMessageFromTheServerOnly)
{
    MShip* ship = Floating();
    MLeakManager& m = *ship->GetLeakManager();
    const float before = SumLeaks(m);
    m.SetShipDead();
    ASSERT_EQ(Session().GetMsgCount(), 1u);
    EXPECT_EQ(static_cast<const MMultiMsg*>(Session().GetMsg(0))->GetType(), MMultiMsg::MT_SHIP_SINK);
    EXPECT_FLOAT_EQ(SumLeaks(m), before) << "the leaks open when the message runs";
    Session().NetworkProcMsgs();
    EXPECT_NEAR(SumLeaks(m), before + 2.0f * m.GetMaxLeak(), 1e-4f);
    for (int i = 0; i < MLeakManager::kSections; ++i)
        EXPECT_GE(m.GetLeak(i), 0.0f);

    Become(2, kHelmSlot);
    MShip* client = Floating();
    const size_t queued = Session().GetMsgCount();
    client->GetLeakManager()->SetShipDead();
    EXPECT_FLOAT_EQ(SumLeaks(*client->GetLeakManager()), 0.0f);
    EXPECT_EQ(Session().GetMsgCount(), queued);
}

TEST_F(LeakManagerTest, SinkMessageRoundTripsAndRefusesTooManyValues)
{
    const float values[6] = {0.5f, 1e-7f, 3.25f, 0.0f, 1e9f, 2.0f};
    MShip::MShipSinkMsg msg(6, values);
    msg.mEntityId = 77;
    OutputBuffer out(512);
    msg.Send(out);
    ASSERT_FALSE(out.HasError());
    EXPECT_EQ(out.GetBitsUsed(), 8u + 12u + 1u + 6u + 6u * 32u);
    InputBuffer in(out.GetData(), out.GetBytesUsed(), true);
    std::vector<MMultiMsg*> parsed;
    ASSERT_TRUE(MMultiMsg::CreateAll(in, parsed));
    ASSERT_EQ(parsed.size(), 1u);
    const auto* back = static_cast<const MShip::MShipSinkMsg*>(parsed[0]);
    EXPECT_TRUE(back->IsA(MMultiMsg::MT_SHIP_SINK));
    EXPECT_TRUE(back->IsA(MMultiMsg::MT_NETENT));
    ASSERT_EQ(back->mCount, 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(back->mValues[i], values[i]) << i;
    for (MMultiMsg* p : parsed)
        delete p;

    // 51 values by hand: the six-bit count allows it, the message does not.
    OutputBuffer bad(512);
    MShip::MShipSinkMsg head;
    head.mEntityId = 77;
    head.mCount = 0;
    head.MNetEntMsg::Send(bad);
    bad.WriteUInt(51, 6);
    for (int i = 0; i < 51; ++i)
        bad.WriteFloat(1.0f, false, true, 3.4e38f, 32);
    InputBuffer badIn(bad.GetData(), bad.GetBytesUsed(), true);
    MShip::MShipSinkMsg refused;
    refused.Receive(badIn);
    EXPECT_TRUE(badIn.HasError());
    EXPECT_EQ(refused.mCount, 0);
}

TEST_F(LeakManagerTest, SaveRecordRoundTrips)
{
    MShip* ship = Floating();
    MLeakManager& m = *ship->GetLeakManager();
    ship->mKilled = true;
    const float rates[6] = {0.25f, 0.0f, 1.5f, 0.125f, 0.0f, 2.0f};
    m.SetLeaks(6, rates);
    m.Update(0.3f);
    std::string text;
    {
        DirectSaveInterface out(&text);
        out.PushTable("L");
        m.Save(out);
        out.ExitTable();
    }
    MShip* other = Floating();
    MLeakManager& n = *other->GetLeakManager();
    Orn::cLua lua;
    ASSERT_TRUE(lua.InitDataState());
    ASSERT_TRUE(lua.DoString(text.c_str())) << text;
    LuaLoadInterface in(lua.GetGlobalTable());
    in.EnterTable("L");
    n.Init(in);
    in.ExitTable();
    for (int i = 0; i < MLeakManager::kSections; ++i)
    {
        EXPECT_EQ(n.GetLeak(i), m.GetLeak(i)) << i;
        EXPECT_EQ(n.GetWater(i), m.GetWater(i)) << i;
    }
    EXPECT_EQ(n.IsWater(), m.IsWater());
    EXPECT_EQ(n.GetSumForces(), m.GetSumForces());
    EXPECT_EQ(n.GetSumLeaks(), m.GetSumLeaks());
}

} // namespace
