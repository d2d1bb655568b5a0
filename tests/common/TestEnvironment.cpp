// Linked into every test program: before any test runs, video and sound go headless (SDL's
// offscreen driver, OpenAL's null device) unless the caller chose otherwise, and the XDG
// folders point into the build tree, so that no test reads or writes the user's own
// preferences, saves or registry file.
#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace {

void MakeFolders(const std::string& path)
{
    for (size_t i = 1; i <= path.size(); ++i)
        if (i == path.size() || path[i] == '/')
            mkdir(path.substr(0, i).c_str(), 0700);
}

struct TestEnvironment
{
    TestEnvironment()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        const std::string home = std::string(SUNDERA_BINARY_DIR) + "/test-home";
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
};

const TestEnvironment s_environment;

} // namespace
