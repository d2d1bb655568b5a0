// The sample data's mission table, read by the automatic runner's first main-menu action.
#include "MountedData.h"

#include "cAuto.h"

using namespace SampleData;

namespace {

struct MissionTableGame : cAuto::cGameLink {
    MissionTableGame() { m_Lua.InitState(Orn::cLua::LUALIB_BASE); }
    void SceneInit() override {}
    void ToggleShowPause() override {}
    void DoScript(const char*) override {}
    bool IsEngineMoviePlaying() override { return false; }
    void ForwardEngineMovieToEnd() override {}
    Orn::cLua* GetScriptState() override { return &m_Lua; }
    Orn::cLua m_Lua;
};

class MissionTable : public MountedScriptData {
protected:
    void TearDown() override
    {
        cAuto::ResetInstance();
        MountedScriptData::TearDown();
    }
};

TEST_F(MissionTable, TheWalkStartsAtTheFirstTrainingMission)
{
    MissionTableGame game;
    cAuto& runner = cAuto::Instance();
    runner.SetGameLink(&game);
    runner.InitializeOPakScenes();
    for (int i = 0; i < cAuto::kCountdown; ++i)
        runner.Frame(cAuto::GUISTATE_MAINMENU);
    EXPECT_EQ(runner.m_Campaign, 3);  // "training"
    EXPECT_EQ(runner.m_Mission, 0);
    bool found = false;
    game.m_Lua.GetGlobalTable().GetVariablePath("OPakScenes.Modes.0", found);
    EXPECT_TRUE(found);
    runner.SetGameLink(nullptr);
}

} // namespace
