// The game binary answers --version with its name and version and exits 0; anything else it
// does not yet understand is an error, never a silent success.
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

TEST(SunderaBinary, UnknownStartFailsWithMessage)
{
    const RunResult r = RunSundera("");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.out.find("--version"), std::string::npos) << r.out;
}

TEST(TestEnvironment, KeepsTestsHeadlessAndOutOfTheUsersFolders)
{
    const char* data = std::getenv("XDG_DATA_HOME");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(data), std::string(TestPaths::HomeDir()) + "/data");
    ASSERT_NE(std::getenv("SDL_VIDEODRIVER"), nullptr);
    ASSERT_NE(std::getenv("ALSOFT_DRIVERS"), nullptr);
}
