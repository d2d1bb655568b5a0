#include "BattleScriptFixture.h"
#include "ScriptTestSupport.h"
#include "TestUnits.h"

#include "GGame.h"
#include "TvLuaLibFuncs.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{

using scripttest::NamedEntity;
using scripttest::OrderedUnit;

// A squadron stand-in: the leader is set by the test, attack choices are recorded.
class FakeSquadrons : public TvLuaSquadronAccess
{
public:
    SGameEntity* Leader(SGameEntity*) override { return leader; }
    bool HasKamikaze(SGameEntity*, bool withReloads) override { return kamikaze && !withReloads; }
    const MCommand* SelectAttackCommand(SGameEntity*, SGameEntity*, bool ordnance, bool guns) override
    {
        log.push_back(std::string("select") + (ordnance ? " ordnance" : "") + (guns ? " guns" : ""));
        return ordnance ? static_cast<const MCommand*>(&Command_LevelBombAttack)
                        : guns ? static_cast<const MCommand*>(&Command_DogfightAttack) : nullptr;
    }
    void AdvanceAttackRunState(SGameEntity*, int state) override { runState = std::max(runState, state); }
    void StartAttackRun(SGameEntity*) override { log.push_back("start run"); }

    SGameEntity* leader = nullptr;
    bool kamikaze = false;
    int runState = 0;
    std::vector<std::string> log;
};

// A plane whose velocity the test sets.
class FlyingPlane : public NamedEntity
{
public:
    FlyingPlane()
        : NamedEntity(ET_FIGHTER, ET_PLANE, "Plane")
    {
    }
    Orn::cVector3 GetVelocity() const override { return velocity; }
    Orn::cVector3 velocity{0.0f, 0.0f, 0.0f};
};

class PilotFunctionsTest : public scripttest::BattleScriptFixture
{
protected:
    void SetUp() override
    {
        StartBattle();
        SetTvLuaSquadronAccess(&fake);
        wing = MakeUnit(ET_PLANESQUADRON, "Wing", SEntity::PARTY_0);
        ship = MakeUnit(ET_DESTROYER, "Ship", SEntity::PARTY_1);
    }
    void TearDown() override
    {
        SetTvLuaSquadronAccess(nullptr);
        BattleScriptFixture::TearDown();
    }
    OrderedUnit* MakeUnit(EntityTypes type, const char* name, SEntity::_Party party)
    {
        OrderedUnit* e = BattleScriptFixture::MakeUnit(
            type, type == ET_PLANESQUADRON ? kTvUnitSquadron : kTvUnitShip, name);
        e->mParty = party;
        return e;
    }
    // The orders that reached the squadron from one script call.
    std::vector<std::string> Orders(const std::string& call)
    {
        wing->orders.clear();
        wing->radii.clear();
        EXPECT_EQ(Run(call), "") << call;
        game->m_MultiPlayer.NetworkProcBeforeInit(0.05f);
        return wing->orders;
    }
    FakeSquadrons fake;
    OrderedUnit* wing = nullptr;
    OrderedUnit* ship = nullptr;
};

using Strings = std::vector<std::string>;

TEST_F(PilotFunctionsTest, PlainOrdersAndTheRangeRadius)
{
    const std::string w = Key(wing);
    const std::string shipId = std::to_string(ship->mId);
    struct Case { std::string call; std::string arrived; float radius; };
    const Case kCases[] = {
        {"PilotMoveTo(" + w + ", {x=1, y=2, z=3})", "moveto 1 01 0 1,2,3", 0.0f},
        {"PilotMoveToRange(" + w + ", {x=1, y=2, z=3}, 250)", "moveto 1 01 0 1,2,3", 250.0f},
        {"PilotMoveToRange(" + w + ", {x=1, y=2, z=3}, 250, 'more')", "moveto 1 01 0 1,2,3", 0.0f},
        {"PilotLand(" + w + ", " + Key(ship) + ")", "land 1 10 " + shipId + " 0,0,0", 0.0f},
        {"PilotCloseToShip(" + w + ", " + Key(ship) + ")", "closetoship 1 10 " + shipId + " 0,0,0", 0.0f},
        {"PilotTorpedo(" + w + ", " + Key(ship) + ")", "torpedo 1 10 " + shipId + " 0,0,0", 0.0f},
        {"PilotStop(" + w + ")", "stop 1 00 0 0,0,0", 0.0f},
        {"PilotClearOrders(" + w + ")", "clearorders 1 00 0 0,0,0", 0.0f},
    };
    for (const Case& c : kCases)
    {
        EXPECT_EQ(Orders(c.call), Strings{c.arrived}) << c.call;
        ASSERT_EQ(wing->radii.size(), 1u);
        EXPECT_EQ(wing->radii[0], c.radius) << c.call;
    }
    // A ship is no squadron.
    EXPECT_EQ(Run("PilotStop(" + Key(ship) + ")").find("PilotStop failed:"), 0u);
}

TEST_F(PilotFunctionsTest, AttackKindsFollowModeTargetAndPlanes)
{
    const std::string w = Key(wing);
    const std::string on = ", " + Key(ship);
    const std::string shipId = std::to_string(ship->mId);
    EXPECT_EQ(Orders("PilotSetTarget(" + w + on + ")"), Strings{"levelbomb 1 10 " + shipId + " 0,0,0"});
    EXPECT_EQ(Orders("PilotSetTarget(" + w + on + ", 2)"), Strings{"dogfight 1 10 " + shipId + " 0,0,0"});
    EXPECT_EQ(Orders("PilotSetTarget(" + w + on + ", 3)"), Strings{"levelbomb 1 10 " + shipId + " 0,0,0"});
    EXPECT_EQ(Orders("PilotSetTarget(" + w + on + ", 7)"), Strings{"levelbomb 1 10 " + shipId + " 0,0,0"});
    EXPECT_EQ(fake.log, (Strings{"select ordnance guns", "select guns", "select ordnance", "select ordnance guns"}));
    // A point target or a dying target sends nothing.
    EXPECT_TRUE(Orders("PilotSetTarget(" + w + ", {x=1, y=0, z=1})").empty());
    ship->SetDeadMeat(true);
    EXPECT_TRUE(Orders("PilotSetTarget(" + w + on + ")").empty());
    ship->mDeadMeatRequested = false;

    fake.leader = ship;  // not a kamikaze plane
    EXPECT_EQ(Orders("PilotGunFire(" + w + on + ")"), Strings{"strafe 1 10 " + shipId + " 0,0,0"});
    wing->extraKind = ET_LEVELBOMBER;
    EXPECT_EQ(Orders("PilotBomb(" + w + on + ")"), Strings{"levelbomb 1 10 " + shipId + " 0,0,0"});
    fake.kamikaze = true;
    EXPECT_EQ(Orders("PilotBomb(" + w + on + ")"), Strings{"dropkamikaze 1 10 " + shipId + " 0,0,0"});
    fake.kamikaze = false;
    wing->extraKind = ET_NULL;
    EXPECT_EQ(Orders("PilotBomb(" + w + on + ")"), Strings{"divebomb 1 10 " + shipId + " 0,0,0"});
    fake.leader = nullptr;
    EXPECT_EQ(Run("PilotGunFire(" + w + on + ")"), "PilotGunFire failed: the squadron has no planes");
}

TEST_F(PilotFunctionsTest, AttackRunsAndTheDropOnAShip)
{
    const std::string w = Key(wing);
    ASSERT_EQ(Run("PilotCloseToShipDrop(" + w + ")"), "");
    EXPECT_EQ(fake.runState, 0);  // no close-to-ship order first in the queue
    Orders("PilotCloseToShip(" + w + ", " + Key(ship) + ")");
    ASSERT_EQ(Run("PilotCloseToShipDrop(" + w + ") PilotCloseToShipDrop(" + w + ")"), "");
    EXPECT_EQ(fake.runState, 2);
    ASSERT_EQ(Run("PilotStartAttackRun(" + w + ")"), "");
    EXPECT_EQ(fake.log, Strings{"start run"});
}

TEST_F(PilotFunctionsTest, RetreatGoesToTheMiddleOfTheNearestZoneOfTheParty)
{
    game->InitDefBorder();
    game->SetBorderParty(GGame::BORDER_NORTH, 1, SEntity::PARTY_0);
    const GGame::MBorderZone& zone = *game->m_BorderZones[GGame::BORDER_NORTH][1];
    float x = 0.0f;
    float z = 0.0f;
    for (const Orn::cVector3& c : zone.corners)
    {
        x += c.x / 4.0f;
        z += c.z / 4.0f;
    }
    const Strings got = Orders("PilotRetreat(" + Key(wing) + ")");
    ASSERT_EQ(got.size(), 1u);
    char expected[96];
    std::snprintf(expected, sizeof(expected), "retreat 1 01 0 %g,0,%g", x, z);
    EXPECT_EQ(got[0], expected);
    EXPECT_GT(z, 0.0f) << "the northern edge";
}

TEST_F(PilotFunctionsTest, BombFallingTime)
{
    struct Case { float height; float vy; float seconds; };
    const Case kCases[] = {
        {100.0f, 0.0f, 4.2198f}, {0.0f, 0.0f, 0.0f}, {-5.0f, 10.0f, 0.0f},
        {100.0f, -20.0f, (std::sqrt(23.0f * 23.0f + 1962.0f) - 23.0f) / 9.81f},
    };
    for (const Case& c : kCases)
        EXPECT_NEAR(BombFallingTime(c.height, c.vy), c.seconds, 1e-4f) << c.height << " " << c.vy;
    auto* plane = new FlyingPlane();
    Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
    m.SetRow(3, {0.0f, 100.0f, 0.0f});
    plane->SetHierarchy(nullptr, &scene, m);
    SEntity::InitEntity(plane, false);
    EXPECT_EQ(Eval("string.format('%.4f', PlaneBombFallingTime(" + Key(plane) + "))"), "4.2198");
    EXPECT_EQ(Run("PlaneBombFallingTime(" + Key(wing) + ")").find("PlaneBombFallingTime failed:"), 0u);
}

} // namespace
