#pragma once
// Helpers shared by the game shell's tests.
#include "winapi/Files/RegistryAPI.h"

// Removes one value of a key under the current user; nothing when either is missing.
inline void ForgetRegistryValue(const char* key, const char* name)
{
  HKEY opened = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, 0, &opened) == 0)
  {
    RegDeleteValueA(opened, name);
    RegCloseKey(opened);
  }
}
