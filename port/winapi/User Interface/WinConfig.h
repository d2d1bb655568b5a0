#pragma once
// The layer's configuration values under HKEY_CURRENT_USER "Software\Carapace\Config"
// ("InitialWindowBackgroundColor", "NoWndProcEvents", "MouseModifierMiddle", ...).

#include "winapi/WinTypes.h"

namespace WinConfig {

// The DWORD value of that name, or the fallback when it is absent.
DWORD ReadDword(const char* name, DWORD fallback);
bool IsPresent(const char* name);

// Values set here answer before the registry does; Clear removes them all (tests, and
// start-up code that configures the layer without a registry file).
void Set(const char* name, DWORD value);
void Clear();

} // namespace WinConfig
