#include "LuaAPI/cLua.h"

#include "LuaAPI/LuaStateInfo.h"
#include "LuaTestSupport.h"
#include "System/cFastAllocManager.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstring>
#include <string>

namespace {

using Orn::cLua;

class LuaStateTest : public ::testing::Test {
protected:
    void SetUp() override { LuaTest::Install(); }

    static std::string TypeOf(cLua& lua, const char* expr)
    {
        const std::string text = std::string("probe = type(") + expr + ")";
        EXPECT_TRUE(lua.DoString(text.c_str())) << lua.GetLastError();
        const char* s = lua.GetGlobalTable().GetVariable("probe").GetString();
        return s != nullptr ? s : "(null)";
    }
};

TEST_F(LuaStateTest, InitStateOpensLibrariesByMask)
{
    struct Case {
        int mask;
        const char* table;
        const char* string;
        const char* math;
        const char* debug;
    };
    const Case cases[] = {
        {1, "nil", "nil", "nil", "nil"},
        {4, "table", "nil", "nil", "nil"},
        {65, "nil", "nil", "table", "nil"},
        {101, "table", "table", "table", "nil"},
        {255, "table", "table", "table", "table"},
    };
    for (const Case& c : cases) {
        cLua lua;
        ASSERT_TRUE(lua.InitState(c.mask));
        EXPECT_EQ(TypeOf(lua, "table"), c.table) << c.mask;
        EXPECT_EQ(TypeOf(lua, "string"), c.string) << c.mask;
        EXPECT_EQ(TypeOf(lua, "math"), c.math) << c.mask;
        EXPECT_EQ(TypeOf(lua, "debug"), c.debug) << c.mask;
        // Never opened, whatever the mask: scripts reach files only through DoFile.
        EXPECT_EQ(TypeOf(lua, "io"), "nil") << c.mask;
        EXPECT_EQ(TypeOf(lua, "os"), "nil") << c.mask;
        EXPECT_EQ(TypeOf(lua, "package"), "nil") << c.mask;
        EXPECT_EQ(TypeOf(lua, "dofile"), "nil") << c.mask;
        EXPECT_EQ(TypeOf(lua, "loadfile"), "nil") << c.mask;
        // Scripts cannot make userdata, so no script-written finaliser ever runs.
        EXPECT_EQ(TypeOf(lua, "newproxy"), "nil") << c.mask;
        EXPECT_EQ(TypeOf(lua, "DoFile"), "function") << c.mask;
    }
}

TEST_F(LuaStateTest, InitStateRunsPreludeAndFundamentals)
{
    struct Case {
        bool x360;
        const char* region;
        bool x360Expected;
        const char* regionExpected;  // null: REGION unset
    };
    const Case cases[] = {{false, nullptr, false, nullptr}, {true, "EU", true, "EU"}, {false, "", false, nullptr}};
    for (const Case& c : cases) {
        cLua::SetX360Compat(c.x360);
        cLua::SetRegion(c.region);
        cLua lua;
        ASSERT_TRUE(lua.InitState(cLua::LUALIB_BASE));
        cLua::cVariable g = lua.GetGlobalTable();
        EXPECT_TRUE(g.GetVariable("PC").GetBool(false));
        EXPECT_TRUE(g.GetVariable("X360COMP").IsBool());
        EXPECT_EQ(g.GetVariable("X360COMP").GetBool(!c.x360Expected), c.x360Expected);
        if (c.regionExpected != nullptr)
            EXPECT_STREQ(g.GetVariable("REGION").GetString(), c.regionExpected);
        else
            EXPECT_TRUE(g.GetVariable("REGION").IsNil());
        EXPECT_EQ(g.GetVariable("FUNDAMENTALS").GetInt(), 1);
    }
}

// Every entry point that runs text answers false for a syntax or a run-time error, reports the
// message, leaves the stack as it was and keeps the state usable.
TEST_F(LuaStateTest, ErrorsThroughEachEntryPointAreReportedAndSurvived)
{
    enum Entry { kDoString, kDoBuffer, kDoSingleFile, kDoFile };
    struct Case {
        Entry entry;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {kDoString, "x = = 1", "unexpected symbol"},
        {kDoString, "local t = nil; t.x = 1", "attempt to index"},
        {kDoBuffer, "for", "expected"},
        {kDoBuffer, "error('boom')", "boom"},
        {kDoSingleFile, "x = (", "unexpected symbol"},
        {kDoSingleFile, "undefinedfunction()", "attempt to call"},
        {kDoFile, "local = 3", "expected"},
        {kDoFile, "error({})", "error object is a table value"},
    };
    for (const Case& c : cases) {
        LuaTest::Install();
        LuaTest::Files().files["Scripts/bad.lua"] = c.text;
        cLua lua;
        ASSERT_TRUE(lua.InitState(cLua::LUALIB_GAME));
        const int top = lua.GetTop();
        bool ok = true;
        switch (c.entry) {
        case kDoString: ok = lua.DoString(c.text); break;
        case kDoBuffer: ok = lua.DoBuffer(c.text, std::strlen(c.text), "chunk"); break;
        case kDoSingleFile: ok = lua.DoSingleFile("Scripts/bad.lua"); break;
        case kDoFile: ok = lua.DoFile("Scripts/bad.lua"); break;
        }
        EXPECT_FALSE(ok) << c.text;
        EXPECT_NE(std::string(lua.GetLastError()).find(c.message), std::string::npos)
            << c.text << " gave " << lua.GetLastError();
        EXPECT_TRUE(LuaTest::LoggedContains(c.message)) << c.text;
        EXPECT_EQ(lua.GetTop(), top) << c.text;
        EXPECT_TRUE(lua.DoString("after = 1")) << c.text;
        EXPECT_EQ(lua.GetGlobalTable().GetVariable("after").GetInt(), 1) << c.text;
    }
}

TEST_F(LuaStateTest, RunTimeErrorCarriesTraceback)
{
    cLua lua;
    ASSERT_TRUE(lua.InitState(cLua::LUALIB_BASE));
    EXPECT_FALSE(lua.DoString("function inner() error('deep') end\nfunction outer() inner() end\nouter()"));
    const std::string error = lua.GetLastError();
    EXPECT_NE(error.find("deep"), std::string::npos);
    EXPECT_NE(error.find("stack traceback"), std::string::npos);
    EXPECT_NE(error.find("inner"), std::string::npos);
}

TEST_F(LuaStateTest, PrecompiledChunksAreRefused)
{
    cLua lua;
    ASSERT_TRUE(lua.InitState(cLua::LUALIB_GAME));
    // A real precompiled chunk, made in the state itself.
    ASSERT_TRUE(lua.DoString("bin = string.dump(function() ran = true end)"));
    EXPECT_TRUE(lua.DoString("f, err = loadstring(bin)"));
    cLua::cVariable g = lua.GetGlobalTable();
    EXPECT_TRUE(g.GetVariable("f").IsNil());
    EXPECT_STREQ(g.GetVariable("err").GetString(), "binary chunks refused");
    EXPECT_TRUE(lua.DoString("local done = false\n"
                             "f2, err2 = load(function() if done then return nil end done = true return bin end)"));
    EXPECT_TRUE(g.GetVariable("f2").IsNil());
    EXPECT_STREQ(g.GetVariable("err2").GetString(), "binary chunks refused");
    // Text still loads through both.
    EXPECT_TRUE(lua.DoString("assert(loadstring('return 5')() == 5)"));

    const cLua::cVariable binVar = g.GetVariable("bin");
    size_t length = 0;
    const char* bin = lua_tolstring(lua.GetState(), binVar.GetIndex(), &length);
    EXPECT_FALSE(lua.DoBuffer(bin, length, "bin"));
    EXPECT_NE(std::string(lua.GetLastError()).find("binary chunks refused"), std::string::npos);
    LuaTest::Files().files["Scripts/bin.lua"] = std::string("\033Lua\x51", 5);
    EXPECT_FALSE(lua.DoFile("Scripts/bin.lua"));
    EXPECT_TRUE(g.GetVariable("ran").IsNil());
}

TEST_F(LuaStateTest, DoFileRunsTheFileThenContentPackagesInOrder)
{
    LuaTest::Files().files["Scripts/list.lua"] = "order = (order or '') .. 'base;'";
    LuaTest::Files().files["dlc1/Scripts/list.lua"] = "order = (order or '') .. 'dlc1;'";
    LuaTest::Files().files["dlc2/Scripts/list.lua"] = "order = (order or '') .. 'dlc2;'";
    LuaTest::Files().content["Scripts/list.lua"] = {"dlc1/Scripts/list.lua", "dlc2/Scripts/list.lua"};
    cLua lua;
    ASSERT_TRUE(lua.InitState(cLua::LUALIB_BASE));
    EXPECT_TRUE(lua.DoFile("Scripts/list.lua"));
    EXPECT_STREQ(lua.GetGlobalTable().GetVariable("order").GetString(), "base;dlc1;dlc2;");
    // A missing file is skipped without a message.
    const size_t logged = LuaTest::Logged().size();
    EXPECT_FALSE(lua.DoFile("Scripts/missing.lua"));
    EXPECT_EQ(LuaTest::Logged().size(), logged);
}

TEST_F(LuaStateTest, PathsLeavingTheFileSystemAreRefused)
{
    struct Case {
        const char* path;
        bool safe;
    };
    const Case cases[] = {
        {"Scripts/a.lua", true},   {"Scripts\\a.lua", true},  {"./a.lua", true},
        {"../a.lua", false},       {"Scripts/../../a", false}, {"a\\..\\..\\b", false},
        {"/etc/passwd", false},    {"\\a.lua", false},         {"C:\\a.lua", false},
        {"", false},               {"..", false},              {"a..b.lua", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cLua::IsSafePath(c.path), c.safe) << c.path;

    LuaTest::Files().files["Scripts/a.lua"] = "ran = (ran or 0) + 1";
    LuaTest::Files().files["../a.lua"] = "escaped = true";
    cLua lua;
    ASSERT_TRUE(lua.InitState(cLua::LUALIB_BASE));
    EXPECT_TRUE(lua.DoString("okA = DoFile('Scripts/a.lua'); okB = DoFile('../a.lua'); okC = DoFile(5)"));
    cLua::cVariable g = lua.GetGlobalTable();
    EXPECT_EQ(g.GetVariable("ran").GetInt(), 1);
    EXPECT_TRUE(g.GetVariable("okA").GetBool(false));
    EXPECT_FALSE(g.GetVariable("okB").GetBool(true));
    EXPECT_FALSE(g.GetVariable("okC").GetBool(true));
    EXPECT_TRUE(g.GetVariable("escaped").IsNil());
}

// The script-visible DoFile raises a load or run error of its files to the caller, as Lua's own
// dofile does; a caller that catches it decides what is logged.
TEST_F(LuaStateTest, ScriptDoFileRaisesLoadAndRunErrors)
{
    struct Case {
        const char* base;
        const char* package;  // null: no content package file
        const char* message;
    };
    const Case cases[] = {
        {"error('inner failure')", nullptr, "inner failure"},
        {"x = = 1", nullptr, "unexpected symbol"},
        {"local t = nil; t.x = 1", nullptr, "attempt to index"},
        {"\033Lua\x51", nullptr, "binary chunks refused"},
        {"base = true", "error('package failure')", "package failure"},
    };
    for (const Case& c : cases) {
        LuaTest::Install();
        LuaTest::Files().files["Scripts/bad.lua"] = c.base;
        if (c.package != nullptr) {
            LuaTest::Files().files["dlc/Scripts/bad.lua"] = c.package;
            LuaTest::Files().content["Scripts/bad.lua"] = {"dlc/Scripts/bad.lua"};
        }
        cLua lua;
        ASSERT_TRUE(lua.InitState(cLua::LUALIB_GAME));
        cLua::cVariable g = lua.GetGlobalTable();
        const int top = lua.GetTop();

        ASSERT_TRUE(lua.DoString("ok, err = pcall(DoFile, 'Scripts/bad.lua')")) << lua.GetLastError();
        EXPECT_TRUE(g.GetVariable("ok").IsBool()) << c.base;
        EXPECT_FALSE(g.GetVariable("ok").GetBool(true)) << c.base;
        const char* err = g.GetVariable("err").GetString();
        ASSERT_NE(err, nullptr) << c.base;
        EXPECT_NE(std::string(err).find(c.message), std::string::npos) << c.base << " gave " << err;
        EXPECT_FALSE(LuaTest::LoggedContains(c.message)) << c.base;

        // Uncaught, it fails the caller's own call, and the rest of the caller does not run.
        EXPECT_FALSE(lua.DoString("DoFile('Scripts/bad.lua') after = true")) << c.base;
        EXPECT_NE(std::string(lua.GetLastError()).find(c.message), std::string::npos)
            << c.base << " gave " << lua.GetLastError();
        EXPECT_TRUE(g.GetVariable("after").IsNil()) << c.base;
        EXPECT_EQ(lua.GetTop(), top) << c.base;
    }

    // Success still answers true; a file that is not there, false, without raising.
    LuaTest::Install();
    LuaTest::Files().files["Scripts/good.lua"] = "ran = true";
    cLua lua;
    ASSERT_TRUE(lua.InitState(cLua::LUALIB_GAME));
    ASSERT_TRUE(lua.DoString("okGood = DoFile('Scripts/good.lua') okMissing = DoFile('Scripts/missing.lua')"))
        << lua.GetLastError();
    cLua::cVariable g = lua.GetGlobalTable();
    EXPECT_TRUE(g.GetVariable("ran").GetBool(false));
    EXPECT_TRUE(g.GetVariable("okGood").GetBool(false));
    EXPECT_TRUE(g.GetVariable("okMissing").IsBool());
    EXPECT_FALSE(g.GetVariable("okMissing").GetBool(true));
}

// Presets are stored scrambled: everything up to the first 0x01 is filler, the rest has its
// 4-bit halves exchanged.
TEST_F(LuaStateTest, PresetDecodeFixture)
{
    const std::string plain = "Preset = { Name = \"Pilot\", Keys = { 32, 87 } }";
    std::string stored = "HEADER\x01";
    for (const char ch : plain) {
        const unsigned char c = static_cast<unsigned char>(ch);
        stored += static_cast<char>(((c & 0x0F) << 4) | (c >> 4));
    }
    LuaTest::Files().files["Presets/p.lua"] = stored;
    LuaTest::Files().files["Presets/nomarker.lua"] = "Unmarked = 1";

    std::string decoded = stored;
    cLua::DecodePreset(decoded);
    EXPECT_EQ(decoded, std::string(7, ' ') + plain);

    cLua lua;
    ASSERT_TRUE(lua.InitDataState());
    EXPECT_TRUE(lua.DoFile("Presets/p.lua", true));
    cLua::cVariable preset = lua.GetGlobalTable().GetVariable("Preset");
    EXPECT_STREQ(preset.GetVariable("Name").GetString(), "Pilot");
    EXPECT_EQ(preset.GetVariable("Keys").GetVariable(2).GetInt(), 87);
    // Without the marker every byte is filler: nothing runs.
    EXPECT_TRUE(lua.DoFile("Presets/nomarker.lua", true));
    EXPECT_TRUE(lua.GetGlobalTable().GetVariable("Unmarked").IsNil());
    // Read plainly, the scrambled file is a syntax error, reported and survived.
    EXPECT_FALSE(lua.DoFile("Presets/p.lua", false));
}

TEST_F(LuaStateTest, DataOnlyStateHasNoFileOrCodeLoading)
{
    cLua lua;
    ASSERT_TRUE(lua.InitDataState());
    EXPECT_TRUE(lua.IsDataOnly());
    for (const char* name : {"dofile", "loadfile", "load", "loadstring", "io", "os", "package", "debug",
                             "DoFile", "require", "newproxy"})
        EXPECT_EQ(TypeOf(lua, name), "nil") << name;
    for (const char* name : {"table", "string", "math", "pairs", "pcall"})
        EXPECT_NE(TypeOf(lua, name), "nil") << name;
    // A wrapper made over the state inside a script function does not add DoFile to it.
    { cLua wrapper(lua.GetState()); }
    EXPECT_EQ(TypeOf(lua, "DoFile"), "nil");
}

// Pattern matching runs inside one C call, out of the instruction hook's reach, and recurses on
// the C stack: data-only states have none of it. Game states keep the whole library.
TEST_F(LuaStateTest, DataOnlyStringLibraryHasNoPatternMatching)
{
    cLua data;
    ASSERT_TRUE(data.InitDataState());
    cLua game;
    ASSERT_TRUE(game.InitState(cLua::LUALIB_GAME));
    for (const char* name : {"find", "match", "gmatch", "gsub"}) {
        const std::string expr = std::string("string.") + name;
        EXPECT_EQ(TypeOf(data, expr.c_str()), "nil") << name;
        EXPECT_EQ(TypeOf(game, expr.c_str()), "function") << name;
    }
    for (const char* name : {"rep", "sub", "format", "byte", "char", "len", "lower", "upper"}) {
        const std::string expr = std::string("string.") + name;
        EXPECT_EQ(TypeOf(data, expr.c_str()), "function") << name;
    }
    // The method form goes through the same table.
    EXPECT_FALSE(data.DoString("n = ('((((x'):find(string.rep('(', 400000))"));
    EXPECT_NE(std::string(data.GetLastError()).find("attempt to call"), std::string::npos) << data.GetLastError();
    EXPECT_TRUE(data.GetGlobalTable().GetVariable("n").IsNil());
    EXPECT_TRUE(game.DoString("n = ('key=value'):find('=', 1, true)"));
    EXPECT_EQ(game.GetGlobalTable().GetVariable("n").GetInt(), 4);
}

// string.rep of a data-only state refuses a result over the memory cap before doing any work.
TEST_F(LuaStateTest, DataOnlyStringRepRefusesResultsOverTheMemoryCap)
{
    Orn::sLuaDataLimits limits;
    limits.m_MemoryLimit = 2u << 20;
    struct Case {
        const char* text;
        const char* result;  // null: the call fails with the message
        const char* message;
    };
    const Case cases[] = {
        {"r = string.rep('ab', 3)", "ababab", nullptr},
        {"r = ('x'):rep(0)", "", nullptr},
        {"r = string.rep('x', -7)", "", nullptr},
        {"r = string.rep('', 2^31 - 1)", "", nullptr},  // nothing to repeat: no loop over the count
        {"r = #string.rep('xy', 200000)", "400000", nullptr},
        {"r = string.rep('x', 2^31 - 1)", nullptr, "over the memory cap"},
        {"r = ('abc'):rep(1e9)", nullptr, "over the memory cap"},
        {"r = string.rep('x', (2 * 2^20) + 1)", nullptr, "over the memory cap"},
        {"r = string.rep({}, 2)", nullptr, "bad argument #1"},
        {"r = string.rep('x')", nullptr, "bad argument #2"},
    };
    for (const Case& c : cases) {
        cLua lua;
        ASSERT_TRUE(lua.InitDataState(limits));
        const bool ok = lua.DoString(c.text);
        if (c.result != nullptr) {
            ASSERT_TRUE(ok) << c.text << ": " << lua.GetLastError();
            const char* r = lua.GetGlobalTable().GetVariable("r").GetString();
            ASSERT_NE(r, nullptr) << c.text;
            EXPECT_STREQ(r, c.result) << c.text;
        } else {
            EXPECT_FALSE(ok) << c.text;
            EXPECT_NE(std::string(lua.GetLastError()).find(c.message), std::string::npos)
                << c.text << " gave " << lua.GetLastError();
        }
    }
}

TEST_F(LuaStateTest, DataOnlyStateLimitsInstructionsAndMemory)
{
    Orn::sLuaDataLimits limits;
    limits.m_InstructionLimit = 200000;
    limits.m_MemoryLimit = 2u << 20;
    cLua lua;
    ASSERT_TRUE(lua.InitDataState(limits));
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"while true do end", "instruction limit"},
        {"local t = {} for i = 1, 100000 do t[i] = string.rep('x', 64) .. i end", "not enough memory"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(lua.DoString(c.text)) << c.text;
        EXPECT_NE(std::string(lua.GetLastError()).find(c.message), std::string::npos) << lua.GetLastError();
        // The limits are per call: ordinary work still runs afterwards.
        EXPECT_TRUE(lua.DoString("local n = 0 for i = 1, 1000 do n = n + i end ok = n")) << lua.GetLastError();
        EXPECT_EQ(lua.GetGlobalTable().GetVariable("ok").GetInt(), 500500);
    }
}

// A limit once hit stays hit until the host's call returns: a script cannot catch its way past it
// with pcall, xpcall or a coroutine. The bounded loops show a caught limit as a finished run
// (done set, many tries) instead of a hang; the unbounded ones are the hostile scripts themselves.
TEST_F(LuaStateTest, DataOnlyLimitsStayHitUntilTheHostCallReturns)
{
    Orn::sLuaDataLimits limits;
    limits.m_InstructionLimit = 200000;
    limits.m_MemoryLimit = 2u << 20;
    struct Case {
        const char* text;
        const char* message;
    };
    // Each attempt makes its function first (an allocation), then counts itself.
    const Case cases[] = {
        {"for i = 1, 50 do local f = function() while true do end end tries = i pcall(f) end done = true",
         "instruction limit"},
        {"for i = 1, 50 do local f = function() while true do end end tries = i pcall(pcall, f) end done = true",
         "instruction limit"},
        {"for i = 1, 50 do local f = function() while true do end end tries = i xpcall(f, f) end done = true",
         "instruction limit"},
        {"for i = 1, 50 do local co = coroutine.create(function() while true do end end) tries = i "
         "coroutine.resume(co) end done = true",
         "instruction limit"},
        {"for i = 1, 50 do local f = function() local t = {} for j = 1, 1e7 do t[j] = j end end tries = i pcall(f) end "
         "done = true",
         "not enough memory"},
        {"for i = 1, 50 do local f = function() local s = 'x' while true do s = s .. s end end tries = i pcall(f) end "
         "done = true",
         "not enough memory"},
        {"while true do tries = 1 pcall(function() while true do end end) end", "instruction limit"},
        {"while true do tries = 1 pcall(function() local t = {} while true do t[#t + 1] = {} end end) end",
         "not enough memory"},
    };
    for (const Case& c : cases) {
        cLua lua;
        ASSERT_TRUE(lua.InitDataState(limits));
        EXPECT_FALSE(lua.DoString(c.text)) << c.text;
        EXPECT_NE(std::string(lua.GetLastError()).find(c.message), std::string::npos)
            << c.text << " gave " << lua.GetLastError();
        cLua::cVariable g = lua.GetGlobalTable();
        EXPECT_TRUE(g.GetVariable("done").IsNil()) << c.text;
        EXPECT_EQ(g.GetVariable("tries").GetInt(), 1) << c.text;
        // The next call starts with both limits cleared.
        EXPECT_TRUE(lua.DoString("local t = {} for i = 1, 1000 do t[i] = {i} end ok = #t")) << lua.GetLastError();
        EXPECT_EQ(g.GetVariable("ok").GetInt(), 1000) << c.text;
    }
}

namespace {

int g_FinalisersRun = 0;

int RaisingFinaliser(lua_State* L)
{
    ++g_FinalisersRun;
    return luaL_error(L, "finaliser failed");
}

// A host-made userdata whose __gc raises, stored in the global of that name.
void SetRaisingUserdata(lua_State* L, const char* global)
{
    lua_newuserdata(L, 8);
    lua_createtable(L, 0, 1);
    lua_pushcfunction(L, RaisingFinaliser);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    lua_setfield(L, LUA_GLOBALSINDEX, global);
}

}  // namespace

// A finaliser that raises during a collection is reported like any other script error and
// never reaches the panic handler, whoever started the collection.
TEST_F(LuaStateTest, FinaliserErrorsAreReportedNotFatal)
{
    enum Kind { kGameScriptCollects, kDataHostCollectsAfterFailure, kClose };
    for (const Kind kind : {kGameScriptCollects, kDataHostCollectsAfterFailure, kClose}) {
        LuaTest::Install();
        g_FinalisersRun = 0;
        cLua lua;
        ASSERT_TRUE(kind == kDataHostCollectsAfterFailure ? lua.InitDataState() : lua.InitState(cLua::LUALIB_GAME));
        lua_State* L = lua.GetState();
        // A finished cycle first, so that no step of the script's own allocations finalises.
        lua_gc(L, LUA_GCCOLLECT, 0);
        SetRaisingUserdata(L, "a");
        SetRaisingUserdata(L, "b");
        const int top = lua.GetTop();
        switch (kind) {
        case kGameScriptCollects:
            EXPECT_FALSE(lua.DoString("a = nil collectgarbage('collect')"));
            EXPECT_NE(std::string(lua.GetLastError()).find("finaliser failed"), std::string::npos)
                << lua.GetLastError();
            EXPECT_EQ(g_FinalisersRun, 1);
            break;
        case kDataHostCollectsAfterFailure:
            // The host collects after a failed call of a capped state.
            EXPECT_FALSE(lua.DoString("a = nil error('stop')"));
            EXPECT_EQ(g_FinalisersRun, 1);
            EXPECT_TRUE(LuaTest::LoggedContains("finaliser failed"));
            break;
        case kClose:
            EXPECT_TRUE(lua.DoString("a = nil"));
            lua.TermState();
            EXPECT_EQ(g_FinalisersRun, 2);  // the dropped one and the live one
            continue;
        }
        EXPECT_EQ(lua.GetTop(), top) << kind;
        EXPECT_TRUE(lua.DoString("after = 1")) << kind << ": " << lua.GetLastError();
        EXPECT_EQ(lua.GetGlobalTable().GetVariable("after").GetInt(), 1) << kind;
        lua.TermState();
        EXPECT_EQ(g_FinalisersRun, 2) << kind;
    }
}

// A state keeps the small blocks it frees for its own next requests (no lock, no shared free
// list), resizes within a 16-byte class in place, counts its bytes as the interpreter does, and
// hands every kept block back to the shared manager when it closes.
TEST_F(LuaStateTest, StateMemoryIsKeptPerStateAndHandedBackOnClose)
{
    for (const bool dataOnly : {false, true}) {
        cLua lua;
        ASSERT_TRUE(dataOnly ? lua.InitDataState() : lua.InitState(cLua::LUALIB_GAME));
        lua_State* L = lua.GetState();
        void* ud = nullptr;
        const lua_Alloc alloc = lua_getallocf(L, &ud);
        Orn::sLuaStateInfo* info = Orn::GetStateInfo(L);
        ASSERT_NE(info, nullptr);

        auto* block = static_cast<unsigned char*>(alloc(ud, nullptr, 0, 20));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
        std::memcpy(block, "0123456789abcdefghi", 20);
        EXPECT_EQ(alloc(ud, block, 20, 30), block) << "a resize within the class stays in place";
        auto* moved = static_cast<unsigned char*>(alloc(ud, block, 30, 100));
        ASSERT_NE(moved, nullptr);
        EXPECT_EQ(std::memcmp(moved, "0123456789abcdefghi", 20), 0);
        EXPECT_EQ(alloc(ud, moved, 100, 0), nullptr);
        // The freed block serves the next request of its class, whatever its exact size.
        void* again = alloc(ud, nullptr, 0, 97);
        EXPECT_EQ(again, moved);
        alloc(ud, again, 97, 0);

        ASSERT_TRUE(lua.DoString("local n = 0 for i = 1, 5000 do local t = {i, x = i, s = 'k' .. i} n = n + t.x end "
                                 "total = n"))
            << lua.GetLastError();
        EXPECT_EQ(lua.GetGlobalTable().GetVariable("total").GetInt(), 12502500);
        const size_t counted = static_cast<size_t>(lua_gc(L, LUA_GCCOUNT, 0)) * 1024 +
                               static_cast<size_t>(lua_gc(L, LUA_GCCOUNTB, 0));
        EXPECT_EQ(info->m_Used, counted) << dataOnly;
        EXPECT_GT(info->m_Blocks.CachedBytes(), 0u) << dataOnly;

        Orn::cFastAllocManagerAllign* manager = Orn::cFastAllocManagerAllign::InstancePtr();
        const int32_t freeBefore = manager->m_FreeCount;
        lua.TermState();
        EXPECT_GT(manager->m_FreeCount, freeBefore) << "closing hands the state's blocks back";
    }
}

TEST_F(LuaStateTest, TermStateClosesOwnedAndUnbindsWrapped)
{
    cLua owner;
    ASSERT_TRUE(owner.InitState(cLua::LUALIB_BASE));
    {
        cLua bound;
        bound.InitState(owner.GetState());
        EXPECT_FALSE(bound.IsOwner());
        bound.TermState();
        EXPECT_EQ(bound.GetState(), nullptr);
    }
    EXPECT_TRUE(owner.DoString("still = true"));
    cLua::cVariable g = owner.GetGlobalTable();
    owner.TermState();
    EXPECT_EQ(owner.GetState(), nullptr);
    // Variables outliving the state read as empty.
    EXPECT_FALSE(g.Valid());
    EXPECT_EQ(g.GetType(), -1);
    EXPECT_FALSE(owner.DoString("x = 1"));
}

}  // namespace
