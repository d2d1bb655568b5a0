#include "gameshell/CTestingOptionsPanel.h"

#include "classlib/Files/CFileUtilities.h"
#include "classlib/Text/CTextUtilities.h"
#include "gameshell/CMacGame.h"
#include "winapi/Files/RegistryAPI.h"

namespace {

constexpr const char* kTestingDirect3DKey = "Software\\Glasswork\\Direct3D\\Config";
constexpr uint32_t kDefaultStatsColour = 0xFF0000FF;


CString BundleFeedAddress()
{
  return CFileUtilities::GetBundleInfoPListKeyValue(CString("UDFeedURL"));
}

DWORD ReadDWord(const char* name, DWORD fallback)
{
  DWORD value = fallback;
  return Carapace::GetRegistryDWord(HKEY_CURRENT_USER, kTestingDirect3DKey, name, value) ? value : fallback;
}

}  // namespace

CTestingOptionsPanel::CTestingOptionsPanel()
    : CRegistryOptionsPanel(CTextUtilities::GetLocalisedIndString(1008, 16), 108, false, false)
{
}

void CTestingOptionsPanel::LoadSettings()
{
  CRegistryOptionsPanel::LoadSettings();
  mShowStats = ReadDWord("ShowPerformanceStats", 0) != 0;
  mCorner = ReadDWord("PerformanceStatsCorner", 0);
  mColour = ReadDWord("PerformanceStatsColor", kDefaultStatsColour);
  mTestVideos = ReadDWord("TestVideos", 0) != 0;
  const char* key = CMacGame::GetSetupKeyPath();
  mFeedAddress = key ? Carapace::GetRegistryString(HKEY_CURRENT_USER, key, "UDFeedURL") : CString();
  if (mFeedAddress.IsEmpty())
    mFeedAddress = BundleFeedAddress();
  mLoadedFeedAddress = mFeedAddress;
}

void CTestingOptionsPanel::CopyToControls()
{
  mFeedField = mFeedAddress;
  mStatsControlsVisible = mShowStats;
  mCornerItem = mCorner + 1;
}

void CTestingOptionsPanel::CopyFromControls(uint32_t control, unsigned long value)
{
  mFeedAddress = mFeedField;
  switch (control)
  {
    case kTestingCorner:
      // Items count from 1; a hit with no item keeps the corner.
      if (value >= 1)
      {
        mCorner = uint32_t(value - 1);
        mCornerItem = uint32_t(value);
      }
      break;
    case kTestingShowStats:
      mShowStats = value != 0;
      mStatsControlsVisible = mShowStats;
      break;
    case kTestingDialogTest:
    {
      CMacGame* game = CMacGame::GetMacGame();
      if (game && game->DoErrorDialog(26, CString(), CString()) == 1)
        game->DoDialogTest();
      break;
    }
    case kTestingTestVideos:
      mTestVideos = value != 0;
      break;
    default:
      break;
  }
}

void CTestingOptionsPanel::DoMessage(uint32_t message, void* data)
{
  if (message == kMsgColourChanged && data)
    mColour = *static_cast<const uint32_t*>(data);
}

bool CTestingOptionsPanel::SaveSettings()
{
  CopyFromControls(0, 0);
  Carapace::SetRegistryDWord(HKEY_CURRENT_USER, kTestingDirect3DKey, "ShowPerformanceStats", mShowStats ? 1 : 0);
  Carapace::SetRegistryDWord(HKEY_CURRENT_USER, kTestingDirect3DKey, "PerformanceStatsCorner", mCorner);
  Carapace::SetRegistryDWord(HKEY_CURRENT_USER, kTestingDirect3DKey, "PerformanceStatsColor", mColour);
  Carapace::SetRegistryDWord(HKEY_CURRENT_USER, kTestingDirect3DKey, "TestVideos", mTestVideos ? 1 : 0);
  if (const char* key = CMacGame::GetSetupKeyPath())
  {
    if (!mFeedAddress.EqualNoCase(BundleFeedAddress()))
      Carapace::SetRegistryString(HKEY_CURRENT_USER, key, "UDFeedURL", mFeedAddress);
    else
    {
      HKEY setup = nullptr;
      if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_SET_VALUE, &setup) == 0)
      {
        RegDeleteValueA(setup, "UDFeedURL");
        RegCloseKey(setup);
      }
    }
  }
  const bool boxes = CRegistryOptionsPanel::SaveSettings();
  return !mFeedAddress.EqualNoCase(mLoadedFeedAddress) || boxes;
}
