// The cruise state: the unit's cruise thrust and steering or held heading, a script's speed,
// and a human at the helm whose settings the computer cruises on with once he leaves.
#include "MShipGameUnit.h"
#include "MShipNavigatorBot.h"
#include "NavShipFixture.h"
#include "ShipPhysics.h"

#include <gtest/gtest.h>

using NavigatorBot::Controller;
using NavigatorBot::NavigatorData;

namespace
{

struct NavigatorCruiseTest : ShipsTest::NavShipFixture
{
    void SetUp() override
    {
        NavShipFixture::SetUp();
        ship = Make({0, 0}, 0.5f);
        unit = ship->GetShipGameUnit();
    }
    // One decision of the cruise state.
    void Cruise()
    {
        NavigatorData& d = Nav(ship)->mData;
        d.move(0.1f);
        Nav(ship)->mCruise.move(0.1f);
    }
    Controller& Ctl() { return Nav(ship)->mData.controller; }

    MShip* ship = nullptr;
    MShipGameUnit* unit = nullptr;
};

} // namespace

TEST_F(NavigatorCruiseTest, AHeldHeadingIsSteeredOnlyWhileTheShipMovesOrDrives)
{
    struct Case
    {
        const char* what;
        bool heading;
        float thrust;
        float speed;
        int wayMode;
        float steer;
    };
    const Case kCases[] = {
        {"standing, no thrust: no turning", true, 0.0f, 0.5f, 0, 0.0f},
        {"standing, a little thrust: turns", true, 0.06f, 0.0f, 1, 0.0f},
        {"drifting on: turns", true, 0.0f, 1.5f, 1, 0.0f},
        {"steering by value", false, 0.4f, 0.0f, 0, -0.3f},
    };
    for (const Case& k : kCases)
    {
        unit->mCruiseIsHeading = k.heading;
        unit->mCruiseSteerOrHeading = k.heading ? 2.0f : -0.3f;
        unit->mCruiseThrust = k.thrust;
        ship->GetPhysics()->SetSpd(k.speed);
        Cruise();
        const Controller& c = Ctl();
        EXPECT_EQ(c.cmd.wayMode, k.wayMode) << k.what;
        if (k.wayMode == 0)
        {
            EXPECT_FLOAT_EQ(c.cmd.steerCmd, k.steer) << k.what;
        }
        else
        {
            EXPECT_NEAR(c.cmd.commandHeading, 2.0f, 1e-5f) << k.what;
        }
        EXPECT_FLOAT_EQ(c.cmd.thrustCmd, k.thrust) << k.what;
        EXPECT_FALSE(c.cmd.autoThrust) << k.what;
        EXPECT_TRUE(c.torpedoAvoidance && c.landAvoidance) << k.what;
        EXPECT_EQ(c.avoidedParties, 3) << k.what;
    }
}

TEST_F(NavigatorCruiseTest, AScriptSpeedOverridesTheCruiseThrust)
{
    unit->mCruiseThrust = 0.9f;
    NavigatorBot::SetScriptSpeed(*ship, 5.0f, 12.0f);
    Cruise();
    EXPECT_FLOAT_EQ(Ctl().cmd.thrustCmd, 0.5f);
}

TEST_F(NavigatorCruiseTest, AHumanAtTheHelmLeavesHisSettingsToTheComputer)
{
    unit->mCruiseIsHeading = true;
    unit->mCruiseSteerOrHeading = 2.0f;
    unit->mCruiseThrust = 0.2f;
    NavigatorBot::SetScriptSpeed(*ship, 5.0f, 12.0f);
    ship->mRoleOwner[0] = SGameEntity::_Players(0);
    ASSERT_TRUE(ship->IsPlayerControlled());
    MShip::MShipControlManager& helm = ship->GetControlManager();
    helm.LastThrust = 0.7f;
    helm.LastSteer = -0.4f;
    Cruise();
    NavigatorData& d = Nav(ship)->mData;
    const Controller& c = Ctl();
    EXPECT_TRUE(c.manualHelm);
    EXPECT_FALSE(c.torpedoAvoidance || c.landAvoidance);
    EXPECT_EQ(c.avoidedParties, -1);
    EXPECT_TRUE(d.freeOfFormationLimits);
    EXPECT_FLOAT_EQ(d.scriptSpeedTime, -1.0f);
    EXPECT_FLOAT_EQ(unit->mCruiseThrust, 0.7f);
    EXPECT_NEAR(unit->mCruiseSteerOrHeading, ship->GetHeading(), 1e-5f);
    // He leaves: the computer holds his heading at his thrust, the script speed forgotten.
    ship->mRoleOwner[0] = SGameEntity::PLAYER_NONE;
    ship->GetPhysics()->SetSpd(3.0f);
    Cruise();
    EXPECT_FALSE(c.manualHelm);
    EXPECT_EQ(c.cmd.wayMode, 1);
    EXPECT_NEAR(c.cmd.commandHeading, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(c.cmd.thrustCmd, 0.7f);
}
