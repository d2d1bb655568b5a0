#pragma once

// Display facts of the host: the main display's bounds and depth, and its gamma ramp. They
// come from the window backend in use, so a headless run reports the null backend's display.

#include "host/HostWindow.h"

namespace Host {

HostDisplayMode GetMainDisplayMode();
// The modes the main display offers; at least the current one.
std::vector<HostDisplayMode> GetDisplayModes();
bool GetDisplayGamma(HostGammaRamp& ramp);
bool SetDisplayGamma(const HostGammaRamp& ramp);

} // namespace Host
