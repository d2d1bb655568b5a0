// The built game started headless: one frame through the shell chain, the entry point, the
// application's start-up, the loop and shutdown, logged stage by stage; and a second start
// refused while the first holds the instance lock.
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

int RunGame(const std::string& args)
{
    const std::string cmd = std::string(TestPaths::BinaryDir()) + "/bin/sundera --data '" +
                            TestPaths::SourceDir() + "/data' --headless " + args + " >/dev/null 2>&1";
    const int st = std::system(cmd.c_str());
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

std::string ReadLog()
{
    std::ifstream in(std::string(std::getenv("XDG_STATE_HOME")) + "/sundera/sundera log.txt");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each line appears, in this order.
void ExpectInOrder(const std::string& log, const std::vector<std::string>& lines)
{
    size_t at = 0;
    for (const std::string& line : lines)
    {
        const size_t found = log.find(line + "\n", at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << log;
        at = found + line.size();
    }
}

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
        "ticks run: 1",
        "services released",
        "shutdown complete",
    });
}

TEST(SunderaRun, TickBoundEndsTheRun)
{
    ASSERT_EQ(RunGame("--ticks 25 -- fixfps"), 0);
    ExpectInOrder(ReadLog(), {"main loop", "ticks run: 25", "shutdown complete"});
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
