#pragma once
// Base of every handle object of the Windows API layer. A handle is the address of a live
// CHObject subclass; a class-wide register of addresses tells live handles from stale ones
// and finds named objects.

#include "classlib/Events/CMsgBroadcaster.h"
#include "classlib/Threads/CRefCounted.h"
#include "winapi/System/HandleAPI.h"
#include "winapi/WinTypes.h"

#include <cstdint>
#include <string>
#include <string_view>

// Type codes of the handle classes; codes 6, 8, 9, 12, 15 and 18 belong to no class.
enum HandleType : int32_t {
    kHandleBitmap = 0,
    kHandleBrush = 1,
    kHandleCursor = 2,
    kHandleDeviceContext = 3,
    kHandleEvent = 4,
    kHandleFile = 5,
    kHandleFont = 7,
    kHandleHook = 10,
    kHandleIcon = 11,
    kHandleModule = 13,
    kHandleMutex = 14,
    kHandlePalette = 16,
    kHandlePen = 17,
    kHandleRegion = 19,
    kHandleResource = 20,
    kHandleSemaphore = 21,
    kHandleThread = 22,
    kHandleWindow = 23,
    kHandleWindowClass = 24,
};

// Listeners may attach to any handle object; only the window class broadcasts.
class CHObject : public CRefCounted, public CMsgBroadcaster {
public:
    // name: UTF-16 text; empty for unnamed objects (never shared by name).
    CHObject(HandleType type, std::u16string_view name = {});
    ~CHObject() override;

    HandleType GetType() const { return mType; }
    const std::u16string& GetName() const { return mName; }

    bool IsReleasable() const { return mReleasable; }
    void SetReleasable(bool releasable) { mReleasable = releasable; }

    // The object as a Win32 handle, and back. FromHandle does not check liveness.
    HANDLE AsHandle() { return static_cast<HANDLE>(this); }
    static CHObject* FromHandle(const void* handle) {
        return static_cast<CHObject*>(const_cast<void*>(handle));
    }

    // Whether the address is a live handle object. Never dereferences the pointer.
    static bool IsValid(const void* object);
    // The live object of that type with exactly that name (case-sensitive), or null; adds no
    // reference. An empty name finds nothing.
    static CHObject* FindByName(HandleType type, std::u16string_view name);
    // As FindByName, but the object found gets one reference for the caller, taken while the
    // register is locked, so that a concurrent close cannot destroy it in between.
    static CHObject* FindByNameRetained(HandleType type, std::u16string_view name);
    // The live object at that address with one reference for the caller, or null for a null,
    // stale or foreign pointer, or an object already being destroyed.
    static CHObject* Acquire(const void* object);
    // As Acquire, and also null when the object's type differs.
    static CHObject* Acquire(const void* object, HandleType type);

private:
    HandleType mType;
    std::u16string mName;
    bool mReleasable = true;
};

// Narrow text in the default text encoding to UTF-16, as the layer's A calls turn names into
// W names; a null pointer gives an empty string.
std::u16string WinNarrowToWide(const char* text);
