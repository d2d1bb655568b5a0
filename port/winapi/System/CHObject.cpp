#include "winapi/System/CHObject.h"

#include "classlib/Text/CString.h"

#include <atomic>
#include <map>
#include <mutex>

namespace {
// The register of every address ever used by a handle object; a null object marks an address
// that is no longer a live handle. Allocated on first use and never freed, so that objects
// destroyed by exit-time destructors still find it.
struct Register {
    std::mutex lock;
    std::map<uintptr_t, CHObject*> objects;
    CHObject* findLast = nullptr;
};

Register& GetRegister() {
    static Register* r = new Register;
    return *r;
}

std::atomic<DWORD> s_lastError{0};

// Caller holds the register lock.
CHObject* LookUp(Register& r, const void* object) {
    if (!object)
        return nullptr;
    const auto it = r.objects.find(reinterpret_cast<uintptr_t>(object));
    return it == r.objects.end() ? nullptr : it->second;
}

// Caller holds the register lock.
CHObject* FindLocked(Register& r, HandleType type, std::u16string_view name) {
    if (name.empty())
        return nullptr;
    CHObject* last = r.findLast;
    if (last && LookUp(r, last) == last && last->GetType() == type && last->GetName() == name)
        return last;
    r.findLast = nullptr;
    for (const auto& entry : r.objects) {
        CHObject* object = entry.second;
        if (object && object->GetType() == type && object->GetName() == name) {
            r.findLast = object;
            return object;
        }
    }
    return nullptr;
}
} // namespace

CHObject::CHObject(HandleType type, std::u16string_view name) : mType(type), mName(name) {
    Register& r = GetRegister();
    std::lock_guard<std::mutex> guard(r.lock);
    r.objects[reinterpret_cast<uintptr_t>(this)] = this;
}

CHObject::~CHObject() {
    Register& r = GetRegister();
    std::lock_guard<std::mutex> guard(r.lock);
    if (r.findLast == this)
        r.findLast = nullptr;
    r.objects[reinterpret_cast<uintptr_t>(this)] = nullptr;
}

bool CHObject::IsValid(const void* object) {
    if (!object)
        return false;
    Register& r = GetRegister();
    std::lock_guard<std::mutex> guard(r.lock);
    return LookUp(r, object) != nullptr;
}

CHObject* CHObject::FindByName(HandleType type, std::u16string_view name) {
    Register& r = GetRegister();
    std::lock_guard<std::mutex> guard(r.lock);
    return FindLocked(r, type, name);
}

CHObject* CHObject::FindByNameRetained(HandleType type, std::u16string_view name) {
    Register& r = GetRegister();
    std::lock_guard<std::mutex> guard(r.lock);
    CHObject* found = FindLocked(r, type, name);
    if (found && !found->RetainIfAlive())
        return nullptr;
    return found;
}

CHObject* CHObject::Acquire(const void* object) {
    Register& r = GetRegister();
    std::lock_guard<std::mutex> guard(r.lock);
    CHObject* live = LookUp(r, object);
    if (!live || !live->RetainIfAlive())
        return nullptr;
    return live;
}

CHObject* CHObject::Acquire(const void* object, HandleType type) {
    Register& r = GetRegister();
    std::lock_guard<std::mutex> guard(r.lock);
    CHObject* live = LookUp(r, object);
    if (!live || live->GetType() != type || !live->RetainIfAlive())
        return nullptr;
    return live;
}

std::u16string WinNarrowToWide(const char* text) {
    if (!text)
        return std::u16string();
    return CString(text).GetText();
}

extern "C" {

BOOL CloseHandle(HANDLE handle) {
    if (!handle || handle == INVALID_HANDLE_VALUE)
        return FALSE;
    // A stale or foreign handle is refused, never dereferenced.
    CHObject* object = CHObject::Acquire(handle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const bool releasable = object->IsReleasable();
    object->Release(); // the reference taken by Acquire
    if (releasable)
        object->Release();
    return TRUE;
}

BOOL DuplicateHandle(HANDLE, HANDLE source, HANDLE, LPHANDLE target, DWORD, BOOL, DWORD) {
    CHObject* object = CHObject::Acquire(source);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (target)
        *target = object->AsHandle();
    else
        object->Release();
    return TRUE;
}

DWORD GetLastError(void) {
    return s_lastError.load(std::memory_order_relaxed);
}

DWORD SetLastError(DWORD code) {
    s_lastError.store(code, std::memory_order_relaxed);
    return code;
}

} // extern "C"
