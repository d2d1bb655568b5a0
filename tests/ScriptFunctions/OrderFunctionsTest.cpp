#include "BattleScriptFixture.h"
#include "ScriptTestSupport.h"
#include "TestUnits.h"

#include "GGame.h"
#include "MCommand.h"
#include "MGameUnit.h"
#include "MNetEntity.h"
#include "MNetEntityMsgs.h"
#include "TvExtrapolated.h"
#include "TvLuaLib.h"

#include <memory>
#include <string>
#include <vector>

namespace
{

using scripttest::KindUnit;
using scripttest::OrderedUnit;

std::vector<std::string> g_Calls;

class OrderFunctionsTest : public scripttest::BattleScriptFixture
{
protected:
    void SetUp() override
    {
        g_Calls.clear();
        StartBattle();
        sTvLuaUnitServices& s = TvLuaUnitServices();
        s.SetFireTarget = [](MGameUnit* unit, SGameEntity* target, bool forced) {
            auto* u = static_cast<KindUnit*>(unit);
            u->mFireTarget = target;
            u->mForced = forced;
        };
        s.FireDepthChargeGun = [](SEntity* gun) {
            const bool dc = std::string(gun->GetName()) == "dc";
            g_Calls.push_back(std::string(dc ? "fire " : "skip ") + gun->GetName());
            return dc;
        };
    }
    void TearDown() override
    {
        TvLuaUnitServices() = sTvLuaUnitServices();
        BattleScriptFixture::TearDown();
    }
    // Runs the queued local messages: orders through the session, unit commands on the unit.
    void Deliver(OrderedUnit* e)
    {
        game->m_MultiPlayer.NetworkProcBeforeInit(0.05f);
        e->mUnit.ProcessCmds();
    }
};

TEST_F(OrderFunctionsTest, OrdersTravelAsCommandMessagesAndReplaceTheQueue)
{
    OrderedUnit* ship = MakeUnit(ET_DESTROYER, kTvUnitShip, "Hood");
    OrderedUnit* other = MakeUnit(ET_DESTROYER, kTvUnitShip, "Bismarck");
    const std::string s = Key(ship);
    const std::string otherId = std::to_string(other->mId);
    struct Case { std::string call; std::string arrived; };
    const Case kCases[] = {
        {"Order(" + s + ", 'MoveTo', {x=10, y=0, z=20})", "moveto 1 01 0 10,0,20"},
        {"Order(" + s + ", 'LEAVE')", "Leave 1 00 0 0,0,0"},
        {"Order(" + s + ", 'stop', nil)", "stop 1 00 0 0,0,0"},
        {"Order(" + s + ", 'stop', {x=1, y=2, z=3})", "stop 1 01 0 1,2,3"},  // always converted
        {"Order(" + s + ", 'artillery', " + Key(other) + ", 'ignored')", "artillery 1 10 " + otherId + " 0,0,0"},
    };
    for (const Case& c : kCases)
    {
        ship->orders.clear();
        ASSERT_EQ(Run(c.call), "") << c.call;
        EXPECT_TRUE(ship->orders.empty()) << "orders run from the message queue";
        Deliver(ship);
        ASSERT_EQ(ship->orders.size(), 1u) << c.call;
        EXPECT_EQ(ship->orders[0], c.arrived) << c.call;
    }
    // The last order replaced the queue.
    EXPECT_EQ(ship->mUnit.GetNumPrimaryCommands(), 1);
    EXPECT_EQ(ship->mUnit.GetCurrentCommand(), &Command_ArtilleryAttack);

    const char* const kBad[] = {
        "Order(%s, 'sail')", "Order(%s)", "Order(%s, 'moveto', {x=1})", "Order(%s, 'moveto', 5)",
        "Order({}, 'stop')",
    };
    for (const char* bad : kBad)
    {
        char call[128];
        std::snprintf(call, sizeof(call), bad, s.c_str());
        EXPECT_EQ(Run(call).find("Order failed: "), 0u) << call << ": " << Run(call);
    }
}

TEST_F(OrderFunctionsTest, FireStancesByUnitKind)
{
    OrderedUnit* ship = MakeUnit(ET_DESTROYER, kTvUnitShip, "Ship");
    OrderedUnit* squadron = MakeUnit(ET_PLANESQUADRON, kTvUnitSquadron, "Wing");
    struct Case { const char* call; int shipStance; int squadronStance; };
    const Case kCases[] = {
        {"UnitSetFireStance(%s, 0)", 0, 3}, {"UnitSetFireStance(%s, 1)", 1, 1},
        {"UnitSetFireStance(%s, 2)", 2, 2}, {"UnitSetFireStance(%s, 3)", 3, 3},
        {"UnitSetFireStance(%s, 7)", 0, 0}, {"UnitFreeAttack(%s)", 2, 2},
        {"UnitFreeFire(%s)", 1, 1},         {"UnitHoldFire(%s)", 0, 3},
    };
    for (const Case& c : kCases)
    {
        OrderedUnit* units[2] = {ship, squadron};
        const int expected[2] = {c.shipStance, c.squadronStance};
        for (int i = 0; i < 2; ++i)
        {
            char call[128];
            std::snprintf(call, sizeof(call), c.call, Key(units[i]).c_str());
            ASSERT_EQ(Run(call), "") << call;
            Deliver(units[i]);
            EXPECT_EQ(Eval("UnitGetFireStance(" + Key(units[i]) + ")"), std::to_string(expected[i])) << call;
        }
    }
}

TEST_F(OrderFunctionsTest, WeaponSwitchesAndCommandMask)
{
    OrderedUnit* ship = MakeUnit(ET_DESTROYER, kTvUnitShip, "Ship");
    const std::string s = Key(ship);
    struct Case { std::string call; bool MGameUnit::*flag; bool expected; };
    const Case kCases[] = {
        {"ArtilleryEnable(" + s + ", false)", &MGameUnit::mArtilleryEnabled, false},
        {"ArtilleryEnable(" + s + ", 0)", &MGameUnit::mArtilleryEnabled, true},  // a number is true
        {"AAEnable(" + s + ")", &MGameUnit::mAAEnabled, false},                // missing is false
        {"TorpedoEnable(" + s + ", nil)", &MGameUnit::mTorpedoEnabled, false},
        {"DCEnable(" + s + ", false)", &MGameUnit::mDepthChargeEnabled, false},
        {"DCEnable(" + s + ", true)", &MGameUnit::mDepthChargeEnabled, true},
    };
    for (const Case& c : kCases)
    {
        ASSERT_EQ(Run(c.call), "") << c.call;
        Deliver(ship);
        EXPECT_EQ(ship->mUnit.*c.flag, c.expected) << c.call;
    }
    ASSERT_EQ(Run("UnitSetPlayerCommandsEnabled(" + s + ", 5)"), "");
    Deliver(ship);
    EXPECT_EQ(ship->mUnit.mPlayerCommandsEnabled, 5u);
    EXPECT_EQ(Run("UnitSetPlayerCommandsEnabled(" + s + ", 512)").find("UnitSetPlayerCommandsEnabled failed:"), 0u);
    EXPECT_EQ(Run("UnitSetPlayerCommandsEnabled(" + s + ", -1)").find("UnitSetPlayerCommandsEnabled failed:"), 0u);
    Deliver(ship);
    EXPECT_EQ(ship->mUnit.mPlayerCommandsEnabled, 5u);
}

TEST_F(OrderFunctionsTest, FireTargetsAndTheOneNavigationPoint)
{
    OrderedUnit* ship = MakeUnit(ET_DESTROYER, kTvUnitShip, "Ship");
    OrderedUnit* enemy = MakeUnit(ET_DESTROYER, kTvUnitShip, "Enemy");
    OrderedUnit* wing = MakeUnit(ET_PLANESQUADRON, kTvUnitSquadron, "Wing");
    const std::string s = Key(ship);
    ASSERT_EQ(Run("SetFireTarget(" + s + ", " + Key(enemy) + ")"), "");
    EXPECT_EQ(ship->mUnit.mFireTarget, enemy);
    EXPECT_TRUE(ship->mUnit.mForced);
    EXPECT_EQ(Eval("GetFireTarget(" + s + ") == " + Key(enemy)), "true");
    EXPECT_EQ(Eval("UnitGetAttackTarget(" + s + ") == " + Key(enemy)), "true");

    // A position target: one neutral navigation point per unit, moved on each call.
    const int localsBefore = SGameEntity::mLocalIdCont.GetFreeCount();
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(Run("SetFireTarget(" + s + ", {x=" + std::to_string(i) + ", y=0, z=5})"), "");
    EXPECT_EQ(SGameEntity::mLocalIdCont.GetFreeCount(), localsBefore - 1);
    SGameEntity* point = ship->mUnit.mFireTarget;
    ASSERT_NE(point, nullptr);
    EXPECT_TRUE(point->IsA(ET_NAVPOINT));
    EXPECT_EQ(point->mParty, SEntity::PARTY_NEUTRAL);
    EXPECT_FLOAT_EQ(point->WPosition().x, 49.0f);

    ASSERT_EQ(Run("SetFireTarget(" + s + ", nil)"), "");
    EXPECT_EQ(ship->mUnit.mFireTarget, nullptr);
    EXPECT_EQ(Eval("GetFireTarget(" + s + ")"), "nil");
    EXPECT_EQ(Run("SetFireTarget(" + s + ")").find("SetFireTarget failed:"), 0u);  // must be passed
    EXPECT_EQ(Run("SetFireTarget(" + Key(wing) + ", nil)").find("SetFireTarget failed:"), 0u);

    // A squadron's attack target is its current attack order's entity, while it is not dying.
    EXPECT_EQ(Eval("UnitGetAttackTarget(" + Key(wing) + ")"), "nil");
    wing->mUnit.InternalAddPrimaryCommand(&Command_TorpedoAttack, [&] {
        CmdTarget t;
        t.Init(enemy, 0.0f);
        return t;
    }());
    wing->mUnit.InitCurrentCommand(true);
    EXPECT_EQ(Eval("UnitGetAttackTarget(" + Key(wing) + ") == " + Key(enemy)), "true");
    enemy->SetDeadMeat(true);
    SEntity::GarbageCollection();
    EXPECT_EQ(Eval("UnitGetAttackTarget(" + Key(wing) + ")"), "nil");
}

TEST_F(OrderFunctionsTest, DepthChargesFireFromDirectChildGunsOnly)
{
    OrderedUnit* ship = MakeUnit(ET_DESTROYER, kTvUnitShip, "Ship");
    auto child = [&](SEntity* parent, EntityTypes type, const char* name) {
        auto* e = new scripttest::NamedEntity(type, type, name, false);
        e->SetHierarchy(parent, &scene, Orn::cMatrix4x4::Identity());
        return e;
    };
    SEntity* turret = child(ship, ET_ST_GUN, "main");
    child(ship, ET_ST_GUN, "dc");
    child(turret, ET_ST_GUN, "dc-below");
    child(ship, ET_GAMEENTITY, "mast");
    ASSERT_EQ(Run("ForceFireDepthCharge(" + Key(ship) + ")"), "");
    const std::vector<std::string> expected = {"skip main", "fire dc"};
    EXPECT_EQ(g_Calls, expected);
    TvLuaUnitServices().FireDepthChargeGun = nullptr;
    EXPECT_EQ(Run("ForceFireDepthCharge(" + Key(ship) + ")"), "ForceFireDepthCharge failed: not available");
}

} // namespace
