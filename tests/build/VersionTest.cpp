// The game binary answers --version with its name and version and exits 0; an option it does
// not understand, or a bad value, ends it with a message and status 2 before anything starts.
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace {

struct RunResult { int status; std::string out; };

RunResult RunSundera(const std::string& args)
{
    const std::string cmd = std::string(TestPaths::BinaryDir()) + "/bin/sundera " + args + " 2>&1";
    RunResult r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return r;
    char buf[256];
    while (fgets(buf, sizeof buf, p))
        r.out += buf;
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

} // namespace

TEST(SunderaBinary, VersionPrintsNameAndExitsZero)
{
    const RunResult r = RunSundera("--version");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("sundera ", 0), 0u) << r.out;
}

TEST(SunderaBinary, BadOptionsFailWithMessage)
{
    struct Case { const char* args; const char* message; };
    const Case kCases[] = {
        {"--bogus", "unknown option --bogus"},
        {"--ticks", "--ticks needs"},
        {"--ticks 0", "--ticks needs"},
        {"--ticks 12x", "--ticks needs"},
        {"--ticks 99999999999", "--ticks needs"},
        {"--seconds -1", "--seconds needs"},
        {"--seconds nan", "--seconds needs"},
        {"--data", "--data needs"},
        {"--ticks 5 --seconds 2", "not both"},
    };
    for (const Case& c : kCases)
    {
        const RunResult r = RunSundera(c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << ": " << r.out;
        EXPECT_NE(r.out.find("usage: sundera"), std::string::npos) << c.args;
    }
}

TEST(TestEnvironment, KeepsTestsHeadlessAndOutOfTheUsersFolders)
{
    const char* data = std::getenv("XDG_DATA_HOME");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(data), std::string(TestPaths::HomeDir()) + "/data");
    ASSERT_NE(std::getenv("SDL_VIDEODRIVER"), nullptr);
    ASSERT_NE(std::getenv("ALSOFT_DRIVERS"), nullptr);
}
