#pragma once
// The process-wide creation map behind CoCreateInstance: creators registered by interface id.
// There is no COM runtime; CoCreateInstance calls the creator registered for the interface id
// (the class id is ignored).

#include "winapi/WinTypes.h"

namespace Carapace {
class IUnknown;

typedef IUnknown* (*CoCreatorProc)(const _GUID& interfaceId);

// Orders GUIDs field by field: Data1, Data2, Data3, then the bytes of Data4.
bool GuidLess(const _GUID& left, const _GUID& right);
bool GuidEqual(const _GUID& left, const _GUID& right);

// A GUID already registered keeps its first creator.
void CoRegister(CoCreatorProc creator, const _GUID& interfaceId);
} // namespace Carapace

extern "C" {
// S_OK with the creator's object, or E_NOINTERFACE with a null out pointer.
HRESULT CoCreateInstance(const GUID& classId, Carapace::IUnknown* outer, DWORD context,
                         const GUID& interfaceId, void** object);
}
