#include "host/HostFolders.h"

#include "TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Sets environment variables for one test and restores them afterwards.
class Environment {
 public:
  void Set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    mSaved.push_back({name, old ? old : "", old != nullptr});
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~Environment() {
    for (auto it = mSaved.rbegin(); it != mSaved.rend(); ++it) {
      if (it->had)
        ::setenv(it->name.c_str(), it->value.c_str(), 1);
      else
        ::unsetenv(it->name.c_str());
    }
  }

 private:
  struct Saved {
    std::string name, value;
    bool had;
  };
  std::vector<Saved> mSaved;
};

}  // namespace

TEST(HostFolders, XdgVariablesAndDefaults) {
  TempTree t;
  Environment env;
  env.Set("HOME", t.Root().c_str());
  env.Set("XDG_DATA_HOME", "relative/ignored");
  env.Set("XDG_CONFIG_HOME", (t.Root() + "/cfg/").c_str());
  env.Set("XDG_CACHE_HOME", "");
  env.Set("XDG_STATE_HOME", nullptr);
  env.Set("TMPDIR", nullptr);
  EXPECT_EQ(HostFolders::DataHome(), t.Root() + "/.local/share/sundera");
  EXPECT_EQ(HostFolders::ConfigHome(), t.Root() + "/cfg/sundera");
  EXPECT_EQ(HostFolders::CacheHome(), t.Root() + "/.cache/sundera");
  EXPECT_EQ(HostFolders::StateHome(), t.Root() + "/.local/state/sundera");
  EXPECT_EQ(HostFolders::Trash(), t.Root() + "/.local/share/Trash");
  EXPECT_EQ(HostFolders::Temporary(), "/tmp");
  EXPECT_EQ(HostFolders::Desktop(), t.Root() + "/Desktop");
  t.MakeDir("cfg");
  t.Write("cfg/user-dirs.dirs", "# comment\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
  EXPECT_EQ(HostFolders::Desktop(), t.Root() + "/Schreibtisch");
}

TEST(HostFolders, DataFolderChoice) {
  Environment env;
  env.Set("SUNDERA_DATA", nullptr);
  EXPECT_EQ(HostFolders::DataFolder("", "/src/data"), "/src/data");
  env.Set("SUNDERA_DATA", "/env/data");
  EXPECT_EQ(HostFolders::DataFolder("", "/src/data"), "/env/data");
  EXPECT_EQ(HostFolders::DataFolder("/cli/data", "/src/data"), "/cli/data");
  // A relative folder is taken from the start-up directory, so every mount finds it.
  const std::string cwd = std::filesystem::current_path().string();
  EXPECT_EQ(HostFolders::DataFolder("build/./data", "/src/data"), cwd + "/build/data");
  env.Set("SUNDERA_DATA", "data");
  EXPECT_EQ(HostFolders::DataFolder("", "/src/data"), cwd + "/data");
}
