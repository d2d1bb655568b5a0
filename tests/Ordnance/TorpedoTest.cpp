// The torpedo: its type's derived figures, the water entry and its limits, the quarter damage
// above water, the run's drag, thrust, depth keeping and heading turn, homing on the nearest
// known submarine, its creation message and the world box at Init.
#include "GenerateParam.h"
#include "MBombMsgs.h"
#include "MTorpedo.h"
#include "MTorpedoClass.h"
#include "OrdnanceTestSupport.h"
#include "../Units/FlatSaveStore.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace OrdnanceTest;

namespace
{

std::vector<SEntity*> g_TorpedoEnemies;
std::vector<std::string> g_TorpedoLog;

void TorpedoEnemies(int, std::vector<SEntity*>& out)
{
    out = g_TorpedoEnemies;
}

class TorpedoTest : public OrdnanceFixture
{
protected:
    void SetUp() override
    {
        OrdnanceFixture::SetUp();
        m_Type = Orn::tRefPtr<MTorpedoClass>(new MTorpedoClass());
        m_Type->Release();
        m_Type->FlyTime = FLT_MAX;
        m_Type->TimeScale = 1.0f;
        m_Type->m_WaterTravelSpeed = 20.0f;
        m_Type->m_MaxWaterHitVel = 60.0f;
        m_Type->m_MaxFall = 20.0f;
        m_Type->m_HeadingTurn = 10.0f;
        m_Type->Check();
        g_TorpedoEnemies.clear();
        g_TorpedoLog.clear();
        Orn::cLua::SetLogFunction([](const char* m) { g_TorpedoLog.emplace_back(m); });
    }
    void TearDown() override
    {
        m_Scene.Clear();
        Orn::cLua::SetLogFunction(nullptr);
        g_TorpedoEnemies.clear();
        m_Type = Orn::tRefPtr<MTorpedoClass>();
        OrdnanceFixture::TearDown();
    }
    // A torpedo made at a place along +z, initialised, released with a velocity.
    MTorpedo* Made(const Orn::cVector3& pos, const Orn::cVector3& velocity, GenerateParam* param = nullptr)
    {
        auto* t = static_cast<MTorpedo*>(
            m_Type->Generate(0, 0, pos, Orn::cVector3{0.0f, 0.0f, 1.0f}, false, false, param));
        t->Init();
        t->velocity = velocity;
        t->Fly(Orn::cVector3{1.0f, 1.0f, 1.0f}, Orn::cVector3{0.0f, 0.0f, 0.0f});
        return t;
    }
    Orn::tRefPtr<MTorpedoClass> m_Type;
};

TEST_F(TorpedoTest, TypeDerivesRangeSinkSpeedAndWaterSpeed)
{
    m_Type->FlyTime = 100.0f;
    EXPECT_TRUE(m_Type->Check());
    EXPECT_FLOAT_EQ(m_Type->MaxRange, 1200.0f);
    EXPECT_NEAR(m_Type->m_MaxEntrySinkSpeed, 19.81f, 1e-3f);
    EXPECT_FLOAT_EQ(m_Type->GetMaxWaterSpeed(), 30.0f);
    EXPECT_TRUE(m_Type->IsA(ET_TORPEDO));
    EXPECT_FALSE(m_Type->IsA(ET_DEPTHCHARGE));

    Row none("{ WaterTravelSpeed = 20 }");
    Orn::cLua::cVariable row = none.Get();
    EXPECT_TRUE(m_Type->ProcessParams(row));
    EXPECT_FALSE(m_Type->Check()) << "no MaxFall: every sinking entry is too steep";
    EXPECT_EQ(m_Type->m_HomingHorzTurnSpeed, 0.0f);
    Row negative("{ MaxFall = -3 }");
    row = negative.Get();
    EXPECT_FALSE(m_Type->ProcessParams(row));
    ASSERT_FALSE(g_TorpedoLog.empty());
    EXPECT_NE(g_TorpedoLog.back().find("MaxFall"), std::string::npos);
}

TEST_F(TorpedoTest, QuarterDamageUntilItEntersTheWater)
{
    MTorpedo* t = Made(Orn::cVector3{0.0f, 50.0f, 0.0f}, Orn::cVector3{0.0f, -10.0f, 40.0f});
    EXPECT_EQ(t->GetHitDamageMul(), 0.25f);
    EXPECT_TRUE(t->IconOnMap());
    t->SetUnderWater(true);
    EXPECT_EQ(t->GetHitDamageMul(), 1.0f);
    EXPECT_NE(t->UnderWaterMode(), MBulletBase::UW_OVER);
    EXPECT_NEAR(t->m_Heading, 0.0f, 1e-6f) << "it keeps the course it entered on";
    t->SetOverWater(true);
    EXPECT_EQ(t->GetHitDamageMul(), 1.0f) << "full damage once it was in the water";
}

TEST_F(TorpedoTest, EntriesAtTheLimitsAreGood)
{
    const float sink = m_Type->m_MaxEntrySinkSpeed;
    struct Case
    {
        Orn::cVector3 v;
        int mode;
        bool survives;
    };
    const Case kCases[] = {
        {{0.0f, 0.0f, 60.0f}, 0, true},
        {{0.0f, 0.0f, 60.5f}, 0, false},
        {{0.0f, -sink, 10.0f}, 1, true},
        {{0.0f, -sink - 0.1f, 10.0f}, 1, false},
        {{0.0f, 0.0f, 61.0f}, 2, true},  // a client runs on and waits for the server
    };
    for (const Case& c : kCases)
    {
        s_Mode = c.mode;
        MTorpedo* t = Made(Orn::cVector3{0.0f, 1.0f, 0.0f}, c.v);
        t->SetUnderWater(true);
        EXPECT_EQ(!t->mKillRequested, c.survives) << c.v.y << " " << c.v.z;
        if (c.survives)
        {
            EXPECT_NE(t->UnderWaterMode(), MBulletBase::UW_OVER);
        }
    }
}

TEST_F(TorpedoTest, FromRestTheFirstStepPushesAlongTheAxis)
{
    MTorpedo* t = Made(Orn::cVector3{0.0f, -2.5f, 0.0f}, Orn::cVector3{0.0f, 0.0f, 0.0f});
    ASSERT_NE(t->UnderWaterMode(), MBulletBase::UW_OVER);
    EXPECT_EQ(t->GetHitDamageMul(), 1.0f);
    t->MoveCalcMovement(0.05f);
    EXPECT_FLOAT_EQ(t->velocity.z, 0.5999994f);
    // Thrust and front drag balance at the water travel speed.
    for (int i = 0; i < 600; ++i)
        t->MoveCalcMovement(0.05f);
    EXPECT_NEAR(t->velocity.z, 20.0f, 1e-3f);
    EXPECT_NEAR(t->velocity.y, 0.0f, 1e-4f);
}

TEST_F(TorpedoTest, DepthKeepingPullsTowardsTheSwimDepth)
{
    MTorpedo* t = Made(Orn::cVector3{0.0f, -0.01f, 0.0f}, Orn::cVector3{0.0f, 0.0f, 0.0f});
    t->mLocal.SetRow(3, Orn::cVector3{0.0f, 0.0f, 0.0f});
    t->InvalidateWorld();
    t->m_Accel = 0.0f;
    t->MoveCalcMovement(0.05f);
    // -1.875 from the depth keeping, then the side drag of the same step (factor 0.85).
    EXPECT_NEAR(t->velocity.y, -1.59375f, 1e-5f);
    // A fast sinker is held to 5 m/s before the drag.
    MTorpedo* fast = Made(Orn::cVector3{0.0f, -2.5f, 0.0f}, Orn::cVector3{0.0f, -10.0f, 0.0f});
    fast->m_Accel = 0.0f;
    fast->MoveCalcMovement(0.05f);
    EXPECT_GE(fast->velocity.y, -5.0f);
}

TEST_F(TorpedoTest, HeadingTurnsAtTheRateAndNeverOvershoots)
{
    struct Case
    {
        float turnDegrees;
        float error;
        float turned;
    };
    const Case kCases[] = {
        {10.0f, 1.0f, 0.0087266f},
        {28.64789f, 0.01f, 0.0005f},  // 0.5 rad/s: within the rate the remaining error per second
    };
    for (const Case& c : kCases)
    {
        m_Type->m_HeadingTurn = c.turnDegrees;
        MTorpedo* t = Made(Orn::cVector3{0.0f, -2.5f, 0.0f}, Orn::cVector3{0.0f, 0.0f, 0.0f});
        t->m_Heading = c.error;
        t->Turn(0.05f);
        const Orn::cVector3 z = t->mLocal.GetRow(2);
        EXPECT_NEAR(std::atan2(z.x, z.z), c.turned, 1e-6f) << c.error;
    }
}

TEST_F(TorpedoTest, HomesOnTheNearestKnownSubmarineFirstMetWins)
{
    m_Type->m_HomingHorzTurnSpeed = 1.0f;
    MBomb::s_Link.knownEnemies = &TorpedoEnemies;
    auto place = [this](EntityTypes kind, const Orn::cVector3& at) {
        auto* c = new Carrier(kind, Orn::cVector3{0.0f, 0.0f, 0.0f});
        Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
        m.SetRow(3, at);
        c->SetHierarchy(nullptr, &m_Scene, m);
        return c;
    };
    Carrier* ship = place(ET_SHIP, Orn::cVector3{0.0f, 0.0f, 10.0f});
    Carrier* first = place(ET_SUBMARINE, Orn::cVector3{300.0f, -20.0f, 0.0f});
    Carrier* same = place(ET_SUBMARINE, Orn::cVector3{-300.0f, -20.0f, 0.0f});
    Carrier* shooter = place(ET_SHIP, Orn::cVector3{0.0f, 0.0f, -50.0f});
    g_TorpedoEnemies = {ship, first, same};
    MTorpedo* t = Made(Orn::cVector3{0.0f, -2.5f, 0.0f}, Orn::cVector3{0.0f, 0.0f, 10.0f});
    t->owner = shooter;
    t->MoveCalcMovement(0.05f);
    EXPECT_EQ(t->m_LaunchLink.Get(), first);
    EXPECT_NEAR(t->m_Heading, 1.5707964f, 1e-5f) << "commanded at the bearing";
    // Without an owner nothing is searched and the link stays.
    MTorpedo* orphan = Made(Orn::cVector3{0.0f, -2.5f, 0.0f}, Orn::cVector3{0.0f, 0.0f, 10.0f});
    orphan->MoveCalcMovement(0.05f);
    EXPECT_EQ(orphan->m_LaunchLink.Get(), nullptr);
}

TEST_F(TorpedoTest, TubeParameterGivesHeadingDepthAndLink)
{
    auto* launcher = new Carrier(ET_SHIP, Orn::cVector3{0.0f, 0.0f, 0.0f});
    launcher->SetHierarchy(nullptr, &m_Scene, Orn::cMatrix4x4::Identity());
    TorpedoGenerateParam param(0.5f, -6.0f, launcher);
    MTorpedo* t = Made(Orn::cVector3{0.0f, -1.0f, 0.0f}, Orn::cVector3{0.0f, 0.0f, 5.0f}, &param);
    EXPECT_EQ(t->m_Heading, 0.5f);
    EXPECT_EQ(t->m_SwimDepth, -6.0f);
    EXPECT_EQ(t->m_LaunchLink.Get(), launcher);
    // Deep below twice its depth.
    t->mLocal.SetRow(3, Orn::cVector3{0.0f, -12.5f, 0.0f});
    t->InvalidateWorld();
    EXPECT_EQ(t->UnderWaterMode(), MBulletBase::UW_DEEP);
}

TEST_F(TorpedoTest, RestoreWithoutAccelHasNoThrust)
{
    MTorpedo* t = Made(Orn::cVector3{0.0f, -2.5f, 0.0f}, Orn::cVector3{0.0f, 0.0f, 0.0f});
    t->m_Heading = 0.75f;
    t->m_SwimDepth = -4.0f;
    UnitsTest::FlatSaveStore store;
    t->Save(store);
    EXPECT_EQ(store.values.count("accel"), 1u);
    store.values.erase("accel");
    MTorpedo* back = Made(Orn::cVector3{0.0f, -2.5f, 0.0f}, Orn::cVector3{0.0f, 0.0f, 0.0f});
    back->LoadTorpedoRecord(store);
    EXPECT_EQ(back->m_Heading, 0.75f);
    EXPECT_EQ(back->m_SwimDepth, -4.0f);
    EXPECT_EQ(back->m_Accel, 0.0f);
    EXPECT_TRUE(back->IsFlying());
}

TEST_F(TorpedoTest, OutsideTheWorldAtInitIsRemovedSoftly)
{
    auto* t = static_cast<MTorpedo*>(m_Type->Generate(0, 0, Orn::cVector3{60000.0f, 0.0f, 0.0f},
                                                      Orn::cVector3{0.0f, 0.0f, 1.0f}, false, false, nullptr));
    t->Init();
    EXPECT_TRUE(t->mKillRequested);
    EXPECT_EQ(t->mKillReason, SEntity::KR_SOFT);
    ASSERT_FALSE(g_TorpedoLog.empty());
    EXPECT_NE(g_TorpedoLog.back().find("outside the world"), std::string::npos);
}

TEST_F(TorpedoTest, CreationMessageQuantisesTheSwimDepth)
{
    RegisterOrdnanceMsgs();
    struct Case
    {
        float depth;
        float back;
    };
    const Case kCases[] = {{-2.5f, -51.0f * 100.0f / 2047.0f}, {-150.0f, -100.0f}, {0.0f, 0.0f}};
    for (const Case& c : kCases)
    {
        MTorpedo::MTCreateMsg msg;
        msg.mSwimDepth = c.depth;
        msg.mHeading = 1.25f;
        msg.mLinkId = 4100;  // a local id never travels in 12 bits
        OutputBuffer out(256);
        msg.Send(out);
        InputBuffer in(out.GetData(), out.GetBytesUsed(), true);
        std::unique_ptr<MMultiMsg> back(MMultiMsg::Create(in));
        auto* t = dynamic_cast<MTorpedo::MTCreateMsg*>(back.get());
        ASSERT_NE(t, nullptr);
        EXPECT_FLOAT_EQ(t->mSwimDepth, c.back) << c.depth;
        EXPECT_EQ(t->mHeading, 1.25f);
        EXPECT_EQ(t->mLinkId, 0);
        EXPECT_TRUE(t->IsA(MMultiMsg::MT_TORPEDO_CREATE));
        EXPECT_FALSE(t->IsA(MMultiMsg::MT_BOMB_CREATE));
        EXPECT_TRUE(t->IsA(MMultiMsg::MT_CREATE));
    }
}

} // namespace
