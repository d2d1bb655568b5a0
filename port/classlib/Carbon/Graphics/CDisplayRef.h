#pragma once
// Names one display: its identifier and the device behind it. A default reference names no
// display and answers 0 for its size and depth.

#include "classlib/Carbon/Graphics/CGraphicsTypes.h"

#include <cstdint>

// The device of a display; on this host a small record per display.
struct GDevice;
using GDHandle = GDevice*;

class CDisplayRef {
public:
    CDisplayRef() = default;
    explicit CDisplayRef(GDHandle device) { SetGDHandle(device); }
    virtual ~CDisplayRef() = default;
    CDisplayRef(const CDisplayRef&) = default;
    CDisplayRef& operator=(const CDisplayRef&) = default;

    // The main display's device.
    static GDHandle GetMainDevice();

    void SetGDHandle(GDHandle device);
    uint32_t GetDisplayID() const { return mDisplayID; }
    GDHandle GetGDHandle() const { return mDevice; }
    bool IsValid() const { return mDevice != nullptr; }
    bool IsNotValid() const { return mDevice == nullptr; }
    bool IsMainDisplay() const { return mDevice && mDevice == GetMainDevice(); }
    Rect GetBounds() const;
    uint32_t GetWidth() const;
    uint32_t GetHeight() const;
    uint32_t GetDepth() const;
    bool operator==(const CDisplayRef& other) const { return mDisplayID == other.mDisplayID; }
    bool operator!=(const CDisplayRef& other) const { return mDisplayID != other.mDisplayID; }

private:
    GDHandle mDevice = nullptr;
    uint32_t mDisplayID = 0;
    uint32_t mStamp = 0;
};
