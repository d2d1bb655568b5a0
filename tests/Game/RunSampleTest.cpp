// The built game on the staged sample data, headless, as scripts/run starts it: the scene is
// loaded, the automatic runner starts the battle, the battle runs its bound of fixed ticks and
// the game exits 0, each stage logged.
#include "GameRun.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int RunGame(const std::string& args)
{
    return GameRun::Run(std::string(TestPaths::BinaryDir()) + "/data", args);
}

using GameRun::ExpectInOrder;
using GameRun::ReadLog;

} // namespace

TEST(RunSample, LoadsTheSceneRunsItsTicksAndExitsZero)
{
    struct Case { const char* bound; int ticks; };
    const Case kCases[] = {{"--ticks 100", 100}, {"--seconds 2", 40}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.bound);
        std::remove((std::string(std::getenv("XDG_STATE_HOME")) + "/sundera/sundera log.txt").c_str());
        ASSERT_EQ(RunGame(std::string(c.bound) + " -- fixfps auto test LoadWaitQuit:training,1 sample01.scn"), 0);
        const std::string ticks = std::to_string(c.ticks);
        const std::string log = ReadLog();
        ExpectInOrder(log, {"script host up", "start-up complete", "main loop",
                            "scene loaded: universe/scenes/sample01.scn (Sample 01)", "battle started",
                            "run bound reached: " + ticks + " ticks", "main loop ended", "ticks run: " + ticks,
                            "shutdown complete"});
        // The battle was still running at the quit: its result line comes between the bound and
        // the loop's end.
        char seconds[16];
        std::snprintf(seconds, sizeof(seconds), "%d.%02d", c.ticks / 20, c.ticks % 20 * 5);
        const size_t result = log.find("\nresult: sample01 unfinished, objectives 0 completed 0 failed 0 open, tick " +
                                       ticks + ", " + seconds + " s simulated, ");
        ASSERT_NE(result, std::string::npos) << log;
        EXPECT_LT(log.find("run bound reached"), result);
        EXPECT_LT(result, log.find("main loop ended"));
        EXPECT_EQ(log.find("\nresult: "), log.rfind("\nresult: "));
        // Exactly the bound: one fixed tick a frame under "fixfps".
        EXPECT_EQ(log.find("ticks run: " + ticks + "\n"), log.rfind("ticks run: "));
        EXPECT_EQ(log.find("stage script failed"), std::string::npos) << log;
        // Every entity of the sample scene has its unit kind or object class.
        EXPECT_EQ(log.find("scene generator \""), std::string::npos) << log;
    }
}
