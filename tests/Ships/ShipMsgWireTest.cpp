// The ship's messages on the wire: each class's exact bits, the round trip through the message
// table, and the packets a receiver refuses.
#include "MShipMsgs.h"

#include "MMultiPlayer.h"
#include "WireBits.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Writer = std::function<void(OutputBuffer&)>;

const auto ParseShipMsg = &wirebits::Parse;

const auto BitsOf = &wirebits::Bits;

const auto BitsOfMsg = &wirebits::BitsOfMsg;

// Heads: entity (type, id, urgent), command (+ handler flag), failure (+ value).
void EntHead(OutputBuffer& o, MMultiMsg::MsgTypeEnum type)
{
    o.WriteUInt(type, 8);
    o.WriteMUID(17, 12);
    o.WriteBool(false);
}
void CmdHead(OutputBuffer& o, MMultiMsg::MsgTypeEnum type)
{
    EntHead(o, type);
    o.WriteBool(false);
}
void RawFloat(OutputBuffer& o, float v)
{
    uint32_t raw = 0;
    std::memcpy(&raw, &v, 4);
    o.WriteUInt(raw, 32);
}

class ShipMsgWireTest : public ::testing::Test
{
protected:
    void SetUp() override { MMultiMsg::RegisterGameMsgs(); }
};

TEST_F(ShipMsgWireTest, EveryClassWritesItsFieldsAndReadsThemBack)
{
    using M = MMultiMsg;
    struct Case
    {
        const char* what;
        std::unique_ptr<MMultiMsg> msg;
        Writer want;
    };
    std::vector<Case> cases;
    auto failure = [](M::MsgTypeEnum t, unsigned int steps) {
        return [t, steps](OutputBuffer& o) {
            CmdHead(o, t);
            o.WriteBool(true);
            o.WriteUInt(steps, 8);
        };
    };
    cases.push_back({"106", std::make_unique<MShip::MSetExplosionFailureMsg>(3, -2, 10.0f, 50.0f, 61), [&](OutputBuffer& o) {
                         failure(M::MT_SHIP_SET_EXPLOSIONFAILURE, 255)(o);
                         o.WriteSInt(3, 32);
                         o.WriteSInt(-2, 32);
                         RawFloat(o, 10.0f);
                         RawFloat(o, 50.0f);
                         o.WriteSInt(61, 32);
                     }});
    cases.push_back({"107", std::make_unique<MShip::MSetSteeringJamFailureMsg>(), failure(M::MT_SHIP_SET_STEERINGJAMFAILURE, 255)});
    cases.push_back({"108", std::make_unique<MShip::MSetEngineJamFailureMsg>(), failure(M::MT_SHIP_SET_ENGINEJAMFAILURE, 255)});
    cases.push_back({"109", std::make_unique<MShip::MClearSteeringJamFailureMsg>(), failure(M::MT_SHIP_CLEAR_STEERINGJAMFAILURE, 255)});
    cases.push_back({"110", std::make_unique<MShip::MClearEngineJamFailureMsg>(), failure(M::MT_SHIP_CLEAR_ENGINEJAMFAILURE, 255)});
    const int teams[MShip::RC_COUNT] = {5, 7, 0, 1, 15, 2};
    cases.push_back({"111", std::make_unique<MShip::MRepairSettingsCmdMsg>(teams), [&](OutputBuffer& o) {
                         CmdHead(o, M::MT_SHIP_REPAIR_SETTINGS);
                         for (int t : teams)
                             o.WriteUInt(static_cast<unsigned int>(t), 4);
                     }});
    auto kamikaze = std::make_unique<MShip::MKamikazeDetonateMsg>();
    kamikaze->mOtherId = 4095;
    kamikaze->mRelPos = Orn::cVector3(1.5f, -2.0f, 30.25f);
    cases.push_back({"112", std::move(kamikaze), [](OutputBuffer& o) {
                         EntHead(o, M::MT_SHIP_KAMIKAZE_DETONATE);
                         o.WriteMUID(4095, 12);
                         RawFloat(o, 1.5f);
                         RawFloat(o, -2.0f);
                         RawFloat(o, 30.25f);
                     }});
    cases.push_back({"142", std::make_unique<MShip::MHelmsManControlMsg>(0.75f, -1.25f, true), [](OutputBuffer& o) {
                         EntHead(o, M::MT_SHIP_HELMSMAN_CONTROL);
                         RawFloat(o, 0.75f);
                         RawFloat(o, -1.25f);
                         o.WriteBool(true);
                     }});
    auto avoid = std::make_unique<MShip::MNearbyShipAvoidMsg>();
    avoid->mOtherId = 300;
    avoid->mSide = -1;
    cases.push_back({"143", std::move(avoid), [](OutputBuffer& o) {
                         EntHead(o, M::MT_SHIP_AVOIDSIDE);
                         o.WriteMUID(300, 12);
                         o.WriteSInt(-1, 3);
                     }});
    cases.push_back({"144", std::make_unique<MShip::MShipLeakMsg>(129.0f, Orn::cVector3(-4.0f, 0.5f, 40.0f)), [](OutputBuffer& o) {
                         EntHead(o, M::MT_SHIP_LEAK);
                         o.WriteUInt(12, 6);
                         RawFloat(o, -4.0f);
                         RawFloat(o, 0.5f);
                         RawFloat(o, 40.0f);
                     }});
    cases.push_back({"145", std::make_unique<MShip::MLeakManagerCheatWaterMsg>(),
                     [](OutputBuffer& o) { EntHead(o, M::MT_SHIP_LEAKCHEATWATER); }});
    auto torque = std::make_unique<MShip::MShipPhysicsTorqueMsg>();
    torque->mTorque = Orn::cVector3(0.0f, 1e6f, -3.0f);
    cases.push_back({"147", std::move(torque), [](OutputBuffer& o) {
                         EntHead(o, M::MT_SHIP_ADDTORQUE);
                         RawFloat(o, 0.0f);
                         RawFloat(o, 1e6f);
                         RawFloat(o, -3.0f);
                     }});
    cases.push_back({"148", std::make_unique<MShip::MStartLandingCmdMsg>(), [](OutputBuffer& o) { CmdHead(o, M::MT_SHIP_STARTLANDING); }});
    auto cool = std::make_unique<MShip::MLandingShipsLaunchedMsg>();
    cool->mCoolDown = 42.5f;
    cases.push_back({"149", std::move(cool), [](OutputBuffer& o) {
                         EntHead(o, M::MT_SHIP_LANDINGSHIPSLAUNCHED);
                         RawFloat(o, 42.5f);
                     }});
    auto stock = std::make_unique<MShip::MSetTorpedoStockCmdMsg>();
    stock->mStock = -1;
    cases.push_back({"150", std::move(stock), [](OutputBuffer& o) {
                         CmdHead(o, M::MT_SHIP_SET_TORPEDOSTOCK);
                         o.WriteSInt(-1, 32);
                     }});
    cases.push_back({"152", std::make_unique<MShip::MWreckCmdMsg>(), [](OutputBuffer& o) { CmdHead(o, M::MT_SHIP_WRECKED); }});
    cases.push_back({"154", std::make_unique<MShip::MExplodeToPartsMsg>(), [](OutputBuffer& o) { CmdHead(o, M::MT_SHIP_EXPLODETOPARTS); }});
    auto torpedo = std::make_unique<MShip::MTorpedoGenMsg>();
    torpedo->mPos = Orn::cVector3(10.0f, -1.0f, 20.0f);
    torpedo->mHeading = 1.0f;
    torpedo->mValue = -2;
    cases.push_back({"157", std::move(torpedo), [](OutputBuffer& o) {
                         EntHead(o, M::MT_SHIP_TORPEDOGENERATE_HACK);
                         RawFloat(o, 10.0f);
                         RawFloat(o, -1.0f);
                         RawFloat(o, 20.0f);
                         RawFloat(o, 1.0f);
                         o.WriteSInt(-2, 2);
                     }});
    for (Case& c : cases)
    {
        static_cast<MNetEntMsg&>(*c.msg).mEntityId = 17;
        OutputBuffer want(256);
        c.want(want);
        const std::string bits = BitsOfMsg(*c.msg);
        EXPECT_EQ(bits, BitsOf(want)) << c.what;
        OutputBuffer out(256);
        c.msg->Send(out);
        std::unique_ptr<MMultiMsg> back = ParseShipMsg(out);
        ASSERT_NE(back, nullptr) << c.what;
        EXPECT_EQ(back->GetType(), c.msg->GetType()) << c.what;
        EXPECT_EQ(BitsOfMsg(*back), bits) << c.what << ": read back and written again";
        EXPECT_TRUE(back->IsA(MMultiMsg::MT_NETENT)) << c.what;
        EXPECT_EQ(back->mSendMode, c.msg->GetType() == M::MT_SHIP_HELMSMAN_CONTROL ? MMsg::SM_UNGUARANTEED
                                                                                   : MMsg::SM_GUARANTEED)
            << c.what;
    }
}

TEST_F(ShipMsgWireTest, FamiliesAnswerForTheirOwnIdsOnly)
{
    using M = MMultiMsg;
    struct Case
    {
        std::unique_ptr<MMultiMsg> msg;
        std::vector<M::MsgTypeEnum> yes;
    };
    std::vector<Case> cases;
    cases.push_back({std::make_unique<MShip::MSetSteeringJamFailureMsg>(),
                     {M::MT_SHIP_SET_STEERINGJAMFAILURE, M::MT_FAILURE, M::MT_CMD, M::MT_NETENT}});
    cases.push_back({std::make_unique<MShip::MRepairSettingsCmdMsg>(), {M::MT_SHIP_REPAIR_SETTINGS, M::MT_CMD, M::MT_NETENT}});
    cases.push_back({std::make_unique<MShip::MSyncMsg>(), {M::MT_SHIP_SYNC, M::MT_SYNC, M::MT_NETENT}});
    cases.push_back({std::make_unique<MShip::MGunsSyncMsg>(), {M::MT_SHIP_GUNS_SYNC, M::MT_SYNC, M::MT_NETENT}});
    cases.push_back({std::make_unique<MShip::MHelmsManControlMsg>(), {M::MT_SHIP_HELMSMAN_CONTROL, M::MT_CONTROL, M::MT_NETENT}});
    cases.push_back({std::make_unique<MShip::MCreateMsg>(), {M::MT_SHIP_CREATE, M::MT_CREATE, M::MT_NETENT}});
    cases.push_back({std::make_unique<MShip::MShipLeakMsg>(), {M::MT_SHIP_LEAK, M::MT_NETENT}});
    const M::MsgTypeEnum kFamilies[] = {M::MT_NETENT, M::MT_CREATE, M::MT_SYNC, M::MT_CMD, M::MT_CONTROL, M::MT_FAILURE};
    for (const Case& c : cases)
    {
        for (M::MsgTypeEnum f : kFamilies)
        {
            const bool expected = std::find(c.yes.begin(), c.yes.end(), f) != c.yes.end();
            EXPECT_EQ(c.msg->IsA(f), expected) << int(c.msg->GetType()) << " as " << int(f);
        }
        EXPECT_TRUE(c.msg->IsA(c.msg->GetType()));
        EXPECT_FALSE(c.msg->IsA(M::MT_SHIP_WRECKED));
    }
}

TEST_F(ShipMsgWireTest, FailureValueTravelsInQuartersOrNotAtAll)
{
    struct Case
    {
        float value;
        bool present;
        unsigned int steps;
        float read;
    };
    const Case kCases[] = {
        {256.0f, true, 255, 63.75f}, {1000.0f, true, 255, 63.75f}, {2.6f, true, 10, 2.5f},
        {0.11f, true, 0, 0.0f},      {0.1f, false, 0, -1.0f},      {-5.0f, false, 0, -1.0f},
    };
    for (const Case& c : kCases)
    {
        MShip::MSetEngineJamFailureMsg msg;
        msg.mEntityId = 17;
        msg.mValue = c.value;
        OutputBuffer want(64);
        CmdHead(want, MMultiMsg::MT_SHIP_SET_ENGINEJAMFAILURE);
        want.WriteBool(c.present);
        if (c.present)
            want.WriteUInt(c.steps, 8);
        EXPECT_EQ(BitsOfMsg(msg), BitsOf(want)) << c.value;
        OutputBuffer out(64);
        msg.Send(out);
        auto back = ParseShipMsg(out);
        ASSERT_NE(back, nullptr);
        EXPECT_FLOAT_EQ(static_cast<MFailureCmdMsg&>(*back).mValue, c.read) << c.value;
    }
}

TEST_F(ShipMsgWireTest, SyncQuantisesToItsGoldenSteps)
{
    MShip::MSyncMsg msg;
    msg.mEntityId = 17;
    msg.mPosX = 1.0f;
    msg.mPosZ = -30000.0f;
    msg.mHeading = 3.1415927f;
    msg.mYawRate = 2.0f;
    msg.mVelX = 25.0f;
    msg.mVelZ = -50.0f;
    msg.mThrust = 1.0f;
    msg.mSteer = -2.0f;
    msg.mBoost = true;
    msg.mHit = true;
    msg.mIslandCollision = false;
    OutputBuffer want(64);
    EntHead(want, MMultiMsg::MT_SHIP_SYNC);
    want.WriteSInt(87, 22);        // 1.0 of 24000 in 2^21 - 1 steps
    want.WriteSInt(-2097151, 22);  // clamped to -24000
    want.WriteSInt(32767, 16);
    want.WriteSInt(511, 10);       // 2.0 rad/s goes as the range's 1.5
    want.WriteSInt(1024, 12);      // 25 of 50 in 2047 steps, rounded half away
    want.WriteSInt(-2047, 12);
    want.WriteSInt(256, 10);       // 1.0 of 2 in 511 steps
    want.WriteSInt(-511, 10);
    want.WriteBool(true);
    want.WriteBool(true);
    want.WriteBool(false);
    EXPECT_EQ(BitsOfMsg(msg), BitsOf(want));
    EXPECT_EQ(want.GetBitsUsed(), 21u + 22 + 22 + 16 + 10 + 12 + 12 + 10 + 10 + 3);
    OutputBuffer out(64);
    msg.Send(out);
    auto back = ParseShipMsg(out);
    ASSERT_NE(back, nullptr);
    const auto& s = static_cast<const MShip::MSyncMsg&>(*back);
    EXPECT_NEAR(s.mPosX, 0.9956f, 1e-4f);
    EXPECT_FLOAT_EQ(s.mPosZ, -24000.0f);
    EXPECT_FLOAT_EQ(s.mYawRate, 1.5f);
    EXPECT_NEAR(s.mVelX, 25.0f, 0.025f);
    EXPECT_FLOAT_EQ(s.mSteer, -2.0f);
    EXPECT_TRUE(s.mBoost);
    EXPECT_FALSE(s.mIslandCollision);
}

// A gun whose four angles all changed since the last record.
ShipGunSyncRecord TurnedGun(float angle)
{
    ShipGunSyncRecord r;
    for (int i = 0; i < ShipGunSyncRecord::kAngles; ++i)
    {
        r.mChanged[i] = true;
        r.mAngles[i] = angle + 0.1f * static_cast<float>(i);
    }
    r.mState = -1;
    return r;
}

TEST_F(ShipMsgWireTest, GunsSyncCarriesItsRecordsWithinTheLimits)
{
    // Has data clear: head, count and the two flags only.
    MShip::MGunsSyncMsg empty;
    empty.mEntityId = 17;
    empty.mCount = 100;
    OutputBuffer want(64);
    EntHead(want, MMultiMsg::MT_SHIP_GUNS_SYNC);
    want.WriteUInt(100, 8);
    want.WriteBool(false);
    want.WriteBool(false);
    EXPECT_EQ(BitsOfMsg(empty), BitsOf(want));

    // One record at each precision, bit by bit.
    for (bool low : {false, true})
    {
        MShip::MGunsSyncMsg one;
        one.mEntityId = 17;
        one.mCount = 1;
        one.mHasData = true;
        one.mLowPrecision = low;
        one.mRecords[0] = TurnedGun(1.0f);
        one.mRecords[0].mChanged[2] = false;
        OutputBuffer w(64);
        EntHead(w, MMultiMsg::MT_SHIP_GUNS_SYNC);
        w.WriteUInt(1, 8);
        w.WriteBool(low);
        w.WriteBool(true);
        for (int i = 0; i < 4; ++i)
        {
            w.WriteBool(i != 2);
            if (i != 2)
                w.WriteFloat(1.0f + 0.1f * static_cast<float>(i), false, true, 3.1415927f, low ? 8 : 12);
        }
        w.WriteSInt(-1, 2);
        EXPECT_EQ(BitsOfMsg(one), BitsOf(w)) << low;
        OutputBuffer out(64);
        one.Send(out);
        auto back = ParseShipMsg(out);
        ASSERT_NE(back, nullptr);
        const auto& g = static_cast<const MShip::MGunsSyncMsg&>(*back);
        EXPECT_EQ(g.mCount, 1);
        EXPECT_NEAR(g.mRecords[0].mAngles[3], 1.3f, low ? 0.02f : 0.001f);
        EXPECT_FALSE(g.mRecords[0].mChanged[2]);
        EXPECT_EQ(g.mRecords[0].mState, -1);
    }

    // Low precision stops sending once the records pass 3600 bits (38 bits each here): the
    // count in front says how many follow.
    MShip::MGunsSyncMsg many;
    many.mCount = 100;
    many.mHasData = true;
    many.mLowPrecision = true;
    for (ShipGunSyncRecord& r : many.mRecords)
        r = TurnedGun(0.5f);
    OutputBuffer out(2048);
    many.Send(out);
    auto back = ParseShipMsg(out);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(static_cast<const MShip::MGunsSyncMsg&>(*back).mCount, 95);
    EXPECT_EQ(out.GetBitsUsed(), 21u + 10 + 95 * 38);

    // Full precision sends all 100 (54 bits each); a receiver stops past 3800 bits.
    many.mLowPrecision = false;
    OutputBuffer full(2048);
    many.Send(full);
    EXPECT_EQ(full.GetBitsUsed(), 21u + 10 + 100 * 54);
    InputBuffer in(full.GetData(), full.GetBytesUsed(), true);
    MShip::MGunsSyncMsg read;
    read.Receive(in);
    EXPECT_FALSE(in.HasError());
    EXPECT_EQ(read.mCount, 71);  // 71 x 54 = 3834 bits
}

TEST_F(ShipMsgWireTest, CreateRecordFollowsTheBaseFields)
{
    MShip::MCreateMsg msg;
    msg.mEntityId = 17;
    msg.mNetId = 17;
    msg.mClassId = 3;
    msg.mHasName = true;
    msg.mName = "Vigilant";
    msg.mUnit->mFreeFire = true;
    msg.mUnit->mCruiseThrust = 0.5f;
    msg.mRepairZone.m_HasZone = true;
    msg.mRepairZone.m_AreaId = 5000;
    msg.mShipYardLaunch = true;
    msg.mDiveLevel = 2;
    msg.mCamoColor = -3;
    msg.mDummyObjectId = 200;

    OutputBuffer out(1024);
    msg.Send(out);
    ASSERT_FALSE(out.HasError());
    // The ship's own tail: repair zone (1 + 13), launch (1), dive (2), colour (4), dummy (1 + 8).
    OutputBuffer tail(16);
    tail.WriteBool(true);
    tail.WriteMUID(5000, 13);
    tail.WriteBool(true);
    tail.WriteUInt(2, 2);
    tail.WriteSInt(-3, 4);
    tail.WriteBool(true);
    tail.WriteUInt(200, 8);
    const std::string all = BitsOf(out);
    ASSERT_GE(all.size(), tail.GetBitsUsed());
    EXPECT_EQ(all.substr(all.size() - tail.GetBitsUsed()), BitsOf(tail));

    auto back = ParseShipMsg(out);
    ASSERT_NE(back, nullptr);
    const auto& c = static_cast<const MShip::MCreateMsg&>(*back);
    EXPECT_EQ(BitsOfMsg(c), all);
    EXPECT_TRUE(c.mUnit->mFreeFire);
    EXPECT_EQ(c.mRepairZone.m_AreaId, 5000);
    EXPECT_EQ(c.mDiveLevel, 2);
    EXPECT_EQ(c.mCamoColor, -3);
    EXPECT_EQ(c.mDummyObjectId, 200);
    EXPECT_EQ(c.mName, Orn::tString<char>("Vigilant"));

    // Without a dummy object the flag alone travels, and the reader holds -1.
    msg.mDummyObjectId = MShip::MCreateMsg::kNoDummy;
    msg.mRepairZone.m_HasZone = false;
    OutputBuffer plain(1024);
    msg.Send(plain);
    EXPECT_EQ(plain.GetBitsUsed(), out.GetBitsUsed() - 13 - 8);
    auto plainBack = ParseShipMsg(plain);
    ASSERT_NE(plainBack, nullptr);
    EXPECT_EQ(static_cast<const MShip::MCreateMsg&>(*plainBack).mDummyObjectId, -1);
    // A type id this machine does not know creates nothing.
    EXPECT_EQ(static_cast<MShip::MCreateMsg&>(*plainBack).ClientReceiveCreate(), nullptr);
}

TEST_F(ShipMsgWireTest, BadPacketsAreRefusedWhole)
{
    using M = MMultiMsg;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* what;
        Writer packet;
    };
    const Case kCases[] = {
        {"142 NaN thrust", [&](OutputBuffer& o) { EntHead(o, M::MT_SHIP_HELMSMAN_CONTROL); RawFloat(o, nan); RawFloat(o, 0.0f); o.WriteBool(false); }},
        {"142 infinite steer", [&](OutputBuffer& o) { EntHead(o, M::MT_SHIP_HELMSMAN_CONTROL); RawFloat(o, 1.0f); RawFloat(o, -inf); o.WriteBool(false); }},
        {"142 cut short", [](OutputBuffer& o) { EntHead(o, M::MT_SHIP_HELMSMAN_CONTROL); RawFloat(o, 1.0f); }},
        {"141 count 200", [](OutputBuffer& o) { EntHead(o, M::MT_SHIP_GUNS_SYNC); o.WriteUInt(200, 8); o.WriteBool(false); o.WriteBool(false); }},
        {"106 negative damage", [](OutputBuffer& o) {
             CmdHead(o, M::MT_SHIP_SET_EXPLOSIONFAILURE); o.WriteBool(false);
             o.WriteSInt(0, 32); o.WriteSInt(0, 32); RawFloat(o, 10.0f); RawFloat(o, -50.0f); o.WriteSInt(0, 32); }},
        {"106 NaN damage", [&](OutputBuffer& o) {
             CmdHead(o, M::MT_SHIP_SET_EXPLOSIONFAILURE); o.WriteBool(false);
             o.WriteSInt(0, 32); o.WriteSInt(0, 32); RawFloat(o, 10.0f); RawFloat(o, nan); o.WriteSInt(0, 32); }},
        {"144 infinite point", [&](OutputBuffer& o) { EntHead(o, M::MT_SHIP_LEAK); o.WriteUInt(3, 6); RawFloat(o, inf); RawFloat(o, 0.0f); RawFloat(o, 0.0f); }},
        {"147 NaN torque", [&](OutputBuffer& o) { EntHead(o, M::MT_SHIP_ADDTORQUE); RawFloat(o, 0.0f); RawFloat(o, nan); RawFloat(o, 0.0f); }},
        {"149 NaN cool-down", [&](OutputBuffer& o) { EntHead(o, M::MT_SHIP_LANDINGSHIPSLAUNCHED); RawFloat(o, nan); }},
        {"157 NaN heading", [&](OutputBuffer& o) {
             EntHead(o, M::MT_SHIP_TORPEDOGENERATE_HACK); RawFloat(o, 0.0f); RawFloat(o, 0.0f); RawFloat(o, 0.0f); RawFloat(o, nan); o.WriteSInt(0, 2); }},
        {"112 cut short", [](OutputBuffer& o) { EntHead(o, M::MT_SHIP_KAMIKAZE_DETONATE); o.WriteMUID(5, 12); RawFloat(o, 1.0f); }},
    };
    for (const Case& c : kCases)
    {
        OutputBuffer out(256);
        c.packet(out);
        InputBuffer in(out.GetData(), out.GetBytesUsed(), true);
        std::vector<MMultiMsg*> parsed;
        EXPECT_FALSE(MMultiMsg::CreateAll(in, parsed)) << c.what;
        EXPECT_TRUE(parsed.empty()) << c.what;
        for (MMultiMsg* m : parsed)
            delete m;
    }
}

TEST_F(ShipMsgWireTest, EachClassDeclaresWhoMaySendIt)
{
    using M = MMultiMsg;
    using P = MMultiPlayer;
    struct Case
    {
        M::MsgTypeEnum type;
        P::eOrigin origin;
    };
    const Case kCases[] = {
        {M::MT_UNITEXITED, P::ORIGIN_ROLE0_OWNER},        {M::MT_SHIP_SET_EXPLOSIONFAILURE, P::ORIGIN_SERVER},
        {M::MT_SHIP_CLEAR_ENGINEJAMFAILURE, P::ORIGIN_SERVER}, {M::MT_SHIP_REPAIR_SETTINGS, P::ORIGIN_ROLE0_OWNER},
        {M::MT_SHIP_KAMIKAZE_DETONATE, P::ORIGIN_SERVER}, {M::MT_SHIP_CREATE, P::ORIGIN_SERVER},
        {M::MT_SHIP_SYNC, P::ORIGIN_SERVER},              {M::MT_SHIP_GUNS_SYNC, P::ORIGIN_SERVER},
        {M::MT_SHIP_HELMSMAN_CONTROL, P::ORIGIN_ROLE1_OWNER}, {M::MT_SHIP_AVOIDSIDE, P::ORIGIN_SERVER},
        {M::MT_SHIP_LEAK, P::ORIGIN_SERVER},              {M::MT_SHIP_LEAKCHEATWATER, P::ORIGIN_SERVER},
        {M::MT_SHIP_ADDTORQUE, P::ORIGIN_SERVER},         {M::MT_SHIP_STARTLANDING, P::ORIGIN_ROLE0_OWNER},
        {M::MT_SHIP_LANDINGSHIPSLAUNCHED, P::ORIGIN_SERVER}, {M::MT_SHIP_SET_TORPEDOSTOCK, P::ORIGIN_SERVER},
        {M::MT_SHIP_WRECKED, P::ORIGIN_SERVER},           {M::MT_SHIP_EXPLODETOPARTS, P::ORIGIN_SERVER},
        {M::MT_SHIP_TORPEDOGENERATE_HACK, P::ORIGIN_NOBODY},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(P::GetLegalOrigin(c.type), c.origin) << M::TypeName(c.type);
}

} // namespace
