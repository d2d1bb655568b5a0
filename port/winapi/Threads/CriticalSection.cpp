#include "winapi/Threads/CriticalSection.h"

#include "classlib/Threads/CMutex.h"

#include <cstring>

namespace {
CMutex* LockOf(LPCRITICAL_SECTION section) {
    return static_cast<CMutex*>(section->LockSemaphore);
}
} // namespace

extern "C" {

void InitializeCriticalSection(LPCRITICAL_SECTION section) {
    if (!section)
        return;
    std::memset(section, 0, sizeof(*section));
    section->LockSemaphore = new CMutex(kMutexRecursive, true);
}

void EnterCriticalSection(LPCRITICAL_SECTION section) {
    // A zero or deleted record has no lock to take.
    if (section && section->LockSemaphore)
        LockOf(section)->Lock();
}

void LeaveCriticalSection(LPCRITICAL_SECTION section) {
    if (section && section->LockSemaphore)
        LockOf(section)->Unlock();
}

void DeleteCriticalSection(LPCRITICAL_SECTION section) {
    if (!section)
        return;
    delete LockOf(section);
    std::memset(section, 0, sizeof(*section));
}

} // extern "C"
