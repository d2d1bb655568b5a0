#include "winapi/Graphics/CHCursor.h"

#include "winapi/Graphics/WinGDI.h"
#include "winapi/Resources/CHResource.h"

long CHCursor::mCursorVisCount = 0;
CHCursor* CHCursor::mCursorCurrent = nullptr;

namespace {

struct Standard { uint16_t id; int host; };
// Host numbers: 0 the arrow, 1 I-beam, 2 cross, 3 plus, 4 watch.
const Standard kStandard[] = {
    {32512, 0}, {32513, 1}, {32514, 4}, {32515, 2}, {32516, 0}, {32640, 3}, {32641, 0},
    {32642, 3}, {32643, 3}, {32644, 3}, {32645, 3}, {32646, 3}, {32648, 0}, {32650, 4},
};

} // namespace

int CHCursor::StandardHostCursor(uint32_t identifier)
{
    for (const Standard& s : kStandard)
        if (s.id == (identifier & 0xFFFF))
            return s.host;
    return -1;
}

CHCursor::CHCursor()
    : CHObject(kHandleCursor)
{
}

CHCursor::CHCursor(const CResourceName& identifier)
    : CHObject(kHandleCursor), mIdentifier(identifier)
{
    if (identifier.IsNumericID())
        LoadFromResource(identifier.GetNumericID());
}

CHCursor::~CHCursor()
{
    DropHost();
}

void CHCursor::DropHost()
{
    if (mCursorCurrent == this) {
        Host::GetWindowBackend().SetCursor(Host::HostCursor::Arrow);
        mCursorCurrent = nullptr;
    }
    mHasHost = false;
    mHost = Host::HostCursor::Arrow;
}

bool CHCursor::LoadFromResource(uint32_t identifier)
{
    DropHost();
    if (identifier == 0)
        return true;
    const int standard = StandardHostCursor(identifier);
    if (standard == 0)
        return true;
    // Numbers the host knows are its four built-in cursors; it has no cursor resources.
    const int number = standard > 0 ? standard : int(identifier);
    if (number >= 1 && number <= 4) {
        mHasHost = true;
        mColour = true;
        mHost = Host::HostCursor(number);
        return true;
    }
    mColour = false;
    return false;
}

void CHCursor::SetVisibleCount(long count)
{
    mCursorVisCount = count;
    Host::HostWindowBackend& host = Host::GetWindowBackend();
    if (count < 0) {
        host.ShowCursor(false);
    } else {
        host.SetCursor(Host::HostCursor::Arrow);
        host.ShowCursor(true);
    }
}

extern "C" HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name)
{
    const CResourceName id = CResourceName::FromWide(name);
    if (id.IsNumericID() && CHCursor::StandardHostCursor(id.GetNumericID()) >= 0)
        return reinterpret_cast<HCURSOR>(new CHCursor(id));
    return reinterpret_cast<HCURSOR>(LoadImageW(instance, name, IMAGE_CURSOR, 0, 0, 0));
}

extern "C" HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    const CResourceName id = CResourceName::FromNarrow(name);
    return LoadCursorW(instance, id.GetIdOrName());
}

namespace Carapace {

int ShowCursor(BOOL show)
{
    const long count = CHCursor::GetVisibleCount() + (show ? 1 : -1);
    CHCursor::SetVisibleCount(count);
    return int(count);
}

} // namespace Carapace
