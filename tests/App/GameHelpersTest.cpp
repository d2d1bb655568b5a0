#include "GameHelpers.h"

#include "LuaAPI/cLua.h"
#include "RenderApi/cRender.h"
#include "System/CPropTree.h"
#include "System/CPropValue.h"
#include "System/OrnRandom.h"
#include "cOptions.h"
#include "my_string.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(AngleHelpers, WrapIntoHalfOpenRangeAtItsEnds)
{
    struct Case { float a, b; bool sub; float expected; float tolerance; };
    const Case kCases[] = {
        {0.1f, 6.2f, true, 0.1831853f, 1e-5f},
        {3.0f, 0.5f, false, -2.7831853f, 1e-5f},
        {kPi, 0.0f, true, kPi, 0.0f},        // pi stays
        {-kPi, 0.0f, true, kPi, 0.0f},       // -pi becomes pi
        {0.0f, kPi, true, kPi, 0.0f},
        {0.0f, -kPi, false, kPi, 0.0f},
        {1.0f, 1.0f, true, 0.0f, 0.0f},
        {200.0f, 0.0f, false, 200.0f - 32.0f * 6.2831855f, 1e-4f},  // beyond the step wrap
    };
    for (const Case& c : kCases)
    {
        const float got = c.sub ? AngleSub(c.a, c.b) : AngleAdd(c.a, c.b);
        EXPECT_NEAR(got, c.expected, c.tolerance) << c.a << (c.sub ? " - " : " + ") << c.b;
    }
}

TEST(AngleHelpers, AnyFiniteSumLandsInRangeOnTheSameDirection)
{
    const float kValues[] = {-1e30f, -3e9f, -12345.678f, -100.0f, -7.0f, -0.5f, 0.0f,
                             2.5f, 9.0f, 40.0f, 101.0f, 7777.7f, 1e8f, 4e20f};
    for (float a : kValues)
        for (float b : {0.0f, 1.0f, -2.0f})
        {
            for (const float r : {AngleAdd(a, b), AngleSub(a, b)})
            {
                ASSERT_TRUE(std::isfinite(r)) << a << ", " << b;
                EXPECT_GT(r, -kPi) << a << ", " << b;
                EXPECT_LE(r, kPi) << a << ", " << b;
            }
            // Where float still resolves the angle, the direction is kept.
            const float d = a + b;
            if (std::fabs(d) < 1e4f)
            {
                EXPECT_NEAR(std::cos(AngleAdd(a, b)), std::cos(d), 2e-3f) << a << " + " << b;
                EXPECT_NEAR(std::sin(AngleAdd(a, b)), std::sin(d), 2e-3f) << a << " + " << b;
            }
        }
}

TEST(AngleHelpers, InfinityAndNaNGiveZero)
{
    const float kBad[][2] = {{kInf, 0.0f}, {-kInf, 1.0f}, {kNaN, 0.0f}, {0.0f, kNaN}, {kInf, kInf}};
    for (const auto& c : kBad)
    {
        EXPECT_EQ(AngleSub(c[0], c[1]), 0.0f) << c[0] << " - " << c[1];
        EXPECT_EQ(AngleAdd(c[0], c[1]), 0.0f) << c[0] << " + " << c[1];
    }
}

TEST(RandomUnitVector3, HasLengthOneAndCoversBothHalves)
{
    Orn::ThreadRandom::SetSeed(1, 12345);
    int up = 0;
    for (int i = 0; i < 400; ++i)
    {
        const Orn::cVector3 v = RandomUnitVector3();
        EXPECT_NEAR(v.x * v.x + v.y * v.y + v.z * v.z, 1.0f, 1e-5f);
        up += v.z > 0.0f ? 1 : 0;
    }
    EXPECT_GT(up, 150);
    EXPECT_LT(up, 250);
}

TEST(NumberUVDigit, HigherDigitsRollOnlyWhileEveryLowerDigitIsNine)
{
    struct Case { float value; long digit; float expected; };
    const Case kCases[] = {
        {19.5f, 1, 1.5f},    // units 9 -> the tens turn halfway
        {18.5f, 1, 1.0f},
        {7.0f, 2, 0.0f},
        {7.25f, 0, 7.25f},   // the units always roll
        {99.5f, 2, 0.5f},
        {199.75f, 1, 9.75f},
        {190.5f, 2, 1.0f},   // units 0: the hundreds wait
        {-3.0f, 0, 0.0f},
    };
    for (const Case& c : kCases)
        EXPECT_FLOAT_EQ(NumberUVDigit(c.value, c.digit), c.expected) << c.value << " digit " << c.digit;
}

TEST(NumberUVDigit, WindowShowsDigitInCellTenMinusDigit)
{
    struct Case { float digit; float top, bottom; };
    const Case kCases[] = {{0.0f, 10.0f, 11.0f}, {9.0f, 1.0f, 2.0f}, {1.5f, 8.5f, 9.5f}};
    for (const Case& c : kCases)
    {
        float top = -1.0f;
        float bottom = -1.0f;
        NumberUVWindow(c.digit, 0.0f, 12.0f, top, bottom);
        EXPECT_FLOAT_EQ(top, c.top) << c.digit;
        EXPECT_FLOAT_EQ(bottom, c.bottom) << c.digit;
    }
}

TEST(FormatTime, HoursMinutesAndSecondsAsCompositeText)
{
    struct Case { float seconds; const char* text; };
    const Case kCases[] = {
        {3725.0f, ".1|.:|.02|.:|.05"},
        {3600.0f, ".1|.:|.00|.:|.00"},
        {59.99f, ".0|.:|.59"},
        {65.9f, ".1|.:|.05"},
        {5.0f, ".0|.:|.05"},
        {kNaN, ".0|.:|.00"},
    };
    for (const Case& c : kCases)
        EXPECT_STREQ(FormatTime(c.seconds).GetText(), c.text) << c.seconds;
}

class FormatDateTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        cOptions::ResetLanguages();
        Options.ResolveLanguageID("english");
    }
};

TEST_F(FormatDateTest, OrderFollowsTheLanguageIgnoringCase)
{
    ASSERT_TRUE(cOptions::LoadLanguageText(
        "ENGLISH 1033 english \"\" GERMAN 1031 german \"\" French 1036 french \"\" "
        "spanish 1034 spanish \"\""));
    struct Case { const char* language; const char* text; };
    const Case kCases[] = {
        {"GERMAN", "4. |globals.date_jun| 1942"},
        {"French", "4| |globals.date_jun|. 1942"},
        {"spanish", "4| |.de |globals.date_jun| |.de |1942"},
        {"ENGLISH", "globals.date_jun| 4, 1942"},
    };
    for (const Case& c : kCases)
    {
        Options.ResolveLanguageID(c.language);
        ASSERT_STREQ(Options.GetLanguageID().GetText(), c.language);
        EXPECT_STREQ(FormatDate(1942, 6, 4).GetText(), c.text) << c.language;
    }
}

std::vector<std::string> g_Logged;
void Catch(const char* message)
{
    g_Logged.emplace_back(message);
}

TEST_F(FormatDateTest, MonthOutsideTheYearIsRefusedWithAMessage)
{
    g_Logged.clear();
    Orn::cLua::SetLogFunction(Catch);
    EXPECT_STREQ(FormatDate(1942, 12, 1).GetText(), "globals.date_dec| 1, 1942");
    for (int month : {0, 13, -5})
        EXPECT_STREQ(FormatDate(1942, month, 1).GetText(), "") << month;
    Orn::cLua::SetLogFunction(nullptr);
    EXPECT_EQ(g_Logged.size(), 3u);
}

class LuaTable2PropTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Logged.clear();
        Orn::cLua::SetLogFunction(Catch);
        ASSERT_TRUE(m_Lua.InitDataState());
    }
    void TearDown() override
    {
        m_Lua.TermState();
        Orn::cLua::SetLogFunction(nullptr);
    }

    Orn::cLua m_Lua;
};

TEST_F(LuaTable2PropTreeTest, ReplacesNamesAndCopiesByType)
{
    ASSERT_TRUE(m_Lua.DoString("t = { a = 1, b = { c = true }, f = 2.5, s = 'txt', fn = print }"));
    CPropTree tree;
    tree.AddString("A", "old");
    tree.AddInt("fn", 7);  // a function value drops the old entry and adds nothing
    Orn::cLua::cVariable t = m_Lua.GetGlobalTable()["t"];
    EXPECT_TRUE(LuaTable2PropTree(t, tree));

    EXPECT_EQ(tree.GetCount(), 4);
    const CPropValue* a = tree.finditem("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetType(), PROP_INT);
    EXPECT_EQ(a->GetInt(), 1);
    const CPropValue* c = tree.finditem("b.c");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetType(), PROP_BOOL);
    EXPECT_TRUE(c->GetBool());
    ASSERT_NE(tree.finditem("f"), nullptr);
    EXPECT_EQ(tree.finditem("f")->GetType(), PROP_FLOAT);
    EXPECT_FLOAT_EQ(tree.finditem("f")->GetFloat(), 2.5f);
    ASSERT_NE(tree.finditem("s"), nullptr);
    EXPECT_STREQ(tree.finditem("s")->GetStr(), "txt");
    EXPECT_EQ(tree.finditem("fn"), nullptr);
    EXPECT_TRUE(g_Logged.empty());
}

TEST_F(LuaTable2PropTreeTest, NestingBeyondTheDepthLimitIsCutAndReported)
{
    ASSERT_TRUE(m_Lua.DoString("d = {} local x = d for i = 1, 100 do x.n = {} x = x.n end"));
    CPropTree tree;
    Orn::cLua::cVariable d = m_Lua.GetGlobalTable()["d"];
    EXPECT_FALSE(LuaTable2PropTree(d, tree));
    int depth = 0;
    for (const CPropTree* node = &tree; node != nullptr; ++depth)
    {
        const CPropValue* n = node->finditem("n");
        node = n != nullptr ? n->GetTree() : nullptr;
    }
    EXPECT_EQ(depth, CPropTree::kMaxDepth);
    ASSERT_EQ(g_Logged.size(), 1u);
    EXPECT_NE(g_Logged[0].find("deeper"), std::string::npos) << g_Logged[0];
}

TEST(StringHelpers, FmtStrCutsAtItsBufferAndStrdupCopies)
{
    EXPECT_STREQ(fmtstr("%d-%s", 42, "x"), "42-x");
    const std::string longText(3000, 'a');
    EXPECT_EQ(std::string(fmtstr("%s", longText.c_str())), longText.substr(0, kFmtStrSize - 1));

    EXPECT_EQ(my_strdup(nullptr), nullptr);
    const char original[] = "copy me";
    char* copy = my_strdup(original);
    EXPECT_STREQ(copy, original);
    EXPECT_NE(copy, original);
    delete[] copy;
}

TEST(StringHelpers, MyStringHandsOwnershipOverAndSortsIgnoringCase)
{
    std::map<my_string, int> registry;
    my_string key(my_strdup("Fighter"));
    key.m_Owned = true;
    registry.emplace(key, 1);  // the map's copy takes the characters over
    EXPECT_FALSE(key.m_Owned);
    EXPECT_EQ(registry.begin()->first.GetText(), key.GetText());
    EXPECT_TRUE(registry.begin()->first.m_Owned);
    registry.emplace(my_string("bomber"), 2);
    EXPECT_EQ(registry.count(my_string("FIGHTER")), 1u);
    EXPECT_STREQ(registry.begin()->first.GetText(), "bomber");
}

TEST(StartUpHelpers, ExeDirIsTheFolderOfTheRunningProgram)
{
    const std::string dir = SaveCurrentDirectory();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    EXPECT_EQ(dir, std::string(ExeDir));
    EXPECT_STREQ(GetAreaStr(), "USA");
}

} // namespace

namespace {

TEST(LuaVar2StringTest, EachKindOfValueAsText)
{
    Orn::cLua lua;
    ASSERT_TRUE(lua.InitState(Orn::cLua::LUALIB_BASE));
    ASSERT_TRUE(lua.DoString("v = { n = nil, t = true, f = false, three = 3.0, half = 3.5, neg = -2,"
                             " big = 1e20, s = 'abc', q = '%d\"', tab = {}, light = nil }"));
    struct Case { const char* key; const char* text; };
    const Case kCases[] = {
        {"n", "nil"}, {"t", "true"}, {"f", "false"}, {"three", "3"}, {"half", "3.500000"}, {"neg", "-2"},
        {"s", "\"abc\""}, {"q", "\"%d\"\""}, {"tab", "\"_other_type:_table_\""},
    };
    const Orn::cLua::cVariable table = lua.GetGlobalTable().GetVariable("v");
    for (const Case& c : kCases)
        EXPECT_STREQ(LuaVar2String(table.GetVariable(c.key)).GetText(), c.text) << c.key;
    // Too large for an integer: six decimals.
    EXPECT_EQ(std::string(LuaVar2String(table.GetVariable("big")).GetText()).find('.') != std::string::npos, true);
    const std::string function = LuaVar2String(lua.GetGlobalTable().GetVariable("print")).GetText();
    EXPECT_EQ(function.rfind("\"_function_", 0), 0u) << function;
}

TEST(TvHalfSizeTextureBlkTest, ScopesNestAndRestore)
{
    Orn::cRender::m_HalfSizeTextures = false;
    {
        TvHalfSizeTextureBlk outer(true);
        EXPECT_TRUE(Orn::cRender::m_HalfSizeTextures);
        {
            TvHalfSizeTextureBlk inner(false);
            EXPECT_FALSE(Orn::cRender::m_HalfSizeTextures);
        }
        EXPECT_TRUE(Orn::cRender::m_HalfSizeTextures);
    }
    EXPECT_FALSE(Orn::cRender::m_HalfSizeTextures);
}

} // namespace
