// The about and support tabs, the version text, the About command and the update check with
// its preference callbacks.
#include "gameshell/CAboutPanel.h"

#include "classlib/Internet/CInternetUtilities.h"
#include "classlib/Text/CTextUtilities.h"
#include "classlib/Time/CDateTime.h"
#include "gameshell/CMacGame.h"
#include "gameshell/CSupportOptionsPanel.h"
#include "host/HostFolders.h"
#include "host/HostWindowNull.h"
#include "winapi/Files/RegistryAPI.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

constexpr const char* kAboutSetup = "Software\\About Company\\About Game\\Setup";

class AboutGame : public CMacGame {
 public:
  const char* GetPropertyString(uint32_t code) const override
  {
    if (code == PropertyCode("regk"))
      return kAboutSetup;
    if (code == PropertyCode("pnam"))
      return name;
    if (code == PropertyCode("fnfe"))
      return "hs";
    if (code == PropertyCode("fnfu"))
      return "shs";
    return CMacGame::GetPropertyString(code);
  }
  int32_t GetPropertyNumber(uint32_t code) const override
  {
    if (code == PropertyCode("demo"))
      return demo;
    if (code == PropertyCode("abou"))
      return aboutScreen;
    return CMacGame::GetPropertyNumber(code);
  }
  int32_t ReadDeliveryMethod() const override { return delivery; }
  const char* name = "Harbour Storm";
  int32_t demo = 0;
  int32_t aboutScreen = 0;
  int32_t delivery = 0;
};

class AboutSupport : public ::testing::Test {
 protected:
  Host::HostWindowNull* backend = nullptr;
  std::vector<std::string> launched;

  void SetUp() override
  {
    auto null = std::make_unique<Host::HostWindowNull>();
    backend = null.get();
    Host::SetWindowBackend(std::move(null));
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kAboutSetup, 0, 0, &key) == 0)
    {
      RegCloseKey(key);
      RegDeleteKeyA(HKEY_CURRENT_USER, kAboutSetup);
    }
    CInternetUtilities::SetLauncher([this](const std::string& url) {
      launched.push_back(url);
      return 0;
    });
    CTextUtilities::SetLocalisedString(CString("URLs"), CString("4"), CString("https://updates.example/page"));
    CTextUtilities::SetLocalisedString(CString("Tamsk"), CString("1"), CString("https://support.example/%s/%s"));
    CTextUtilities::SetLocalisedString(CString("Tamsk"), CString("2"), CString("https://www.example/%s%s"));
    CTextUtilities::SetLocalisedString(CString("Tamsk"), CString("3"), CString("https://demo.example/%s%s"));
    CTextUtilities::SetLocalisedString(CString("Tamsk"), CString("5"), CString("%s@support.example"));
    CTextUtilities::SetLocalisedString(CString("Tamsk"), CString("6"), CString("https://www.example/%s/page/%s"));
    CTextUtilities::SetLocalisedString(CString("TamskLang"), CString("1"), CString("en"));
    CTextUtilities::SetLocalisedString(CString("Version"), CString("1"), CString("2.1 Demo"));
  }
  void TearDown() override
  {
    CInternetUtilities::SetLauncher(nullptr);
    CTextUtilities::ResetLocalisedStrings();
    CMacGame::SetUpdaterFramework(nullptr);
  }
};

TEST_F(AboutSupport, VersionTextDropsTheDemoSuffixOnlyInADemo)
{
  AboutGame game;
  EXPECT_EQ(game.GetFormattedVersionString(), CString("Harbour Storm v2.1 Demo"));
  game.demo = 1;
  EXPECT_EQ(game.GetFormattedVersionString(), CString("Harbour Storm v2.1"));
  CTextUtilities::SetLocalisedString(CString("Version"), CString("1"), CString("2.1"));
  EXPECT_EQ(game.GetFormattedVersionString(), CString("Harbour Storm v2.1"));
}

TEST_F(AboutSupport, FormatsFillOnlyTheirTextPlaces)
{
  struct Case {
    const char* format;
    std::vector<const char*> texts;
    const char* filled;
  };
  const Case cases[] = {
      {"a%sb%sc", {"1", "2"}, "a1b2c"},
      {"%s%s%s", {"x"}, "x"},
      {"100%d %n %", {"x"}, "100%d %n %"},  // only %s is a place
      {"%s", {"%s%n"}, "%s%n"},             // a text is never read as a format
  };
  for (const Case& c : cases)
  {
    std::vector<CString> texts;
    for (const char* t : c.texts)
      texts.emplace_back(t);
    EXPECT_EQ(CMacGame::FillTextFormat(CString(c.format), texts), CString(c.filled)) << c.format;
  }
}

TEST_F(AboutSupport, AboutPanelLinksSelectionAndVersionLine)
{
  AboutGame game;
  CAboutPanel panel;
  panel.LoadSettings();
  EXPECT_EQ(panel.GetSelectedGame(), 1);  // nothing stored yet
  EXPECT_FALSE(panel.SaveSettings());
  EXPECT_EQ(game.GetSelectedGame(), 1);

  panel.CopyFromControls(kAboutWebSite, 0);
  panel.CopyFromControls(kAboutPage, 0);
  game.demo = 1;
  panel.CopyFromControls(kAboutWebSite, 0);
  ASSERT_EQ(launched.size(), 3u);
  EXPECT_EQ(launched[0], "https://www.example/shsen");
  EXPECT_EQ(launched[1], "https://www.example/shs/page/en");
  EXPECT_EQ(launched[2], "https://demo.example/shsen");

  // The version line steps through the build lines only on an Option-click.
  const CString first = panel.GetVersionLineText();
  EXPECT_EQ(first, CString("Harbour Storm v2.1 Demo"));
  panel.ClickVersionLine(0);
  EXPECT_EQ(panel.GetVersionLineText(), first);
  for (size_t i = 0; i < panel.GetBuildLines().size(); ++i)
    panel.ClickVersionLine(kAboutOptionKey);
  EXPECT_EQ(panel.GetVersionLineText(), first);  // wrapped round

  // Without documents there is no menu and the web buttons sit higher.
  EXPECT_FALSE(panel.HasDocumentMenu());
  EXPECT_EQ(panel.GetButtonGroupTop(), 166);

  panel.CopyFromControls(kAboutGameSelector, 3);
  panel.SaveSettings();
  EXPECT_EQ(game.GetSelectedGame(), 3);
}

TEST_F(AboutSupport, AboutCommandPostsToTheGamesScreenOrShowsOneBox)
{
  AboutGame game;
  EXPECT_EQ(game.DoEventAbout(), 0);
  ASSERT_EQ(backend->GetMessageBoxes().size(), 1u);
  EXPECT_NE(backend->GetMessageBoxes()[0].text.find("Harbour Storm"), std::string::npos);

  game.aboutScreen = 0x61626F75;
  EXPECT_EQ(game.DoEventAbout(), 0);
  EXPECT_EQ(backend->GetMessageBoxes().size(), 1u);  // the game's own screen, no box
}

TEST_F(AboutSupport, SupportPageMailAndDeclinedReport)
{
  AboutGame game;
  game.name = "Harbour Storm & Co";
  CSupportOptionsPanel panel;
  EXPECT_EQ(CSupportOptionsPanel::GetSupportAddress(), CString("hs@support.example"));
  EXPECT_EQ(CSupportOptionsPanel::GetMailURL(),
            CString("mailto:hs@support.example?Subject=Harbour%20Storm%20%26%20Co"));

  panel.CopyFromControls(kSupportPage, 0);
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_EQ(launched[0], "https://support.example/shs/en");

  // The report's question answers its default, not "generate": the support page opens.
  EXPECT_FALSE(panel.GenerateReport());
  EXPECT_EQ(launched.size(), 2u);
  EXPECT_EQ(panel.GetStatusText(), CTextUtilities::GetLocalisedIndString(1008, 64));
  EXPECT_TRUE(panel.IsReportButtonEnabled());
  EXPECT_FALSE(panel.IsProgressVisible());

  panel.CopyFromControls(kSupportMail, 0);
  ASSERT_EQ(launched.size(), 3u);
  EXPECT_EQ(launched[2], "mailto:hs@support.example?Subject=Harbour%20Storm%20%26%20Co");
  panel.CopyFromControls(kSupportUpdatePage, 0);
  EXPECT_EQ(launched.back(), "https://updates.example/page");
}

TEST_F(AboutSupport, AcceptedReportIsWrittenToTheDesktop)
{
  AboutGame game;
  CSupportOptionsPanel panel;
  const std::string desktop = HostFolders::Desktop();
  ::mkdir(desktop.c_str(), 0700);
  const std::string path = desktop + "/Harbour Storm Report.txt";
  ::unlink(path.c_str());
  // A small data folder: the report lists and sums every file of it.
  const std::string data = HostFolders::CacheHome() + "/report-data";
  ::mkdir(HostFolders::CacheHome().c_str(), 0700);
  ::mkdir(data.c_str(), 0700);
  { std::ofstream(data + "/abc.txt") << "abc"; }
  const std::string previousData = CMacGame::GetDataFolder();
  CMacGame::SetDataFolder(data);
  backend->SetMessageBoxAnswer(2);  // generate
  EXPECT_TRUE(panel.GenerateReport());
  EXPECT_TRUE(launched.empty()) << "no support page when the report is made";
  EXPECT_EQ(panel.GetStatusText(), CTextUtilities::GetLocalisedIndString(1008, 44));
  EXPECT_TRUE(panel.IsReportButtonEnabled());
  EXPECT_FALSE(panel.IsProgressVisible());
  CMacGame::SetDataFolder(previousData);
  std::ifstream in(path);
  const std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(report.find("024A0126    abc.txt"), std::string::npos) << report;
}

struct FakeUpdater {
  static inline int loads = 0;
  static inline bool quit = false;
  static inline bool check = false;
  static inline int checkCalls = 0;
  static inline UpdaterGetPrefs get = nullptr;
  static UpdaterFramework Framework()
  {
    UpdaterFramework f;
    f.load = [](UpdaterGetPrefs g, UpdaterSetPrefs) {
      ++loads;
      get = g;
    };
    f.applicationShouldQuit = [] { return quit; };
    f.shouldCheckForUpdates = [](bool c) {
      check = c;
      ++checkCalls;
    };
    return f;
  }
};

TEST_F(AboutSupport, UpdateCheckLoadsTheFrameworkExceptInTheAppStoreEdition)
{
  AboutGame game;
  EXPECT_EQ(game.CheckUpdater(), 0);  // no framework here
  const UpdaterFramework framework = FakeUpdater::Framework();
  CMacGame::SetUpdaterFramework(&framework);
  FakeUpdater::loads = 0;
  FakeUpdater::quit = false;
  EXPECT_EQ(game.CheckUpdater(), 0);
  EXPECT_EQ(FakeUpdater::loads, 1);
  EXPECT_EQ(FakeUpdater::get, &CMacGame::CallbackUpdaterGetPrefs);
  FakeUpdater::quit = true;
  EXPECT_EQ(game.CheckUpdater(), -128);
  game.delivery = 2;
  EXPECT_EQ(game.CheckUpdater(), 0);
  EXPECT_EQ(FakeUpdater::loads, 2);

  Carapace::SetRegistryFlag(HKEY_CURRENT_USER, kAboutSetup, "UseUpdater", false);
  EXPECT_TRUE(game.GetBeepOnUpdaterEvent());
  game.CheckUpdater();
  EXPECT_FALSE(game.GetBeepOnUpdaterEvent());
}

TEST_F(AboutSupport, PreferenceCallbacksRoundTripEveryTypeAndDelete)
{
  AboutGame game;
  const CString text("feed");
  const int32_t number = -5;
  const CDateTime date(2026L, 12L, 17L, 19L, 30L, 15L);
  const double ratio = 0.25;
  CMacGame::CallbackUpdaterSetPrefs(CString("UDText"), kTamskDataString, &text);
  CMacGame::CallbackUpdaterSetPrefs(CString("UDNumber"), kTamskDataInteger, &number);
  CMacGame::CallbackUpdaterSetPrefs(CString("UDDate"), kTamskDataDate, &date);
  CMacGame::CallbackUpdaterSetPrefs(CString("UDRatio"), kTamskDataDouble, &ratio);

  CString textOut;
  int32_t numberOut = 0;
  CDateTime dateOut;
  double ratioOut = 0;
  EXPECT_TRUE(CMacGame::CallbackUpdaterGetPrefs(CString("UDText"), kTamskDataString, &textOut));
  EXPECT_TRUE(CMacGame::CallbackUpdaterGetPrefs(CString("UDNumber"), kTamskDataInteger, &numberOut));
  EXPECT_TRUE(CMacGame::CallbackUpdaterGetPrefs(CString("UDDate"), kTamskDataDate, &dateOut));
  EXPECT_TRUE(CMacGame::CallbackUpdaterGetPrefs(CString("UDRatio"), kTamskDataDouble, &ratioOut));
  EXPECT_EQ(textOut, text);
  EXPECT_EQ(numberOut, -5);
  EXPECT_EQ(dateOut.GetTimeInSeconds(), date.GetTimeInSeconds());
  EXPECT_EQ(ratioOut, 0.25);

  EXPECT_FALSE(CMacGame::CallbackUpdaterGetPrefs(CString("UDText"), TamskDataType(7), &textOut));
  EXPECT_FALSE(CMacGame::CallbackUpdaterGetPrefs(CString("UDText"), kTamskDataString, nullptr));
  CMacGame::CallbackUpdaterSetPrefs(CString("UDText"), kTamskDataString, nullptr);
  EXPECT_FALSE(CMacGame::CallbackUpdaterGetPrefs(CString("UDText"), kTamskDataString, &textOut));
}

TEST_F(AboutSupport, SupportUpdateSwitchIsStoredAndToldToTheFrameworkUnlessHosting)
{
  AboutGame game;
  const UpdaterFramework framework = FakeUpdater::Framework();
  CMacGame::SetUpdaterFramework(&framework);
  FakeUpdater::checkCalls = 0;
  CSupportOptionsPanel panel;
  panel.LoadSettings();
  panel.CopyToControls();
  EXPECT_TRUE(panel.GetUpdateFlag());
  EXPECT_TRUE(panel.GetUpdateBox());
  panel.CopyFromControls(kSupportUpdateBox, 0);
  EXPECT_FALSE(panel.SaveSettings());
  EXPECT_EQ(Carapace::GetRegistryDWord(HKEY_CURRENT_USER, kAboutSetup, "SoftwareUpdatedCanCheck"), 0u);
  EXPECT_EQ(Carapace::GetRegistryDWord(HKEY_CURRENT_USER, kAboutSetup, "SoftwareUpdatedAskedUser"), 1u);
  EXPECT_EQ(FakeUpdater::checkCalls, 1);
  EXPECT_FALSE(FakeUpdater::check);

  CSupportOptionsPanel again;
  again.LoadSettings();
  EXPECT_FALSE(again.GetUpdateFlag());

  game.delivery = 2;  // the App Store edition never tells the framework
  again.SaveSettings();
  EXPECT_EQ(FakeUpdater::checkCalls, 1);
}

}  // namespace
