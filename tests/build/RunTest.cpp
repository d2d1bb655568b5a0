// The built game started headless: one frame through the shell chain, the entry point, the
// application's start-up, the loop and shutdown, logged stage by stage; and a second start
// refused while the first holds the instance lock.
#include "GameRun.h"
#include "TestPaths.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

int RunGame(const std::string& args)
{
    return GameRun::Run(std::string(TestPaths::SourceDir()) + "/data", args);
}

using GameRun::ExpectInOrder;
using GameRun::ReadLog;

} // namespace

TEST(SunderaRun, OneFrameHeadlessRunsEveryStageAndExitsZero)
{
    ASSERT_EQ(RunGame("-- fixfps 1frame"), 0);
    ExpectInOrder(ReadLog(), {
        "window system: null",
        "start-up chain",
        "game command line: cachedload fixfps 1frame",
        "data folder: " + std::string(TestPaths::SourceDir()) + "/data/",
        "mount: persistent_data priority 99 " + std::string(TestPaths::SourceDir()) + "/data/",
        "mount: . priority 0 " + std::string(TestPaths::SourceDir()) + "/data/",
        "start-up complete",
        "main loop",
        "first frame",
        "main loop ended",
        // Ticks are counted in battle only; one frame never reaches one.
        "ticks run: 0",
        "services released",
        "shutdown complete",
    });
}

TEST(SunderaRun, TickBoundEndsTheRun)
{
    struct Case { const char* args; const char* gameWords; const char* ticks; };
    const Case kCases[] = {
        // A described test starts the runner and its watchdog, which starts the battle; the
        // run ends at its bound of battle ticks.
        {"--ticks 25 -- fixfps auto test LoadWaitQuit:training,1 sample01.scn",
         "cachedload fixfps auto test LoadWaitQuit:training,1 sample01.scn", "ticks run: 25"},
        {"--seconds 1 -- fixfps auto test LoadWaitQuit:training,1 sample01.scn",
         "cachedload fixfps auto test LoadWaitQuit:training,1 sample01.scn", "ticks run: 20"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.args);
        ASSERT_EQ(RunGame(c.args), 0);
        ExpectInOrder(ReadLog(), {std::string("game command line: ") + c.gameWords, "main loop", c.ticks,
                                  "shutdown complete"});
    }
}

TEST(SunderaRun, SecondStartIsRefusedWhileTheLockIsHeld)
{
    const std::string folder = std::string(std::getenv("XDG_DATA_HOME")) + "/sundera";
    mkdir(folder.c_str(), 0700);
    const int fd = open((folder + "/sundera.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(RunGame("-- 1frame"), 0);
    const std::string log = ReadLog();
    EXPECT_NE(log.find("already running: refused\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("main loop"), std::string::npos) << log;
    EXPECT_NE(log.find("shutdown complete\n"), std::string::npos) << log;
    close(fd);
}

TEST(SunderaRun, TerminationSignalQuitsCleanly)
{
    // Unbounded run: it ends only at the signal.
    const pid_t child = GameRun::Start(std::string(TestPaths::SourceDir()) + "/data", "");
    ASSERT_GE(child, 0);
    const bool looping = GameRun::WaitForLogLine("main loop");
    kill(child, SIGTERM);
    const int code = GameRun::Finish(child);
    ASSERT_TRUE(looping) << "the main loop did not start\n" << ReadLog();
    EXPECT_EQ(code, 0);
    ExpectInOrder(ReadLog(), {"main loop", "main loop ended", "services released", "shutdown complete"});
}

TEST(SunderaRun, RunPastItsBoundIsKilledAndFailsTheTest)
{
    const pid_t child = GameRun::Start(std::string(TestPaths::SourceDir()) + "/data", "");
    ASSERT_GE(child, 0);
    int code = 0;
    EXPECT_NONFATAL_FAILURE(code = GameRun::Finish(child, std::chrono::seconds(1)), "was killed");
    EXPECT_EQ(code, -1);
    EXPECT_EQ(kill(child, 0), -1) << "the game is gone and reaped";
}
