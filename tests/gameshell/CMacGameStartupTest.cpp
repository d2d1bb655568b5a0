// The shell's early start-up steps: the defaults-file merge and version tracking of the
// preferences step, the command line built from the stored settings, the shell's data names,
// and the language chosen from the stored choice and the locale variables.
#include "gameshell/CMacGame.h"

#include "TestPaths.h"
#include "classlib/System/CCommandLine.h"
#include "classlib/Text/CTextUtilities.h"
#include "winapi/Files/RegistryAPI.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr const char* kStartupSetup = "Software\\Test Company\\Test Game\\Setup";

// A game with its own setup key and a data folder of the test's own.
class TestGame : public CMacGame {
 public:
  int32_t bloc = 0;
  const char* GetPropertyString(uint32_t code) const override
  {
    switch (code)
    {
    case PropertyCode("cnam"): return "Test Company";
    case PropertyCode("pnam"): return "Test Game";
    case PropertyCode("dreg"): return "Data/Mac Defaults";
    case PropertyCode("regk"): return kStartupSetup;
    default: return CMacGame::GetPropertyString(code);
    }
  }
  int32_t GetPropertyNumber(uint32_t code) const override
  {
    return code == PropertyCode("bloc") ? bloc : CMacGame::GetPropertyNumber(code);
  }
};

std::string DataFolder()
{
  const std::string folder = std::string(TestPaths::HomeDir()) + "/gamedata";
  mkdir(folder.c_str(), 0700);
  return folder;
}

void WriteFile(const std::string& path, const std::string& text)
{
  std::ofstream(path, std::ios::binary) << text;
}

DWORD SetupDWord(const char* name)
{
  return Carapace::GetRegistryDWord(HKEY_CURRENT_USER, kStartupSetup, name);
}

// Each test starts without the game's settings key, a defaults file or locale variables of an
// earlier test of the same process, and leaves the locale variables as it found them.
class ShellStartup : public ::testing::Test {
 protected:
  void SetUp() override
  {
    for (const char* name : kLocaleNames)
    {
      const char* value = std::getenv(name);
      m_Locale.emplace_back(value != nullptr, value != nullptr ? value : "");
    }
    ForgetTheGame();
    CMacGame::SetDataFolder(DataFolder());
    CMacGame::SetGameWords({});
    CCommandLine::GetDefaultCommandLine()->ClearArguments();
  }
  void TearDown() override
  {
    CMacGame::SetDataFolder(std::string());
    CMacGame::SetGameWords({});
    CCommandLine::GetDefaultCommandLine()->ClearArguments();
    CTextUtilities::ResetLocalisedStrings();
    ForgetTheGame();
    for (size_t i = 0; i < m_Locale.size(); ++i)
    {
      if (m_Locale[i].first)
        setenv(kLocaleNames[i], m_Locale[i].second.c_str(), 1);
      else
        unsetenv(kLocaleNames[i]);
    }
  }

 private:
  static constexpr const char* kLocaleNames[] = {"LC_ALL", "LC_MESSAGES", "LANG"};

  static void ForgetTheGame()
  {
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Test Company");
    std::remove((DataFolder() + "/Mac Defaults").c_str());
  }

  std::vector<std::pair<bool, std::string>> m_Locale;
};

const char* const kDefaults = R"(<?xml version="1.0" encoding="UTF-8"?>
<registry>
    <key name="HKEY_CURRENT_USER">
        <key name="Software">
            <key name="Test Company">
                <key name="Test Game">
                    <key name="Setup">
                        <value name="ScreenW" type="integer">800</value>
                        <value name="ScreenH" type="integer">600</value>
                    </key>
                    <key name="Extra">
                        <value name="Depth" type="integer">32</value>
                        <value name="Label" type="string">from defaults</value>
                    </key>
                </key>
            </key>
        </key>
    </key>
</registry>
)";

}  // namespace

TEST_F(ShellStartup, DefaultsMergeAddsWhatIsMissingAndNeverOverwrites)
{
  WriteFile(DataFolder() + "/Mac Defaults", kDefaults);
  Carapace::SetRegistryDWord(HKEY_CURRENT_USER, kStartupSetup, "ScreenW", 1280);
  TestGame game;
  ASSERT_EQ(game.InitialisePreferences(), 0);
  EXPECT_EQ(SetupDWord("ScreenW"), 1280u);  // the player's value stays
  EXPECT_EQ(SetupDWord("ScreenH"), 600u);   // a missing value arrives
  // A key only the defaults have arrives whole.
  EXPECT_EQ(Carapace::GetRegistryDWord(HKEY_CURRENT_USER, "Software\\Test Company\\Test Game\\Extra", "Depth"), 32u);
  EXPECT_EQ(Carapace::GetRegistryString(HKEY_CURRENT_USER, "Software\\Test Company\\Test Game\\Extra", "Label"),
            CString("from defaults"));
  EXPECT_TRUE(Carapace::GetRegistryFlag(HKEY_CURRENT_USER, "Software\\Carapace\\Config", "RemapWinVirtKeysByLocale") ==
              false);
  EXPECT_TRUE(Carapace::GetRegistryFlag(HKEY_CURRENT_USER, kStartupSetup, "UDCheckAtStartup"));

  // A second merge after the player changed a merged value keeps the change.
  Carapace::SetRegistryDWord(HKEY_CURRENT_USER, kStartupSetup, "ScreenH", 720);
  ASSERT_EQ(game.InitialisePreferences(), 0);
  EXPECT_EQ(SetupDWord("ScreenH"), 720u);
}

TEST_F(ShellStartup, UnreadableDefaultsEndStartUpAndStayInPlace)
{
  WriteFile(DataFolder() + "/Mac Defaults", "<registry><key name=");
  TestGame game;
  EXPECT_NE(game.InitialisePreferences(), 0);
  struct stat st;
  EXPECT_EQ(stat((DataFolder() + "/Mac Defaults").c_str(), &st), 0);
}

TEST_F(ShellStartup, MissingDefaultsFileIsNoError)
{
  TestGame game;
  EXPECT_EQ(game.InitialisePreferences(), 0);
}

TEST_F(ShellStartup, VersionChangeRewritesTheFeedUntilThePrefsAreReEvaluated)
{
  Carapace::SetRegistryString(HKEY_CURRENT_USER, kStartupSetup, "UDFeedURL", CString("http://old.example/feed.xml"));
  Carapace::SetRegistryFlag(HKEY_CURRENT_USER, kStartupSetup, "UDCheckAtStartup", false);
  {
    TestGame game;
    ASSERT_EQ(game.InitialisePreferences(), 0);
    EXPECT_TRUE(game.GetGameVersionChanged());
    const CString feed = Carapace::GetRegistryString(HKEY_CURRENT_USER, kStartupSetup, "UDFeedURL");
    EXPECT_EQ(feed, game.GetUpdateURL());
    EXPECT_EQ(feed, CString("https://updates.tamsk-interactive.net/game name url/dvd.xml"));
    // An existing check flag is the player's.
    EXPECT_FALSE(Carapace::GetRegistryFlag(HKEY_CURRENT_USER, kStartupSetup, "UDCheckAtStartup"));
    game.ReEvaluatePrefs();
  }
  Carapace::SetRegistryString(HKEY_CURRENT_USER, kStartupSetup, "UDFeedURL", CString("http://kept.example/feed.xml"));
  TestGame next;
  ASSERT_EQ(next.InitialisePreferences(), 0);
  EXPECT_FALSE(next.GetGameVersionChanged());
  EXPECT_EQ(Carapace::GetRegistryString(HKEY_CURRENT_USER, kStartupSetup, "UDFeedURL"),
            CString("http://kept.example/feed.xml"));
}

TEST_F(ShellStartup, CommandLineComesFromTheStoredSettingsOnly)
{
  struct Case {
    const char* stored;
    bool haveUse;
    bool use;
    std::vector<std::string> expected;  // after the application name
  };
  const Case kCases[] = {
      {"-nocpucheck  -showtestpanel", true, true, {"-nocpucheck", "-showtestpanel"}},
      {"-nocpucheck -showtestpanel", true, false, {}},
      {"-nocpucheck", false, false, {}},
      {" lead trail ", true, true, {"lead", "trail"}},
      {"", true, true, {}},
  };
  for (const Case& c : kCases)
  {
    Carapace::SetRegistryString(HKEY_CURRENT_USER, kStartupSetup, "GameCommandLine", CString(c.stored));
    if (c.haveUse)
      Carapace::SetRegistryFlag(HKEY_CURRENT_USER, kStartupSetup, "GameUseCommandLine", c.use);
    else
    {
      HKEY key = nullptr;
      ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kStartupSetup, 0, KEY_WRITE, &key), ERROR_SUCCESS);
      RegDeleteValueA(key, "GameUseCommandLine");
    }
    CCommandLine::GetDefaultCommandLine()->AddArgument(CString("-leftover"));
    TestGame game;
    EXPECT_EQ(game.InitialiseCommandLine(), 0);
    const CCommandLine* line = CCommandLine::GetDefaultCommandLine();
    ASSERT_EQ(line->GetCount(), c.expected.size() + 1) << c.stored;
    EXPECT_FALSE(line->GetArgument(0).IsEmpty());
    EXPECT_EQ(line->GetArgument(0).Find(CString(" ")), -1);
    for (size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_EQ(line->GetArgument(uint32_t(i + 1)).GetStdString(), c.expected[i]) << c.stored;
  }
}

namespace {

std::string g_GameLine;
int CaptureEntry(HINSTANCE, HINSTANCE, LPSTR commandLine, int)
{
  g_GameLine = commandLine;
  return 0;
}

class EntryGame : public TestGame {
 public:
  void* GetPropertyData(uint32_t code) const override
  {
    return code == PropertyCode("main") ? reinterpret_cast<void*>(&CaptureEntry) : TestGame::GetPropertyData(code);
  }
};

}  // namespace

TEST_F(ShellStartup, ProcessWordsReachTheGameButAreNeverTheShellsSwitches)
{
  Carapace::SetRegistryString(HKEY_CURRENT_USER, kStartupSetup, "GameCommandLine", CString("-nomemcheck"));
  Carapace::SetRegistryFlag(HKEY_CURRENT_USER, kStartupSetup, "GameUseCommandLine", true);
  CMacGame::SetGameWords({CString("-nocpucheck"), CString("fixfps")});
  EntryGame game;
  ASSERT_EQ(game.InitialiseCommandLine(), 0);
  const CCommandLine* line = CCommandLine::GetDefaultCommandLine();
  EXPECT_TRUE(line->HasArgument(CString("-nomemcheck")));
  EXPECT_FALSE(line->HasArgument(CString("-nocpucheck")));
  g_GameLine.clear();
  game.RunSelf();
  EXPECT_EQ(g_GameLine, "-nomemcheck -nocpucheck fixfps");
}

TEST(ShellDataNames, DataNamesResolveInsideTheDataFolderOnly)
{
  CMacGame::SetDataFolder("/srv/game/data");
  const char* const kCases[][2] = {
      {"Data/Mac Defaults", "/srv/game/data/Mac Defaults"},
      {"Data\\opak\\BuildTag.txt", "/srv/game/data/opak/BuildTag.txt"},
      {"data/opak/BuildTag.txt", "/srv/game/data/opak/BuildTag.txt"},
      {"options.txt", "/srv/game/data/options.txt"},
      {"Data/../secret", ""},
      {"Data/a/../../b", ""},
      {"/etc/passwd", ""},
      {"Data/", ""},
      {"", ""},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(CMacGame::ResolveDataName(c[0]), c[1]) << c[0];
  EXPECT_EQ(CMacGame::ResolveDataName(nullptr), "");
  CMacGame::SetDataFolder(std::string());
  EXPECT_EQ(CMacGame::ResolveDataName("Data/Mac Defaults"), "");
}

namespace {

void SetLanguageNames()
{
  const char* const kNames[] = {"English", "French", "German", "Italian", "Dutch", "Swedish", "Spanish"};
  for (int i = 0; i < 7; ++i)
    CTextUtilities::SetLocalisedString(CString("LangNames"), CString(long(i + 1)), CString(kNames[i]));
}

void SetLocale(const char* all, const char* messages, const char* lang)
{
  const auto set = [](const char* name, const char* value) {
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  };
  set("LC_ALL", all);
  set("LC_MESSAGES", messages);
  set("LANG", lang);
}

}  // namespace

TEST_F(ShellStartup, LanguageFollowsTheFirstLocaleVariableSet)
{
  SetLanguageNames();
  struct Case { const char* all; const char* messages; const char* lang; const char* code; };
  const Case kCases[] = {
      {"fr_FR.UTF-8", "de_DE.UTF-8", "it_IT.UTF-8", "1"},
      {nullptr, "de_DE.UTF-8", "it_IT.UTF-8", "2"},
      {"", "", "es_ES@euro", "6"},
      {nullptr, nullptr, "sv", "5"},
      {"C", "de_DE.UTF-8", nullptr, "0"},  // C names no language: the first localisation
      {"POSIX", nullptr, nullptr, "0"},
      {"ja_JP.UTF-8", nullptr, nullptr, "0"},  // no localisation of that language
      {"xx_YY", nullptr, nullptr, "0"},
      {nullptr, nullptr, nullptr, "0"},
  };
  TestGame game;
  game.bloc = 1;
  for (const Case& c : kCases)
  {
    SetLocale(c.all, c.messages, c.lang);
    EXPECT_EQ(game.GetLanguageCode().GetStdString(), c.code)
        << (c.all ? c.all : "-") << " " << (c.messages ? c.messages : "-") << " " << (c.lang ? c.lang : "-");
  }
}

TEST_F(ShellStartup, StoredChoiceWinsOverTheLocaleUntilCleared)
{
  SetLanguageNames();
  SetLocale("de_DE.UTF-8", nullptr, nullptr);
  TestGame game;
  game.bloc = 1;
  game.SetLanguageCode(CString("3"));
  EXPECT_EQ(game.GetLanguageCode(), CString("3"));
  EXPECT_EQ(game.GetLanguageName(), CString("Italian"));
  EXPECT_EQ(SetupDWord("Language"), 3u);
  game.SetLanguageCode(CString("999"));
  EXPECT_FALSE(Carapace::HaveRegistryValue(HKEY_CURRENT_USER, kStartupSetup, "AppleLanguages"));
  EXPECT_EQ(SetupDWord("Language"), 999u);
  EXPECT_EQ(game.GetLanguageCode(), CString("2"));
}

TEST_F(ShellStartup, WithoutBundleLanguagesTheStoredCodeDecides)
{
  SetLanguageNames();
  SetLocale("fr_FR.UTF-8", nullptr, nullptr);
  TestGame game;
  EXPECT_EQ(game.GetLanguageCode(), CString("0"));
  Carapace::SetRegistryDWord(HKEY_CURRENT_USER, kStartupSetup, "Language", 4);
  EXPECT_EQ(game.GetLanguageCode(), CString("4"));
  EXPECT_EQ(game.GetLanguageCodeForName(CString("dUTCH")), 4);
  EXPECT_EQ(game.GetLanguageCodeForName(CString("Klingon")), -1);
}

TEST_F(ShellStartup, OfferedLanguagesFollowTheFixedOrder)
{
  for (int i = 1; i <= 100; ++i)
    CTextUtilities::SetLocalisedString(CString("LangNames"), CString(long(i)), CString(long(i - 1)));
  TestGame game;
  std::vector<std::string> names;
  for (const CString& name : game.GetPossibleLanguageNames())
    names.push_back(name.GetStdString());
  EXPECT_EQ(names, (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "8", "99", "7"}));
}

namespace {

class EditableGame : public TestGame {
 public:
  bool GetEditableDataFilesMap(CMacFilePath::NameMap& map) override
  {
    map[CString("cfg:keys.txt")] = CString("keys.txt");
    map[CString("absent.txt")] = CString("absent.txt");
    map[CString("::..:escape.txt")] = CString("escape.txt");
    return true;
  }
};

std::string ReadFile(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST_F(ShellStartup, EditableDataFilesAreCopiedOnceAndKeepThePlayersEdits)
{
  mkdir((DataFolder() + "/cfg").c_str(), 0700);
  WriteFile(DataFolder() + "/cfg/keys.txt", "shipped");
  EditableGame game;
  const std::string prefs = game.GetGamePreferences(CString(), false).GetPOSIXPath();
  ASSERT_FALSE(prefs.empty());
  CMacFilePath::ResetTables();
  ASSERT_EQ(game.CopyRequiredDataFilesToPrefs(), 0);
  EXPECT_EQ(ReadFile(prefs + "/keys.txt"), "shipped");
  EXPECT_FALSE(ReadFile(prefs + "/absent.txt").size());
  const CString source = CFile(CString((DataFolder() + "/cfg/keys.txt").c_str()), kCFURLPOSIXPathStyle)
                             .GetFullPath(kCFURLHFSPathStyle);
  const CString copy = CFile(CString((prefs + "/keys.txt").c_str()), kCFURLPOSIXPathStyle).GetFullPath(kCFURLHFSPathStyle);
  EXPECT_EQ(CMacFilePath::MapEditable(source).GetStdString(), copy.GetStdString());

  WriteFile(prefs + "/keys.txt", "edited");
  WriteFile(DataFolder() + "/cfg/keys.txt", "updated");
  ASSERT_EQ(game.CopyRequiredDataFilesToPrefs(), 0);
  EXPECT_EQ(ReadFile(prefs + "/keys.txt"), "edited");
  CMacFilePath::ResetTables();
}
