#include "host/HostDisplay.h"

namespace Host {

HostDisplayMode GetMainDisplayMode()
{
    return GetWindowBackend().GetMainDisplay();
}

std::vector<HostDisplayMode> GetDisplayModes()
{
    std::vector<HostDisplayMode> modes = GetWindowBackend().GetDisplayModes();
    if (modes.empty())
        modes.push_back(GetMainDisplayMode());
    return modes;
}

bool GetDisplayGamma(HostGammaRamp& ramp)
{
    return GetWindowBackend().GetGamma(ramp);
}

bool SetDisplayGamma(const HostGammaRamp& ramp)
{
    return GetWindowBackend().SetGamma(ramp);
}

} // namespace Host
