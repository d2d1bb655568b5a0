#include "winapi/Graphics/GammaRamp.h"

#include "classlib/Carbon/Graphics/CDisplayManager.h"

#include <cstring>

extern "C" BOOL GetDeviceGammaRamp(HDC, void* ramp)
{
    if (!ramp)
        return FALSE;
    GammaTable table;
    if (CDisplayManager::GetGammaTable(CDisplayManager::GetScreenDevice(), table) != 0)
        return FALSE;
    uint16_t values[768];
    const float* channels[3] = {table.red, table.green, table.blue};
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 256; ++i)
            values[c * 256 + i] = uint16_t(int32_t(channels[c][i] * 65535.0f));
    std::memcpy(ramp, values, sizeof values);
    return TRUE;
}

extern "C" BOOL SetDeviceGammaRamp(HDC, void* ramp)
{
    if (!ramp)
        return FALSE;
    uint16_t values[768];
    std::memcpy(values, ramp, sizeof values);
    GammaTable table;
    float* channels[3] = {table.red, table.green, table.blue};
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 256; ++i)
            channels[c][i] = float(values[c * 256 + i]) * 1.5259022e-05f;
    table.count = 256;
    return CDisplayManager::SetGammaTable(CDisplayManager::GetScreenDevice(), table) == 0 ? TRUE : FALSE;
}
