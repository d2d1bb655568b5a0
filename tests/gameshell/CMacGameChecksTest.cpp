// The machine checks before start-up: version thresholds, video memory against the minimum
// and recommended sizes (64-bit figures), the stored mode reset when it cannot fit, and the
// cards with known problems, each failure shown by exactly one error dialog.
#include "gameshell/CMacGame.h"

#include "classlib/Carbon/Graphics/CDisplayRef.h"
#include "classlib/Carbon/OpenGL/COpenGLUtilities.h"
#include "classlib/Internet/CInternetUtilities.h"
#include "classlib/System/CCommandLine.h"
#include "classlib/Text/CTextUtilities.h"
#include "host/HostWindowNull.h"
#include "winapi/Files/RegistryAPI.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kCheckSetup = "Software\\Check Company\\Check Game\\Setup";
constexpr uint64_t kMB = 1ull << 20;

class CheckGame : public CMacGame {
 public:
  uint64_t vram = 64 * kMB;
  uint32_t card = 0x002;
  const char* GetPropertyString(uint32_t code) const override
  {
    switch (code)
    {
    case PropertyCode("regk"): return kCheckSetup;
    case PropertyCode("fnfu"): return "shs";
    default: return CMacGame::GetPropertyString(code);
    }
  }
  int32_t GetPropertyNumber(uint32_t code) const override
  {
    return code == PropertyCode("dvid") ? 32 : CMacGame::GetPropertyNumber(code);
  }
  uint64_t GetDisplayVideoMemory(const CDisplayRef&) const override { return vram; }
  uint32_t GetDisplayCardType(const CDisplayRef&) const override { return card; }
};

class ShellChecks : public ::testing::Test {
 protected:
  Host::HostWindowNull* backend = nullptr;
  CheckGame game;
  std::vector<std::string> launched;

  void SetUp() override { Reset(); }
  // A fresh display backend, command line and setup key.
  void Reset()
  {
    auto null = std::make_unique<Host::HostWindowNull>();
    backend = null.get();
    Host::SetWindowBackend(std::move(null));
    CCommandLine::GetDefaultCommandLine()->ClearArguments();
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kCheckSetup, 0, 0, &key) == 0)
    {
      RegCloseKey(key);
      RegDeleteKeyA(HKEY_CURRENT_USER, kCheckSetup);
    }
    CInternetUtilities::SetLauncher([this](const std::string& url) {
      launched.push_back(url);
      return 0;
    });
  }
  void TearDown() override
  {
    CInternetUtilities::SetLauncher(nullptr);
    CTextUtilities::ResetLocalisedStrings();
    CCommandLine::GetDefaultCommandLine()->ClearArguments();
    Host::SetWindowBackend(nullptr);
  }
  size_t Dialogs() const { return backend->GetMessageBoxes().size(); }
  std::string LastDialog() const { return backend->GetMessageBoxes().back().text; }
};

TEST_F(ShellChecks, VideoMemoryAgainstMinimumAndRecommended)
{
  // Minimum 4 MB, recommended 16 MB.
  struct Case {
    uint64_t bytes;
    bool runAnyway;
    bool noWarning;
    int32_t result;
    const char* dialog;  // start of the error text, null for none
  };
  const Case cases[] = {
      {3 * kMB, false, false, -27, "Error 7"},
      {3 * kMB, true, false, 0, "Error 7"},
      {4 * kMB, false, false, 0, "Error 8"},
      {15 * kMB, false, false, 0, "Error 8"},
      {15 * kMB, false, true, 0, nullptr},
      {16 * kMB, false, false, 0, nullptr},
      {2048 * kMB, false, false, 0, nullptr},  // would be negative as a signed 32-bit figure
      {4096 * kMB, false, false, 0, nullptr},  // would be 0 truncated to 32 bits
  };
  for (const Case& c : cases)
  {
    Reset();
    game.vram = c.bytes;
    Carapace::SetRegistryDWord(HKEY_CURRENT_USER, kCheckSetup, "RunEvenIfNotEnoughVRAM", c.runAnyway ? 1 : 0);
    if (c.noWarning)
      CCommandLine::GetDefaultCommandLine()->AddArgument(CString("-nolowvramwarning"));
    EXPECT_EQ(game.CheckDisplayVRAM(CDisplayRef()), c.result) << (c.bytes >> 20) << " MB";
    ASSERT_EQ(Dialogs(), c.dialog ? 1u : 0u) << (c.bytes >> 20) << " MB";
    if (c.dialog)
    {
      EXPECT_EQ(LastDialog().rfind(c.dialog, 0), 0u) << LastDialog();
      EXPECT_NE(LastDialog().find("4\n16"), std::string::npos) << "minimum and recommended sizes: " << LastDialog();
    }
  }
}

TEST_F(ShellChecks, StoredModeThatCannotFitIsReset)
{
  game.vram = 8 * kMB;  // 1024 x 768 x 32 needs 2 MB + 7.5 MB
  Carapace::SetRegistryDWord(HKEY_CURRENT_USER, kCheckSetup, "ScreenW", 1024);
  Carapace::SetRegistryDWord(HKEY_CURRENT_USER, kCheckSetup, "ScreenH", 768);
  Carapace::SetRegistryDWord(HKEY_CURRENT_USER, kCheckSetup, "ScreenD", 32);
  Carapace::SetRegistryDWord(HKEY_CURRENT_USER, kCheckSetup, "ScreenR", 0x3C0000);
  Carapace::SetRegistryDWord(HKEY_CURRENT_USER, kCheckSetup, "UseDesktopRes", 1);
  EXPECT_EQ(game.CheckDisplayVRAM(CDisplayRef()), 0);
  ASSERT_EQ(Dialogs(), 2u);  // error 10, then the low-memory warning
  EXPECT_EQ(backend->GetMessageBoxes()[0].text.rfind("Error 10", 0), 0u);
  const struct { const char* name; DWORD value; } stored[] = {
      {"ScreenW", 800}, {"ScreenH", 600}, {"ScreenD", 32}, {"ScreenR", 0}, {"UseDesktopRes", 0}, {"UseDesktopDepth", 0}};
  for (const auto& s : stored)
    EXPECT_EQ(Carapace::GetRegistryDWord(HKEY_CURRENT_USER, kCheckSetup, s.name), s.value) << s.name;

  // The default mode itself is never measured.
  EXPECT_EQ(game.CheckDisplayVRAM(CDisplayRef()), 0);
  EXPECT_EQ(Dialogs(), 3u);
}

TEST_F(ShellChecks, NoVramCheckSwitchSkipsEverything)
{
  game.vram = 1 * kMB;
  CCommandLine::GetDefaultCommandLine()->AddArgument(CString("-novramcheck"));
  EXPECT_EQ(game.CheckDisplayVRAM(CDisplayRef()), 0);
  EXPECT_EQ(Dialogs(), 0u);
}

TEST_F(ShellChecks, VersionThresholds)
{
  struct Case {
    unsigned long have, need;
    bool passes;
    const char* minor;
  };
  const Case cases[] = {
      {0x1040, 0x1040, true, nullptr}, {0x1039, 0x1040, false, "10.4"}, {0x1064, 0x1040, true, nullptr},
      {0x1064, 0, true, nullptr},      {0x1064, 0xFFFFFFFF, false, "ff.f.f"},
  };
  for (const Case& c : cases)
  {
    const size_t before = Dialogs();
    EXPECT_EQ(game.CheckVersion(c.have, c.need, 3, true), c.passes) << std::hex << c.have;
    ASSERT_EQ(Dialogs(), before + (c.passes ? 0 : 1));
    if (c.minor) {
      EXPECT_NE(LastDialog().find(std::string("\n\n") + c.minor), std::string::npos) << LastDialog();
    }
  }
  // The shell's own default system version (-1) can never be met; this machine passes the
  // game's and skips the QuickTime check.
  EXPECT_EQ(game.CheckSystemRequirements(), -27);
}

TEST_F(ShellChecks, KnownCardsStopStartUpAndMayOpenTheSupportPage)
{
  struct Case {
    uint32_t card;
    int button;
    int32_t result;
    const char* dialog;
    bool page;
  };
  const Case cases[] = {
      {0x203, 3, -27, "Error 35", true},   // GMA 950, support page chosen
      {0x303, 1, -27, "Error 35", false},  // GMA X3100, quit
      {0x103, 3, 0, nullptr, false},       // other Intel: no issue
      {0x002, 1, 0, nullptr, false},
  };
  CTextUtilities::SetLocalisedString(CString("Tamsk"), CString("1"), CString("https://support.example/%s/known-issues/"));
  CTextUtilities::SetLocalisedString(CString("TamskLang"), CString("1"), CString("en"));
  for (const Case& c : cases)
  {
    launched.clear();
    game.card = c.card;
    backend->SetMessageBoxAnswer(c.button);
    const size_t before = Dialogs();
    EXPECT_EQ(game.CheckDisplayIssues(CDisplayRef()), c.result) << std::hex << c.card;
    ASSERT_EQ(Dialogs(), before + (c.dialog ? 1 : 0));
    if (c.dialog) {
      EXPECT_EQ(LastDialog().rfind(c.dialog, 0), 0u);
    }
    ASSERT_EQ(launched.size(), c.page ? 1u : 0u) << std::hex << c.card;
    if (c.page) {
      EXPECT_EQ(launched[0], "https://support.example/shs/known-issues/en");
    }
  }
}

TEST(CardType, RendererNamesClassify)
{
  const struct { const char* renderer; uint32_t type; } cases[] = {
      {"NVIDIA GeForce4 MX OpenGL Engine", 0x400001}, {"NVIDIA GeForce4 Ti", 0x300001},
      {"NVIDIA GeForce FX 5200 Ultra", 0x600001},     {"NVIDIA GeForce 9400M", 0x000001},
      {"Intel GMA 950 OpenGL Engine", 0x203},          {"Intel GMA X3100", 0x303},
      {"Intel HD Graphics 3000 OpenGL Engine", 0x403}, {"ATI Radeon 9600 OpenGL Engine", 0x502},
      {"ATI Radeon X800 XT", 0x902},                   {"llvmpipe (LLVM 15.0.6, 256 bits)", 0x002},
  };
  for (const auto& c : cases)
    EXPECT_EQ(COpenGLUtilities::GetGraphicsCardType(CString(c.renderer)), c.type) << c.renderer;
}

}  // namespace
