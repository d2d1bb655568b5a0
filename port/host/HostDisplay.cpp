#include "host/HostDisplay.h"

namespace Host {

HostDisplayMode GetMainDisplayMode()
{
    return GetWindowBackend().GetMainDisplay();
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
