// The pilot helpers, checked by hand: the pilot proxy, the go-away heading, the target lock,
// the gun shooter's fire rule, the rocket salvo factor, circling altitudes, the bombing helper.
#include "MPilotBotCmd.h"
#include "PilotHelpers.h"
#include "PilotTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{

using PilotTest::FakeCmd;
using PilotTest::KindEntity;

struct HelpersTest : PilotTest::PilotFixture
{
    void SetUp() override
    {
        PilotFixture::SetUp();
        FlyingPlane();
        cmd = new FakeCmd(bot, nullptr, "cmd");
        data = new AI::PilotData(plane, 9999.0f);
        data->setCommand(cmd);
        state = new AI::PilotState(data);
    }
    void TearDown() override
    {
        AI::CirclingAltManager::Instance().Clear();
        delete state;
        delete data;
        delete cmd;
        PilotFixture::TearDown();
    }
    FakeCmd* cmd = nullptr;
    AI::PilotData* data = nullptr;
    AI::PilotState* state = nullptr;
};

TEST_F(HelpersTest, TheProxyHeadsForPointsOnTheCompass)
{
    struct Case
    {
        Orn::cVector3 p;
        float heading;
    };
    const Case kCases[] = {
        {{0, 500, 100}, 0.0f}, {{100, 500, 0}, 1.5707964f}, {{0, 500, -100}, 3.1415927f},
        {{-100, 500, 0}, 4.712389f}, {{0, 900, 0}, 1.5707964f},
    };
    for (const Case& c : kCases)
    {
        cmd->Init();
        state->SetTrgPos(c.p);
        EXPECT_NEAR(cmd->mTrgHeading, c.heading, 1e-5f) << c.p.x << "," << c.p.z;
        EXPECT_EQ(cmd->mHdgMode, 2);
    }
    plane->GetPlaneClass()->SafeClimbAngle = 0.5f;
    state->SetTrgFlightAngle(100.0f, 100.0f);
    EXPECT_FLOAT_EQ(cmd->mTrgPitch, 0.5f) << "capped by the safe climb";
    state->SetTrgFlightAngle(-100.0f, 100.0f);
    EXPECT_NEAR(cmd->mTrgPitch, -0.7853982f, 1e-6f) << "no lower cap";
    // Altitudes: above the ceiling margin, exactly level, far below.
    plane->GetPlaneClass()->GentleClimbAngle = 0.3f;
    plane->GetPlaneClass()->DropAngle = 0.4f;
    state->SetTrgAlt(500.0f, 1.0f);
    EXPECT_FLOAT_EQ(cmd->mTrgPitch, 0.0f);
    EXPECT_FLOAT_EQ(state->pitchForTrgAlt(-5000.0f), -1.5f * 0.4f);
    EXPECT_FLOAT_EQ(state->pitchForTrgAlt(5000.0f), 0.3f);
    PlaneGlobals::Instance().General.ClimbDist = 0.0f;
    state->SetTrgAlt(900.0f, 1.0f);
    EXPECT_TRUE(std::isfinite(cmd->mTrgPitch)) << "a zero climb distance is guarded";
}

TEST_F(HelpersTest, TheGoAwayHeadingTurnsOffByTheDistanceTerm)
{
    const Orn::cVector3 target{0.0f, 0.0f, -1000.0f};
    Place(plane, {0, 500, 0}, 0.0f, 0.0f, 0.0f);
    plane->m_Dynamics.SetVelocity(Orn::cVector3{0.0f, 0.0f, 0.0f});
    struct Case
    {
        float a, b, c, heading;
    };
    const Case kCases[] = {
        {0.0f, -250.0f, 1.0f, 0.0f},       // straight away
        {0.0f, -200.0f, 1.0f, 0.0f},       // the turn-off starts beyond -200
        {0.0f, -150.0f, 0.8f, 0.50265f},   // s = -120
        {0.0f, 300.0f, 1.0f, 3.1415927f},  // half a turn
    };
    for (const Case& c : kCases)
    {
        float sign = 1.0f;
        EXPECT_NEAR(state->CalcGoAwayHeading(target, plane, c.a, sign, c.b, c.c), c.heading, 1e-4f) << c.b;
    }
    float none = 0.0f;
    EXPECT_NEAR(state->CalcGoAwayHeading(target, plane, 0.0f, none, 300.0f, 1.0f), 0.0f, 1e-5f);
    EXPECT_EQ(none, 0.0f);
    // 60 m beyond the 500 m border margin a push of one unit leads back in.
    MPlane::s_PlaneLink.playArea = [](float rect[4]) {
        rect[0] = -10000.0f;
        rect[1] = -10000.0f;
        rect[2] = 440.0f;
        rect[3] = 10000.0f;
        return true;
    };
    float sign = 1.0f;
    const float h = state->CalcGoAwayHeading(target, plane, 0.0f, sign, -250.0f, 1.0f);
    EXPECT_NEAR(h, 6.2831853f - 0.7853982f, 0.01f) << "away (north) plus one unit west";
}

TEST_F(HelpersTest, ALockLeadsItsTargetByTheProjectionTime)
{
    // Entities rely on zeroed heap memory.
    std::unique_ptr<KindEntity> owned(new KindEntity({ET_VEHICLE}));
    KindEntity& target = *owned;
    Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
    m.SetRow(3, {100.0f, 10.0f, 200.0f});
    target.SetLocal(m);
    target.mVelocity = {5.0f, 0.0f, -3.0f};
    AI::TargetLock lock(&target);
    EXPECT_TRUE(lock.mHasTarget);
    lock.move(0.1f);
    EXPECT_FLOAT_EQ(lock.mWorldAim.x, 100.0f);
    lock.mProjTime = 2.0f;
    lock.move(0.1f);
    EXPECT_NEAR(lock.mWorldAim.x, 110.0f, 1e-4f);
    EXPECT_NEAR(lock.mWorldAim.z, 194.0f, 1e-4f);
    lock.setLocalError({0.0f, 0.0f, 1.0f});
    lock.move(0.1f);
    EXPECT_NEAR(lock.mWorldAim.z, 195.0f, 1e-4f);
    EXPECT_FLOAT_EQ(lock.getVelocity().x, 5.0f);
    // The target's death freezes the aim point.
    lock.EntityKilled(&target);
    EXPECT_FALSE(lock.mHasTarget);
    const Orn::cVector3 frozen = lock.mWorldAim;
    lock.move(0.1f);
    EXPECT_FLOAT_EQ(lock.mWorldAim.x, frozen.x);
    AI::TargetLock none(nullptr);
    none.move(1.0f);
    EXPECT_FALSE(none.mHasTarget);
    EXPECT_FLOAT_EQ(none.mWorldAim.x, 0.0f);
}

TEST_F(HelpersTest, TheGunsFireOffTheNoseAxisInsideTheCone)
{
    AI::PilotShooter& gun = cmd->mGunShooter;
    gun.mShootDist = 500.0f;
    gun.mMaxTargetDist = 0.0f;
    gun.mFireCone = 0.08f;
    gun.mDontShootArea = 2.0f;
    struct Case
    {
        float offset;
        bool fire;
    };
    for (const Case& c : {Case{0.0f, false}, Case{2.5f, true}, Case{30.0f, false}})
    {
        cmd->Init();
        gun.mBurstTimer = -1.0f;
        gun.mInBurst = false;
        gun.mAimRequest = 1.0f;
        gun.mAimCone = 1.0f;
        gun.mAimPoint = Orn::cVector3{c.offset, 500.0f, 300.0f};
        gun.move(0.1f);
        EXPECT_EQ(gun.mFire, c.fire) << c.offset;
        EXPECT_EQ(cmd->mGunFire, c.fire) << c.offset;
        EXPECT_TRUE(gun.mAimed);
        EXPECT_LT(gun.mIdealDir.LengthSq(), 1e-12f) << "requests are consumed";
    }
    // Out of range: neither aims nor fires.
    gun.mAimRequest = 1.0f;
    gun.mAimCone = 1.0f;
    gun.mAimPoint = Orn::cVector3{0.0f, 500.0f, 5000.0f};
    gun.move(0.1f);
    EXPECT_FALSE(gun.mAimed);
    EXPECT_FALSE(gun.mHasPrevAim);
}

TEST_F(HelpersTest, TheSalvoFactor)
{
    EXPECT_FLOAT_EQ(AI::RocketShooter::LateralFactor(1, 4.0f), 0.745f);
    EXPECT_FLOAT_EQ(AI::RocketShooter::LateralFactor(4, 4.0f), 1.0f);
    EXPECT_FLOAT_EQ(AI::RocketShooter::LateralFactor(3, 0.0f), 0.66f);
    std::unique_ptr<KindEntity> ship(new KindEntity({ET_VEHICLE, ET_SHIP, ET_CRUISER}));
    std::unique_ptr<KindEntity> big(new KindEntity({ET_VEHICLE, ET_PLANE, ET_LEVELBOMBER}));
    EXPECT_EQ(AI::RocketShooter::GetRocketerTargetType(ship.get()), 3);
    EXPECT_EQ(AI::RocketShooter::GetRocketerTargetType(big.get()), 1);
    EXPECT_EQ(AI::RocketShooter::GetRocketerTargetType(nullptr), 5);
}

TEST_F(HelpersTest, CirclingPlanesKeepApartInAltitude)
{
    PlaneGlobals::Instance().MoveTo.CircleAltDiff = 100.0f;
    MPlane* second = FlyingPlane();
    plane->GetPlaneClass()->TurnCircleRadius = 200.0f;
    second->GetPlaneClass()->TurnCircleRadius = 200.0f;
    AI::CirclingAltManager& m = AI::CirclingAltManager::Instance();
    m.AddPlane(plane, {0.0f, 0.0f, 0.0f});
    m.AddPlane(second, {0.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(m.GetSafeAlt(plane, {0.0f, 500.0f, 0.0f}, 1.0f), 500.0f);
    EXPECT_FLOAT_EQ(m.GetSafeAlt(second, {0.0f, 500.0f, 0.0f}, 1.0f), 550.0f);
    EXPECT_FLOAT_EQ(m.GetSafeAlt(second, {0.0f, 500.0f, 0.0f}, 0.5f), 525.0f);
    PlaneGlobals::Instance().Dynamics.Ceiling = 550.0f;
    EXPECT_FLOAT_EQ(m.GetSafeAlt(second, {0.0f, 500.0f, 0.0f}, 1.0f), 450.0f);
    // Far apart, the wish stands, with its floor.
    EXPECT_FLOAT_EQ(m.GetSafeAlt(second, {5000.0f, 50.0f, 0.0f}, 1.0f), 50.0f);
    EXPECT_FLOAT_EQ(m.GetSafeAlt(second, {5000.0f, -30.0f, 0.0f}, 1.0f), -20.0f);
    EXPECT_FLOAT_EQ(m.GetSafeAlt(nullptr, {0.0f, 500.0f, 0.0f}, 1.0f), 0.0f);
    // Registering again keeps the old centre; a killed plane's record goes.
    m.AddPlane(plane, {9000.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(m.mEntries[0].x, 0.0f);
    second->mKilled = true;
    m.RemovePlane(nullptr);
    EXPECT_EQ(m.mEntries.size(), 1u);
    second->mKilled = false;
    data->setCircleAltManage(3000.0f, {0.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(data->mCircleAltFactor, -1.0f);
    EXPECT_TRUE(m.mEntries.empty());
    data->setCircleAltManage(0.0f, {0.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(data->mCircleAltFactor, 1.0f);
    EXPECT_EQ(m.mEntries.size(), 1u);
    // The scene's end forgets every circling plane.
    MBotClass::UnloadLib();
    EXPECT_TRUE(AI::CirclingAltManager::Instance().mEntries.empty());
}

TEST_F(HelpersTest, TheBombingHelperReleasesAtRandomIntervals)
{
    AI::BombingHelper helper;
    helper.mPlane = plane;
    helper.mMinInterval = 1.0f;
    helper.mMaxInterval = 2.0f;
    helper.mTimer = 0.05f;
    helper.Move(0.1f);
    EXPECT_FLOAT_EQ(helper.mTimer, 0.05f) << "idle until activated";
    helper.mActive = true;
    helper.mTimer = 0.25f;
    helper.Move(0.1f);
    EXPECT_FLOAT_EQ(helper.mTimer, 0.15f);
    EXPECT_FALSE(helper.mEmpty);
    helper.Move(0.2f);
    EXPECT_GE(helper.mTimer, 1.0f);
    EXPECT_LE(helper.mTimer, 2.0f);
    EXPECT_TRUE(helper.mEmpty) << "the plane carries no bombs";
}

} // namespace
