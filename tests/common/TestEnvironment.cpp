// Linked into every test program: before any test runs, video and sound go headless (SDL's
// offscreen driver, OpenAL's null device) unless the caller chose otherwise, and the XDG
// folders point into a fresh folder of this process under the build tree, so that no test
// reads or writes the user's own preferences, saves or registry file, and tests running in
// parallel never see each other's files. A datagram to an address outside loopback fails the
// test that sent it.
#include "TestPaths.h"

#include "LoopbackGuard.h"
#include "TestConfig.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void MakeFolders(const std::string& path)
{
    for (size_t i = 1; i <= path.size(); ++i)
        if (i == path.size() || path[i] == '/')
            mkdir(path.substr(0, i).c_str(), 0700);
}

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    remove(path);
    return 0;
}

void FailRunningTest(const char* what)
{
    ADD_FAILURE() << what;
}

struct TestEnvironment
{
    std::string home;
    pid_t owner = getpid();

    TestEnvironment()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        LoopbackGuard::SetReporter(FailRunningTest);
        const std::string parent = std::string(SUNDERA_TEST_BINARY_DIR) + "/test-home";
        MakeFolders(parent);
        std::string pattern = parent + "/run-XXXXXX";
        if (!mkdtemp(pattern.data()))
        {
            perror("test environment: mkdtemp");
            std::abort();
        }
        home = pattern;
        const char* const kFolders[][2] = {
            {"XDG_DATA_HOME", "/data"}, {"XDG_CONFIG_HOME", "/config"},
            {"XDG_STATE_HOME", "/state"}, {"XDG_CACHE_HOME", "/cache"},
        };
        for (const auto& f : kFolders)
        {
            const std::string path = home + f[1];
            MakeFolders(path);
            setenv(f[0], path.c_str(), 1);
        }
    }

    ~TestEnvironment()
    {
        // A forked child leaving through exit() must not remove its parent's folders.
        if (getpid() == owner && !std::getenv("SUNDERA_TEST_KEEP_HOME"))
            nftw(home.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    }
};

const TestEnvironment s_environment;

} // namespace

namespace TestPaths {

const char* SourceDir() { return SUNDERA_TEST_SOURCE_DIR; }
const char* BinaryDir() { return SUNDERA_TEST_BINARY_DIR; }
const char* HomeDir() { return s_environment.home.c_str(); }

} // namespace TestPaths
