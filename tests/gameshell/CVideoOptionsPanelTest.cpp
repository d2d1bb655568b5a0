// The video tab: which anti-aliasing levels it offers against the video memory, its gamma
// switch and stored gamma, and what it saves.
#include "gameshell/CVideoOptionsPanel.h"

#include "gameshell/CMacGame.h"
#include "winapi/Files/RegistryAPI.h"

#include "ShellTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr const char* kVideoSetup = "Software\\Video Company\\Video Game\\Setup";

class VideoGame : public CMacGame {
 public:
  const char* GetPropertyString(uint32_t code) const override
  {
    return code == PropertyCode("regk") ? kVideoSetup : CMacGame::GetPropertyString(code);
  }
  uint64_t GetDisplayVideoMemory(const CDisplayRef&) const override { return vram; }
  uint64_t vram = 0;
};

VideoOptions Mode(uint32_t width, uint32_t height, uint32_t depth, uint32_t fsaa)
{
  VideoOptions o;
  o.width = width;
  o.height = height;
  o.depth = depth;
  o.fsaaLevel = fsaa;
  return o;
}

std::vector<uint32_t> OfferedModes(const CVideoOptionsPanel& panel)
{
  std::vector<uint32_t> modes;
  for (const auto& info : panel.GetFSAAList())
    if (info.item != 0)
      modes.push_back(info.mode);
  return modes;
}


TEST(CVideoOptionsPanel, AntiAliasingLevelsFollowVideoMemoryAndFallBack)
{
  VideoGame game;
  // 1024 x 768 x 32: level 2 needs 42 bytes a pixel (33 MB), level 4 needs 74 (58 MB).
  struct Case {
    uint64_t vram;
    uint32_t flags;
    uint32_t level;
    std::vector<uint32_t> offered;
    uint32_t chosen, item;
  };
  const uint32_t base = kVideoShowModes | kVideoShowFSAA;
  const Case cases[] = {
      {40ull << 20, base, 4, {0, 2}, 2, 2},
      {64ull << 20, base, 4, {0, 2, 4}, 4, 3},
      {64ull << 20, base, 3, {0, 2, 4}, 2, 2},
      {10ull << 20, base, 4, {0}, 0, 1},
      {4ull << 30, base | kVideoFSAAMode3 | kVideoFSAAMode5, 5, {0, 2, 3, 4, 5}, 5, 5},
      {1ull << 20, kVideoShowFSAA, 4, {0, 2, 4}, 4, 3},  // without the mode control, no memory test
  };
  for (const Case& c : cases)
  {
    game.vram = c.vram;
    CDisplayManager::SetOptions(Mode(1024, 768, 32, c.level));
    CVideoOptionsPanel panel(c.flags, 0, false, nullptr, nullptr, nullptr);
    panel.LoadSettings();
    panel.UpdateFsaaPopup();
    EXPECT_EQ(OfferedModes(panel), c.offered) << c.vram << " level " << c.level;
    EXPECT_EQ(panel.GetCurrentOptions().fsaaLevel, c.chosen) << c.vram << " level " << c.level;
    EXPECT_EQ(panel.GetFSAASelectedItem(), c.item) << c.vram << " level " << c.level;
  }
}

TEST(CVideoOptionsPanel, ValidatorDecidesAndPopupHitSetsTheLevel)
{
  VideoGame game;
  game.vram = 0;  // the validator wins over the memory estimate
  CDisplayManager::SetOptions(Mode(800, 600, 32, 0));
  CVideoOptionsPanel panel(kVideoShowModes | kVideoShowFSAA, 0, false, nullptr, nullptr,
                           [](unsigned long mode) { return mode == 4; });
  panel.LoadSettings();
  panel.CopyToControls();
  EXPECT_EQ(OfferedModes(panel), (std::vector<uint32_t>{0, 4}));
  panel.CopyFromControls(kVideoFSAAPopup, 2);
  EXPECT_EQ(panel.GetCurrentOptions().fsaaLevel, 4u);
  EXPECT_TRUE(panel.HaveChanged());
  EXPECT_EQ(panel.GetModeControlOptions().fsaaLevel, 4u);
}

TEST(CVideoOptionsPanel, StoredGammaIsClampedOntoTheSliderAndTheSwitchIsStoredAtOnce)
{
  VideoGame game;
  CDisplayManager::SetOptions(Mode(800, 600, 32, 0));
  struct Case {
    double stored;
    int slider;
  };
  const Case cases[] = {{0.1, 100}, {0.3, 100}, {1.3, 50}, {4.3, 0}, {9.0, 0}};
  for (const Case& c : cases)
  {
    Carapace::SetRegistryDouble(HKEY_CURRENT_USER, kVideoSetup, "Gamma", c.stored);
    CVideoOptionsPanel panel;
    panel.LoadSettings();
    EXPECT_EQ(panel.GetSliderValue(), c.slider) << c.stored;
  }

  // The start-up step stores the gamma as the double's eight bytes, least significant first.
  {
    const double two = 2.0;
    uint64_t bits = 0;
    std::memcpy(&bits, &two, sizeof bits);
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i)
      bytes[i] = uint8_t(bits >> (8 * i));
    Carapace::SetRegistryData(HKEY_CURRENT_USER, kVideoSetup, "Gamma", bytes, sizeof bytes, REG_BINARY);
    CVideoOptionsPanel stored;
    stored.LoadSettings();
    EXPECT_EQ(stored.GetSliderValue(), CVideoOptionsPanel::SliderValueForGamma(2.0));
    // The slider's own message then sets the gamma its position stands for.
    EXPECT_NEAR(stored.GetCurrentGamma(), 2.0f, 0.011f);
    EXPECT_EQ(stored.GetCurrentGamma(), CVideoOptionsPanel::GammaForSliderValue(stored.GetSliderValue()));
  }

  Carapace::SetRegistryFlag(HKEY_CURRENT_USER, kVideoSetup, "GammaAdjust", true);
  CVideoOptionsPanel panel;
  panel.LoadSettings();
  EXPECT_TRUE(panel.IsGammaEnabled());
  panel.CopyFromControls(kVideoGammaBox, 0);
  EXPECT_FALSE(panel.IsGammaEnabled());
  EXPECT_EQ(Carapace::GetRegistryDWord(HKEY_CURRENT_USER, kVideoSetup, "GammaAdjust"), 0u);

  // The slider's gamma becomes the panel's while it is dragged.
  panel.SetSliderValue(50);
  panel.DoMessage(kMsgSliderChanged, nullptr);
  EXPECT_NEAR(panel.GetCurrentGamma(), 1.3f, 1e-5f);
}

TEST(CVideoOptionsPanel, SavingStoresTheModeAndHandsTheGammaToTheShell)
{
  VideoGame game;
  ForgetRegistryValue(kVideoSetup, "Gamma");
  CDisplayManager::SetOptions(Mode(800, 600, 32, 0));
  CVideoOptionsPanel panel;
  panel.LoadSettings();
  EXPECT_FALSE(panel.HaveChanged());
  panel.SetModeControlOptions(Mode(1024, 768, 32, 2));
  panel.SetSliderValue(0);
  panel.DoMessage(kMsgSliderChanged, nullptr);
  EXPECT_FALSE(panel.SaveSettings());
  EXPECT_EQ(CDisplayManager::GetOptions().width, 1024u);
  EXPECT_EQ(CDisplayManager::GetOptions().fsaaLevel, 2u);
  VideoOptions stored;
  game.LoadDisplayOptions(stored, CString());
  EXPECT_EQ(stored.width, 1024u);
  EXPECT_EQ(stored.height, 768u);
  EXPECT_TRUE(game.IsGameGammaSet());
  EXPECT_NEAR(game.GetGameGamma(), 4.3, 1e-5);
}

}  // namespace
