#include "BattleScriptFixture.h"
#include "FakeShips.h"
#include "ScriptTestSupport.h"
#include "TestUnits.h"

#include "GGame.h"
#include "MCommand.h"
#include "MPathCursor.h"

#include <memory>
#include <string>
#include <vector>

namespace
{

using scripttest::FakeShips;
using scripttest::NamedEntity;
using scripttest::OrderedUnit;

class NavigatorFunctionsTest : public scripttest::BattleScriptFixture
{
protected:
    void SetUp() override
    {
        StartBattle();
        SetTvLuaShipAccess(&fake);
        ship = MakeUnit("Ship");
        path = Make(ET_GAMEPATH, ET_GAMEPATH, "Route");
    }
    void TearDown() override
    {
        SetTvLuaShipAccess(nullptr);
        BattleScriptFixture::TearDown();
    }
    OrderedUnit* MakeUnit(const char* name) { return BattleScriptFixture::MakeUnit(ET_DESTROYER, kTvUnitShip, name); }
    FakeShips fake;
    OrderedUnit* ship = nullptr;
    NamedEntity* path = nullptr;
};

TEST_F(NavigatorFunctionsTest, MoveOrdersReplaceTheQueue)
{
    const std::string s = Key(ship);
    struct Case { std::string call; std::string arrived; };
    const Case kCases[] = {
        {"NavigatorMoveToPos(" + s + ", {x=1, y=0, z=2})", "moveto 1 01 0 1,0,2"},
        {"NavigatorMoveToRange(" + s + ", {x=1, y=0, z=2}, 500)", "moveto 1 01 0 1,0,2"},
        {"NavigatorDirectMoveToRange(" + s + ", {x=3, y=0, z=4})", "moveto 1 01 0 3,0,4"},
        {"NavigatorAttackMove(" + s + ", {x=5, y=0, z=6})", "attackmove 1 01 0 5,0,6"},
        {"NavigatorStop(" + s + ", {x=5, y=0, z=6})", "stop 1 00 0 0,0,0"},
        {"NavigatorCruise(" + s + ")", "cruise 1 00 0 0,0,0"},
    };
    for (const Case& c : kCases)
    {
        ship->orders.clear();
        ASSERT_EQ(Run(c.call), "") << c.call;
        game->m_MultiPlayer.NetworkProcBeforeInit(0.05f);
        ASSERT_EQ(ship->orders.size(), 1u) << c.call;
        EXPECT_EQ(ship->orders[0], c.arrived) << c.call;
    }
    EXPECT_EQ(ship->mUnit.GetNumPrimaryCommands(), 1);
}

TEST_F(NavigatorFunctionsTest, MoveOnPathTakesItsOptionalArgumentsInTurn)
{
    const std::string head = "NavigatorMoveOnPath(" + Key(ship) + ", " + Key(path);
    TvExtrapolated::CalcTimeSum = 7.0f;
    struct Case { std::string args; int follow; int start; float speed; };
    const Case kCases[] = {
        {"", 1, 5, 12.0f},         // the type's speed
        {", 3", 3, 5, 12.0f},
        {", 2, 6", 2, 6, 12.0f},
        {", 2, 8, 4.5", 2, 8, 4.5f},
        {", 1, 5, -5", 1, 5, 0.0f},
    };
    for (const Case& c : kCases)
    {
        ship->mUnit.InternalClearAllPrimaryCommands();
        ASSERT_EQ(Run(head + c.args + ")"), "") << c.args;
        // The order travels as a unit message through the session and comes back to the unit.
        game->m_MultiPlayer.NetworkProcBeforeInit(0.05f);
        ASSERT_EQ(ship->mUnit.GetNumPrimaryCommands(), 1) << c.args;
        EXPECT_EQ(ship->mUnit.GetCurrentCommand(), &Command_MoveOnPath) << c.args;
        EXPECT_EQ(ship->mUnit.GetCurrentTarget().mEntityId, path->mId) << c.args;
        const MPathFollowParams& params = ship->mUnit.GetUserPathHandler(0)->mFollowParams;
        EXPECT_EQ(params.mFollowMode, c.follow) << c.args;
        EXPECT_EQ(params.mStartMode, c.start) << c.args;
        EXPECT_EQ(fake.ships[ship].scriptSpeed, c.speed) << c.args;
        EXPECT_EQ(fake.ships[ship].scriptTime, 7.0f) << c.args;
    }
    TvExtrapolated::CalcTimeSum = 0.0f;
    // Modes outside their message fields, a path that is no path, a missing path.
    const std::string kBad[] = {head + ", 4)", head + ", 1, 16)", head + ", -1)",
                                "NavigatorMoveOnPath(" + Key(ship) + ", " + Key(ship) + ")",
                                "NavigatorMoveOnPath(" + Key(ship) + ")"};
    ship->mUnit.InternalClearAllPrimaryCommands();
    for (const std::string& bad : kBad)
        EXPECT_EQ(Run(bad).find("NavigatorMoveOnPath failed:"), 0u) << bad;
    game->m_MultiPlayer.NetworkProcBeforeInit(0.05f);
    EXPECT_EQ(ship->mUnit.GetNumPrimaryCommands(), 0);
}

TEST_F(NavigatorFunctionsTest, SwitchesReachTheShip)
{
    const std::string s = Key(ship);
    struct Case { std::string call; std::string logged; };
    const Case kCases[] = {
        {"NavigatorForceMoveCloseToTarget(" + s + ", 0)", "stopshort off Ship"},  // a number is true
        {"NavigatorForceMoveCloseToTarget(" + s + ")", "stopshort on Ship"},
        {"NavigatorSetAvoidShipCollision(" + s + ", true)", "shipavoid on Ship"},
        {"NavigatorSetAvoidLandCollision(" + s + ", false)", "landavoid off Ship"},
        {"NavigatorSetTorpedoEvasion(" + s + ", 1)", "torpedoavoid on Ship"},
        {"NavigatorAllowMaxDepth(" + s + ", nil)", "maxdepth off Ship"},
        {"NavigatorEnable(" + s + ", false)", "navigator off Ship"},
        {"NavigatorSetAvoidAllShipCollision(false)", "allavoid off"},
        {"NavigatorLandAttackerStop(true)", "dontstop off"},
    };
    for (const Case& c : kCases)
    {
        fake.log.clear();
        ASSERT_EQ(Run(c.call), "") << c.call;
        ASSERT_EQ(fake.log.size(), 1u) << c.call;
        EXPECT_EQ(fake.log[0], c.logged) << c.call;
    }
}

TEST_F(NavigatorFunctionsTest, TorpedoTubesAmongDirectChildrenFire)
{
    auto child = [&](SEntity* parent, EntityTypes type, const char* name) {
        auto* e = new NamedEntity(type, type, name, false);
        e->SetHierarchy(parent, &scene, Orn::cMatrix4x4::Identity());
        return e;
    };
    SEntity* turret = child(ship, ET_GUN, "turret");
    child(ship, ET_GUN, "tube1");
    child(turret, ET_GUN, "tube-below");
    child(ship, ET_GUN, "tube2");
    ASSERT_EQ(Run("NavigatorForceTorpedo(" + Key(ship) + ")"), "");
    EXPECT_EQ(fake.log, (std::vector<std::string>{"fire tube1", "fire tube2"}));
    fake.log.clear();
    ASSERT_EQ(Run("NavigatorForceTorpedo(" + Key(ship) + ", true)"), "");
    EXPECT_EQ(fake.log, (std::vector<std::string>{"fire tube1"}));
}

} // namespace
