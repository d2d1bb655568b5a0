// The game's first display mode by card and mode list, and the modes the video panel offers.
#include "CSunderaGame.h"

#include "host/HostWindowNull.h"
#include "winapi/Files/RegistryAPI.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr const char* kSetup = "Software\\Tamsk Interactive\\Stormharbor Sundera\\Setup";
constexpr const char* k3D = "Software\\Glasswork\\Direct3D\\Config";

class CardGame : public CSunderaGame {
 public:
  uint32_t card = 0x002;
  int32_t series = 0;
  uint32_t vram = 1024;
  uint32_t CardTypeForDefaults() const override { return card; }
  int32_t NVidiaSeriesForDefaults() const override { return series; }
  bool Is7KForDefaults() const override { return false; }
  uint32_t VRAMForDefaults() const override { return vram; }
};

Host::HostDisplayMode Mode(uint32_t w, uint32_t h)
{
  Host::HostDisplayMode m;
  m.width = w;
  m.height = h;
  m.depth = 32;
  m.refresh = 75;
  return m;
}

void ClearStored()
{
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kSetup, 0, 0, &key) == 0)
  {
    for (const char* name : {"ScreenW", "ScreenH", "ScreenR", "ScreenD"})
      RegDeleteValueA(key, name);
    RegCloseKey(key);
  }
  if (RegOpenKeyExA(HKEY_CURRENT_USER, k3D, 0, 0, &key) == 0)
  {
    RegDeleteValueA(key, "FSAALevel");
    RegCloseKey(key);
  }
}

TEST(CSunderaGameDisplay, FirstModeSuitsTheCardAndTheDisplay)
{
  struct Case {
    const char* what;
    uint32_t card;
    int32_t series;
    uint32_t vram;
    std::vector<Host::HostDisplayMode> modes;
    uint32_t width, height, fsaa;
  };
  const Case cases[] = {
      {"1 GB card, mode offered", 0x002, 0, 1024, {Mode(1024, 768), Mode(1600, 900)}, 1600, 900, 2},
      {"384 MB card without 1280 x 800", 0x002, 0, 384, {Mode(1280, 720), Mode(1280, 1024)}, 1280, 720, 0},
      {"HD Graphics 3000 with its mode", 0x403, 0, 384, {Mode(800, 600), Mode(1024, 640)}, 1024, 640, 0},
      {"HD Graphics 3000 without it", 0x403, 0, 384, {Mode(1024, 768), Mode(800, 500), Mode(800, 600)}, 800, 500, 0},
      {"9400 series on 256 MB", 0x001, 9400, 256, {Mode(1024, 640)}, 1024, 640, 0},
      {"320M above 256 MB", 0x001, 320, 300, {Mode(1024, 768)}, 1024, 768, 0},
      {"nothing suitable", 0x002, 0, 64, {Mode(640, 480)}, 800, 600, 0},
  };
  for (const Case& c : cases)
  {
    auto null = std::make_unique<Host::HostWindowNull>();
    null->SetMainDisplay(Mode(1920, 1080));
    null->SetDisplayModes(c.modes);
    Host::SetWindowBackend(std::move(null));
    ClearStored();
    CardGame game;
    game.InitialiseDisplayManagerModules();
    game.card = c.card;
    game.series = c.series;
    game.vram = c.vram;
    ASSERT_EQ(game.SaveDefaultDisplayOptions(false), 0);
    EXPECT_EQ(Carapace::GetRegistryDWord(HKEY_CURRENT_USER, kSetup, "ScreenW"), c.width) << c.what;
    EXPECT_EQ(Carapace::GetRegistryDWord(HKEY_CURRENT_USER, kSetup, "ScreenH"), c.height) << c.what;
    EXPECT_EQ(Carapace::GetRegistryDWord(HKEY_CURRENT_USER, kSetup, "ScreenR"), 75u << 16) << c.what;
    EXPECT_EQ(Carapace::GetRegistryDWord(HKEY_CURRENT_USER, k3D, "FSAALevel"), c.fsaa) << c.what;

    // A later start with the values present changes none of them.
    game.vram = 64;
    ASSERT_EQ(game.SaveDefaultDisplayOptions(false), 0);
    EXPECT_EQ(Carapace::GetRegistryDWord(HKEY_CURRENT_USER, kSetup, "ScreenW"), c.width) << c.what;
    EXPECT_EQ(Carapace::GetRegistryDWord(HKEY_CURRENT_USER, kSetup, "ScreenH"), c.height) << c.what;
    CDisplayManager::RemoveAllModules();
  }
  Host::SetWindowBackend(nullptr);
}

TEST(CSunderaGameDisplay, ModesThePanelMayOffer)
{
  struct Case {
    bool allowAll;
    uint32_t vram;
    unsigned long width, height;
    bool offered;
  };
  const Case cases[] = {
      {true, 256, 800, 1280, false}, {true, 256, 2560, 1600, true}, {false, 256, 2560, 1600, false},
      {false, 256, 1920, 1200, true}, {false, 256, 800, 1280, false}, {false, 256, 1024, 768, true},
      {false, 1024, 2560, 1600, true},
      {false, 1024, 800, 1280, false},
  };
  for (const Case& c : cases)
  {
    CardGame game;
    game.vram = c.vram;
    Carapace::SetRegistryDWord(HKEY_CURRENT_USER, kSetup, "AllowAllResolutions", c.allowAll ? 1 : 0);
    EXPECT_EQ(game.ValidateResolution(c.width, c.height), c.offered)
        << c.allowAll << " " << c.vram << " " << c.width << "x" << c.height;
    EXPECT_EQ(CMacGame::CallbackValidateResolution(c.width, c.height, false), c.offered);
    EXPECT_TRUE(game.ValidateDepth(24));
  }
}

}  // namespace
