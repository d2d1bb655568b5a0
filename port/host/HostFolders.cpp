#include "host/HostFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <fstream>

namespace {

// An XDG variable counts only when set to an absolute path.
std::string AbsoluteEnv(const char* name) {
  const char* v = std::getenv(name);
  if (!v || v[0] != '/')
    return std::string();
  std::string s(v);
  while (s.size() > 1 && s.back() == '/')
    s.pop_back();
  return s;
}

std::string Base(const char* variable, const char* fallback) {
  std::string base = AbsoluteEnv(variable);
  if (base.empty())
    base = HostFolders::Home() + fallback;
  return base;
}

}  // namespace

namespace HostFolders {

std::string Home() {
  std::string home = AbsoluteEnv("HOME");
  if (!home.empty())
    return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
    return pw->pw_dir;
  return "/";
}

std::string DataHome() { return Base("XDG_DATA_HOME", "/.local/share") + "/" + kAppFolderName; }
std::string ConfigHome() { return Base("XDG_CONFIG_HOME", "/.config") + "/" + kAppFolderName; }
std::string CacheHome() { return Base("XDG_CACHE_HOME", "/.cache") + "/" + kAppFolderName; }
std::string StateHome() { return Base("XDG_STATE_HOME", "/.local/state") + "/" + kAppFolderName; }
std::string Trash() { return Base("XDG_DATA_HOME", "/.local/share") + "/Trash"; }

std::string Temporary() {
  const std::string t = AbsoluteEnv("TMPDIR");
  return t.empty() ? "/tmp" : t;
}

// user-dirs.dirs lines look like XDG_DESKTOP_DIR="$HOME/Desktop".
std::string Desktop() {
  const std::string home = Home();
  std::ifstream in(Base("XDG_CONFIG_HOME", "/.config") + "/user-dirs.dirs");
  std::string line;
  while (std::getline(in, line)) {
    const std::string key = "XDG_DESKTOP_DIR=\"";
    if (line.rfind(key, 0) != 0)
      continue;
    std::string value = line.substr(key.size());
    const size_t quote = value.find('"');
    if (quote == std::string::npos)
      break;
    value.resize(quote);
    if (value.rfind("$HOME", 0) == 0)
      value = home + value.substr(5);
    if (!value.empty() && value[0] == '/')
      return value;
    break;
  }
  return home + "/Desktop";
}

std::string DataFolder(const std::string& fromCommandLine, const std::string& bundled) {
  std::string chosen = bundled;
  const char* env = std::getenv("SUNDERA_DATA");
  if (!fromCommandLine.empty())
    chosen = fromCommandLine;
  else if (env && *env)
    chosen = env;
  // The mounts resolve their folders on their own: a folder relative to the start-up
  // directory becomes absolute here, once.
  std::error_code error;
  if (!chosen.empty() && chosen[0] != '/') {
    const std::filesystem::path absolute = std::filesystem::absolute(chosen, error);
    if (!error)
      chosen = absolute.lexically_normal().string();
  }
  return chosen;
}

}  // namespace HostFolders
