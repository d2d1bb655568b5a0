#include "SGameEntity.h"

#include "EntityScriptFixture.h"
#include "SScene.h"
#include "SScriptEntity.h"
#include "cTvLua.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

namespace
{

class SGameEntityScriptTest : public EntityScriptFixture
{
protected:
    void SetUp() override
    {
        EntityScriptFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Each call of a think function is logged as "<ID>" or "<ID>:<Message>".
        Run("log = '' "
            "function Count(t, m) "
            "  log = log .. t.ID .. (m and (':' .. m.Message .. ':' .. m.ID) or '') .. ' ' "
            "end");
    }
    std::string Text(const char* expression)
    {
        lua_State* L = host.GetState();
        const std::string code = std::string("return tostring(") + expression + ")";
        if (luaL_dostring(L, code.c_str()) != 0)
            return "error";
        std::string out = lua_tostring(L, -1);
        lua_pop(L, 1);
        return out;
    }
    void* Ptr(const std::string& key)
    {
        lua_State* L = host.GetState();
        lua_getglobal(L, "thisTable");
        lua_getfield(L, -1, key.c_str());
        lua_getfield(L, -1, "Ptr");
        void* p = lua_touserdata(L, -1);
        lua_pop(L, 3);
        return p;
    }
};

TEST_F(SGameEntityScriptTest, TablesAreMadeFilledAndMarked)
{
    SGameEntity* e = Make(305, "Hood");
    e->SetPartyRace(SEntity::PARTY_1, 4, {});
    EXPECT_EQ(e->mThisTableKey, Orn::tString<char>("305"));
    struct Case { const char* expression; const char* value; };
    const Case kCases[] = {
        {"thisTable['305'].ID", "305"}, {"thisTable['305'].Dead", "false"}, {"thisTable['305'].Race", "4"},
        {"thisTable['305'].Party", "1"}, {"thisTable['305'].Name", "Hood"}, {"thisTable['305'].Type", "GAMEENTITY"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(Text(c.expression), c.value) << c.expression;
    EXPECT_EQ(Ptr("305"), e);

    // Initialised again (not restoring): a fresh table.
    Run("thisTable['305'].Mine = 1");
    e->InitParentChildren();
    EXPECT_EQ(Text("thisTable['305'].Mine"), "nil");
    // Restoring keeps the saved table and only sets the pointer.
    Run("thisTable['305'].Mine = 2; thisTable['305'].Ptr = nil");
    e->mInitEnv = new InitEnv(1);
    e->InitParentChildren();
    delete e->mInitEnv;
    e->mInitEnv = nullptr;
    EXPECT_EQ(Text("thisTable['305'].Mine"), "2");
    EXPECT_EQ(Ptr("305"), e);

    e->Relocate({10, 20, 30});
    e->mKillReason = SEntity::KR_SELL;
    e->SetKill(SEntity::KR_SELL);
    SEntity::GarbageCollection();
    EXPECT_EQ(Ptr("305"), nullptr);
    EXPECT_EQ(Text("thisTable['305'].LastPosition.y"), "20");
    EXPECT_EQ(Text("thisTable['305'].Dead"), "true");
    EXPECT_EQ(Text("thisTable['305'].KillReason"), "sell");
}

TEST_F(SGameEntityScriptTest, ThinkingEveryThreeSecondsOrAfterAnOwnDelay)
{
    SGameEntity* plain = Make(11);
    SGameEntity* waiting = Make(12);
    plain->SetThinkFunction("Count");
    waiting->SetThinkFunction("Count");
    SGameEntity::DoScript(0.0f);  // both join the thinkers; the clock stays at 0
    waiting->SetWait(0.2f);       // raised to half a second
    EXPECT_EQ(waiting->mTiming, 0.5f);
    std::string passes;
    for (int pass = 1; pass <= 121; ++pass)
    {
        Run("log = ''");
        SGameEntity::DoScript(0.05f);
        const std::string log = Text("log");
        if (!log.empty())
            passes += std::to_string(pass) + ":" + log;
    }
    // The plain one at once and every 60 passes; the waiting one after 10 passes, then with all.
    EXPECT_EQ(passes, "1:11 10:12 61:11 12 121:11 12 ");
}

TEST_F(SGameEntityScriptTest, DroppedThinkersAndTheDeadMeatNotice)
{
    SGameEntity* e = Make(21);
    e->SetThinkFunction("Count");
    SGameEntity::DoScript(0.0f);
    e->mActive = false;
    SGameEntity::DoScript(3.0f);
    e->mActive = true;
    Run("log = ''");
    SGameEntity::DoScript(3.0f);
    EXPECT_EQ(Text("log"), "");  // dropped for good
    e->SetThinkFunction("Count");  // still has one: no comeback
    SGameEntity::DoScript(3.0f);
    SGameEntity::DoScript(3.0f);
    EXPECT_EQ(Text("log"), "");
    e->SetThinkFunction(nullptr);
    e->SetThinkFunction("Count");
    SGameEntity::DoScript(0.0f);
    SGameEntity::DoScript(3.0f);
    EXPECT_EQ(Text("log"), "21 ");

    Run("log = ''");
    e->SetDeadMeat(false);
    SEntity::GarbageCollection();
    EXPECT_EQ(Text("log"), "21:0:21 ");
    EXPECT_EQ(e->mThinkFunction, nullptr);
    EXPECT_EQ(SGameEntity::Scripteds.GetCount(), 0);
    EXPECT_EQ(Text("thisTable['21'].KillReason"), "harm");
}

TEST_F(SGameEntityScriptTest, ScriptTablesNameOnlyLiveEntities)
{
    SGameEntity* a = Make(41);
    SGameEntity* b = Make(42);
    Run("copy = { ID = '41', Ptr = thisTable['42'].Ptr } "
        "bad = { ID = '41x', Ptr = thisTable['41'].Ptr } "
        "noptr = { ID = '41' } "
        "number = { ID = 41, Ptr = thisTable['41'].Ptr }");
    struct Case { const char* global; SGameEntity* found; };
    const Case kCases[] = {
        {"thisTable['41']", a}, {"thisTable['42']", b}, {"copy", nullptr}, {"bad", nullptr},
        {"noptr", nullptr}, {"number", nullptr}, {"thisTable['99']", nullptr}, {"log", nullptr},
    };
    lua_State* L = host.GetState();
    for (const Case& c : kCases)
    {
        const std::string code = std::string("probe = ") + c.global;
        Run(code.c_str());
        lua_getglobal(L, "probe");
        EXPECT_EQ(SGameEntity::FromScriptTable(L, -1), c.found) << c.global;
        lua_pop(L, 1);
    }
    // After the kill the table stays, but names nothing.
    a->SetKill(SEntity::KR_HARM);
    SEntity::GarbageCollection();
    lua_getglobal(L, "thisTable");
    lua_getfield(L, -1, "41");
    EXPECT_EQ(SGameEntity::FromScriptTable(L, -1), nullptr);
    lua_pushlightuserdata(L, a);  // even with its own address put back
    lua_setfield(L, -2, "Ptr");
    EXPECT_EQ(SGameEntity::FromScriptTable(L, -1), nullptr);
    lua_pop(L, 2);
}

TEST_F(SGameEntityScriptTest, NoTableForAnEntityWithoutAnIdAndNoCallsOnAClient)
{
    SGameEntity* e = Make(31);
    e->SetThinkFunction("Count");
    SGameEntity::DoScript(0.0f);
    cTvLua::SetNetworkClientTest([] { return true; });
    SGameEntity::DoScript(3.0f);
    cTvLua::SetNetworkClientTest(nullptr);
    EXPECT_EQ(Text("log"), "");

    SGameEntity::mEntIdCont.Reset();
    for (int i = 1; i < 4096; ++i)
        SGameEntity::mEntIdCont.AllocId(0, e);
    auto* none = new SGameEntity(true, 0);
    ASSERT_EQ(none->mId, 0);
    none->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
    SEntity::InitAll(false);
    EXPECT_TRUE(none->mThisTableKey.IsEmpty());
    EXPECT_EQ(Text("thisTable['0']"), "nil");
    SGameEntity::mEntIdCont.Reset();
}

} // namespace

namespace
{

TEST_F(SGameEntityScriptTest, ScriptEntitiesAreLocalAndTakeTheirTableAlong)
{
    auto* s = new SScriptEntity;
    s->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
    SEntity::InitEntity(s, false);
    EXPECT_GE(s->mId, 4097);
    struct Case { EntityTypes type; bool is; };
    for (const Case& c : {Case{ET_NULL, true}, Case{ET_GAMEENTITY, true}, Case{ET_SCRIPTENTITY, true},
                          Case{ET_NETENTITY, false}, Case{ET_SHIP, false}})
        EXPECT_EQ(s->IsA(c.type), c.is) << c.type;
    const std::string key = s->mThisTableKey.GetText();
    EXPECT_EQ(Text(("thisTable['" + key + "'].Type").c_str()), "SCRIPTENTITY");
    delete s;
    EXPECT_EQ(Text(("thisTable['" + key + "']").c_str()), "nil");
}

} // namespace
