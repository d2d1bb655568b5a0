#include "ShipLooksFixture.h"

#include <cmath>
#include <vector>

namespace
{

using shiplooks::LooksTest;

float AngleBetween(const Orn::cVector3& a, const Orn::cVector3& b)
{
    return std::acos(std::clamp(a.Dot(b) / (a.Length() * b.Length()), -1.0f, 1.0f));
}

TEST_F(LooksTest, ProjectionRunsTheFullDistanceAlongTheChordOfTheTurn)
{
    MShip* ship = Make();
    ship->GetPhysics()->SetSpd(10.0f);
    const Orn::cVector3 straight = ship->ProjectedPos(2.0f);
    EXPECT_NEAR(straight.z, 20.0f, 1e-4f);
    EXPECT_NEAR(straight.x, 0.0f, 1e-4f);
    float widest = 0.0f;
    for (float seconds : {2.0f, 30.0f})
        for (float rudder : {0.3f, 1.0f, -1.0f, 2.0f})
        {
            ship->GetControlManager().ToTurn = rudder;
            const float turn = std::fabs(ship->CalcRelRotSpeed(rudder) * seconds);
            widest = std::max(widest, turn);
            const Orn::cVector3 p = ship->ProjectedPos(seconds);
            EXPECT_NEAR(p.Length(), 10.0f * seconds, 1e-2f) << rudder;
            // Half the turn, never more than half a radian.
            const float expected = turn <= 0.1f ? 0.0f : std::min(0.5f * turn, 0.5f);
            EXPECT_NEAR(AngleBetween(p, Orn::cVector3(0, 0, 1)), expected, 1e-3f) << rudder << " turn " << turn;
        }
    EXPECT_GT(widest, 1.0f) << "the cap was reached";
    // Astern, the rudder does not bend the projection.
    ship->GetPhysics()->SetSpd(-5.0f);
    ship->GetControlManager().ToTurn = 1.0f;
    const Orn::cVector3 back = ship->ProjectedPos(2.0f);
    EXPECT_NEAR(back.z, -10.0f, 1e-4f);
    EXPECT_NEAR(back.x, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(ship->GetVelocityMagnitude(), -5.0f);
}

TEST_F(LooksTest, TheClosestPointIsPulledTowardTheModelOriginOntoTheBox)
{
    MShip* ship = Make();
    models.back()->m_ModelBox.min = Orn::cVector3(-5.0f, -4.0f, -60.0f);
    models.back()->m_ModelBox.max = Orn::cVector3(5.0f, 10.0f, 50.0f);
    Orn::cMatrix4x4 at = Orn::cMatrix4x4::Identity();
    at.SetRow(3, Orn::cVector3(100.0f, 0.0f, 0.0f));
    ship->SetLocal(at);
    ship->InvalidateWorld();
    struct Case
    {
        Orn::cVector3 point, expected;
    };
    const Case kCases[] = {
        {{100, 100, 0}, {100, 10, 0}},
        {{100, 0, 1000}, {100, 0, 60}},  // the longer of the two ends
        {{101, 1, 1}, {101, 1, 1}},
        {{120, 0, 0}, {105, 0, 0}},
    };
    for (const Case& c : kCases)
    {
        const Orn::cVector3 p = ship->GetClosestPoint(c.point);
        EXPECT_NEAR(p.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(p.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(p.z, c.expected.z, 1e-3f);
    }
}

TEST_F(LooksTest, RelocationRestartsTheWakeAndHoldsTheSyncButRematrixDoesNotHold)
{
    MShip* ship = Make();
    Orn::tRefPtr<TvEfx> bow = ship->BowWaveEfx;
    Orn::tRefPtr<TvEfx> rotor = ship->RotorEfx[2];
    ship->BowWaveDryTime = 0.3f;
    ship->Relocate(Orn::cVector3(500.0f, 0.0f, -200.0f));
    EXPECT_FLOAT_EQ(ship->ValidateWorld().GetTranslation().x, 500.0f);
    EXPECT_FLOAT_EQ(ship->RelocationSyncTimer, 1.25f);
    EXPECT_NE(ship->BowWaveEfx.Get(), bow.Get());
    EXPECT_NE(ship->RotorEfx[2].Get(), rotor.Get());
    EXPECT_TRUE(bow->m_Stopped);
    EXPECT_EQ(bow->m_ReleaseWhenEnded, 1);
    EXPECT_EQ(ship->BowWaveDryTime, 1.0f);
    Orn::cVector3 pos, dir;
    float value = 0.0f;
    ship->GetPastPos(10.0f, &pos, &dir, &value);
    EXPECT_NEAR(pos.x, 500.0f, 1e-3f);
    EXPECT_NEAR(pos.z, -210.0f, 1e-3f) << "the past track runs straight behind the new place";

    ship->Rerotate(1.5707964f);
    EXPECT_NEAR(ship->GetHeading(), std::atan2(ship->ValidateWorld().GetRow(2).x, ship->ValidateWorld().GetRow(2).z), 1e-6f);

    ship->RelocationSyncTimer = -1.0f;
    Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
    m.SetRow(3, Orn::cVector3(1.0f, 0.0f, 2.0f));
    ship->Rematrix(m);
    EXPECT_FLOAT_EQ(ship->ValidateWorld().GetTranslation().z, 2.0f);
    EXPECT_EQ(ship->RelocationSyncTimer, -1.0f);
}

// ---- movie steering ------------------------------------------------------------------------

TEST_F(LooksTest, MovieSamplesBecomeSmoothedThrustAndSteer)
{
    MShip* ship = Make();  // top speed 10
    MShip::MovieModeHandler& h = ship->MovieMode;
    ship->ForcePositionAndDir(Orn::cVector3(0, 0, 0), Orn::cVector3(0, 0, 1), Orn::cVector3(0, 1, 0), 1.0f);
    EXPECT_TRUE(h.FirstSample) << "the first sample is only stored";
    EXPECT_EQ(h.ThrustValue.Value, 0.0f);
    // Half the top speed ahead: taken as it is on the second sample.
    ship->ForcePositionAndDir(Orn::cVector3(0, 0, 0.25f), Orn::cVector3(0, 0, 1), Orn::cVector3(0, 1, 0), 1.05f);
    EXPECT_FALSE(h.FirstSample);
    EXPECT_NEAR(h.Speed, 5.0f, 1e-4f);
    EXPECT_NEAR(h.ThrustValue.Value, 0.5f, 1e-5f);
    EXPECT_EQ(h.SteerValue.Value, 0.0f);

    // Full speed from here: the rate grows by 0.1 a sample at 0.05 s apart.
    float z = 0.25f, t = 1.05f, value = h.ThrustValue.Value;
    for (int i = 1; i <= 5; ++i)
    {
        z += 0.5f;
        t += 0.05f;
        ship->ForcePositionAndDir(Orn::cVector3(0, 0, z), Orn::cVector3(0, 0, 1), Orn::cVector3(0, 1, 0), t);
        EXPECT_NEAR(h.ThrustValue.Rate, 0.1f * static_cast<float>(i), 1e-4f) << i;
        EXPECT_LE(h.ThrustValue.Value - value, 0.05f * 1.0f + 1e-6f);
        value = h.ThrustValue.Value;
    }

    // Back in time: the smoothing starts afresh.
    ship->ForcePositionAndDir(Orn::cVector3(0, 0, 0), Orn::cVector3(0, 0, 1), Orn::cVector3(0, 1, 0), 0.5f);
    EXPECT_TRUE(h.FirstSample);
    EXPECT_EQ(h.Speed, 0.0f);
    // Moving backwards fast while facing ahead: thrust astern, never beyond -0.5.
    ship->ForcePositionAndDir(Orn::cVector3(0, 0, -2.0f), Orn::cVector3(0, 0, 1), Orn::cVector3(0, 1, 0), 0.55f);
    EXPECT_FLOAT_EQ(h.ThrustValue.Value, -0.5f);
}

TEST_F(LooksTest, MovieSteerIsClampedAndStandingStillGivesNone)
{
    MShip* ship = Make();
    MShip::MovieModeHandler& h = ship->MovieMode;
    // A sharp turn while moving: beyond full rudder, clamped.
    h.SetPosAndDir(Orn::cVector3(0, 0, 0), 0.0f, 1.0f);
    h.SetPosAndDir(Orn::cVector3(0, 0, 0.5f), 1.0f, 1.05f);
    EXPECT_FLOAT_EQ(std::fabs(h.SteerValue.Value), 1.0f);
    for (int i = 0; i < 40; ++i)
        h.SetPosAndDir(Orn::cVector3(0, 0, 1.0f + 0.5f * static_cast<float>(i)), (i % 2 == 0) ? -1.0f : 1.0f,
                       1.1f + 0.05f * static_cast<float>(i));
    EXPECT_LE(std::fabs(h.SteerValue.Value), 1.0f);
    EXPECT_LE(std::fabs(h.SteerValue.Rate), 1.5f);

    // Turning on the spot: no speed, no turning speed, no steer.
    MShip* still = Make();
    MShip::MovieModeHandler& s = still->MovieMode;
    s.SetPosAndDir(Orn::cVector3(0, 0, 0), 0.0f, 1.0f);
    s.SetPosAndDir(Orn::cVector3(0, 0, 0), 0.5f, 1.05f);
    EXPECT_EQ(s.SteerValue.Value, 0.0f);
    EXPECT_TRUE(std::isfinite(s.ThrustValue.Value));
    // A sample at the same time only stores.
    s.SetPosAndDir(Orn::cVector3(3, 0, 0), 0.5f, 1.05f);
    EXPECT_EQ(s.LastPosition.x, 3.0f);
    EXPECT_EQ(s.Speed, 0.0f);
}

TEST_F(LooksTest, AMovieSteersThroughTheRingWithoutRateLimits)
{
    MShip* ship = Make();
    ship->MovieMode.ThrustValue.Value = 0.75f;
    ship->MovieMode.SteerValue.Value = -1.0f;
    ship->MoveCalcMovement(0.05f);
    EXPECT_EQ(ship->GetControlManager().Thrust, 0.0f) << "not while no movie drives the ship";
    ship->mMovieControlled = true;
    ship->MoveCalcMovement(0.05f);
    EXPECT_EQ(ship->GetControlManager().Thrust, 0.75f);
    EXPECT_EQ(ship->GetControlManager().ToTurn, -1.0f);
    ship->MoveEmits(0.05f);
    EXPECT_LT(ship->RudderAngle, 0.0f) << "the rudders follow the movie's steer";
}

TEST(MovieValue, StepsTowardItsTargetWithinItsLimits)
{
    MShip::MovieModeHandler::MovieValue v{0.0f, -0.5f, 1.0f, 0.0f, 1.0f, 2.0f};
    v.Update(1.0f, 0.0f);
    EXPECT_EQ(v.Rate, 0.0f) << "no time, no change";
    for (int i = 0; i < 100; ++i)
        v.Update(1.0f, 0.05f);
    EXPECT_NEAR(v.Value, 1.0f, 1e-3f);
    EXPECT_LE(v.Rate, 1.0f);
    for (int i = 0; i < 100; ++i)
        v.Update(-3.0f, 0.05f);
    EXPECT_FLOAT_EQ(v.Value, -0.5f);
    EXPECT_FLOAT_EQ(v.Rate, -1.0f);
}

} // namespace
