#include "gameshell/CVideoOptionsPanel.h"

#include "classlib/Carbon/Graphics/CDisplayManager.h"
#include "gameshell/CMacGame.h"
#include "winapi/Files/RegistryAPI.h"

#include <algorithm>
#include <cmath>

int CVideoOptionsPanel::SliderValueForGamma(double gamma)
{
  const double g = std::isnan(gamma) ? double(kGammaLowest) : std::clamp(gamma, double(kGammaLowest), double(kGammaHighest));
  // The guard keeps the ends exact: 4.3 - 0.3 is a hair under 4 in binary.
  const int p = int(std::sqrt((g - 0.3) * 0.25 * 10000.0) + 1e-6);
  return kGammaSliderSize - std::clamp(p, 0, kGammaSliderSize);
}

float CVideoOptionsPanel::GammaForSliderValue(int value)
{
  const float d = float(kGammaSliderSize - value);
  return std::clamp(d * d * 0.0004f + kGammaLowest, 0.0f, kGammaHighest);
}

int32_t CVideoOptionsPanel::VideoOptionsSetDisplayGamma(float gamma)
{
  const CMacGame* game = CMacGame::GetMacGame();
  const char* key = game ? game->GetPropertyString(PropertyCode("regk")) : nullptr;
  if (!key || Carapace::GetRegistryDWord(HKEY_CURRENT_USER, key, "GammaAdjust") == 0)
    return 0;
  return CDisplayManager::SetGamma(CDisplayManager::GetScreenDevice(), gamma);
}
