#pragma once
// The posted messages of one thread, oldest first, and the message PeekMessageA last
// returned. Adding takes the queue's lock; scans hold it through LockQueue.

#include "winapi/User Interface/WinUser.h"

#include <mutex>
#include <vector>

namespace Host { struct HostEvent; }

class CMessageQueue {
public:
    explicit CMessageQueue(DWORD thread);
    virtual ~CMessageQueue();

    void LockQueue();
    void UnlockQueue();
    bool IsLocked() const { return mLocked; }

    void AddMessage(bool front, const MSG& message);
    // time and point come from the host event when given, else from the clock and the mouse.
    void AddMessage(bool front, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                    const Host::HostEvent* event, const Carapace::MacMSG* extension);

    // Callers hold LockQueue for these.
    size_t GetMessageCount() const { return mMessages.size(); }
    bool GetMessageA(size_t index, MSG& out) const;
    void RemoveMessage(size_t index);
    void SetCurrentMessage(const MSG& message) { mCurrent = message; }
    const MSG& GetCurrentMessage() const { return mCurrent; }
    DWORD GetThreadID() const { return mThread; }

private:
    DWORD mThread;
    bool mLocked = false;
    std::recursive_mutex mLock;
    std::vector<MSG> mMessages;
    MSG mCurrent{};
};
