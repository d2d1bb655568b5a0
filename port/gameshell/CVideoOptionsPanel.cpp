#include "gameshell/CVideoOptionsPanel.h"

#include "classlib/Events/CKeyboardUtilities.h"
#include "classlib/Text/CTextUtilities.h"
#include "gameshell/CMacGame.h"
#include "winapi/Files/RegistryAPI.h"

#include <algorithm>
#include <cmath>

bool CVideoOptionsPanel::sGotDisplayGammaValues = false;
float CVideoOptionsPanel::sRedMin = 0.0f;
float CVideoOptionsPanel::sRedMax = 1.0f;
float CVideoOptionsPanel::sRedGamma = 1.0f;

namespace {

// The display answers no transfer formula: usable only when it is the plain one.
constexpr int32_t kNoFormulaAvailable = 1011;


void RestoreScreenGamma()
{
  if (CMacGame* game = CMacGame::GetMacGame())
    game->RestoreDisplayGammaTable();
}

}  // namespace

bool operator==(const VideoOptions& a, const VideoOptions& b)
{
  return a.useDesktopRes == b.useDesktopRes && a.useDesktopDepth == b.useDesktopDepth && a.width == b.width &&
         a.height == b.height && a.depth == b.depth && a.refreshRate == b.refreshRate && a.fsaaLevel == b.fsaaLevel;
}

CVideoOptionsPanel::CVideoOptionsPanel(uint32_t flags, uint32_t reserve, bool doubleColourBuffer,
                                       ResolutionValidator resolution, DepthValidator depth, FSAAValidator fsaa)
    : COptionsPanel(CTextUtilities::GetLocalisedIndString(1008, 3)),
      mDisplay(CDisplayManager::GetScreenDevice()),
      mFlags(flags),
      mReserve(reserve),
      mDoubleColourBuffer(doubleColourBuffer),
      mResolutionValidator(resolution),
      mDepthValidator(depth),
      mFSAAValidator(fsaa)
{
  // One list per panel: a second dialog in the run must not offer every level twice.
  const auto add = [this](uint32_t mode, int16_t text) {
    mFSAAList.push_back({mode, CTextUtilities::GetLocalisedIndString(1008, text), 0});
  };
  add(0, 9);
  add(2, 10);
  if (flags & kVideoFSAAMode3)
    add(3, 88);
  add(4, 11);
  if (flags & kVideoFSAAMode5)
    add(5, 98);

  mCurrent = CDisplayManager::GetOptions();
  mModeControl = mCurrent;
  mFSAAVisible = (flags & kVideoShowFSAA) != 0;
  CMacGame* game = CMacGame::GetMacGame();
  if (game)
    game->SaveDisplayGammaTable();
  const int32_t status = GetDisplayGammaValues();
  mCurrentGamma = sRedGamma;
  mSlider = SliderValueForGamma(mCurrentGamma);
  mGammaControlsEnabled = status == 0;
}

int CVideoOptionsPanel::SliderValueForGamma(double gamma)
{
  const double g = std::isnan(gamma) ? double(kGammaLowest) : std::clamp(gamma, double(kGammaLowest), double(kGammaHighest));
  // The guard keeps the ends exact: 4.3 - 0.3 is a hair under 4 in binary.
  const int p = int(std::sqrt((g - 0.3) * kOneOverGammaRange * 10000.0) + 1e-6);
  return kGammaSliderSize - std::clamp(p, 0, kGammaSliderSize);
}

float CVideoOptionsPanel::GammaForSliderValue(int value)
{
  const float d = float(kGammaSliderSize - value);
  return std::clamp(d * d * 0.0004f + kGammaLowest, 0.0f, kGammaHighest);
}

int32_t CVideoOptionsPanel::GetDisplayGammaValues()
{
  if (sGotDisplayGammaValues)
    return 0;
  sGotDisplayGammaValues = true;
  GammaTable table;
  int32_t status = kNoFormulaAvailable;
  float low = 0.0f, high = 1.0f, gamma = 1.0f;
  if (CDisplayManager::GetGammaTable(CDisplayManager::GetScreenDevice(), table) == 0 && table.count >= 256)
  {
    // The ramp's ends and the power through its middle entry stand for the formula.
    low = table.red[0];
    high = table.red[255];
    const float middle = high > low ? (table.red[128] - low) / (high - low) : 0.0f;
    gamma = middle > 0.0f && middle < 1.0f ? float(std::log(middle) / std::log(128.0 / 255.0)) : NAN;
    status = std::isfinite(gamma) && std::isfinite(low) && std::isfinite(high) ? 0 : -1;
  }
  if (status == kNoFormulaAvailable && low == 0.0f && high == 1.0f && gamma >= 0.0f && gamma <= 1.0f)
    status = 0;
  if (status != 0)
  {
    if (const char* key = CMacGame::GetSetupKeyPath())
      Carapace::SetRegistryFlag(HKEY_CURRENT_USER, key, "GammaAdjust", false);
    return status;
  }
  sRedMin = low;
  sRedMax = high;
  sRedGamma = gamma;
  return 0;
}

int32_t CVideoOptionsPanel::VideoOptionsSetDisplayGamma(float gamma)
{
  const char* key = CMacGame::GetSetupKeyPath();
  if (!key || Carapace::GetRegistryDWord(HKEY_CURRENT_USER, key, "GammaAdjust") == 0)
    return 0;
  GetDisplayGammaValues();
  return CDisplayManager::SetGamma(CDisplayManager::GetScreenDevice(), gamma);
}

bool CVideoOptionsPanel::CheckVRAM(uint32_t width, uint32_t height, uint32_t bits, uint32_t reserve) const
{
  const CMacGame* game = CMacGame::GetMacGame();
  if (!game)
    return false;
  // The bits are taken as a 16-bit value, as the display manager's check takes them.
  const uint64_t bytesPerPixel = 2 * (uint64_t(uint16_t(bits)) / 8) + 2;
  return uint64_t(width) * height * bytesPerPixel + reserve <= game->GetDisplayVideoMemory(mDisplay);
}

void CVideoOptionsPanel::UpdateFsaaPopup()
{
  if (!(mFlags & kVideoShowFSAA))
    return;
  if (!CanDoFSAA())
  {
    mFSAAVisible = false;
    mCurrent.fsaaLevel = 0;
    return;
  }
  mFSAAVisible = true;
  uint32_t item = 1;
  uint32_t selected = 0;
  uint32_t selectedMode = 0;
  for (FSAAInfo& info : mFSAAList)
  {
    const uint32_t m = info.mode;
    bool offered = m == 0;
    if (!offered)
    {
      if (mFSAAValidator)
        offered = mFSAAValidator(m);
      else if (mFlags & kVideoShowModes)
      {
        const uint32_t depth = mCurrent.depth;
        const uint32_t bits = (mDoubleColourBuffer ? depth * 2 : depth) + depth * m + (m == 0 ? 32 : 32 * m);
        offered = CheckVRAM(mCurrent.width, mCurrent.height, bits, mReserve);
      }
      else
        offered = true;
    }
    info.item = offered ? item++ : 0;
    if (offered && m <= mCurrent.fsaaLevel)
    {
      selected = info.item;
      selectedMode = m;
    }
  }
  mFSAASelected = selected != 0 ? selected : 1;
  mCurrent.fsaaLevel = selected != 0 ? selectedMode : 0;
}

void CVideoOptionsPanel::ApplySliderGamma()
{
  float gamma = GammaForSliderValue(mSlider);
  if (CKeyboardUtilities::IsOptionDown())
  {
    // Option snaps back to the display's own gamma.
    gamma = sRedGamma;
    mSlider = SliderValueForGamma(gamma);
  }
  VideoOptionsSetDisplayGamma(gamma);
  mCurrentGamma = gamma;
}

void CVideoOptionsPanel::DoMessage(uint32_t message, void* data)
{
  if (message == kMsgTabSelected && data == this)
    UpdateFsaaPopup();
  else if (message == kMsgSliderChanged && (mFlags & kVideoShowGamma))
    ApplySliderGamma();
}

void CVideoOptionsPanel::ChangedVisibility()
{
  if (!IsVisible())
    return;
  const CDisplayRef screen = CDisplayManager::GetScreenDevice();
  if (!(screen == mDisplay))
  {
    mDisplay = screen;
    mCurrent = CDisplayManager::GetOptions();
    CopyToControls();
    RestoreScreenGamma();
    ForgetDisplayGammaValues();
    GetDisplayGammaValues();
    mCurrentGamma = sRedGamma;
  }
  if ((mFlags & kVideoShowGamma) && mGammaEnabled)
  {
    mSlider = SliderValueForGamma(mCurrentGamma);
    DoMessage(kMsgSliderChanged, nullptr);
  }
}

void CVideoOptionsPanel::CopyToControls()
{
  mModeControl = mCurrent;
  if (mGammaEnabled)
    ChangedVisibility();
  else
    RestoreScreenGamma();
  UpdateFsaaPopup();
}

void CVideoOptionsPanel::CopyFromControls(uint32_t control, unsigned long value)
{
  mCurrent = mModeControl;
  if (control == kVideoFSAAPopup)
  {
    for (const FSAAInfo& info : mFSAAList)
      if (info.item != 0 && info.item == value)
      {
        mCurrent.fsaaLevel = info.mode;
        mFSAASelected = info.item;
      }
    mModeControl = mCurrent;
  }
  if (control == kVideoGammaBox)
  {
    mGammaEnabled = value != 0;
    if (const char* key = CMacGame::GetSetupKeyPath())
      Carapace::SetRegistryFlag(HKEY_CURRENT_USER, key, "GammaAdjust", mGammaEnabled);
    if (mGammaEnabled)
      ChangedVisibility();
    else
      RestoreScreenGamma();
  }
  UpdateFsaaPopup();
}

void CVideoOptionsPanel::LoadSettings()
{
  mCurrent = mLoaded = CDisplayManager::GetOptions();
  mModeControl = mCurrent;
  CMacGame* game = CMacGame::GetMacGame();
  if (game && HasSecondaryControl())
    game->LoadDisplayOptions(mSecondary, CString("Secondary"));
  const char* key = CMacGame::GetSetupKeyPath();
  if (!(mFlags & kVideoShowGamma) || !key)
    return;
  bool adjust = false;
  if (Carapace::GetRegistryFlag(HKEY_CURRENT_USER, key, "GammaAdjust", adjust))
    mGammaEnabled = adjust;
  double stored = 0.0;
  if (Carapace::GetRegistryDouble(HKEY_CURRENT_USER, key, "Gamma", stored))
  {
    mCurrentGamma = float(stored);
    mSlider = SliderValueForGamma(stored);
    DoMessage(kMsgSliderChanged, nullptr);
  }
}

bool CVideoOptionsPanel::SaveSettings()
{
  mCurrent = mModeControl;
  CDisplayManager::SetOptions(mCurrent);
  CMacGame* game = CMacGame::GetMacGame();
  if (game)
  {
    game->SaveDisplayOptions(mCurrent, CString());
    if (HasSecondaryControl())
      game->SaveDisplayOptions(mSecondary, CString("Secondary"));
  }
  if (mFlags & kVideoShowGamma)
  {
    if (game)
      game->SetGameGamma(mCurrentGamma);
    if (const char* key = CMacGame::GetSetupKeyPath())
      Carapace::SetRegistryFlag(HKEY_CURRENT_USER, key, "GammaAdjust", mGammaEnabled);
  }
  return false;
}
