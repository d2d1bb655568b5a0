// The navigator in a ship formation: the leader's and the followers' speed and rudder limits,
// the follow point and speed from the leader's track and turn, and followers that take and
// keep their stations behind a cruising leader.
#include "MFormation.h"
#include "MShipGameUnit.h"
#include "MShipNavigatorBot.h"
#include "NavShipFixture.h"
#include "ShipPhysics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using NavigatorBot::Controller;
using NavigatorBot::NavigatorData;
using Orn::cVector2;

namespace
{

struct NavigatorFormationTest : ShipsTest::NavShipFixture
{
    void TearDown() override
    {
        // Leaving members delete the formation with its last one.
        for (MShip* s : ships)
            if (s->mFormation != nullptr)
                s->mFormation->RemoveUnit(s, false);
        NavShipFixture::TearDown();
    }
    // A leader at the origin heading +z and followers standing in their own places, each given
    // as (metres to port, metres back along the leader's track), joined in that order.
    MFormation* Form(std::initializer_list<cVector2> places, const char* body = ShipsTest::kNavDestroyer)
    {
        leader = Make({0, 0}, 0.0f, body);
        MFormation* f = MFormation::CreateFormation(leader);
        for (const cVector2& p : places)
        {
            MShip* s = Make({-p.x, -p.y}, 0.0f, body);
            followers.push_back(s);
            f->AddUnit(s);
            MFormation::FormPosition* slot = f->GetFormPosition(s);
            slot->mX[0] = p.x;
            slot->mZ[0] = p.y;
        }
        f->mShape = 0;
        return f;
    }
    // The leader cruises straight ahead at the thrust given.
    void Cruise(float thrust)
    {
        MShipGameUnit* unit = leader->GetShipGameUnit();
        unit->mCruiseIsHeading = true;
        unit->mCruiseSteerOrHeading = 0.0f;
        unit->mCruiseThrust = thrust;
    }
    void TickAll(int ticks)
    {
        for (int i = 0; i < ticks; ++i)
        {
            Tick(leader);
            for (MShip* s : followers)
                Tick(s);
        }
    }

    MShip* leader = nullptr;
    std::vector<MShip*> followers;
};

} // namespace

TEST_F(NavigatorFormationTest, FollowerThrustAndRudderLimits)
{
    MFormation* f = Form({{0, 300}});
    NavigatorData& d = Nav(followers[0])->mData;
    Controller& c = d.controller;
    struct Case
    {
        const char* what;
        bool followMode;
        float followThrust;
        int moveDir;
        float formationSpeed; // m/s; the destroyers' top speed is 10
        float thrustLimit;
        bool astern;
    };
    const Case kCases[] = {
        {"astern request going ahead", true, -0.8f, 1, 10.0f, 0.8f, true},
        {"ahead request, spare speed 1.1", true, 2.0f, 1, 4.2957897f, 1.1f, false},
        {"ahead request, spare speed at most 1.25", true, 2.0f, 1, 10.0f, 1.25f, false},
        {"ahead request going astern", true, 0.6f, 2, 10.0f, 0.6f, true},
        {"no station keeping: the navigator's own limit", false, 2.0f, 1, 10.0f, 0.3f, false},
    };
    for (const Case& k : kCases)
    {
        f->mMaxSpeed = k.formationSpeed;
        c.cmd.followMode = k.followMode;
        c.cmd.followThrust = k.followThrust;
        c.moveDir = k.moveDir;
        c.followAstern = false;
        c.thrustLimit = 1.0f;
        d.thrustLimit = 0.3f;
        d.freeOfFormationLimits = false;
        d.apply(0.05f);
        EXPECT_NEAR(c.thrustLimit, k.thrustLimit, 1e-4f) << k.what;
        EXPECT_EQ(c.followAstern, k.astern) << k.what;
        EXPECT_GE(c.steerLimit, 1.0f) << k.what;
        EXPECT_LE(c.steerLimit, 1.25f) << k.what;
    }
    // Free of formation limits (a human at the helm): nothing imposed.
    c.thrustLimit = 0.9f;
    c.cmd.followMode = true;
    c.cmd.followThrust = 0.2f;
    d.freeOfFormationLimits = true;
    d.apply(0.05f);
    EXPECT_FLOAT_EQ(c.thrustLimit, 0.9f);
    EXPECT_FLOAT_EQ(c.steerLimit, 1.0f);
}

TEST_F(NavigatorFormationTest, LeaderKeepsToItsSlowestFollowerAndTurnsWide)
{
    // Wide turning destroyers: a turn circle above the formation's floor of 100 m.
    MFormation* f = Form({{0, 300}, {-200, 300}},
                         "{ Length = 100, Height = 10, MaxSpeed = 10, MaxAccel = 1, Retardation = 2,"
                         " MaxRotAngle = 0.04, MaxRotAngleChangeRatio = 0.5 }");
    ASSERT_GT(leader->GetShipClass()->GetTurnCircle(), 100.0f);
    NavigatorData& d = Nav(leader)->mData;
    Controller& c = d.controller;
    f->mMaxSpeed = 8.0f;
    c.thrustLimit = 1.0f;
    d.apply(0.05f);
    EXPECT_NEAR(c.thrustLimit, 0.8f, 1e-5f);
    // The followers turn no tighter than the leader here: 1 / 1.2 of full rudder.
    EXPECT_NEAR(c.steerLimit, 1.0f / 1.2f, 1e-4f);
    f->LimitLeaderMaxSpd(followers[1], 5.0f);
    c.thrustLimit = 1.0f;
    d.apply(0.05f);
    EXPECT_NEAR(c.thrustLimit, 0.5f, 1e-5f);
    // A follower with a far wider turn never brings the leader's rudder below three quarters.
    auto* wide = static_cast<MShipClass*>(followers[0]->GetShipClass());
    wide->MaxRotAngle = 0.01f;
    wide->Check();
    d.apply(0.05f);
    EXPECT_FLOAT_EQ(c.steerLimit, 0.75f);
}

TEST_F(NavigatorFormationTest, FollowSpeedRisesOutsideTheLeadersTurnAndFallsInside)
{
    // Followers to port and to starboard of a leader that turns.
    Form({{150, 300}, {-150, 300}});
    leader->GetPhysics()->SetSpd(8.0f);
    leader->GetControlManager().ToTurn = 0.0f;
    auto& port = Nav(followers[0])->mFollow;
    auto& starboard = Nav(followers[1])->mFollow;
    ASSERT_TRUE(port.updateFollowPos());
    ASSERT_TRUE(starboard.updateFollowPos());
    EXPECT_NEAR(port.leaderSpeed, 8.0f, 1e-4f);
    EXPECT_NEAR(starboard.leaderSpeed, 8.0f, 1e-4f);
    const float straight = port.leaderSpeed;
    leader->GetControlManager().ToTurn = 1.0f;
    const float turn = leader->CalcRelRotSpeed();
    ASSERT_GT(std::fabs(turn), 0.001f);
    // A positive turn rate turns the bow to port.
    auto& outer = turn > 0.0f ? starboard : port;
    auto& inner = turn > 0.0f ? port : starboard;
    port.updateFollowPos();
    starboard.updateFollowPos();
    EXPECT_GT(outer.leaderSpeed, straight);
    EXPECT_LT(inner.leaderSpeed, straight);
    // The leader is told to wait for the follower that must run faster.
    MFormation* f = leader->mFormation;
    EXPECT_LT(f->GetEnabledLeaderMaxSpd(), 9999999.0f);
    // The follow point lies half a length ahead of the slot while the leader makes way.
    EXPECT_NEAR((port.followPoint - port.slotPos).Dot(port.leaderDir), 50.0f, 0.5f);
}

TEST_F(NavigatorFormationTest, FollowersTakeAndKeepTheirStations)
{
    Form({{150, 350}, {-200, 250}});
    Cruise(0.6f);
    TickAll(40);
    for (MShip* s : followers)
        s->GetShipGameUnit()->OnJoinFormation(leader);
    // Two minutes behind a leader cruising at 6 m/s.
    float worst = 0.0f;
    for (int second = 0; second < 120; ++second)
    {
        TickAll(20);
        if (second < 90)
            continue;
        for (MShip* s : followers)
        {
            MFormation::FollowerPosition at;
            leader->mFormation->GetFollowerPosition(s, at, 1.0f, 1.0f);
            const float off = std::sqrt((Where(s) - cVector2(at.mX, at.mZ)).LengthSq());
            worst = std::max(worst, off);
        }
    }
    EXPECT_LT(worst, 40.0f);
    for (MShip* s : followers)
    {
        EXPECT_STREQ(Nav(s)->getStateName(), "follow");
        EXPECT_FALSE(Nav(s)->mFollow.catchingUp);
        EXPECT_NEAR(NavigatorBot::ShipForwardSpeed(s), NavigatorBot::ShipForwardSpeed(leader), 1.5f);
        EXPECT_LT(std::fabs(std::remainder(s->GetHeading() - leader->GetHeading(), 6.2831853f)), 0.2f);
    }
    // The followers stay behind the leader and on their own sides.
    EXPECT_LT(Where(followers[0]).x, Where(leader).x);
    EXPECT_GT(Where(followers[1]).x, Where(leader).x);
}
