#include "MVehicleClass.h"

#include "UnitsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

// Build order of the test kinds, and the class log flag seen by each build.
std::vector<int> g_Built;
std::vector<bool> g_LogFlags;

class ShipKind : public MVehicleClass
{
public:
    const char* GetTypeStr() const override { return "Ship"; }
    bool IsA(EntityTypes type) const override { return type == ET_SHIP || MVehicleClass::IsA(type); }
    bool ProcessParams(Orn::cLua::cVariable& table) override
    {
        g_LogFlags.push_back(m_ClassLogEnabled);
        const bool ok = MVehicleClass::ProcessParams(table);
        g_Built.push_back(m_ClassId);
        return ok;
    }
};

class PlaneKind : public MVehicleClass
{
public:
    const char* GetTypeStr() const override { return "Plane"; }
    bool IsA(EntityTypes type) const override { return type == ET_PLANE || MVehicleClass::IsA(type); }
    bool ProcessParams(Orn::cLua::cVariable& table) override
    {
        g_LogFlags.push_back(m_ClassLogEnabled);
        const bool ok = MVehicleClass::ProcessParams(table);
        g_Built.push_back(m_ClassId);
        return ok;
    }
};

int g_LocalParty = -1;

const char* const kData = R"(
VehicleClass = {
    [3] = { Type = "Destroyer", Name = "Three", Race = 4, NumEngines = 2 },
    [9] = { Type = "Fighter", Name = "Nine", Race = 1 },
    [10] = { Type = "Fighter", Name = "Ten", Race = 0 },
    [12] = { Type = "Cruiser", Name = "Twelve", Race = 2 },
    [20] = { Type = "Cruiser", Name = "Twenty", LandingShip = 40, Catapult = { LaunchedClass = 41 } },
    [40] = { Type = "LandingShip", Name = "Forty" },
    [41] = { Type = "DiveBomber", Name = "FortyOne" },
    [50] = { Type = "Cruiser", LandingShip = 51 },
    [51] = { Type = "Cruiser", LandingShip = 50 },
    [60] = { Type = "Spaceship", Name = "Sixty" },
    [61] = { Type = "Submarine" },
    [684] = { Type = "Destroyer" },
    [700] = { Type = "Cruiser", LandingShip = 701, Catapult = { LaunchedClass = 702 } },
    [5] = { Type = "Fighter" },
    [7] = { Type = "Destroyer", LandingShip = 8, Catapult = { LaunchedClass = 9 } },
    named = { Type = "Destroyer", Name = "Text key" },
}
)";

class VehicleClassRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Built.clear();
        g_LogFlags.clear();
        g_LocalParty = -1;
        MVehicleClass::ResetRegistry();
        ASSERT_TRUE(lua.InitDataState());
        ASSERT_TRUE(lua.DoString(kData));
        MVehicleClass::SetScriptState(&lua);
        MVehicleClass::SetLocalPartyQuery([] { return g_LocalParty; });
        for (const char* ship : {"Destroyer", "Cruiser", "LandingShip"})
            ASSERT_TRUE(MVehicleClass::RegisterKind(ship, []() -> MVehicleClass* { return new ShipKind; }));
        for (const char* plane : {"Fighter", "DiveBomber"})
            ASSERT_TRUE(MVehicleClass::RegisterKind(plane, []() -> MVehicleClass* { return new PlaneKind; }));
    }
    void TearDown() override
    {
        MVehicleClass::ResetRegistry();
        lua.TermState();
    }
    Orn::cLua::cVariable Entry(int id) { return lua.GetGlobalTable().GetVariable("VehicleClass").GetVariable(id); }

    Orn::cLua lua;
};

TEST_F(VehicleClassRegistryTest, GetBuildsOnceAndMarksTheEntry)
{
    MVehicleClass* c = MVehicleClass::Get(3, false);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->m_ClassId, 3);
    EXPECT_STREQ(c->m_TypeStr.GetText(), "Destroyer");
    EXPECT_EQ(c->m_NumEngines, 2);
    EXPECT_STREQ(c->m_Name, "Three");
    EXPECT_TRUE(c->m_Prepared);
    EXPECT_EQ(Entry(3).GetVariable("ID").GetInt(), 3);
    EXPECT_TRUE(Entry(3).GetVariable("Got").IsBool());
    // The second Get reads no script data: a changed entry is not seen.
    lua.DoString("VehicleClass[3].Name = 'Changed'");
    EXPECT_EQ(MVehicleClass::Get(3, false), c);
    EXPECT_EQ(g_Built, std::vector<int>{3});
    EXPECT_EQ(MVehicleClass::GetClassIndex(c), 3);
    EXPECT_EQ(MVehicleClass::GetClassIndex(nullptr), 0);
}

TEST_F(VehicleClassRegistryTest, LandingShipFirstThenTheClassThenItsLaunchedClass)
{
    MVehicleClass* c = MVehicleClass::Get(20, true);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->m_ClassId, 20);
    EXPECT_EQ(g_Built, (std::vector<int>{40, 20, 41}));
    EXPECT_EQ(g_LogFlags, (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(MVehicleClass::m_ClassLogEnabled);
    EXPECT_EQ(MVehicleClass::m_Creatingorpreparing, 0);
}

TEST_F(VehicleClassRegistryTest, CyclicLandingShipChainIsBroken)
{
    UnitsTest::LogCapture log;
    MVehicleClass* c = MVehicleClass::Get(50, true);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(g_Built, (std::vector<int>{51, 50}));
    EXPECT_TRUE(log.Has("VehicleClass[50]"));
}

TEST_F(VehicleClassRegistryTest, UnknownOrUnregisteredKindGivesNoneAndNamesTheClass)
{
    struct Case { int id; const char* logged; };
    const Case kCases[] = {
        {60, "VehicleClass[60]"}, {61, "VehicleClass[61]"}, {99, "VehicleClass[99]"},
        {-1, "-1"}, {2048, "2048"}, {70000, "70000"},
    };
    for (const Case& c : kCases)
    {
        UnitsTest::LogCapture log;
        EXPECT_EQ(MVehicleClass::Get(c.id, true), nullptr) << c.id;
        EXPECT_TRUE(log.Has(c.logged)) << c.id;
    }
    // Marks stay on an entry whose kind is unknown; a later Get tries again.
    EXPECT_TRUE(Entry(60).GetVariable("Got").IsBool());
    EXPECT_FALSE(MVehicleClass::RegisterKind("Spaceship", []() -> MVehicleClass* { return new ShipKind; }));
    EXPECT_TRUE(MVehicleClass::RegisterKind("submarine", []() -> MVehicleClass* { return new ShipKind; }));
    EXPECT_NE(MVehicleClass::Get(61, true), nullptr);
}

TEST_F(VehicleClassRegistryTest, RacesRegisterPartiesAndDecideOwnOrEnemyPacks)
{
    struct Case { int id; bool registerParty; int localParty; const char* pack; };
    const Case kCases[] = {
        {9, true, 1, "Class_own_9"},     // race 1: party 1
        {9, true, 0, "Class_enemy_9"},
        {10, true, 0, "Class_own_10"},   // race 0: party 0
        {12, true, 0, "Class_12"},       // not a plane
        {5, true, -1, "Class_own_5"},    // no local player: everything is own
        {9, false, 0, "Class_enemy_9"},
    };
    for (const Case& c : kCases)
    {
        MVehicleClass::ResetRegistry();
        MVehicleClass::SetScriptState(&lua);
        MVehicleClass::SetLocalPartyQuery([] { return g_LocalParty; });
        g_LocalParty = c.localParty;
        EXPECT_STREQ(MVehicleClass::GetOpakName(c.id).GetText(), c.pack) << c.id << " party " << c.localParty;
    }
    // A scene registering the class for party 0 makes it own for party 0 too.
    MVehicleClass::AddParty(9, 0);
    g_LocalParty = 0;
    EXPECT_STREQ(MVehicleClass::GetOpakName(9).GetText(), "Class_own_9");
}

TEST_F(VehicleClassRegistryTest, GetRegistersThePartyOfTheRaceOnlyWhenAsked)
{
    struct Case { int id; bool registerParty; bool enemyFor0; bool enemyFor1; };
    const Case kCases[] = {
        {3, true, true, false},   // race 4: party 1
        {12, true, false, true},  // race 2: party 0
        {3, false, true, true},
    };
    for (const Case& c : kCases)
    {
        MVehicleClass::UnloadLib();
        ASSERT_NE(MVehicleClass::Get(c.id, c.registerParty), nullptr);
        g_LocalParty = 0;
        EXPECT_EQ(MVehicleClass::IsEnemyParty(c.id), c.enemyFor0) << c.id;
        g_LocalParty = 1;
        EXPECT_EQ(MVehicleClass::IsEnemyParty(c.id), c.enemyFor1) << c.id;
    }
    MVehicleClass::AddParty(12, 2);   // only parties 0 and 1 register
    MVehicleClass::AddParty(12, -1);
    g_LocalParty = 2;
    EXPECT_TRUE(MVehicleClass::IsEnemyParty(12));
}

TEST_F(VehicleClassRegistryTest, ClassOrder)
{
    MVehicleClass::AddClassOrderID(684);
    EXPECT_TRUE(MVehicleClass::sClassOrder.empty());
    MVehicleClass::AddClassOrderID(12);
    MVehicleClass::AddClassOrderID(12);
    EXPECT_EQ(MVehicleClass::sClassOrder, std::vector<int>{12});
    // The landing ship before the class, the launched class after; neither followed further.
    MVehicleClass::AddClassOrderID(20);
    EXPECT_EQ(MVehicleClass::sClassOrder, (std::vector<int>{12, 40, 20, 41}));
    // A missing entry still enters the order alone.
    MVehicleClass::AddClassOrderID(333);
    EXPECT_EQ(MVehicleClass::sClassOrder.back(), 333);

    MVehicleClass::sClassOrder.clear();
    MVehicleClass::AddClassOrderInitAllID(5);
    MVehicleClass::AddClassOrderInitAllID(5);
    MVehicleClass::AddClassOrderID(7);
    MVehicleClass::MergeClassOrderLists();
    EXPECT_EQ(MVehicleClass::sClassOrder, (std::vector<int>{8, 7, 9, 5}));
    EXPECT_EQ(MVehicleClass::sClassOrderInitAll.size(), 1u);
}

TEST_F(VehicleClassRegistryTest, FindByNameBuildsWhenNeeded)
{
    MVehicleClass* ten = MVehicleClass::Find(Orn::tString<char>("ten"));
    ASSERT_NE(ten, nullptr);
    EXPECT_EQ(ten->m_ClassId, 10);
    EXPECT_EQ(MVehicleClass::Find(Orn::tString<char>("TEN")), ten);
    EXPECT_EQ(g_Built, std::vector<int>{10});
    EXPECT_EQ(MVehicleClass::Find(Orn::tString<char>("Text key")), nullptr);
    EXPECT_EQ(MVehicleClass::Find(Orn::tString<char>("nobody")), nullptr);
}

TEST_F(VehicleClassRegistryTest, UnloadLuaKeepsOnlyBuiltEntries)
{
    ASSERT_NE(MVehicleClass::Get(3, true), nullptr);
    ASSERT_NE(MVehicleClass::Get(9, true), nullptr);
    ASSERT_TRUE(MVehicleClass::UnloadLua());
    std::vector<int> left;
    bool textKeyLeft = false;
    Orn::cLua::cVariable table = lua.GetGlobalTable().GetVariable("VehicleClass");
    Orn::cLua::cVariable key, value;
    for (table.Begin(key, value); !table.End(key); table.Next(key, value))
    {
        if (key.IsInt())
            left.push_back(key.GetInt());
        else
            textKeyLeft = true;
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<int>{3, 9}));
    EXPECT_FALSE(textKeyLeft);
    // A removed entry cannot be built any more.
    EXPECT_EQ(MVehicleClass::Get(10, true), nullptr);
}

std::string g_Script;

bool ReadScript(const char* path, std::string& out)
{
    if (Orn::StringCompareNoCase(path, MVehicleClass::kDataScript) != 0)
        return false;
    out = g_Script;
    return true;
}

TEST_F(VehicleClassRegistryTest, ReloadRunsTheScriptAgainAndReMarksBuiltClasses)
{
    // The game's script state runs the data file itself; a data-only state has no DoFile.
    Orn::cLua game;
    Orn::sLuaFileSystem fs;
    fs.ReadFile = ReadScript;
    Orn::cLua::SetFileSystem(fs);
    g_Script = kData;
    ASSERT_TRUE(game.InitState(Orn::cLua::LUALIB_GAME, false));
    MVehicleClass::SetScriptState(&game);
    ASSERT_TRUE(MVehicleClass::ReloadLua());
    ASSERT_NE(MVehicleClass::Get(12, true), nullptr);
    ASSERT_TRUE(MVehicleClass::UnloadLua());
    // Running the file again brings every entry back, unmarked; the reload marks the built one.
    ASSERT_TRUE(MVehicleClass::ReloadLua());
    Orn::cLua::cVariable table = game.GetGlobalTable().GetVariable("VehicleClass");
    EXPECT_TRUE(table.GetVariable(12).GetVariable("Got").IsBool());
    EXPECT_EQ(table.GetVariable(12).GetVariable("ID").GetInt(), 12);
    EXPECT_TRUE(table.GetVariable(3).IsTable());
    ASSERT_TRUE(MVehicleClass::UnloadLua());
    EXPECT_TRUE(table.GetVariable(12).IsTable());
    EXPECT_TRUE(table.GetVariable(3).IsNil());
    MVehicleClass::ResetRegistry();
    game.TermState();
    Orn::cLua::SetFileSystem(Orn::sLuaFileSystem());
}

TEST_F(VehicleClassRegistryTest, UnloadLibReleasesTheDescriptionsButNotTheOrder)
{
    MVehicleClass* c = MVehicleClass::Get(12, true);
    ASSERT_NE(c, nullptr);
    c->AddRef();
    MVehicleClass::AddClassOrderID(12);
    MVehicleClass::UnloadLib();
    EXPECT_EQ(c->GetRefCount(), 1);  // a unit's reference keeps it alive
    c->Release();
    EXPECT_EQ(MVehicleClass::sClassOrder, std::vector<int>{12});
    g_Built.clear();
    EXPECT_NE(MVehicleClass::Get(12, true), nullptr);
    EXPECT_EQ(g_Built, std::vector<int>{12});
}

} // namespace
