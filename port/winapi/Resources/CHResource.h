#pragma once
// One resource of a module: its entry in the module's resource file and a pointer to its bytes
// inside that file's mapping (null for an entry whose bytes lie in no section).
// Resource data is little-endian as stored, so bringing it into host order changes nothing.

#include "classlib/Win32/CWinResourceID.h"
#include "winapi/System/CHObject.h"

class CHBitmap;

class CHResource : public CHObject {
public:
    CHResource(HINSTANCE module, const CWinResourceInfo& info, const uint8_t* data);

    CWinResourceInfo GetInfo() const { return mInfo; }
    const uint8_t* GetData() const { return mData; }
    bool IsSwapped() const { return mSwapped; }
    void SwapData();
    // Walks the resource's structures; on this little-endian host no byte changes.
    static void SwapData(const CWinResourceInfo& info, const uint8_t* data);

private:
    HINSTANCE mModule;
    CWinResourceInfo mInfo;
    bool mSwapped = false;
    const uint8_t* mData;
};

extern "C" {
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags);
}

namespace Carapace {
// A bitmap from a packed DIB of size bytes; null when the DIB is malformed or short.
CHBitmap* CreateBitmapFromResource(const unsigned char* data, unsigned long size);
} // namespace Carapace
