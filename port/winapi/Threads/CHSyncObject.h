#pragma once
// Base of the waitable handle objects: events, mutexes, semaphores and threads.

#include "winapi/System/CHObject.h"

class CHSyncObject : public CHObject {
public:
    CHSyncObject(HandleType type, std::u16string_view name) : CHObject(type, name) {}

    static bool IsCHSyncObject(HandleType type) {
        return type == kHandleEvent || type == kHandleMutex || type == kHandleSemaphore ||
               type == kHandleThread;
    }
};
