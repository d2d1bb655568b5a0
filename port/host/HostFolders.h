#pragma once
// The user's folders on Linux, after the XDG base-directory conventions (see README.md).
// Each answer is an absolute POSIX path without a trailing slash; nothing is created here.
#include <string>

namespace HostFolders {

// The game's folder name, appended to the data, config, cache and state folders.
inline constexpr const char* kAppFolderName = "sundera";

std::string DataHome();     // $XDG_DATA_HOME or ~/.local/share, plus "sundera"
std::string ConfigHome();   // $XDG_CONFIG_HOME or ~/.config, plus "sundera"
std::string CacheHome();    // $XDG_CACHE_HOME or ~/.cache, plus "sundera"
std::string StateHome();    // $XDG_STATE_HOME or ~/.local/state, plus "sundera"
std::string Temporary();    // $TMPDIR or /tmp
std::string Trash();        // $XDG_DATA_HOME/Trash or ~/.local/share/Trash
std::string Desktop();      // XDG_DESKTOP_DIR of ~/.config/user-dirs.dirs, or ~/Desktop
std::string Home();         // $HOME, else the password database's home folder

// The game's data folder: the command line's "--data DIR" value when given, else
// $SUNDERA_DATA, else the bundled sample data folder the caller names.
std::string DataFolder(const std::string& fromCommandLine, const std::string& bundled);

}  // namespace HostFolders
