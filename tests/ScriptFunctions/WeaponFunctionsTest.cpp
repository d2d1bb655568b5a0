// Weapon queries: the ordnance and gun walk, the last-shot window and the gun panel's role.
#include "ScriptTestSupport.h"
#include "TestUnits.h"

#include "MBulletClass.h"
#include "TvExtrapolated.h"
#include "TvLuaInterfaceAccess.h"

#include <map>

namespace
{

class WeaponAccess : public TvLuaInterfaceAccess
{
public:
    bool GunControlState(int& state) override
    {
        state = gunState;
        return true;
    }
    bool LastShotTime(MGameUnit* unit, int type, float& time) override
    {
        asked.push_back(type);
        askedUnit = unit;
        auto it = lastShot.find(type);
        time = it != lastShot.end() ? it->second : -1e10f;
        return true;
    }
    int gunState = 0;
    std::map<int, float> lastShot;
    std::vector<int> asked;
    MGameUnit* askedUnit = nullptr;
};

class WeaponFunctionsTest : public scripttest::ScriptFixture
{
protected:
    void SetUp() override
    {
        savedTime = TvExtrapolated::CalcTimeSum;
        TvExtrapolated::CalcTimeSum = 50.0f;
        SetTvLuaInterfaceAccess(&access);
        StartHost(nullptr);
    }
    void TearDown() override
    {
        SetTvLuaInterfaceAccess(nullptr);
        TvExtrapolated::CalcTimeSum = savedTime;
        ScriptFixture::TearDown();
    }
    // A named entity placed below a parent.
    scripttest::NamedEntity* Child(SEntity* parent, EntityTypes type, EntityTypes base, const char* name)
    {
        auto* e = new scripttest::NamedEntity(type, base, name);
        e->SetHierarchy(parent, &scene, Orn::cMatrix4x4::Identity());
        SEntity::InitEntity(e, false);
        return e;
    }
    WeaponAccess access;
    float savedTime = 0.0f;
};

} // namespace

TEST_F(WeaponFunctionsTest, PayloadsAndGunsAreWalkedBreadthFirstFromTheUnit)
{
    // ship -> gun -> torpedo (grandchild); ship -> bomb (child, listed after the gun's level).
    auto* ship = Make(ET_DESTROYER, ET_SHIP, "ship");
    auto* gun = Child(ship, ET_GUN, ET_GUN, "gun");
    auto* bomb = Child(ship, ET_BOMB, ET_BOMB, "bomb");
    auto* torpedo = Child(gun, ET_TORPEDO, ET_BOMB, "torpedo");
    const std::string s = Key(ship);
    ASSERT_EQ(Run("payloads = GetPayloads(" + s + ") guns = GetGuns(" + s + ")"), "");
    EXPECT_EQ(Eval("#payloads"), "2");
    EXPECT_EQ(Eval("payloads[1] == " + Key(bomb)), "true");
    EXPECT_EQ(Eval("payloads[2] == " + Key(torpedo)), "true");
    EXPECT_EQ(Eval("#guns"), "1");
    EXPECT_EQ(Eval("guns[1] == " + Key(gun)), "true");
    // The starting entity is tested too.
    EXPECT_EQ(Eval("#GetPayloads(" + Key(torpedo) + ")"), "1");

    struct Case { const char* n; const char* expected; };
    const Case cases[] = {{"-3", "bomb"}, {"0", "bomb"}, {"1", "bomb"}, {"2", "torpedo"}, {"3", "nil"}};
    for (const Case& c : cases)
    {
        const std::string got = Eval("(GetPayload(" + s + ", " + c.n + ") or {}).ID");
        const std::string want = std::string(c.expected) == "nil"       ? "nil"
                                 : std::string(c.expected) == "bomb" ? std::to_string(bomb->mId)
                                                                        : std::to_string(torpedo->mId);
        EXPECT_EQ(got, want) << "n = " << c.n;
    }
}

TEST_F(WeaponFunctionsTest, HasFiredComparesTheWindowWithTheUnitsLastShot)
{
    auto* unit = Place(new scripttest::OrderedUnit(ET_DESTROYER, kTvUnitShip, "ship"));
    const int mg = FindBulletClassType(Orn::tString<char>("MACHINEGUN"));
    access.lastShot[mg] = 47.0f;
    access.lastShot[0] = 50.0f;
    struct Case { const char* type; const char* window; const char* expected; int asked; };
    const Case cases[] = {
        {"MACHINEGUN", "5", "true", mg},  {"machinegun", "3.5", "true", mg},
        {"MACHINEGUN", "3", "false", mg}, {"MACHINEGUN", "-1", "false", mg},
        {"cannon", "1", "true", 0},       {"NONE", "0", "false", 0},  // a shot this very step is not "lately"
        {"TORPEDO", "1e6", "false", FindBulletClassType(Orn::tString<char>("TORPEDO"))},
    };
    for (const Case& c : cases)
    {
        access.asked.clear();
        EXPECT_EQ(Eval("HasFired(" + Key(unit) + ", '" + c.type + "', " + c.window + ")"), c.expected)
            << c.type << " " << c.window;
        ASSERT_EQ(access.asked.size(), 1u);
        EXPECT_EQ(access.asked[0], c.asked) << c.type;
        EXPECT_EQ(access.askedUnit, unit->GetGameUnitData());
    }
    // An entity without a game unit has never fired; the record is not asked.
    auto* rock = Make(ET_GAMEENTITY, ET_GAMEENTITY, "rock");
    access.asked.clear();
    EXPECT_EQ(Eval("HasFired(" + Key(rock) + ", 'NONE', 100)"), "false");
    EXPECT_TRUE(access.asked.empty());
}

TEST_F(WeaponFunctionsTest, ActWeaponNamesThePanelsRoleState)
{
    const char* names[] = {"look", "aarole", "aaflakrole", "artilleryrole", "torpedorole", "depthchargerole"};
    for (int state = 0; state < 6; ++state)
    {
        access.gunState = state;
        EXPECT_EQ(Eval("GetPlayerActWeapon()"), names[state]);
    }
    SetTvLuaInterfaceAccess(nullptr);
    EXPECT_EQ(Eval("GetPlayerActWeapon()"), "error: GetPlayerActWeapon failed: not available");
}

TEST_F(WeaponFunctionsTest, WrongKindsAreRefusedWithoutTouchingThem)
{
    auto* notAGun = Make(ET_GUN, ET_GUN, "fake gun");
    auto* ship = Make(ET_DESTROYER, ET_SHIP, "ship");
    struct Case { std::string call; std::string error; };
    const Case cases[] = {
        {"GunForceFire(" + Key(notAGun) + ")", "GunForceFire failed: argument 1 is no gun"},
        {"GunForceFireWithAngle(" + Key(notAGun) + ", 0, 0)", "GunForceFireWithAngle failed: argument 1 is no gun"},
        {"GetSquadTorpedoes(" + Key(ship) + ")", "GetSquadTorpedoes failed"},
        {"HasFired(" + Key(ship) + ", 'BOMB', 0/0)", "HasFired failed"},
        {"GetPayloads(5)", "GetPayloads failed"},
    };
    for (const Case& c : cases)
        EXPECT_NE(Eval(c.call).find(c.error), std::string::npos) << c.call << " -> " << Eval(c.call);
    // Neither a plane nor a squadron: no equipment, not reloading.
    EXPECT_EQ(Eval("(GetPlaneEquipment(" + Key(ship) + "))"), "nil");
    EXPECT_EQ(Eval("GetPlaneIsReloading(" + Key(ship) + ")"), "false");
    EXPECT_EQ(Eval("#GetShipTorpedoes(" + Key(ship) + ")"), "0");
}

TEST_F(WeaponFunctionsTest, GunsAreFoundByOrderBreadthFirst)
{
    // ship -> turret (gun) -> mount gun; ship -> deck gun: the turret and the deck gun come first.
    auto* ship = Make(ET_DESTROYER, ET_SHIP, "ship");
    auto* turret = Child(ship, ET_GUN, ET_GUN, "turret");
    auto* deck = Child(ship, ET_GUN, ET_GUN, "deck");
    auto* mount = Child(turret, ET_GUN, ET_GUN, "mount");
    const std::string s = Key(ship);
    struct Case { const char* args; const SGameEntity* expected; };
    const Case cases[] = {{"0", turret}, {"1", turret}, {"2", deck}, {"3", mount}, {"4", nullptr}};
    for (const Case& c : cases)
    {
        const std::string want = c.expected != nullptr ? std::to_string(c.expected->mId) : "nil";
        EXPECT_EQ(Eval("(GetGun(" + s + ", " + c.args + ") or {}).ID"), want) << c.args;
    }
    // By mount place only devices count; these guns are no devices.
    EXPECT_EQ(Eval("select('#', GetGun(" + s + ", 0, true))"), "0");
}
