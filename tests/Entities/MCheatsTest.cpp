// Cheats reach the mission script as one table message to the entity "Mission" names.
#include "MCheats.h"

#include "LuaTV_Funcs.h"
#include "SGameEntity.h"
#include "SScene.h"
#include "cTvLua.h"

#include "LuaAPI/cLua.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

namespace
{

const LuaTV_Func kCheatNoFunctions[] = {{"", nullptr}};

class CheatsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SGameEntity::mEntIdCont.Reset();
        SGameEntity::mLocalIdCont.Reset();
        SGameEntity::ResetThinking();
        Orn::cLua::SetFundamentals("", 0);
        ASSERT_TRUE(host.Init(kCheatNoFunctions));
        SGameEntity::ScriptHost = &host;
        Exec("heard = '' "
             "function Hear(t, m) "
             "  if m.Message ~= 4 then return end "
             "  heard = heard .. t.ID .. ':' .. m.F .. ',' .. m.Message .. ',' .. m.Shift .. ',' .. m.Ctrl .. ',' "
             "    .. m.Alt .. ',' .. type(m.Shift) .. ' ' "
             "end");
    }
    void TearDown() override
    {
        SGameEntity::ScriptHost = nullptr;
        SGameEntity::ResetThinking();
        SEntity::mCreatedEntityPtrList.clear();
        Orn::cLua::SetFundamentals(nullptr, 0);
    }
    void Exec(const char* text)
    {
        lua_State* L = host.GetState();
        ASSERT_EQ(luaL_dostring(L, text), 0) << lua_tostring(L, -1);
    }
    std::string Heard()
    {
        lua_State* L = host.GetState();
        lua_getglobal(L, "heard");
        std::string out = lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        return out;
    }
    SGameEntity* MakeMission(uint16_t id)
    {
        auto* e = new SGameEntity(true, id);
        e->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
        SEntity::InitAll(false);
        e->SetThinkFunction("Hear");
        return e;
    }
    cTvLua host;
    SScene scene;
    MCheats cheats;
};

TEST_F(CheatsTest, PhaseCheatReachesTheMissionEntityAsIntegers)
{
    MakeMission(30);
    Exec("Mission = thisTable['30']");
    cheats.ScriptCheat(1, true, false, false);
    cheats.ScriptCheat(7, false, true, true);
    EXPECT_EQ(Heard(), "30:1,4,1,0,0,number 30:7,4,0,1,1,number ");
}

TEST_F(CheatsTest, NoMissionOrAForgedOneHearsNothing)
{
    SGameEntity* a = MakeMission(31);
    MakeMission(32);
    cheats.ScriptCheat(1, true, false, false);  // no "Mission"
    struct Case { const char* mission; };
    const Case kCases[] = {
        {"Mission = 5"},
        {"Mission = { ID = '31', Ptr = thisTable['32'].Ptr }"},  // another entity's pointer
        {"Mission = { ID = '99', Ptr = thisTable['31'].Ptr }"},
        {"Mission = {}"},
    };
    for (const Case& c : kCases)
    {
        Exec(c.mission);
        cheats.ScriptCheat(1, true, false, false);
    }
    EXPECT_EQ(Heard(), "");
    // A killed mission entity is no longer reached through its old table.
    Exec("Mission = thisTable['31']");
    a->SetKill(SEntity::KR_HARM);
    SEntity::GarbageCollection();
    Exec("heard = ''");
    cheats.ScriptCheat(1, true, false, false);
    EXPECT_EQ(Heard().find("31:1"), std::string::npos);
}

} // namespace
