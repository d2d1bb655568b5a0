// The built game on the staged battle data, headless, as scripts/run starts it: the battle
// scene loads with its units, its stage script sets the objectives and the orders, a run cut
// short by its bound ends "unfinished", the convoy unopposed wins, and destroyers at gun range
// sink the transport and win.
#include "GameRun.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// The pinned end ticks of the fixed-step runs. Each run's cap lies a little beyond its pin, so
// that a battle which misses its end fails within seconds of simulated time, not at the
// scripts' 30-minute cap.
constexpr int kWonPin = 2041;
constexpr int kClosePin = 961;
constexpr int kLosePin = 4095;
constexpr int kPinMargin = 600;

int RunBattle(const std::string& args)
{
    std::remove((std::string(std::getenv("XDG_STATE_HOME")) + "/sundera/sundera log.txt").c_str());
    return GameRun::Run(std::string(TestPaths::BinaryDir()) + "/data", args);
}

} // namespace

TEST(RunBattle, TheBattleLoadsSetsItsObjectivesAndACutRunEndsUnfinished)
{
    struct Case { const char* scene; const char* title; };
    const Case kCases[] = {{"battle01.scn", "Battle 01"}, {"SubScene:lose battle01.scn", "Battle 01 (convoy unopposed)"}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.scene);
        ASSERT_EQ(RunBattle(std::string("--ticks 200 -- fixfps auto test LoadWaitQuit:training,1 ") + c.scene), 0);
        const std::string log = GameRun::ReadLog();
        GameRun::ExpectInOrder(log, {"scene loaded: universe/scenes/battle01.scn (" + std::string(c.title) + ")",
                                     "battle started", "run bound reached: 200 ticks", "shutdown complete"});
        // Both objectives are still open when the bound cuts the battle short.
        const size_t result =
            log.find("\nresult: battle01 unfinished, objectives 0 completed 0 failed 2 open, tick 200, ");
        EXPECT_NE(result, std::string::npos) << log;
        EXPECT_EQ(log.find("\nresult: "), log.rfind("\nresult: "));
        // Every entity of the scene is made and the stage script runs without an error.
        EXPECT_EQ(log.find("scene generator \""), std::string::npos) << log;
        EXPECT_EQ(log.find("stage script failed"), std::string::npos) << log;
        EXPECT_EQ(log.find(" failed:"), std::string::npos) << log;
        EXPECT_EQ(log.find("cannot be read"), std::string::npos) << log;
    }
}

TEST(RunBattle, UnopposedTheConvoyMakesItsHarbourAndTheBattleIsLostAtItsPinnedTick)
{
    std::remove((std::string(std::getenv("XDG_STATE_HOME")) + "/sundera/sundera log.txt").c_str());
    // The sub-scene's convoy starts on the last leg of its route; the cap stops a run that
    // misses its end soon after the pinned tick.
    const pid_t run = GameRun::Start(std::string(TestPaths::BinaryDir()) + "/data",
                                     "--ticks " + std::to_string(kLosePin + kPinMargin) +
                                         " -- fixfps auto test LoadWaitQuit:training,1 SubScene:lose battle01.scn");
    ASSERT_EQ(GameRun::Finish(run, std::chrono::seconds(600)), 0);
    const std::string log = GameRun::ReadLog();
    // Pinned: the transport enters the harbour's circle on this tick of the fixed-step run.
    EXPECT_NE(log.find("\nresult: battle01 failed, objectives 0 completed 2 failed 0 open, tick " +
                       std::to_string(kLosePin) + ", "),
              std::string::npos)
        << log;
    GameRun::ExpectInOrder(log, {"scene ended: quit", "shutdown complete"});
    EXPECT_EQ(log.find("run bound reached"), std::string::npos) << log;
    EXPECT_EQ(log.find(" failed:"), std::string::npos) << log;
}

namespace {

// A won battle ends by itself: the stage script sees the transport sunk, completes both
// objectives and ends the scene; the runner then quits before the bound.
void ExpectWonAt(const std::string& scene, const std::string& title, int tick)
{
    std::remove((std::string(std::getenv("XDG_STATE_HOME")) + "/sundera/sundera log.txt").c_str());
    const pid_t run = GameRun::Start(std::string(TestPaths::BinaryDir()) + "/data",
                                     "--ticks " + std::to_string(tick + kPinMargin) +
                                         " -- fixfps auto test LoadWaitQuit:training,1 " + scene);
    ASSERT_EQ(GameRun::Finish(run, std::chrono::seconds(600)), 0);
    const std::string log = GameRun::ReadLog();
    GameRun::ExpectInOrder(log, {"scene loaded: universe/scenes/battle01.scn (" + title + ")", "battle started"});
    EXPECT_NE(log.find("\nresult: battle01 completed, objectives 2 completed 0 failed 0 open, tick " +
                       std::to_string(tick) + ", "),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("\nresult: "), log.rfind("\nresult: "));
    GameRun::ExpectInOrder(log, {"scene ended: finished", "shutdown complete"});
    EXPECT_EQ(log.find("run bound reached"), std::string::npos) << log;
    EXPECT_EQ(log.find("stage script failed"), std::string::npos) << log;
    EXPECT_EQ(log.find(" failed:"), std::string::npos) << log;
}

} // namespace

TEST(RunBattle, TheDestroyersCloseOnTheTransportAndTheBattleIsWonAtItsPinnedTick)
{
    // Pinned: the destroyers close from about 3.7 km to their guns' range, the dive bombers make
    // their run, and the sunk transport leaves the battle on this tick of the fixed-step run.
    ExpectWonAt("battle01.scn", "Battle 01", kWonPin);
}

TEST(RunBattle, AtGunRangeTheDestroyersAloneSinkTheTransportAndTheBattleIsWonAtItsPinnedTick)
{
    // The destroyers start 1.2 km from the transport, without the bombers, and their guns sink
    // the cargo ship within the first simulated minute.
    ExpectWonAt("SubScene:close battle01.scn", "Battle 01 (destroyers at gun range)", kClosePin);
}

TEST(RunBattle, AStageScriptCallOfWrongKindsIsTrappedAndTheCutRunEndsUnfinished)
{
    namespace fs = std::filesystem;
    const std::string state = std::getenv("XDG_STATE_HOME");
    const fs::path data = fs::path(state) / "battle_bad_data";
    fs::remove_all(data);
    fs::copy(fs::path(TestPaths::BinaryDir()) / "data", data, fs::copy_options::recursive);
    const fs::path mission = data / "Scripts" / "missions" / "battle01.lua";
    std::string text;
    {
        std::ifstream in(mission);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // A path order given a number where the route belongs.
    const std::string anchor = "    local route = FindEntity(\"ConvoyRoute\")\n";
    const size_t at = text.find(anchor);
    ASSERT_NE(at, std::string::npos);
    text.insert(at + anchor.size(), "    NavigatorMoveOnPath(transport, 5)\n");
    std::ofstream(mission, std::ios::trunc) << text;

    std::remove((state + "/sundera/sundera log.txt").c_str());
    const std::string output = state + "/battle_bad_output.txt";
    ASSERT_EQ(GameRun::Finish(GameRun::Start(data.string(),
                                             "--ticks 200 -- fixfps auto test LoadWaitQuit:training,1 battle01.scn",
                                             output)),
              0);
    std::ifstream in(output);
    const std::string printed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(printed.find("battle01: NavigatorMoveOnPath failed: argument 2"), std::string::npos) << printed;
    const std::string log = GameRun::ReadLog();
    EXPECT_NE(log.find("\nresult: battle01 unfinished, objectives 0 completed 0 failed 2 open, tick 200, "),
              std::string::npos)
        << log;
    GameRun::ExpectInOrder(log, {"run bound reached: 200 ticks", "shutdown complete"});
    fs::remove_all(data);
}
