#pragma once
// The layer's HCURSOR: standard Win32 cursors map to the host's built-in cursors; the display
// counter of ShowCursor hides the host cursor while it is negative.

#include "host/HostWindow.h"
#include "winapi/Resources/CResourceName.h"
#include "winapi/System/CHObject.h"

class CHCursor : public CHObject {
public:
    CHCursor();
    explicit CHCursor(const CResourceName& identifier);
    ~CHCursor() override;

    bool LoadFromResource(uint32_t identifier);
    bool HasHostCursor() const { return mHasHost; }
    Host::HostCursor GetHostCursor() const { return mHost; }
    bool IsColour() const { return mColour; }

    static void SetVisibleCount(long count);
    static long GetVisibleCount() { return mCursorVisCount; }
    // The host cursor number a standard identifier maps to (0: the arrow), or -1 when the
    // identifier is not a standard one.
    static int StandardHostCursor(uint32_t identifier);

private:
    void DropHost();

    CResourceName mIdentifier;
    bool mColour = true;
    bool mHasHost = false;
    Host::HostCursor mHost = Host::HostCursor::Arrow;
    static long mCursorVisCount;
    static CHCursor* mCursorCurrent;
};

extern "C" {
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
}

namespace Carapace {
int ShowCursor(BOOL show);
} // namespace Carapace
