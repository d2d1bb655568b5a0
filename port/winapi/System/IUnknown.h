#pragma once
// The layer's COM base: a reference count that starts at 0, and self-deletion when Release
// brings it back to 0. Slot order: destructor, AddRef, Release, QueryInterface (not Win32's).

#include "winapi/WinTypes.h"

namespace Carapace {

class IUnknown {
public:
    IUnknown() = default;
    virtual ~IUnknown() = default;

    IUnknown(const IUnknown&) = delete;
    IUnknown& operator=(const IUnknown&) = delete;

    // Return the new count.
    virtual ULONG AddRef();
    virtual ULONG Release();
    // The base knows no interface: clears the out pointer and answers E_NOINTERFACE.
    virtual HRESULT QueryInterface(const _GUID& interfaceId, void** object);

protected:
    // Plain, not atomic: an object is used on one thread at a time.
    int32_t mRefCount = 0;
};

} // namespace Carapace
