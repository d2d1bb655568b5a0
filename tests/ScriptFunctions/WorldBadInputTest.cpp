// Every world, dialogue, time and camera function given bad input: it answers, logs or raises
// its named failure, and never crashes or hangs.
#include "BattleScriptFixture.h"
#include "FakeWorld.h"
#include "ScriptTestSupport.h"
#include "TestUnits.h"

#include "GGame.h"
#include "LuaTV_Funcs.h"

#include "Input/cInputSystem.h"

#include <string>
#include <vector>

namespace
{

using scripttest::FakeWorld;
using scripttest::OrderedUnit;

class WorldBadInputTest : public scripttest::BattleScriptFixture
{
protected:
    void SetUp() override
    {
        StartBattle();
        unit = MakeUnit(ET_DESTROYER, 0, "Unit");
        other = MakeUnit(ET_DESTROYER, 0, "Other");
        const std::string u = Key(unit);
        // A table whose "Ptr" is another entity's, and one whose entity is gone.
        ASSERT_EQ(Run("unit = " + u + " stale = {ID = " + u + ".ID, Ptr = " + Key(other) + ".Ptr} gone = {ID = " +
                      u + ".ID} plain = {ID = 'x', Ptr = 5}"),
                  "");
    }
    void TearDown() override
    {
        Orn::cInputWrapper::InstancePtr()->SetGroupLevel(GGame::kInputGroupSceneStart, 0);
        BattleScriptFixture::TearDown();
    }
    // Calls every silent entry with the argument lists; the error of each call that raised.
    void Sweep(const std::vector<std::string>& lists)
    {
        // The quiet failures go to the log; counted here rather than printed.
        static int s_Logged = 0;
        s_Logged = 0;
        Orn::cLua::SetLogFunction([](const char*) { ++s_Logged; });
        for (const LuaTV_Func* f = LuaTV_Funcs; f->m_Func != nullptr; ++f)
        {
            if (!f->m_Silent)
                continue;
            ++swept;
            for (const std::string& args : lists)
            {
                const std::string call = std::string(f->m_Name) + "(" + args + ")";
                const std::string error = Run(call);
                if (!error.empty())
                {
                    EXPECT_NE(error.find(std::string(f->m_Name) + " failed: "), std::string::npos)
                        << call << " raised " << error;
                }
                EXPECT_EQ(lua_gettop(host.GetState()), 0) << call;
            }
        }
        Orn::cLua::SetLogFunction(nullptr);
        EXPECT_GT(s_Logged, 0);
    }
    OrderedUnit* unit = nullptr;
    OrderedUnit* other = nullptr;
    int swept = 0;
};

const std::vector<std::string> kValues = {"nil", "5", "'x'", "{}", "stale", "gone", "plain", "unit", "0/0",
                                          "1e30", "-1e30", "true", "function() end"};

std::vector<std::string> ArgumentLists()
{
    std::vector<std::string> lists = {""};
    for (const std::string& v : kValues)
    {
        lists.push_back(v);
        lists.push_back(v + ", " + v + ", " + v);
        lists.push_back("unit, " + v + ", " + v + ", " + v + ", " + v + ", " + v + ", " + v);
        lists.push_back("'x', unit, " + v + ", unit, " + v);
    }
    return lists;
}

TEST_F(WorldBadInputTest, WithoutServicesEveryFunctionAnswersOrFailsByName)
{
    Sweep(ArgumentLists());
    // The world functions (118 names) and the silent scoring, objective, input, scene end, trigger,
    // message, presentation, background actor, debugging, device, cheat, music, localisation, unit
    // type, pak, safe-zone, objectives panel, rain, cloud and class enumeration functions beside them.
    EXPECT_EQ(swept, 237) << "every silent name is swept";
}

TEST_F(WorldBadInputTest, WithServicesEveryFunctionAnswersOrFailsByName)
{
    FakeWorld world;
    world.pathEntity = unit;
    world.pathPoints = 3;
    Sweep(ArgumentLists());
}

} // namespace
