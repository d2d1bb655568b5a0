// The squadron attack lists: text keys with gaps, names and numbers, wrong spellings, and
// priorities by the place of the first entry an entity is a kind of.
#include "PlaneParams.h"

#include "SGameEntity.h"
#include "UnitsTestSupport.h"

#include "LuaAPI/cLua.h"
#include "System/OrnString.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

std::string g_AttackListsFile;

bool ReadAttackLists(const char* path, std::string& out)
{
    if (Orn::StringCompareNoCase(path, PlaneParams::kFileName) != 0)
        return false;
    out = g_AttackListsFile;
    return true;
}

class PlaneParamsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Orn::sLuaFileSystem fs;
        fs.ReadFile = ReadAttackLists;
        Orn::cLua::SetFileSystem(fs);
        SGameEntity::mEntIdCont.Reset();
        SGameEntity::mLocalIdCont.Reset();
    }
    void TearDown() override
    {
        PlaneParams::ResetInstance();
        Orn::cLua::SetFileSystem(Orn::sLuaFileSystem());
        SEntity::mCreatedEntityPtrList.clear();
    }
    // An entity answering for the type and the types above it that every entity has.
    static std::unique_ptr<SGameEntity> Of(EntityTypes type)
    {
        auto e = std::make_unique<SGameEntity>(false, 0);
        e->mType = type;
        return e;
    }
};

TEST_F(PlaneParamsTest, ListsReadTextKeysNamesAndNumbers)
{
    struct Case
    {
        const char* what;
        const char* dive;  // the DiveBomb table's body
        PlaneParams::List want;
    };
    const Case kCases[] = {
        {"names in order", R"(["0"] = "SHIP", ["1"] = "BATTLESHIP")", {ET_SHIP, ET_BATTLESHIP}},
        {"gaps are skipped", R"(["1"] = "CRUISER", ["3"] = "DESTROYER")", {ET_CRUISER, ET_DESTROYER}},
        {"a number is the value", R"(["0"] = 6)", {ET_SHIP}},
        {"the wrong case names nothing", R"(["0"] = "Battleship")", {-1}},
        {"NULL is a name", R"(["0"] = "NULL")", {ET_NULL}},
        {"number keys and key 24 are not read", R"([1] = "SHIP", ["24"] = "SHIP", ["23"] = "CARGO")", {ET_CARGO}},
    };
    for (const Case& c : kCases)
    {
        g_AttackListsFile = std::string("AttackLists = { DiveBomb = {") + c.dive + "}, Kamikaze = { [\"0\"] = \"SHIP\" } }";
        UnitsTest::LogCapture log;
        PlaneParams::ResetInstance();
        const PlaneParams& p = PlaneParams::Instance();
        EXPECT_EQ(p.diveBombList, c.want) << c.what;
        EXPECT_EQ(p.kamikazeList, PlaneParams::List{ET_SHIP}) << c.what;
        EXPECT_TRUE(p.levelBombList.empty()) << c.what;
        EXPECT_EQ(log.Has("names no entity type"), c.want == PlaneParams::List{-1}) << c.what;
    }
}

TEST_F(PlaneParamsTest, AMalformedFileGivesEmptyListsAndALogLine)
{
    const char* const kFiles[] = {
        "AttackLists = 5",
        "Nothing = {}",
        "AttackLists = { DiveBomb = 3 }",
        "this is not lua",
    };
    for (const char* text : kFiles)
    {
        g_AttackListsFile = text;
        UnitsTest::LogCapture log;
        PlaneParams::ResetInstance();
        const PlaneParams& p = PlaneParams::Instance();
        EXPECT_TRUE(p.diveBombList.empty()) << text;
        EXPECT_TRUE(p.torpedoList.empty()) << text;
        EXPECT_FALSE(log.Lines().empty()) << text;
    }
}

TEST_F(PlaneParamsTest, PriorityIsTheFirstMatchingPlaceCountedFromTheEnd)
{
    g_AttackListsFile = "AttackLists = {}";
    const PlaneParams& p = PlaneParams::Instance();
    const auto battleship = Of(ET_BATTLESHIP);
    const auto cruiser = Of(ET_CRUISER);
    struct Case
    {
        const char* what;
        PlaneParams::List list;
        const SGameEntity* entity;
        int value;
    };
    const Case kCases[] = {
        {"a general first entry decides", {ET_GAMEENTITY, ET_BATTLESHIP}, battleship.get(), 2},
        {"the second place", {ET_CRUISER, ET_BATTLESHIP}, battleship.get(), 1},
        {"the first place of three", {ET_CRUISER, ET_BATTLESHIP, ET_CARGO}, cruiser.get(), 3},
        {"no match", {ET_CARGO}, cruiser.get(), 0},
        {"an unknown name matches nothing", {-1}, cruiser.get(), 0},
        {"NULL matches every entity", {ET_CARGO, ET_NULL}, cruiser.get(), 1},
        {"an empty list", {}, cruiser.get(), 0},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(p.findValue(c.list, c.entity), c.value) << c.what;
    EXPECT_EQ(p.findValue({ET_NULL}, nullptr), 0);
}

} // namespace
