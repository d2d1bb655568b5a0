#include "classlib/Carbon/Graphics/CDisplayRef.h"

#include "host/HostDisplay.h"

struct GDevice {
    uint32_t displayID;
};

GDHandle CDisplayRef::GetMainDevice()
{
    // The host reports one display; its device lives for the process.
    static GDevice s_main{1};
    return &s_main;
}

void CDisplayRef::SetGDHandle(GDHandle device)
{
    mDevice = device;
    mDisplayID = device ? device->displayID : 0;
    ++mStamp;
}

Rect CDisplayRef::GetBounds() const
{
    Rect r;
    if (!mDevice)
        return r;
    const Host::HostDisplayMode mode = Host::GetMainDisplayMode();
    r.left = int16_t(mode.x);
    r.top = int16_t(mode.y);
    r.right = int16_t(mode.x + int32_t(mode.width));
    r.bottom = int16_t(mode.y + int32_t(mode.height));
    return r;
}

uint32_t CDisplayRef::GetWidth() const
{
    const Rect r = GetBounds();
    return mDevice ? uint32_t(r.right - r.left) : 0;
}

uint32_t CDisplayRef::GetHeight() const
{
    const Rect r = GetBounds();
    return mDevice ? uint32_t(r.bottom - r.top) : 0;
}

uint32_t CDisplayRef::GetDepth() const
{
    return mDevice ? Host::GetMainDisplayMode().depth : 0;
}
