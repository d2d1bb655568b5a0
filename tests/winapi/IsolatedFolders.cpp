// Points the user's folders of the whole test program at a temporary folder, so that the
// registry file and special folders never touch the real home folder.

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

struct IsolatedFolders {
    std::string root;
    IsolatedFolders() {
        char pattern[] = "/tmp/wk-winapi-home-XXXXXX";
        if (!mkdtemp(pattern))
            return;
        root = pattern;
        for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
            setenv(variable, (root + "/" + variable).c_str(), 1);
    }
    // Runs after the registry object wrote its last changes at exit.
    ~IsolatedFolders() {
        if (!root.empty()) {
            const std::string command = "rm -rf '" + root + "'";
            (void)std::system(command.c_str());
        }
    }
};

IsolatedFolders s_isolated;

} // namespace
