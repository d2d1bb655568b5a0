// Cheats reach the mission script as one table message to the entity "Mission" names.
#include "MCheats.h"

#include "EntityScriptFixture.h"
#include "SGameEntity.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

namespace
{

class CheatsTest : public EntityScriptFixture
{
protected:
    void SetUp() override
    {
        EntityScriptFixture::SetUp();
        if (HasFatalFailure())
            return;
        Run("heard = '' "
            "function Hear(t, m) "
            "  if m.Message ~= 4 then return end "
            "  heard = heard .. t.ID .. ':' .. m.F .. ',' .. m.Message .. ',' .. m.Shift .. ',' .. m.Ctrl .. ',' "
            "    .. m.Alt .. ',' .. type(m.Shift) .. ' ' "
            "end");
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
        SGameEntity* e = Make(id);
        e->SetThinkFunction("Hear");
        return e;
    }
    MCheats cheats;
};

TEST_F(CheatsTest, PhaseCheatReachesTheMissionEntityAsIntegers)
{
    MakeMission(30);
    Run("Mission = thisTable['30']");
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
        Run(c.mission);
        cheats.ScriptCheat(1, true, false, false);
    }
    EXPECT_EQ(Heard(), "");
    // A killed mission entity is no longer reached through its old table.
    Run("Mission = thisTable['31']");
    a->SetKill(SEntity::KR_HARM);
    SEntity::GarbageCollection();
    Run("heard = ''");
    cheats.ScriptCheat(1, true, false, false);
    EXPECT_EQ(Heard().find("31:1"), std::string::npos);
}

} // namespace
