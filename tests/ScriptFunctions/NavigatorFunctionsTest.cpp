#include "FakeShips.h"
#include "ScriptTestSupport.h"
#include "TestUnits.h"

#include "GGame.h"
#include "MGameUnitMsg.h"

#include <memory>
#include <string>
#include <vector>

namespace
{

using scripttest::FakeShips;
using scripttest::NamedEntity;
using scripttest::OrderedUnit;

// The unit messages handed to the router: "<type> <path> <follow> <start>" for a move on a path.
std::vector<std::string> g_Routed;

class NavigatorFunctionsTest : public scripttest::ScriptFixture
{
protected:
    void SetUp() override
    {
        MNetEntity::ResetStatics();
        g_Routed.clear();
        game = std::make_unique<GGame>("cachedload");
        game->m_State = GGame::GS_BATTLE;
        StartHost(nullptr);
        SetTvLuaShipAccess(&fake);
        MGameUnit::SendRouter = [](MGameUnit*, const MGameUnitMsg& msg) {
            std::string s = std::to_string(msg.GetType());
            if (msg.GetType() == MMultiMsg::MT_GAMEUNIT_MOVEONPATH)
            {
                const auto& m = static_cast<const MGameUnitMoveOnPathMsg&>(msg);
                s += " " + std::to_string(m.mPathId) + " " + std::to_string(m.mFollowMode) + " " +
                     std::to_string(m.mStartMode);
            }
            g_Routed.push_back(s);
        };
        ship = MakeUnit("Ship");
        path = Make(ET_GAMEPATH, ET_GAMEPATH, "Route");
    }
    void TearDown() override
    {
        MGameUnit::SendRouter = nullptr;
        SetTvLuaShipAccess(nullptr);
        ScriptFixture::TearDown();
        game.reset();
        MNetEntity::ResetStatics();
    }
    OrderedUnit* MakeUnit(const char* name)
    {
        auto* e = new OrderedUnit(ET_DESTROYER, kTvUnitShip, name);
        e->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
        SEntity::InitEntity(e, false);
        return e;
    }
    std::unique_ptr<GGame> game;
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
    const std::string id = std::to_string(path->mId);
    TvExtrapolated::CalcTimeSum = 7.0f;
    struct Case { std::string args; std::string sent; float speed; };
    const Case kCases[] = {
        {"", "91 " + id + " 1 5", 12.0f},         // the type's speed
        {", 3", "91 " + id + " 3 5", 12.0f},
        {", 2, 6", "91 " + id + " 2 6", 12.0f},
        {", 2, 8, 4.5", "91 " + id + " 2 8", 4.5f},
        {", 1, 5, -5", "91 " + id + " 1 5", 0.0f},
    };
    for (const Case& c : kCases)
    {
        g_Routed.clear();
        ASSERT_EQ(Run(head + c.args + ")"), "") << c.args;
        ASSERT_EQ(g_Routed.size(), 1u) << c.args;
        EXPECT_EQ(g_Routed[0], c.sent) << c.args;
        EXPECT_EQ(fake.ships[ship].scriptSpeed, c.speed) << c.args;
        EXPECT_EQ(fake.ships[ship].scriptTime, 7.0f) << c.args;
    }
    TvExtrapolated::CalcTimeSum = 0.0f;
    // Modes outside their message fields, a path that is no path, a missing path.
    const std::string kBad[] = {head + ", 4)", head + ", 1, 16)", head + ", -1)",
                                "NavigatorMoveOnPath(" + Key(ship) + ", " + Key(ship) + ")",
                                "NavigatorMoveOnPath(" + Key(ship) + ")"};
    g_Routed.clear();
    for (const std::string& bad : kBad)
        EXPECT_EQ(Run(bad).find("NavigatorMoveOnPath failed:"), 0u) << bad;
    EXPECT_TRUE(g_Routed.empty());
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
