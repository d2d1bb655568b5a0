#include "cTvLua.h"

#include "LuaTV_Funcs.h"
#include "LuaTestSupport.h"
#include "cLuaState.h"
#include "cScriptParameters.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

namespace {

using Orn::cLua;
using Orn::tString;

int ReturnsOne(lua_State* L)
{
    lua_pushinteger(L, 1);
    return 1;
}

int ReturnsTwo(lua_State* L)
{
    lua_pushinteger(L, 2);
    return 1;
}

int g_Destroyed = 0;
struct Guard {
    ~Guard() { ++g_Destroyed; }
};

// Fails the way every script function does; the guard must be destroyed before the raise.
int Failing(lua_State* L)
{
    Guard guard;
    cLua lua(L);
    const cLua::cVariable arg = lua.GetParamTable()[0];
    const std::string copy = "kept alive";
    if (!arg.IsString())
        return LuaTV_Fail(L, "Failing", "argument 1 must be a text, got %s", arg.GetTypeString());
    lua_pushstring(L, copy.c_str());
    return 1;
}

const LuaTV_Func kFunctions[] = {
    {"One", ReturnsOne},
    {"Two", ReturnsTwo},
    {"Failing", Failing},
    {"QuietFailing", Failing, true},
    {"", nullptr},
    {"AfterEnd", ReturnsOne},
};

bool g_Client = false;
bool g_Parallel = false;
bool IsClient() { return g_Client; }
bool IsParallel() { return g_Parallel; }

class cTvLuaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LuaTest::Install();
        cLua::SetFundamentals("FundamentalsSawOne = One ~= nil", 31);
        g_Client = false;
        g_Parallel = false;
        cTvLua::SetNetworkClientTest(IsClient);
        cTvLua::SetParallelTest(IsParallel);
        ASSERT_TRUE(m_Host.Init(kFunctions));
    }
    void TearDown() override
    {
        cTvLua::SetNetworkClientTest(nullptr);
        cTvLua::SetParallelTest(nullptr);
        cLua::SetFundamentals(nullptr, 0);
    }

    bool Run(const char* text) { return m_Host.GetLuaState()->DoString(text, nullptr, nullptr, 2) == 0; }
    cLua::cVariable Global(const char* name) { return m_Host.GetLua().GetGlobalTable().GetVariable(name); }

    cTvLua m_Host;
};

TEST_F(cTvLuaTest, RegistrationStopsAtTheNullEntryAndPrecedesFundamentals)
{
    EXPECT_TRUE(Global("One").IsFunction());
    EXPECT_TRUE(Global("Two").IsFunction());
    EXPECT_TRUE(Global("AfterEnd").IsNil());
    EXPECT_TRUE(Global("FundamentalsSawOne").GetBool(false));
    EXPECT_TRUE(Global("PC").GetBool(false));
    ASSERT_TRUE(Run("sum = One() + Two()"));
    EXPECT_EQ(Global("sum").GetInt(), 3);
    // The game's state: no io, os or package; debug present.
    for (const char* name : {"io", "os", "package"})
        EXPECT_TRUE(Global(name).IsNil()) << name;
    EXPECT_TRUE(Global("debug").IsTable());
}

TEST_F(cTvLuaTest, FailuresAreRaisedAfterTheFunctionReturned)
{
    g_Destroyed = 0;
    ASSERT_TRUE(Run("ok1, msg1 = pcall(Failing, 5)\n"
                    "ok2, msg2 = pcall(Failing, 'x')\n"
                    "r3 = select('#', QuietFailing(5))"));
    EXPECT_FALSE(Global("ok1").GetBool(true));
    EXPECT_STREQ(Global("msg1").GetString(), "Failing failed: argument 1 must be a text, got number");
    EXPECT_TRUE(Global("ok2").GetBool(false));
    EXPECT_STREQ(Global("msg2").GetString(), "kept alive");
    EXPECT_EQ(Global("r3").GetInt(), 0);
    EXPECT_TRUE(LuaTest::LoggedContains("Failing failed: argument 1"));
    EXPECT_EQ(g_Destroyed, 3);  // every body's objects were destroyed, the failing ones too
}

TEST_F(cTvLuaTest, CallSinglePassesEntityParametersAndStackValuesInOrder)
{
    ASSERT_TRUE(Run("thisTable = { ['12'] = { ID = '12' } }\n"
                    "Mission = { Stage = {} }\n"
                    "function Mission.Stage.OnStart(...)\n"
                    "  Got = { n = select('#', ...), ... }\n"
                    "end"));
    int marker = 0;
    tScriptParamArray params;
    params.PushBack(cScriptParam(2.5f));
    params.PushBack(cScriptParam("text"));
    params.PushBack(cScriptParam(true));
    params.PushBack(cScriptParam());  // unset: still one position
    cScriptParam ptr;
    ptr.SetPtr(&marker);
    params.PushBack(ptr);
    params.PushBack(cScriptParam::Entity(12));
    params.PushBack(cScriptParam::Entity(0));
    cScriptParam table;
    table.SetTable()[cScriptParamMapKey("k")] = cScriptParam(7);
    params.PushBack(table);

    lua_State* L = m_Host.GetState();
    lua_pushinteger(L, 100);
    lua_pushstring(L, "extra");
    const int top = lua_gettop(L);
    const tString<char> key("12");
    EXPECT_EQ(m_Host.CallSingle(&key, "Mission.Stage.OnStart", &params, -2, -1), 1);
    EXPECT_EQ(lua_gettop(L), top);
    lua_settop(L, top - 2);

    ASSERT_TRUE(Run("local e = thisTable['12']\n"
                    "assert(Got.n == 11, 'count ' .. Got.n)\n"
                    "assert(Got[1] == e and Got[2] == 2.5 and Got[3] == 'text' and Got[4] == true)\n"
                    "assert(Got[5] == nil and type(Got[6]) == 'userdata' and Got[7] == e and Got[8] == nil)\n"
                    "assert(Got[9].k == 7 and Got[10] == 100 and Got[11] == 'extra')"))
        << LuaTest::Logged().back();
}

TEST_F(cTvLuaTest, CallSingleCollectsResults)
{
    ASSERT_TRUE(Run("Util = { Pair = function(a) return a * 2, 'done' end }"));
    tScriptParamArray params;
    params.PushBack(cScriptParam(21));
    cScriptParameters results(m_Host.GetLuaState());
    EXPECT_EQ(m_Host.CallSingle(nullptr, "Util.Pair", &params, 0, -1, &results, 0), 1);
    std::string dump;
    results.Dump(dump);
    EXPECT_EQ(dump, "42, done");
    cScriptParameters trace(m_Host.GetLuaState());
    EXPECT_EQ(m_Host.CallSingle(nullptr, "debug.traceback", nullptr, 0, -1, &trace, 0), 1);
    ASSERT_EQ(trace.Count(), 1);
    EXPECT_NE(std::string(trace[0].GetString()).find("stack traceback"), std::string::npos);
}

TEST_F(cTvLuaTest, ScriptErrorsAreReportedWithOrWithoutDebugtrap)
{
    ASSERT_TRUE(Run("function Broken() local t = nil; return t.x end"));
    struct Case {
        const char* debugtrap;  // script defining debugtrap, or null for none
        bool trapSees;
    };
    const Case cases[] = {
        {"function debugtrap(m) Trapped = m end", true},
        {nullptr, false},
        {"function debugtrap(m) error('trap itself fails') end", false},
        {"debugtrap = 5", false},
    };
    for (const Case& c : cases) {
        LuaTest::Install();
        ASSERT_TRUE(Run("debugtrap = nil; Trapped = nil"));
        if (c.debugtrap != nullptr) {
            ASSERT_TRUE(Run(c.debugtrap));
        }
        const int top = lua_gettop(m_Host.GetState());
        EXPECT_EQ(m_Host.CallSingle(nullptr, "Broken", nullptr, 0, -1), 0);
        EXPECT_EQ(lua_gettop(m_Host.GetState()), top);
        EXPECT_TRUE(LuaTest::LoggedContains("attempt to index")) << (c.debugtrap ? c.debugtrap : "none");
        EXPECT_TRUE(LuaTest::LoggedContains("stack traceback")) << (c.debugtrap ? c.debugtrap : "none");
        EXPECT_EQ(Global("Trapped").IsString(), c.trapSees);
    }
    // Unknown functions and names through non-tables are reported, not fatal.
    for (const char* name : {"Nowhere", "Broken.x", "Mission.None.f", ""}) {
        LuaTest::Install();
        EXPECT_EQ(m_Host.CallSingle(nullptr, name, nullptr, 0, -1), 0) << name;
        EXPECT_TRUE(LuaTest::LoggedContains("no script function")) << name;
    }
}

TEST_F(cTvLuaTest, TextEntryPointsReportSyntaxAndRunTimeErrors)
{
    LuaTest::Files().files["Scripts/stage_bad.lua"] = "function (";
    LuaTest::Files().files["Scripts/stage_err.lua"] = "error('stage broke')";
    LuaTest::Files().files["Scripts/stage_ok.lua"] = "StageLoaded = true";
    EXPECT_FALSE(m_Host.LoadStageScript("Scripts/stage_bad.lua"));
    EXPECT_FALSE(m_Host.LoadStageScript("Scripts/stage_err.lua"));
    EXPECT_TRUE(LuaTest::LoggedContains("stage broke"));
    EXPECT_TRUE(m_Host.LoadStageScript("Scripts/stage_ok.lua"));
    EXPECT_TRUE(Global("StageLoaded").GetBool(false));

    struct Case {
        const char* text;
        int status;
        const char* error;
    };
    const Case cases[] = {
        {"x = = 2", 1, "unexpected symbol"},
        {"error('runtime')", 1, "runtime"},
        {"\033Lua", 1, "binary chunks refused"},
        {"return 1, 'two', true", 0, ""},
    };
    for (const Case& c : cases) {
        cScriptParameters results(m_Host.GetLuaState());
        tString<char> error;
        EXPECT_EQ(m_Host.GetLuaState()->DoString(c.text, &results, &error, 2), c.status) << c.text;
        EXPECT_NE(std::string(error.c_str()).find(c.error), std::string::npos) << c.text << ": " << error.c_str();
        if (c.status == 0) {
            tString<char> dump;
            results.Dump(dump);
            EXPECT_STREQ(dump.c_str(), "1, two, 1");
        }
    }
}

TEST_F(cTvLuaTest, PostponedCallsAreMadeInOrder)
{
    ASSERT_TRUE(Run("Order = ''\nfunction Note(a, b) Order = Order .. tostring(a) .. tostring(b) .. ';' end"));
    g_Parallel = true;
    tScriptParamArray params;
    params.PushBack(cScriptParam("a"));
    EXPECT_EQ(m_Host.Call(nullptr, "Note", &params, 0, -1), 1);
    lua_State* L = m_Host.GetState();
    lua_pushinteger(L, 7);
    EXPECT_EQ(m_Host.Call(nullptr, "Note", &params, -1, -1), 1);  // the stack value is copied now
    lua_pop(L, 1);
    EXPECT_EQ(m_Host.Call(nullptr, "Note", nullptr, 0, -1), 1);
    EXPECT_EQ(m_Host.GetPostponedCount(), 3);
    EXPECT_STREQ(Global("Order").GetString(), "");

    g_Parallel = false;
    m_Host.MakePostponedCalls();
    EXPECT_EQ(m_Host.GetPostponedCount(), 0);
    EXPECT_STREQ(Global("Order").GetString(), "anil;a7;nilnil;");
    // Forced calls never wait.
    g_Parallel = true;
    EXPECT_EQ(m_Host.CallForced("Note"), 1);
    EXPECT_STREQ(Global("Order").GetString(), "anil;a7;nilnil;nilnil;");
}

TEST_F(cTvLuaTest, NoCallOnANetworkClient)
{
    ASSERT_TRUE(Run("Calls = 0\nfunction Count() Calls = Calls + 1 end"));
    g_Client = true;
    for (const bool parallel : {false, true}) {
        g_Parallel = parallel;
        EXPECT_EQ(m_Host.Call(nullptr, "Count", nullptr, 0, -1), 0);
    }
    EXPECT_EQ(m_Host.GetPostponedCount(), 0);
    EXPECT_EQ(Global("Calls").GetInt(), 0);
    g_Client = false;
    g_Parallel = false;
    EXPECT_EQ(m_Host.Call(nullptr, "Count", nullptr, 0, -1), 1);
    EXPECT_EQ(Global("Calls").GetInt(), 1);
}

int g_OpenBlocks = 0;
int g_Closed = 0;
int OpenBlocks() { return g_OpenBlocks; }
void CloseBlock() { --g_OpenBlocks; ++g_Closed; }
int OpenBlock(lua_State*)
{
    ++g_OpenBlocks;
    return 0;
}

TEST_F(cTvLuaTest, ACallThatLeavesALoadBlockOpenClosesOne)
{
    cTvLua::SetLoadBlockHooks(OpenBlocks, CloseBlock);
    m_Host.GetLuaState()->Register("OpenBlock", OpenBlock);
    ASSERT_TRUE(Run("function OpensTwo() OpenBlock() OpenBlock() end\nfunction OpensNone() end"));
    struct Case {
        const char* function;
        int closed;
        int stillOpen;
    };
    const Case cases[] = {{"OpensNone", 0, 0}, {"OpensTwo", 1, 1}};
    for (const Case& c : cases) {
        g_OpenBlocks = 0;
        g_Closed = 0;
        EXPECT_EQ(m_Host.CallSingle(nullptr, c.function, nullptr, 0, -1), 1);
        EXPECT_EQ(g_Closed, c.closed) << c.function;
        EXPECT_EQ(g_OpenBlocks, c.stillOpen) << c.function;
    }
    cTvLua::SetLoadBlockHooks(nullptr, nullptr);
}

TEST_F(cTvLuaTest, LoadLibRunsGlobalThenAutoloadScripts)
{
    LuaTest::Files().files["Scripts/global/b.lua"] = "Lib = (Lib or '') .. 'gb;'";
    LuaTest::Files().files["Scripts/global/a.lua"] = "Lib = (Lib or '') .. 'ga;'";
    LuaTest::Files().files["Scripts/datatables/autoload/Effects.lua"] = "Lib = Lib .. 'fx;'; Effects = {}";
    LuaTest::Files().files["Scripts/datatables/other.lua"] = "Lib = 'not autoloaded'";
    EXPECT_TRUE(m_Host.LoadLib());
    EXPECT_STREQ(Global("Lib").GetString(), "ga;gb;fx;");
    EXPECT_TRUE(Global("Effects").IsTable());
}

TEST(cScriptParametersTest, StackValuesConvertByKindAndDepth)
{
    LuaTest::Install();
    cLua lua;
    ASSERT_TRUE(lua.InitState(cLua::LUALIB_BASE));
    lua_State* L = lua.GetState();
    ASSERT_TRUE(lua.DoString("function Values() return 1.5, true, false, 'x', print, nil, "
                             "{ a = { b = { c = 1 } }, [2] = 'two' } end"));
    lua_getglobal(L, "Values");
    lua_call(L, 0, LUA_MULTRET);
    lua_pushlightuserdata(L, &lua);
    lua_pushthread(L);
    struct Case {
        int depth;
        const char* dump;
    };
    const Case cases[] = {
        {4, "1.5, 1, 0, x, <Function>, nil, {[2]=two, a={b={c=1}}}, %p, "},
        {2, "1.5, 1, 0, x, <Function>, nil, {[2]=two, a={}}, %p, "},
        {1, "1.5, 1, 0, x, <Function>, nil, {}, %p, "},
    };
    char address[32];
    std::snprintf(address, sizeof(address), "%p", static_cast<void*>(&lua));
    for (const Case& c : cases) {
        cScriptParameters list;
        list.FillExact(L, 1, 0, c.depth);
        ASSERT_EQ(list.Count(), 9) << c.depth;
        EXPECT_EQ(list[8].GetType(), cScriptParam::TYPE_UNSET);
        std::string dump;
        list.Dump(dump);
        std::string expected = c.dump;
        expected.replace(expected.find("%p"), 2, address);
        EXPECT_EQ(dump, expected) << c.depth;
    }
    cScriptParameters firstTwo;
    firstTwo.FillExact(L, 2, 3, 4);
    ASSERT_EQ(firstTwo.Count(), 2);
    EXPECT_FLOAT_EQ(firstTwo[0].GetNumber(), 1.0f);
    EXPECT_FLOAT_EQ(firstTwo[1].GetNumber(), 0.0f);
    lua_settop(L, 0);
}

TEST(cScriptParamTest, MapKeysOrderIndicesBeforeNamesAndNamesByteWise)
{
    const cScriptParamMapKey ordered[] = {cScriptParamMapKey(-5), cScriptParamMapKey(0), cScriptParamMapKey(3),
                                          cScriptParamMapKey("B"), cScriptParamMapKey("a"),
                                          cScriptParamMapKey("ab")};
    const int n = sizeof(ordered) / sizeof(ordered[0]);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j)
            EXPECT_EQ(ordered[i] < ordered[j], i < j) << i << " vs " << j;
    }
    // Copies duplicate texts and tables.
    cScriptParam original;
    original.SetTable()[cScriptParamMapKey(1)] = cScriptParam("one");
    cScriptParam copy = original;
    (*original.GetTable())[cScriptParamMapKey(1)].SetString("changed");
    EXPECT_STREQ((*copy.GetTable()).at(cScriptParamMapKey(1)).GetString(), "one");
}

}  // namespace
