#include "LuaAPI/cLua.h"

#include "LuaTestSupport.h"
#include "Math/cColRGBAf.h"
#include "Math/cVector2.h"
#include "Math/cVector3.h"
#include "System/OrnString.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <climits>
#include <string>
#include <utility>
#include <vector>

namespace {

using Orn::cLua;

class cVariableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LuaTest::Install();
        ASSERT_TRUE(m_Lua.InitState(cLua::LUALIB_GAME));
    }

    cLua::cVariable Global(const char* name) { return m_Lua.GetGlobalTable().GetVariable(name); }

    cLua m_Lua;
};

// What a script function sees of its first argument, read through the argument window.
struct Reads {
    float f = -1;
    int i = -1;
    bool b = false;
    bool hasString = false;
    std::string s;
    void* p = reinterpret_cast<void*>(1);
    bool isNil = true;
    int size = -1;
};
Reads g_Reads;

int Probe(lua_State* L)
{
    cLua lua(L);
    cLua::cVariable params = lua.GetParamTable();
    // A temporary (a table) lies above the arguments while they are read: an argument that
    // was not passed must still read as absent, not as this slot.
    const cLua::cVariable temporary = params["probeTemporary"];
    const cLua::cVariable arg = params[0];
    g_Reads.f = arg.GetFloat();
    g_Reads.i = arg.GetInt();
    g_Reads.b = arg.GetBool();
    const char* s = arg.GetString();
    g_Reads.hasString = s != nullptr;
    g_Reads.s = s != nullptr ? s : "";
    g_Reads.p = arg.GetPtr();
    g_Reads.isNil = arg.IsNil();
    g_Reads.size = params.Size();
    return params.OutSize();
}

TEST_F(cVariableTest, ArgumentConversionTable)
{
    lua_register(m_Lua.GetState(), "probe", Probe);
    ASSERT_TRUE(m_Lua.DoString("probeTemporary = {}"));
    struct Case {
        const char* call;
        float f;
        int i;
        bool b;
        const char* s;  // null: no text
        bool isNil;
        int size;
    };
    const Case cases[] = {
        {"probe(12)", 12.0f, 12, true, "12", false, 1},
        {"probe(0)", 0.0f, 0, true, "0", false, 1},
        {"probe(2.9)", 2.9f, 2, true, "2.9", false, 1},
        {"probe(-2.9)", -2.9f, -2, true, "-2.9", false, 1},
        {"probe('3.5')", 3.5f, 3, true, "3.5", false, 1},
        {"probe('abc')", 0.0f, 0, true, "abc", false, 1},
        {"probe('')", 0.0f, 0, true, "", false, 1},
        {"probe(true)", 0.0f, 0, true, nullptr, false, 1},
        {"probe(false)", 0.0f, 0, false, nullptr, false, 1},
        {"probe(nil)", 0.0f, 0, false, nullptr, true, 1},
        {"probe({1, 2})", 0.0f, 0, true, nullptr, false, 1},
        {"probe(print)", 0.0f, 0, true, nullptr, false, 1},
        {"probe()", 0.0f, 0, false, nullptr, false, 0},
        {"probe(nil, 5)", 0.0f, 0, false, nullptr, true, 2},
    };
    for (const Case& c : cases) {
        g_Reads = Reads();
        ASSERT_TRUE(m_Lua.DoString(c.call)) << m_Lua.GetLastError();
        EXPECT_FLOAT_EQ(g_Reads.f, c.f) << c.call;
        EXPECT_EQ(g_Reads.i, c.i) << c.call;
        EXPECT_EQ(g_Reads.b, c.b) << c.call;
        EXPECT_EQ(g_Reads.hasString, c.s != nullptr) << c.call;
        if (c.s != nullptr) {
            EXPECT_EQ(g_Reads.s, c.s) << c.call;
        }
        EXPECT_EQ(g_Reads.p, nullptr) << c.call;
        EXPECT_EQ(g_Reads.isNil, c.isNil) << c.call;
        EXPECT_EQ(g_Reads.size, c.size) << c.call;
    }
}

TEST_F(cVariableTest, IntegerReadsPassThroughSinglePrecision)
{
    ASSERT_TRUE(m_Lua.DoString("a = 16777217; b = -16777217; c = 3e9; d = -3e9; e = 0/0; f = 16777216.5"));
    struct Case {
        const char* name;
        int value;
        bool isInt;
    };
    const Case cases[] = {
        {"a", 16777216, true}, {"b", -16777216, true}, {"c", INT_MAX, true},
        {"d", INT_MIN, true},  {"e", 0, false},        {"f", 16777216, true},
    };
    for (const Case& c : cases) {
        const cLua::cVariable v = Global(c.name);
        EXPECT_EQ(v.GetInt(), c.value) << c.name;
        EXPECT_EQ(v.GetInt(7), c.value) << c.name;
        EXPECT_EQ(v.IsInt(), c.isInt) << c.name;
    }
}

TEST_F(cVariableTest, DefaultsAnswerOnlyForTheMatchingType)
{
    ASSERT_TRUE(m_Lua.DoString("n = 5; s = '6'; t = true; f = false; tab = {}"));
    struct Case {
        const char* name;
        float f;
        int i;
        bool b;
        const char* s;
    };
    // Defaults: 7.5, 7, false (true for "f"), "d".
    const Case cases[] = {
        {"n", 5.0f, 5, false, "d"},    {"s", 7.5f, 7, false, "6"},  {"t", 7.5f, 7, true, "d"},
        {"tab", 7.5f, 7, false, "d"},  {"none", 7.5f, 7, false, "d"},
    };
    for (const Case& c : cases) {
        const cLua::cVariable v = Global(c.name);
        EXPECT_FLOAT_EQ(v.GetFloat(7.5f), c.f) << c.name;
        EXPECT_EQ(v.GetInt(7), c.i) << c.name;
        EXPECT_EQ(v.GetBool(false), c.b) << c.name;
        EXPECT_STREQ(v.GetString("d").c_str(), c.s) << c.name;
    }
    EXPECT_FALSE(Global("f").GetBool(true));
}

TEST_F(cVariableTest, TypeTests)
{
    ASSERT_TRUE(m_Lua.DoString("n = 2; x = 2.5; s = 'Abc'; ns = '12'; b = false; t = {}; fn = print"));
    lua_pushlightuserdata(m_Lua.GetState(), &m_Lua);
    lua_setglobal(m_Lua.GetState(), "p");
    struct Case {
        const char* name;
        const char* type;
        bool isInt, isFloat, isString, isBool, isTable, isPtr, isFunction, isNil;
    };
    const Case cases[] = {
        {"n", "number", true, true, false, false, false, false, false, false},
        {"x", "number", false, true, false, false, false, false, false, false},
        {"s", "string", false, false, true, false, false, false, false, false},
        {"ns", "string", false, false, true, false, false, false, false, false},
        {"b", "bool", false, false, false, true, false, false, false, false},
        {"t", "table", false, false, false, false, true, false, false, false},
        {"p", "lightuserdata", false, false, false, false, false, true, false, false},
        {"fn", "function", false, false, false, false, false, false, true, false},
        {"missing", "nil", false, false, false, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        const cLua::cVariable v = Global(c.name);
        EXPECT_STREQ(v.GetTypeString(), c.type) << c.name;
        EXPECT_EQ(v.IsInt(), c.isInt) << c.name;
        EXPECT_EQ(v.IsFloat(), c.isFloat) << c.name;
        EXPECT_EQ(v.IsString(), c.isString) << c.name;
        EXPECT_EQ(v.IsBool(), c.isBool) << c.name;
        EXPECT_EQ(v.IsTable(), c.isTable) << c.name;
        EXPECT_EQ(v.IsPtr(), c.isPtr) << c.name;
        EXPECT_EQ(v.IsFunction(), c.isFunction) << c.name;
        EXPECT_EQ(v.IsNil(), c.isNil) << c.name;
    }
    EXPECT_EQ(Global("p").GetPtr(), &m_Lua);
    EXPECT_NE(Global("fn").GetFunction(), nullptr);
    EXPECT_TRUE(Global("s").IsString("Abc"));
    EXPECT_FALSE(Global("s").IsString("abc"));
    EXPECT_FALSE(Global("n").IsString("2"));
    EXPECT_STREQ(cLua::cVariable().GetTypeString(), "none");
    EXPECT_STREQ(m_Lua.GetGlobalTable().GetTypeString(), "table");
    EXPECT_TRUE(m_Lua.GetGlobalTable().IsTable());
}

TEST_F(cVariableTest, ColourReadsPackArgb)
{
    ASSERT_TRUE(m_Lua.DoString("c1 = {255, 128, 1, 64}; c2 = {257, -1, 1.9, 255}; c3 = {10, 20}; "
                               "c4 = {0.5, 0.25, 1, 0.75}; c5 = {1, 1, 1, 1, 1}"));
    struct Case {
        const char* name;
        uint32_t argb;
    };
    const Case cases[] = {{"c1", 0x40FF8001u}, {"c2", 0xFF01FF01u}, {"c3", 0x000A1400u}, {"missing", 0u}};
    for (const Case& c : cases)
        EXPECT_EQ(Global(c.name).GetColARGB(), c.argb) << c.name;
}

TEST_F(cVariableTest, VectorAndColourFloatReads)
{
    ASSERT_TRUE(m_Lua.DoString("v3 = {1, 2.5, -3}; v2 = {4}; s = 'x'; rgba = {0.5, 0.25, 1, 0.75}; "
                               "five = {1, 1, 1, 1, 1}; mixed = {1, 'y', 3}"));
    struct Case {
        const char* name;
        float x, y, z;     // GetVector3()
        float dx, dy, dz;  // GetVector3({7, 8, 9})
    };
    const Case cases[] = {
        {"v3", 1, 2.5f, -3, 1, 2.5f, -3}, {"v2", 4, 0, 0, 4, 8, 9},  {"mixed", 1, 0, 3, 1, 8, 3},
        {"s", 0, 0, 0, 7, 8, 9},          {"none", 0, 0, 0, 7, 8, 9},
    };
    for (const Case& c : cases) {
        const cLua::cVariable v = Global(c.name);
        const Orn::cVector3 plain = v.GetVector3();
        const Orn::cVector3 withDefault = v.GetVector3(Orn::cVector3(7, 8, 9));
        EXPECT_EQ(plain.x, c.x) << c.name;
        EXPECT_EQ(plain.y, c.y) << c.name;
        EXPECT_EQ(plain.z, c.z) << c.name;
        EXPECT_EQ(withDefault.x, c.dx) << c.name;
        EXPECT_EQ(withDefault.y, c.dy) << c.name;
        EXPECT_EQ(withDefault.z, c.dz) << c.name;
        const Orn::cVector2 two = v.GetVector2(Orn::cVector2(7, 8));
        EXPECT_EQ(two.x, c.dx) << c.name;
        EXPECT_EQ(two.y, c.dy) << c.name;
    }
    Orn::cColRGBAf def;
    def.r = def.g = def.b = def.a = 0.1f;
    const Orn::cColRGBAf c = Global("rgba").GetColRGBAf(def);
    EXPECT_EQ(c.r, 0.5f);
    EXPECT_EQ(c.g, 0.25f);
    EXPECT_EQ(c.b, 1.0f);
    EXPECT_EQ(c.a, 0.75f);
    EXPECT_EQ(Global("five").GetColRGBAf(def).r, 0.1f);  // a fifth element: not a colour
    EXPECT_EQ(Global("s").GetColRGBAf(def).a, 0.1f);
    EXPECT_EQ(Global("v2").GetColRGBAf().a, 0.0f);
}

TEST_F(cVariableTest, IndexingANonTableGivesNilAndIsReported)
{
    ASSERT_TRUE(m_Lua.DoString("n = 5; s = 'text'; b = true"));
    for (const char* name : {"n", "s", "b", "missing"}) {
        const int top = m_Lua.GetTop();
        {
            const cLua::cVariable v = Global(name);
            EXPECT_TRUE(v.GetVariable("field").IsNil()) << name;
            EXPECT_TRUE(v.GetVariable(1).IsNil()) << name;
        }
        EXPECT_EQ(m_Lua.GetTop(), top) << name;
    }
    EXPECT_TRUE(LuaTest::LoggedContains("GetVariable(\"field\") on a number value"));
    // An __index that raises reads as nil; the error is reported.
    ASSERT_TRUE(m_Lua.DoString("m = setmetatable({}, {__index = function() error('trap') end, "
                               "__newindex = function() error('wtrap') end})"));
    EXPECT_TRUE(Global("m").GetVariable("x").IsNil());
    EXPECT_TRUE(LuaTest::LoggedContains("trap"));
    Global("m").PushInt("y", 3);
    EXPECT_TRUE(LuaTest::LoggedContains("wtrap"));
}

TEST_F(cVariableTest, GetVariablePathCases)
{
    ASSERT_TRUE(m_Lua.DoString("Root = { a = { { x = 5 } }, b = { ['1'] = 'str', [1] = 'num' }, "
                               "c = { [0] = 'zero' }, d = 3, e = { f = false }, "
                               "PartAnims = { Wings = { 'w1', 'w2' } } }"));
    struct Case {
        const char* path;
        bool found;
        const char* text;  // ToStringPath
    };
    const Case cases[] = {
        {"a.1.x", true, "5"},
        {"b.1", true, "str"},  // the string key is tried first
        {"c.0", true, "zero"},
        {"PartAnims.Wings.2", true, "w2"},
        {"e.f", true, "false"},
        {"a", true, "table"},
        {"a.2.x", false, "invalid"},
        {"d.x", false, "invalid"},  // through a number: not found, no error
        {"zz", false, "invalid"},
        {"", false, "invalid"},
        {"a..x", false, "invalid"},
        {"PartAnims.Wings.-1", false, "invalid"},
    };
    const cLua::cVariable root = Global("Root");
    for (const Case& c : cases) {
        const int top = m_Lua.GetTop();
        {
            bool found = !c.found;
            const cLua::cVariable v = root.GetVariablePath(c.path, found);
            EXPECT_EQ(found, c.found) << c.path;
            EXPECT_STREQ(root.ToStringPath(Orn::tString<char>(c.path)).c_str(), c.text) << c.path;
        }
        EXPECT_EQ(m_Lua.GetTop(), top) << c.path;
    }
}

TEST_F(cVariableTest, TableWalkVisitsEveryPair)
{
    ASSERT_TRUE(m_Lua.DoString("T = { 10, 20, 30, x = 'a', y = 'b' }; Empty = {}; N = 4"));
    const int top = m_Lua.GetTop();
    std::vector<std::pair<std::string, std::string>> pairs;
    {
        const cLua::cVariable t = Global("T");
        cLua::cVariable key, value;
        for (t.Begin(key, value); !t.End(key); t.Next(key, value)) {
            // Reading a numeric key as text must not disturb the walk.
            pairs.emplace_back(key.GetString(), value.GetString());
        }
        EXPECT_FALSE(value.Valid());
        std::sort(pairs.begin(), pairs.end());
        const std::vector<std::pair<std::string, std::string>> expected = {
            {"1", "10"}, {"2", "20"}, {"3", "30"}, {"x", "a"}, {"y", "b"}};
        EXPECT_EQ(pairs, expected);

        for (const char* name : {"Empty", "N", "missing"}) {
            const cLua::cVariable v = Global(name);
            v.Begin(key, value);
            EXPECT_TRUE(v.End(key)) << name;
        }
        // The globals walk reaches the prelude's entries.
        bool sawPc = false;
        const cLua::cVariable g = m_Lua.GetGlobalTable();
        for (g.Begin(key, value); !g.End(key); g.Next(key, value))
            sawPc = sawPc || key.IsString("PC");
        EXPECT_TRUE(sawPc);
    }
    EXPECT_EQ(m_Lua.GetTop(), top);
}

TEST_F(cVariableTest, TemporariesLeaveTheStackInAnyOrder)
{
    ASSERT_TRUE(m_Lua.DoString("A = 1; B = 2; C = 3"));
    const int top = m_Lua.GetTop();
    {
        auto* a = new cLua::cVariable(Global("A"));
        cLua::cVariable b = Global("B");
        cLua::cVariable c = Global("C");
        EXPECT_EQ(m_Lua.GetTop(), top + 3);
        delete a;  // removed from the middle: b and c move down
        EXPECT_EQ(b.GetInt(), 2);
        EXPECT_EQ(c.GetInt(), 3);
        cLua::cVariable copy = b;  // a copy owns a slot of its own
        EXPECT_EQ(m_Lua.GetTop(), top + 3);
        b = c;
        EXPECT_EQ(b.GetInt(), 3);
        EXPECT_EQ(copy.GetInt(), 2);
    }
    EXPECT_EQ(m_Lua.GetTop(), top);
}

int PushResults(lua_State* L)
{
    cLua lua(L);
    cLua::cVariable params = lua.GetParamTable();
    {
        const cLua::cVariable temp = params["Data"];  // a temporary above the arguments
        params.PushInt(params[0].GetInt() * 2);
        cLua::cVariable t = params.PushTable();
        t.PushString("name", temp.GetVariable("name").GetString());
        t.PushFloat(1, 0.5f);
        params[1].Push();
    }
    return params.OutSize();
}

TEST_F(cVariableTest, ScriptFunctionResultsAndKeyedStores)
{
    lua_register(m_Lua.GetState(), "pushResults", PushResults);
    ASSERT_TRUE(m_Lua.DoString("Data = { name = 'd' }\n"
                               "local shared = {}\n"
                               "r1, r2, r3 = pushResults(21, shared)\n"
                               "sameTable = (r3 == shared)"));
    EXPECT_EQ(Global("r1").GetInt(), 42);
    EXPECT_STREQ(Global("r2").GetVariable("name").GetString(), "d");
    EXPECT_FLOAT_EQ(Global("r2").GetVariable(1).GetFloat(), 0.5f);
    EXPECT_TRUE(Global("sameTable").GetBool());

    const int top = m_Lua.GetTop();
    {
        int marker = 0;
        const cLua::cVariable g = m_Lua.GetGlobalTable();
        cLua::cVariable t = g.PushTable("Stored");
        t.PushInt("i", 7);
        t.PushFloat("f", 1.25f);
        t.PushBool("b", true);
        t.PushString("s", "text");
        t.PushString(Orn::tString<char>("ts"), Orn::tString<char>("tstring"));
        t.PushPtr("p", &marker);
        t.PushInt(3, 9);
        t.PushNil("gone");
        cLua::cVariable sub = t.PushTable(1);
        sub.PushInt("deep", 1);
        t.PushVariable("alias", sub);
        g.PushNil("ToDelete");
        EXPECT_EQ(m_Lua.GetTop(), top + 2);  // only the two table variables' own slots
    }
    EXPECT_EQ(m_Lua.GetTop(), top);
    ASSERT_TRUE(m_Lua.DoString("ToDelete = 1"));
    m_Lua.GetGlobalTable().PushNil("ToDelete");
    EXPECT_TRUE(m_Lua.DoString("assert(ToDelete == nil)\n"
                               "assert(Stored.i == 7 and Stored.f == 1.25 and Stored.b == true)\n"
                               "assert(Stored.s == 'text' and Stored.ts == 'tstring' and type(Stored.p) == 'userdata')\n"
                               "assert(Stored[3] == 9 and Stored[1].deep == 1 and Stored.alias == Stored[1])"))
        << m_Lua.GetLastError();
}

}  // namespace
