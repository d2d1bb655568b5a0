#include "winapi/System/IUnknown.h"

namespace Carapace {

ULONG IUnknown::AddRef() {
    return static_cast<ULONG>(++mRefCount);
}

ULONG IUnknown::Release() {
    const int32_t count = --mRefCount;
    if (count == 0)
        delete this;
    return static_cast<ULONG>(count);
}

HRESULT IUnknown::QueryInterface(const _GUID&, void** object) {
    if (object)
        *object = nullptr;
    return E_NOINTERFACE;
}

} // namespace Carapace
