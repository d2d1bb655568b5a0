// The built game on the staged sample data, headless, as scripts/run starts it: the scene is
// loaded, the automatic runner starts the battle, the battle runs its bound of fixed ticks and
// the game exits 0, each stage logged.
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

int RunGame(const std::string& args)
{
    const std::string cmd = std::string(TestPaths::BinaryDir()) + "/bin/sundera --data '" +
                            TestPaths::BinaryDir() + "/data' --headless " + args + " >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadLog()
{
    std::ifstream in(std::string(std::getenv("XDG_STATE_HOME")) + "/sundera/sundera log.txt");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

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
        // Exactly the bound: one fixed tick a frame under "fixfps".
        EXPECT_EQ(log.find("ticks run: " + ticks + "\n"), log.rfind("ticks run: "));
        EXPECT_EQ(log.find("stage script failed"), std::string::npos) << log;
    }
}
