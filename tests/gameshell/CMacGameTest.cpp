// The shell's start-up chain: its order, where a failing step stops it, the termination chain
// that always runs, the run step's command line, and the base property table.
#include "gameshell/CMacGame.h"

#include "classlib/System/CCommandLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_Calls;
std::string g_EntryCommandLine;
int g_EntryCalls = 0;

int RecordingEntry(HINSTANCE, HINSTANCE previous, LPSTR commandLine, int showMode)
{
  ++g_EntryCalls;
  g_EntryCommandLine = commandLine;
  EXPECT_EQ(previous, nullptr);
  EXPECT_EQ(showMode, 0);
  return 0;
}

// Every step records its name and answers what the test asks of it (0 by default).
class RecordingGame : public CMacGame {
 public:
  std::map<std::string, int32_t> results;
  bool withEntry = true;
  int32_t rprm = 1;

  int32_t Step(const char* name)
  {
    g_Calls.push_back(name);
    const auto it = results.find(name);
    return it == results.end() ? 0 : it->second;
  }
  void Note(const char* name) { g_Calls.push_back(name); }

  void* GetPropertyData(uint32_t code) const override
  {
    if (code == PropertyCode("main") && withEntry)
      return reinterpret_cast<void*>(&RecordingEntry);
    return CMacGame::GetPropertyData(code);
  }
  int32_t GetPropertyNumber(uint32_t code) const override
  {
    return code == PropertyCode("rprm") ? rprm : CMacGame::GetPropertyNumber(code);
  }

  int32_t InitialiseTextEncodingOverride() override { return Step("TextEncoding"); }
  int32_t StartInitialiseSelf() override { return Step("StartInitialiseSelf"); }
  int32_t InitialiseDisplayManagerModules() override { return Step("DisplayManagerModules"); }
  int32_t InitialiseToolbox() override { return Step("Toolbox"); }
  int32_t InitialisePreferences() override { return Step("Preferences"); }
  int32_t InitialiseCommandLine() override { return Step("CommandLine"); }
  int32_t InitialiseRegion() override { return Step("Region"); }
  int32_t CheckSystemRequirements() override { return Step("SystemRequirements"); }
  int32_t CheckUpdater() override { return Step("Updater"); }
  int32_t DoStartupDialog() override { return Step("StartupDialog"); }
  void OpenSplashWindow() override { Note("Splash"); }
  int32_t CheckInstallation() override { return Step("Installation"); }
  int32_t InitializeExtras() override { return Step("Extras"); }
  int32_t CopyRequiredDataFilesToPrefs() override { return Step("CopyDataFiles"); }
  int32_t ChangePermissionsOfDataFiles() override { return Step("Permissions"); }
  int32_t InitialiseSelf() override { return Step("InitialiseSelf"); }
  int32_t InitialiseDisplay() override { return Step("Display"); }
  int32_t InitialiseMouse() override { return Step("Mouse"); }
  int32_t InitialiseMultiplayer(CGameRanger&) override { return Step("Multiplayer"); }
  int32_t FinishInitialiseSelf() override { return Step("FinishInitialiseSelf"); }
  void RunSelf() override
  {
    Note("RunSelf");
    CMacGame::RunSelf();
  }
  void StartTerminateSelf() override { Note("StartTerminateSelf"); }
  void TerminateDisplay() override { Note("TerminateDisplay"); }
  void TerminateSelf() override { Note("TerminateSelf"); }
  void TerminateToolbox() override { Note("TerminateToolbox"); }
  void TerminateRegion() override { Note("TerminateRegion"); }
  void FinishTerminateSelf() override { Note("FinishTerminateSelf"); }
};

const std::vector<std::string> kStartup = {
    "TextEncoding", "StartInitialiseSelf", "DisplayManagerModules", "Toolbox", "Preferences",
    "CommandLine", "Region", "SystemRequirements", "Updater", "StartupDialog", "Splash",
    "Installation", "Extras", "CopyDataFiles", "Permissions", "InitialiseSelf", "Display",
    "Mouse", "FinishInitialiseSelf", "RunSelf"};
const std::vector<std::string> kTermination = {
    "StartTerminateSelf", "TerminateDisplay", "TerminateSelf", "TerminateToolbox",
    "TerminateRegion", "FinishTerminateSelf"};

std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b)
{
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class CMacGameChain : public ::testing::Test {
 protected:
  void SetUp() override
  {
    g_Calls.clear();
    g_EntryCommandLine.clear();
    g_EntryCalls = 0;
    CCommandLine::GetDefaultCommandLine()->ClearArguments();
  }
  void TearDown() override { CCommandLine::GetDefaultCommandLine()->ClearArguments(); }
};

}  // namespace

TEST_F(CMacGameChain, CompleteChainRunsEveryStepThenTheGameThenTermination)
{
  RecordingGame game;
  EXPECT_EQ(game.Run(), 0);
  EXPECT_EQ(g_Calls, Concat(kStartup, kTermination));
  EXPECT_EQ(g_EntryCalls, 1);
}

TEST_F(CMacGameChain, FailingStepStopsStartUpAndTerminationStillRuns)
{
  // Each failing step: the steps before it and itself ran, nothing after it, then the whole
  // termination chain, and Run answers the step's result.
  const char* const kFailing[] = {
      "StartInitialiseSelf", "DisplayManagerModules", "Toolbox", "Preferences", "CommandLine",
      "Region", "SystemRequirements", "Updater", "StartupDialog", "Installation", "Extras",
      "CopyDataFiles", "Permissions", "InitialiseSelf", "Display", "Mouse", "FinishInitialiseSelf"};
  for (const char* failing : kFailing)
  {
    g_Calls.clear();
    g_EntryCalls = 0;
    RecordingGame game;
    game.results[failing] = -27;
    EXPECT_EQ(game.Run(), -27) << failing;
    std::vector<std::string> expected;
    for (const std::string& step : kStartup)
    {
      expected.push_back(step);
      if (step == failing)
        break;
    }
    EXPECT_EQ(g_Calls, Concat(expected, kTermination)) << failing;
    EXPECT_EQ(g_EntryCalls, 0) << failing;
  }
}

TEST_F(CMacGameChain, TextEncodingResultIsNotRead)
{
  RecordingGame game;
  game.results["TextEncoding"] = 5;
  EXPECT_EQ(game.Run(), 0);
  EXPECT_EQ(g_EntryCalls, 1);
}

TEST_F(CMacGameChain, PermissionFailureStopsStartUpOnlyWithRprm)
{
  struct Case { int32_t rprm; int32_t expected; int entryCalls; };
  const Case kCases[] = {{1, -5000, 0}, {0, 0, 1}};
  for (const Case& c : kCases)
  {
    g_EntryCalls = 0;
    RecordingGame game;
    game.rprm = c.rprm;
    game.results["Permissions"] = -5000;
    EXPECT_EQ(game.Run(), c.expected) << "rprm " << c.rprm;
    EXPECT_EQ(g_EntryCalls, c.entryCalls) << "rprm " << c.rprm;
  }
}

TEST_F(CMacGameChain, RunStepDropsTheFirstEntryAndJoinsTheRestWithSingleSpaces)
{
  struct Case { std::vector<const char*> args; const char* expected; };
  const Case kCases[] = {
      {{"Stormharbor_Sundera", "fixfps", "1frame"}, "fixfps 1frame"},
      {{"Stormharbor_Sundera"}, ""},
      {{}, ""},
      {{"app", "a", "b", "c"}, "a b c"},
  };
  for (const Case& c : kCases)
  {
    CCommandLine* line = CCommandLine::GetDefaultCommandLine();
    line->ClearArguments();
    for (const char* a : c.args)
      line->AddArgument(CString(a));
    g_EntryCommandLine = "unset";
    RecordingGame game;
    game.RunSelf();
    EXPECT_EQ(g_EntryCommandLine, c.expected);
  }
}

TEST_F(CMacGameChain, MissingEntryPointRunsNothingAndTerminatesNormally)
{
  RecordingGame game;
  game.withEntry = false;
  EXPECT_EQ(game.Run(), 0);
  EXPECT_EQ(g_EntryCalls, 0);
  EXPECT_EQ(g_Calls, Concat(kStartup, kTermination));
}

TEST(CMacGame, ShellObjectIsReachableWhileItLives)
{
  EXPECT_EQ(CMacGame::GetMacGame(), nullptr);
  {
    CMacGame game;
    EXPECT_EQ(CMacGame::GetMacGame(), &game);
  }
  EXPECT_EQ(CMacGame::GetMacGame(), nullptr);
}

TEST(CMacGame, BaseTableAnswersDefaultsAndZeroForUnknownCodes)
{
  CMacGame game;
  EXPECT_EQ(PropertyCode("main"), 0x6D61696Eu);
  EXPECT_STREQ(game.GetPropertyString(PropertyCode("pnam")), "App Name");
  EXPECT_STREQ(game.GetPropertyString(PropertyCode("updg")), "Game Name URL");
  EXPECT_EQ(game.GetPropertyNumber(PropertyCode("rprm")), 1);
  EXPECT_EQ(game.GetPropertyNumber(PropertyCode("dwnw")), 800);
  EXPECT_EQ(game.GetPropertyNumber(PropertyCode("rosx")), -1);
  EXPECT_EQ(game.GetPropertyData(PropertyCode("main")), nullptr);
  const char* const kUnanswered[] = {"icht", "dmou", "gert", "abou", "mmna"};
  for (const char* code : kUnanswered)
  {
    const char c[5] = {code[0], code[1], code[2], code[3], 0};
    EXPECT_EQ(game.GetPropertyNumber(PropertyCode(c)), 0) << code;
    EXPECT_EQ(game.GetPropertyString(PropertyCode(c)), nullptr) << code;
  }
}

TEST(CMacGame, TestPanelPropertyFollowsTheDefaultCommandLine)
{
  CMacGame game;
  CCommandLine* line = CCommandLine::GetDefaultCommandLine();
  line->ClearArguments();
  line->AddArgument(CString("app"));
  EXPECT_EQ(game.GetPropertyNumber(PropertyCode("test")), 0);
  line->AddArgument(CString("-showtestpanel"));
  EXPECT_EQ(game.GetPropertyNumber(PropertyCode("test")), 1);
  line->ClearArguments();
}

namespace {

class HostKit : public CGameRangerKit {
 public:
  bool IsHostCmd() override { return true; }
};

}  // namespace

TEST_F(CMacGameChain, LaunchByTheServiceSkipsTheUpdateCheckAndSetsUpMultiplayer)
{
  struct Case { bool launched; std::vector<std::string> steps; };
  std::vector<std::string> launched = kStartup;
  launched.erase(std::find(launched.begin(), launched.end(), "Updater"));
  launched.insert(std::find(launched.begin(), launched.end(), "FinishInitialiseSelf"), "Multiplayer");
  const Case kCases[] = {{false, kStartup}, {true, launched}};
  for (const Case& c : kCases)
  {
    g_Calls.clear();
    CGameRanger::SetKit(c.launched ? std::make_unique<HostKit>() : nullptr);
    RecordingGame game;
    EXPECT_EQ(game.Run(), 0);
    EXPECT_EQ(g_Calls, Concat(c.steps, kTermination)) << c.launched;
  }
  CGameRanger::SetKit(nullptr);
}
