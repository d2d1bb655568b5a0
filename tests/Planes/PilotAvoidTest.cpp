// The avoidance pass: terrain spans from the ground ahead, their weighting by bank and distance,
// gun-fire streams and the dodge, and what the pass leaves for the next step.
#include "MPlaneBomber.h"
#include "MPlaneFighter.h"
#include "PilotTestSupport.h"
#include "TerrainGridLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{

using PilotTest::FakeCmd;

// Ground height of the tests' world: a ridge across the path between two z values.
float g_RidgeHeight = 0.0f;
float g_RidgeNear = 0.0f;
float g_RidgeFar = 0.0f;

bool RidgeGround(float, float z, float& h)
{
    h = z >= g_RidgeNear && z <= g_RidgeFar ? g_RidgeHeight : 0.0f;
    return true;
}

struct AvoidTest : PilotTest::PilotFixture
{
    void SetUp() override
    {
        PilotFixture::SetUp();
        FlyingPlane(100.0f, 60.0f);
        layer.Init(256);
        squadron->avoidGridLayer = &layer;
        MPlane::s_PlaneLink.terrainHeight = &RidgeGround;
        g_RidgeHeight = 0.0f;
        cmd = new FakeCmd(bot, nullptr, "cmd");
    }
    void TearDown() override
    {
        MPlane::mShootingPlaneList.clear();
        delete cmd;
        squadron->avoidGridLayer = nullptr;
        PilotFixture::TearDown();
    }
    // One terrain check on exact ground heights.
    void CheckTerrain()
    {
        cmd->mYawAreas.Clear();
        cmd->mPitchAreas.Clear();
        cmd->mPowerLimit = 1.0f;
        cmd->mAvoidActive = 0;
        cmd->mExactGroundWeight = 1.0f;
        cmd->DoAvoidTerrain();
    }
    TerrainGridLayer layer;
    FakeCmd* cmd = nullptr;
};

TEST_F(AvoidTest, FlatGroundAddsNothing)
{
    Place(plane, {0.0f, 1000.0f, 0.0f}, 0.0f, 0.0f, 0.0f);
    CheckTerrain();
    EXPECT_EQ(cmd->mPitchAreas.Count(), 0);
    EXPECT_EQ(cmd->mYawAreas.Count(), 0);
    EXPECT_FLOAT_EQ(cmd->mPowerLimit, 1.0f);
    EXPECT_EQ(cmd->mAvoidActive, 0);
}

TEST_F(AvoidTest, ARidgeAheadBlocksTheWholePitchAxis)
{
    g_RidgeHeight = 600.0f;
    g_RidgeNear = 120.0f;
    g_RidgeFar = 2000.0f;
    CheckTerrain();
    float lo = 0.0f;
    float hi = 0.0f;
    ASSERT_TRUE(cmd->mPitchAreas.Find(0.0f, lo, hi));
    EXPECT_LT(lo, -1.0f);
    EXPECT_GT(hi, 1.0f);
    EXPECT_LT(cmd->mPowerLimit, 1.0f) << "faster than the wanted climb speed";
    EXPECT_NE(cmd->mAvoidActive & MPilotBotDecision::AV_TERR, 0);
    EXPECT_STREQ(cmd->Desc().c_str(), "AV_TERR");
}

TEST_F(AvoidTest, YawSpansCountByBankAndPitchSpansFadeInverted)
{
    struct Case
    {
        int axis;
        float roll;
        bool added;
    };
    const Case kCases[] = {
        {0, 0.05f, false}, {0, 0.12f, false}, {0, 0.35f, true}, {0, 1.0f, true},
        {1, 1.0f, true},   {1, 1.75f, false},
    };
    for (const Case& c : kCases)
    {
        cmd->mYawAreas.Clear();
        cmd->mPitchAreas.Clear();
        cmd->mTerrainYawRoll = 0.12f;
        cmd->DoHandleNearbyTerrain(c.axis, 0.2f, 0.6f, 100.0f, 100.0f, 1000.0f, c.roll);
        const int count = c.axis == 0 ? cmd->mYawAreas.Count() : cmd->mPitchAreas.Count();
        EXPECT_EQ(count, c.added ? 1 : 0) << "axis " << c.axis << " roll " << c.roll;
    }
    // Both ends beyond the pitch reach: ignored.
    cmd->mPitchAreas.Clear();
    cmd->DoHandleNearbyTerrain(1, 0.2f, 0.6f, 2000.0f, 2000.0f, 1000.0f, 0.0f);
    EXPECT_EQ(cmd->mPitchAreas.Count(), 0);
}

TEST_F(AvoidTest, ANearObstacleWidensItsSpanAndAFarOneNarrowsIt)
{
    float lo = 0.0f;
    float hi = 0.0f;
    cmd->DoHandleNearbyTerrain(1, 0.2f, 0.6f, 20.0f, 20.0f, 1000.0f, 0.0f);
    ASSERT_TRUE(cmd->mPitchAreas.Find(0.4f, lo, hi));
    EXPECT_LT(lo, 0.2f);
    EXPECT_GT(hi, 0.6f);
    cmd->mPitchAreas.Clear();
    cmd->DoHandleNearbyTerrain(1, 0.2f, 0.6f, 120.0f, 120.0f, 1000.0f, 0.0f);
    ASSERT_TRUE(cmd->mPitchAreas.Find(0.4f, lo, hi));
    EXPECT_NEAR(lo, 0.29f, 1e-5f);
    EXPECT_NEAR(hi, 0.51f, 1e-5f);
    // Farther still, the span narrows away.
    cmd->mPitchAreas.Clear();
    cmd->DoHandleNearbyTerrain(1, 0.2f, 0.6f, 180.0f, 180.0f, 1000.0f, 0.0f);
    EXPECT_EQ(cmd->mPitchAreas.Count(), 0);
}

TEST_F(AvoidTest, AStreamOfFireIsAThreatInsideItsCorridorOnly)
{
    PlaneGlobals::Instance().Gunfire.AvoidTime[0] = 1.0f;
    PlaneGlobals::Instance().Gunfire.AvoidTime[1] = 1.0f;
    PlaneGlobals::Instance().Gunfire.WaitTime[0] = 2.0f;
    PlaneGlobals::Instance().Gunfire.WaitTime[1] = 2.0f;
    MPlane* shooter = NewPlane<MPlaneFighterClass>(PilotTest::kSteeringKeys);
    Place(shooter, {0.0f, 100.0f, -100.0f}, 0.0f, 0.0f, 0.0f);
    MPlane::mShootingPlaneList.push_back(shooter);
    plane->m_Dynamics.SetVelocity(Orn::cVector3{0.0f, 0.0f, 0.0f});
    struct Case
    {
        float x;
        bool threat;
    };
    for (const Case& c : {Case{0.0f, true}, Case{14.0f, true}, Case{30.0f, false}})
    {
        Place(plane, {c.x, 100.0f, 0.0f}, 0.0f, 0.0f, 0.0f);
        cmd->mAvoidActive = 0;
        cmd->mYawAreas.Clear();
        cmd->mFireAvoidTime = -0.5f;
        cmd->DoAvoidFire();
        EXPECT_EQ((cmd->mAvoidActive & MPilotBotDecision::AV_GUN) != 0, c.threat) << c.x;
        EXPECT_EQ(cmd->mYawAreas.Count() > 0, c.threat) << c.x;
    }
    // A skilled fighter dodges shorter and rests longer.
    Place(plane, {0.0f, 100.0f, 0.0f}, 0.0f, 0.0f, 0.0f);
    bot->mSkillLevel = SKILL_VETERAN_SP;
    cmd->mFireAvoidTime = -0.5f;
    cmd->DoAvoidFire();
    EXPECT_FLOAT_EQ(cmd->mFireAvoidTime, 0.4f);
    EXPECT_FLOAT_EQ(cmd->mFireAvoidWaitLimit, -5.0f);
    // One of the own squadron never counts.
    shooter->m_Squadron = squadron;
    cmd->mAvoidActive = 0;
    cmd->DoAvoidFire();
    EXPECT_EQ(cmd->mAvoidActive, 0);
    shooter->m_Squadron = nullptr;
}

TEST_F(AvoidTest, ALevelBomberKeepsItsInputsUnderFire)
{
    MPlane* shooter = NewPlane<MPlaneFighterClass>(PilotTest::kSteeringKeys);
    Place(shooter, {0.0f, 300.0f, -100.0f}, 0.0f, 0.0f, 0.0f);
    MPlane::mShootingPlaneList.push_back(shooter);
    PlaneGlobals::Instance().Gunfire.BomberVSGunfire = 2.5f;
    MPlane* bomber = NewPlane<MPlaneBomberClass>(PilotTest::kSteeringKeys);
    bomber->Init();
    bomber->StartInState(MPlane::PLANE_FLYING);
    Place(bomber, {0.0f, 300.0f, 0.0f}, 0.0f, 0.0f, 0.0f);
    bomber->m_Squadron = squadron;
    auto* bomberBot = new MPilotBot;
    bomberBot->Init(bomber->GetExtrapolated());
    FakeCmd bomberCmd(bomberBot, nullptr, "b");
    bomberCmd.DoAvoidFire();
    EXPECT_NE(bomberCmd.mAvoidActive & MPilotBotDecision::AV_GUN, 0);
    EXPECT_EQ(bomberCmd.mYawAreas.Count(), 0);
    EXPECT_FLOAT_EQ(bomber->m_Wanderer.mStepMul, 2.5f);
}

TEST_F(AvoidTest, ThePassResetsItsResultsAndForgetsTheException)
{
    auto* other = new PilotTest::KindEntity({});
    cmd->mAvoidFlags = 0;
    cmd->mPowerLimit = 0.2f;
    cmd->mYawAreas.AddArea(0.1f, 0.2f);
    cmd->SetAvoidException(other);
    cmd->ProcessAvoid(0.1f);
    EXPECT_FLOAT_EQ(cmd->mPowerLimit, 1.0f);
    EXPECT_EQ(cmd->mYawAreas.Count(), 0);
    EXPECT_EQ(cmd->mAvoidException, nullptr);
    // An early return (a plane in its hangar) keeps the exception.
    plane->StartInState(MPlane::PLANE_INSIDE);
    cmd->SetAvoidException(other);
    cmd->ProcessAvoid(0.1f);
    EXPECT_EQ(cmd->mAvoidException, other);
    // On the water no fire check runs and the dodge clock is held.
    plane->StartInState(MPlane::PLANE_WATER);
    cmd->mFireAvoidTime = 0.7f;
    cmd->mAvoidFlags = 0xFF;
    cmd->ProcessAvoid(0.1f);
    EXPECT_FLOAT_EQ(cmd->mFireAvoidTime, -1.0f);
    delete other;
}

} // namespace
