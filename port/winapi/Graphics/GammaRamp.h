#pragma once
// The display's gamma ramp as Win32 reads and writes it: three arrays of 256 16-bit values,
// red, green, blue, over the display manager's floating-point gamma table.

#include "winapi/WinTypes.h"

extern "C" {
BOOL GetDeviceGammaRamp(HDC hdc, void* ramp);
BOOL SetDeviceGammaRamp(HDC hdc, void* ramp);
}
