// The shell's display options: stored values and their first values, keeping the desktop's
// mode, a changed card noticed at start, the saved gamma table, and the gamma slider's law.
#include "gameshell/CMacGame.h"
#include "gameshell/CVideoOptionsPanel.h"

#include "classlib/System/CCommandLine.h"
#include "host/HostWindowNull.h"
#include "winapi/Files/RegistryAPI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

constexpr const char* kDisplaySetup = "Software\\Display Company\\Display Game\\Setup";
constexpr const char* k3D = "Software\\Glasswork\\Direct3D\\Config";

class DisplayGame : public CMacGame {
 public:
  CString renderer = CString("Test Renderer");
  const char* GetPropertyString(uint32_t code) const override
  {
    return code == PropertyCode("regk") ? kDisplaySetup : CMacGame::GetPropertyString(code);
  }
  int32_t GetPropertyNumber(uint32_t code) const override
  {
    return code == PropertyCode("dvid") ? 32 : CMacGame::GetPropertyNumber(code);
  }
  CString GetDisplayRenderer(const CDisplayRef&) const override { return renderer; }
  uint64_t GetDisplayVideoMemory(const CDisplayRef&) const override { return 256ull << 20; }
};

DWORD Stored(const char* name) { return Carapace::GetRegistryDWord(HKEY_CURRENT_USER, kDisplaySetup, name); }
bool HaveSetup(const char* name) { return Carapace::HaveRegistryValue(HKEY_CURRENT_USER, kDisplaySetup, name); }

// Each test starts without the settings an earlier test of the same process stored.
void ForgetTheDisplaySettings()
{
  RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Display Company");
  RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Glasswork");
}

class ShellDisplay : public ::testing::Test {
 protected:
  Host::HostWindowNull* backend = nullptr;
  DisplayGame game;

  void SetUp() override
  {
    ForgetTheDisplaySettings();
    auto null = std::make_unique<Host::HostWindowNull>();
    backend = null.get();
    Host::SetWindowBackend(std::move(null));
    Host::HostDisplayMode desktop;
    desktop.width = 1440;
    desktop.height = 900;
    desktop.depth = 24;
    desktop.refresh = 60;
    backend->SetMainDisplay(desktop);
    CCommandLine::GetDefaultCommandLine()->ClearArguments();
    game.InitialiseDisplayManagerModules();
  }
  void TearDown() override
  {
    CDisplayManager::RemoveAllModules();
    CCommandLine::GetDefaultCommandLine()->ClearArguments();
    Host::SetWindowBackend(nullptr);
    ForgetTheDisplaySettings();
  }
};

TEST_F(ShellDisplay, OptionsRoundTripPerDisplayAndMissingValuesKeepStartValues)
{
  VideoOptions loaded;
  ASSERT_EQ(game.LoadDisplayOptions(loaded, CString("Secondary")), 0);
  EXPECT_EQ(loaded.width, 800u);
  EXPECT_EQ(loaded.height, 600u);
  EXPECT_EQ(loaded.depth, 32u);
  EXPECT_EQ(loaded.refreshRate, 0u);
  EXPECT_FALSE(loaded.useDesktopRes);

  VideoOptions chosen;
  chosen.useDesktopDepth = true;
  chosen.width = 1280;
  chosen.height = 720;
  chosen.depth = 16;
  chosen.refreshRate = 75u << 16;
  chosen.fsaaLevel = 4;
  game.SaveDisplayOptions(chosen, CString("Secondary"));
  game.LoadDisplayOptions(loaded, CString("Secondary"));
  EXPECT_TRUE(loaded.useDesktopDepth);
  EXPECT_FALSE(loaded.useDesktopRes);
  EXPECT_EQ(loaded.width, 1280u);
  EXPECT_EQ(loaded.height, 720u);
  EXPECT_EQ(loaded.depth, 16u);
  EXPECT_EQ(loaded.refreshRate, 75u << 16);
  EXPECT_EQ(loaded.fsaaLevel, 4u);
  EXPECT_EQ(Stored("ScreenWSecondary"), 1280u);
  EXPECT_FALSE(HaveSetup("ScreenW"));  // the main display's values are untouched
}

TEST_F(ShellDisplay, FirstValuesNeverOverwriteUnlessForced)
{
  Carapace::SetRegistryDWord(HKEY_CURRENT_USER, kDisplaySetup, "ScreenW", 1920);
  game.SaveDefaultDisplayOptions(false);
  EXPECT_EQ(Stored("ScreenW"), 1920u);
  EXPECT_EQ(Stored("ScreenH"), 600u);
  EXPECT_EQ(Stored("ScreenR"), 60u << 16);
  EXPECT_EQ(Stored("RestoreResOnSuspend"), 1u);
  EXPECT_EQ(Stored("RunEvenIfNotEnoughVRAM"), 0u);
  EXPECT_EQ(Carapace::GetRegistryDWord(HKEY_CURRENT_USER, "Software\\Glasswork\\DirectDraw\\Config", "BlankAllScreens"), 1u);
  game.SaveDefaultDisplayOptions(true);
  EXPECT_EQ(Stored("ScreenW"), 800u);
}

TEST_F(ShellDisplay, DesktopModeIsKeptWhenAskedFor)
{
  struct Case {
    bool useRes, useDepth, noSwitch;
    DWORD width, height, depth;
  };
  const Case cases[] = {
      {false, false, false, 1024, 768, 32},  // nothing asked: stored values stay
      {true, false, false, 1440, 900, 32},
      {false, true, false, 1024, 768, 32},   // 24 bits is not a depth the game stores
      {false, false, true, 1440, 900, 32},
  };
  for (const Case& c : cases)
  {
    CCommandLine::GetDefaultCommandLine()->ClearArguments();
    if (c.noSwitch)
      CCommandLine::GetDefaultCommandLine()->AddArgument(CString("-nomonitorswitch"));
    Carapace::SetRegistryDWord(HKEY_CURRENT_USER, kDisplaySetup, "UseDesktopRes", c.useRes);
    Carapace::SetRegistryDWord(HKEY_CURRENT_USER, kDisplaySetup, "UseDesktopDepth", c.useDepth);
    Carapace::SetRegistryDWord(HKEY_CURRENT_USER, kDisplaySetup, "ScreenW", 1024);
    Carapace::SetRegistryDWord(HKEY_CURRENT_USER, kDisplaySetup, "ScreenH", 768);
    Carapace::SetRegistryDWord(HKEY_CURRENT_USER, kDisplaySetup, "ScreenD", 32);
    EXPECT_EQ(game.CheckDisplayRes(), 0);
    EXPECT_EQ(Stored("ScreenW"), c.width) << c.useRes << c.useDepth << c.noSwitch;
    EXPECT_EQ(Stored("ScreenH"), c.height);
    EXPECT_EQ(Stored("ScreenD"), c.depth);
  }
  // A 16-bit desktop is stored.
  Host::HostDisplayMode desktop;
  desktop.width = 640;
  desktop.height = 480;
  desktop.depth = 16;
  backend->SetMainDisplay(desktop);
  EXPECT_EQ(game.CheckDisplayRes(), 0);
  EXPECT_EQ(Stored("ScreenD"), 16u);
  // Without a display module the current mode cannot be read and start-up ends.
  CDisplayManager::RemoveAllModules();
  EXPECT_EQ(game.CheckDisplayRes(), kDMNoModuleErr);
}

TEST_F(ShellDisplay, ChangedRendererDropsTheFeatureSwitches)
{
  struct Case {
    const char* renderer;
    bool dropped;
  };
  // The first start stores the card; the same card keeps the switches; another drops them.
  const Case cases[] = {{"Card A", false}, {"Card A", false}, {"Card B", true}};
  for (const Case& c : cases)
  {
    for (const char* name : {"UseVBO", "UseQVP", "UseCOpenGLTexture"})
      Carapace::SetRegistryDWord(HKEY_CURRENT_USER, kDisplaySetup, name, 1);
    game.renderer = CString(c.renderer);
    EXPECT_EQ(game.InitialiseDisplay(), 0) << c.renderer;
    for (const char* name : {"UseVBO", "UseQVP", "UseCOpenGLTexture"})
      EXPECT_EQ(HaveSetup(name), !c.dropped) << c.renderer << " " << name;
    EXPECT_EQ(Carapace::GetRegistryString(HKEY_CURRENT_USER, kDisplaySetup, "CardRenderer"), CString(c.renderer));
  }
}

TEST_F(ShellDisplay, GammaTableIsSavedOnceAndPutBack)
{
  Host::HostGammaRamp ramp;
  for (int i = 0; i < 256; ++i)
    ramp.red[i] = ramp.green[i] = ramp.blue[i] = float(i) / 255.0f;
  ramp.green[10] = 0.5f;
  ASSERT_TRUE(backend->SetGamma(ramp));
  ASSERT_EQ(game.SaveDisplayGammaTable(), 0);
  Host::HostGammaRamp dark;
  ASSERT_TRUE(backend->SetGamma(dark));
  EXPECT_EQ(game.SaveDisplayGammaTable(), 0);  // already saved: the dark ramp is not taken
  ASSERT_EQ(game.RestoreDisplayGammaTable(), 0);
  Host::HostGammaRamp back;
  ASSERT_TRUE(backend->GetGamma(back));
  for (int i = 0; i < 256; i += 15)
    EXPECT_NEAR(back.red[i], float(i) / 255.0f, 1.0f / 65535.0f) << i;
  EXPECT_NEAR(back.green[10], 0.5f, 1.0f / 65535.0f);
}

TEST_F(ShellDisplay, UnreadableGammaFailsTheSave)
{
  backend->SetGammaAvailable(false);
  EXPECT_NE(game.SaveDisplayGammaTable(), 0);
  EXPECT_EQ(game.RestoreDisplayGammaTable(), 0);  // nothing saved, nothing written
}

TEST(CVideoOptionsPanel, GammaSliderLaw)
{
  const struct { int slider; float gamma; } toGamma[] = {{0, 4.3f}, {50, 1.3f}, {100, 0.3f}};
  for (const auto& c : toGamma)
    EXPECT_NEAR(CVideoOptionsPanel::GammaForSliderValue(c.slider), c.gamma, 1e-5f) << c.slider;
  const struct { double gamma; int slider; } toSlider[] = {
      {0.3, 100}, {4.3, 0}, {1.3, 50}, {0.1, 100}, {-2.0, 100}, {9.0, 0},
      {std::numeric_limits<double>::quiet_NaN(), 100}, {std::numeric_limits<double>::infinity(), 0},
  };
  for (const auto& c : toSlider)
    EXPECT_EQ(CVideoOptionsPanel::SliderValueForGamma(c.gamma), c.slider) << c.gamma;
}

}  // namespace
