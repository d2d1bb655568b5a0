// The game's words of the command line: what each does to the game object, and the command
// line mission that puts a scene in the list and queues its load.
#include "GameTestSupport.h"

#include "cOptions.h"

#include "winapi/Files/FileAPI.h"

#include <string>
#include <vector>

using GameTest::GameFixture;

namespace {

std::vector<std::string> Commands(const GGame& game)
{
    return std::vector<std::string>(game.m_SceneCommands.begin(), game.m_SceneCommands.end());
}

std::vector<int> Queue(const GGame& game)
{
    return std::vector<int>(game.GetStateQueue().begin(), game.GetStateQueue().end());
}

std::string CurrentFolder()
{
    char folder[256] = {};
    GetCurrentDirectoryA(255, folder);
    return folder;
}

} // namespace

TEST_F(GameFixture, WordsQueueSceneCommandsAndSetSwitches)
{
    struct Case { std::string line; std::vector<std::string> commands; int multiState; bool forced; };
    const Case kCases[] = {
        {"", {}, 4, false},
        {"auto test LoadWaitQuit:training,1 frames 10", {"frames", "10"}, 4, false},
        {"frames", {"frames"}, 4, false},
        {"term pause quit freecamera", {"term", "pause", "quit", "freecamera"}, 4, false},
        {"*term nolog fixfps ip:1.2.3.4 content:x skipLogos Term", {}, 4, false},
        {"siege", {}, 6, true},
        {"duel", {}, 4, true},
        {"CL_duel", {}, 4, true},
        {"competitive", {}, 7, true},
        {"escort", {}, 5, true},
        {"ic3", {}, 2, true},
        {"ic1 ic4", {}, 3, true},
    };
    for (const Case& c : kCases)
    {
        GGame game(c.line.c_str());
        game.ProcCmdLine();
        EXPECT_EQ(Commands(game), c.commands) << c.line;
        EXPECT_EQ(game.m_MultiState, c.multiState) << c.line;
        EXPECT_EQ(game.m_MultiStateForced, c.forced) << c.line;
        EXPECT_TRUE(game.m_CommandLine.empty()) << c.line;
        EXPECT_EQ(game.GetSceneCount(), 0) << c.line;
    }
    m_Game = std::make_unique<GGame>("cachedload");
}

TEST_F(GameFixture, DifficultySimulationAndHintWords)
{
    struct Case { const char* line; int difficulty; bool multiThread; bool flak; bool vehicleLog; int hints; };
    const int hints = Options.hints;
    const Case kCases[] = {
        {"diff:GLOBALS.DIFF_VETERAN", 2, true, false, true, hints},
        {"diff:globals.diff_rookie", 0, true, false, true, hints},
        {"diff:nothing", 0, true, false, true, hints},
        {"singlethread flaktest novehiclelog", 1, false, true, false, hints},
        {"nohints", 1, true, false, true, 0},
    };
    for (const Case& c : kCases)
    {
        Options.hints = hints;
        GGame game(c.line);
        game.ProcCmdLine();
        EXPECT_EQ(game.m_Difficulty, c.difficulty) << c.line;
        EXPECT_EQ(game.m_SimulationMultiThread, c.multiThread) << c.line;
        EXPECT_EQ(game.m_FlakBlastDebug, c.flak) << c.line;
        EXPECT_EQ(game.m_VehicleClassLog, c.vehicleLog) << c.line;
        EXPECT_EQ(Options.hints, c.hints) << c.line;
    }
    Options.hints = hints;
    m_Game = std::make_unique<GGame>("cachedload");
}

TEST_F(GameFixture, ReplaceTakesTwoIdsInsideTheTable)
{
    struct Case { const char* line; int from; int to; bool replaced; };
    const Case kCases[] = {
        {"replace 5 9", 5, 9, true},
        {"replace 0 2047", 0, 2047, true},
        {"replace 5 2048", 5, 2048, false},
        {"replace -1 3", -1, 3, false},
        {"replace 5", 5, 5, false},
        {"replace", 0, 0, false},
    };
    for (const Case& c : kCases)
    {
        GGame game(c.line);
        game.ProcCmdLine();
        for (int id = 0; id < GGame::kVehicleClassIds; ++id)
        {
            const bool forward = c.replaced && id == c.from;
            const bool backward = c.replaced && id == c.to;
            ASSERT_EQ(game.m_ClassReplace[id], forward ? c.to : id) << c.line << " forward " << id;
            ASSERT_EQ(game.m_ClassReplaceBack[id], backward ? c.from : id) << c.line << " backward " << id;
        }
    }
    m_Game = std::make_unique<GGame>("cachedload");
}

TEST_F(GameFixture, SceneWordStartsTheCommandLineMission)
{
    const std::string here = CurrentFolder();
    std::string backslashed = here;
    for (char& ch : backslashed)
        if (ch == '/')
            ch = '\\';
    std::string upper = here;
    for (char& ch : upper)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    struct Case { std::string line; std::string path; std::string subScene; };
    const Case kCases[] = {
        {"sample01.scn", "universe/scenes/sample01.scn", ""},
        {"maps/Scenes/x.scn", "maps/Scenes/x.scn", ""},
        {"\"my scenes/a b.scn\"", "my scenes/a b.scn", ""},
        {"SubScene:night sample01.scn", "universe/scenes/sample01.scn", "night"},
        {here + "/universe/scenes/a.scn", "universe/scenes/a.scn", ""},
        {backslashed + "\\universe\\scenes\\a.scn", "universe\\scenes\\a.scn", ""},
        {upper + "/universe/scenes/a.scn", "universe/scenes/a.scn", ""},
    };
    for (const Case& c : kCases)
    {
        GGame game(c.line.c_str());
        game.ProcCmdLine();
        ASSERT_EQ(game.GetSceneCount(), 2) << c.line;
        EXPECT_STREQ(game.GetSceneDef(0)->mPath.GetText(), c.path.c_str()) << c.line;
        EXPECT_STREQ(game.GetSceneDef(1)->mPath.GetText(), c.path.c_str()) << c.line;
        EXPECT_EQ(game.GetCurrentSceneDef(), game.GetSceneDef(0)) << c.line;
        EXPECT_EQ(game.m_SubSceneName, c.subScene) << c.line;
        EXPECT_EQ(game.m_MissionName, "command_line_mission") << c.line;
        EXPECT_EQ(Queue(game), (std::vector<int>{14, 10})) << c.line;
        // The queued next-scene step selects the second copy.
        game.HandleGameSatateChanges();
        EXPECT_EQ(game.m_CurrentScene, 1) << c.line;
    }
    m_Game = std::make_unique<GGame>("cachedload");
}

TEST_F(GameFixture, WordsThatOnlyLookLikeScenesAreIgnored)
{
    for (const char* line : {".scn", "A.SCN", "\"\"", "x.scnx"})
    {
        GGame game(line);
        game.ProcCmdLine();
        EXPECT_EQ(game.GetSceneCount(), 0) << line;
        EXPECT_TRUE(game.GetStateQueue().empty()) << line;
    }
    m_Game = std::make_unique<GGame>("cachedload");
}
