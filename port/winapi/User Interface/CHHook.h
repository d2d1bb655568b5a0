#pragma once
// One installed hook procedure of a hook type (0 ... 14) for one thread (0: every thread).

#include "winapi/System/CHObject.h"
#include "winapi/User Interface/WinUser.h"

class CHHook : public CHObject {
public:
    CHHook(uint32_t type, HOOKPROC procedure, DWORD thread)
        : CHObject(kHandleHook), mType(type), mProcedure(procedure), mThread(thread) {}

    uint32_t GetHookType() const { return mType; }
    DWORD GetThreadID() const { return mThread; }
    LRESULT Execute(int code, WPARAM wParam, LPARAM lParam) const
    {
        return mProcedure ? mProcedure(code, wParam, lParam) : 0;
    }

private:
    uint32_t mType;
    HOOKPROC mProcedure;
    DWORD mThread;
};
