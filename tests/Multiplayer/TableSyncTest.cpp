#include "MNetTableSyncEntity.h"

#include "NetTestSupport.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <gtest/gtest.h>

#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using Map = MNetTableSyncEntity::Map;
using Value = MNetTableSyncEntity::Value;

// The map as text, in its order: "i:-1=n12" or "s:name=s:text".
std::string Describe(const Map& map)
{
    std::string out;
    for (const auto& [key, value] : map)
    {
        out += key.GetKind() == 1 ? "s:" + key.GetName() : "i:" + std::to_string(key.GetIndex());
        out += value.mIsString ? "=s:" + value.mText : "=n" + std::to_string(value.mNumber);
        out += ";";
    }
    return out;
}

class TableSyncTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        L = luaL_newstate();
        luaL_openlibs(L);
        MNetTableSyncEntity::ResetTables(L);
        // The scripts' shallow copy.
        ASSERT_EQ(luaL_dostring(L, "function copy_table(t) local c = {} for k, v in pairs(t) do c[k] = v end return c end"), 0);
    }
    void TearDown() override { lua_close(L); }
    void Run(const char* text) { ASSERT_EQ(luaL_dostring(L, text), 0) << lua_tostring(L, -1); }
    std::string Eval(const char* expression)
    {
        const std::string chunk = std::string("return ") + expression;
        if (luaL_dostring(L, chunk.c_str()) != 0)
            return "error";
        size_t length = 0;
        const char* text = lua_tolstring(L, -1, &length);
        std::string out = text != nullptr ? std::string(text, length) : "nil";
        lua_pop(L, 1);
        return out;
    }
    static Value Num(float n)
    {
        Value v;
        v.mNumber = n;
        return v;
    }
    static Value Str(const std::string& s)
    {
        Value v;
        v.mIsString = true;
        v.mText = s;
        return v;
    }
    lua_State* L = nullptr;
};

TEST_F(TableSyncTest, OnlyChangedIntegerNumbersAndStringsTravel)
{
    struct Step { const char* script; Map expected; };
    const Step kSteps[] = {
        {"MultiScore[2].kills = 12", {{cScriptParamMapKey("kills"), Num(12.0f)}}},
        {"MultiScore[2].kills = 12", {}},                          // written again: nothing
        {"MultiScore[2].kills = 3.5", {}},                         // not an integer: saved, not sent
        {"MultiScore[2].kills = 12", {{cScriptParamMapKey("kills"), Num(12.0f)}}},
        {"MultiScore[2][5] = 'a' MultiScore[2][-1] = 7 MultiScore[2].zeta = 1 MultiScore[2].alpha = 'x'",
         {{cScriptParamMapKey(-1), Num(7.0f)},
          {cScriptParamMapKey(5), Str("a")},
          {cScriptParamMapKey("alpha"), Str("x")},
          {cScriptParamMapKey("zeta"), Num(1.0f)}}},
        {"MultiScore[2].flag = true MultiScore[2].sub = {}", {}},  // never sent
    };
    for (const Step& s : kSteps)
    {
        Run(s.script);
        Map changes;
        ASSERT_TRUE(MNetTableSyncEntity::CollectChanges(L, 2, changes)) << s.script;
        EXPECT_EQ(Describe(changes), Describe(s.expected)) << s.script;
    }
    Run("MultiScore[4] = nil");
    Map none;
    EXPECT_FALSE(MNetTableSyncEntity::CollectChanges(L, 4, none)) << "a missing sub-table gets nothing";
}

TEST_F(TableSyncTest, HostileStringsStayData)
{
    const std::string kTexts[] = {
        "it's \"quoted\"", "]] os.exit() --[[", "line\nbreak\r\n", "back\\slash", std::string("nul\0byte", 8),
        "end'; MultiScore = nil; --",
    };
    Map entries;
    int index = 0;
    for (const std::string& text : kTexts)
    {
        entries[cScriptParamMapKey(text)] = Str(text);
        entries[cScriptParamMapKey(index++)] = Str(text);
    }
    // Through the wire and into the client's table.
    MNetTableSyncEntity::MSyncMsg msg(entries);
    OutputBuffer out(2048);
    msg.Send(out);
    InputBuffer in(out.GetData(), out.GetBytesUsed());
    MNetTableSyncEntity::MSyncMsg back;
    back.Receive(in);
    ASSERT_FALSE(in.HasError());
    EXPECT_EQ(Describe(back.mEntries), Describe(entries));
    ASSERT_TRUE(MNetTableSyncEntity::Apply(L, 3, back.mEntries));
    EXPECT_EQ(Eval("type(MultiScore)"), "table");
    index = 0;
    for (const std::string& text : kTexts)
    {
        lua_getglobal(L, "MultiScore");
        lua_rawgeti(L, -1, 3);
        lua_pushlstring(L, text.data(), text.size());
        lua_rawget(L, -2);
        size_t length = 0;
        const char* got = lua_tolstring(L, -1, &length);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(std::string(got, length), text);
        lua_rawgeti(L, -2, index++);
        got = lua_tolstring(L, -1, &length);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(std::string(got, length), text);
        lua_settop(L, 0);
    }
}

TEST_F(TableSyncTest, SyncMessageLayoutAndBadCounts)
{
    Map entries{{cScriptParamMapKey(-1), Num(12.0f)}, {cScriptParamMapKey("k"), Str("v")}};
    MNetTableSyncEntity::MSyncMsg msg(entries);
    nettest::BitImage expected;
    expected.Put(224, 8).Put(0, 12).Put(0, 1).Put(2, 5);
    expected.Put(0, 1).Put(0xffffffffu, 32).Put(0, 1).PutFloat(12.0f);
    expected.Put(1, 1).Put(1, 8).Put('k', 8).Put(1, 1).Put(1, 8).Put('v', 8);
    EXPECT_EQ(nettest::BitsOf(msg), expected.Text());
    EXPECT_TRUE(msg.IsA(MMultiMsg::MT_SYNC));
    EXPECT_TRUE(msg.IsA(MMultiMsg::MT_NETENT));
    EXPECT_FALSE(msg.IsA(MMultiMsg::MT_CREATE));

    // A count the packet does not hold: refused.
    OutputBuffer out(64);
    out.WriteUInt(224, 8);
    out.WriteUInt(0, 13);
    out.WriteUInt(31, 5);
    out.WriteBool(true);
    InputBuffer in(out.GetData(), out.GetBytesUsed());
    MNetTableSyncEntity::MSyncMsg back;
    back.Receive(in);
    EXPECT_TRUE(in.HasError());
}

} // namespace
