#include "winapi/User Interface/CMessageQueue.h"

#include "host/HostEventLoop.h"
#include "host/HostWindow.h"

#include <cmath>

CMessageQueue::CMessageQueue(DWORD thread)
    : mThread(thread)
{
}

CMessageQueue::~CMessageQueue() = default;

void CMessageQueue::LockQueue()
{
    mLock.lock();
    mLocked = true;
}

void CMessageQueue::UnlockQueue()
{
    mLocked = false;
    mLock.unlock();
}

void CMessageQueue::AddMessage(bool front, const MSG& message)
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    if (front)
        mMessages.insert(mMessages.begin(), message);
    else
        mMessages.push_back(message);
}

void CMessageQueue::AddMessage(bool front, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                               const Host::HostEvent* event, const Carapace::MacMSG* extension)
{
    MSG record{};
    record.hwnd = hwnd;
    record.message = message;
    record.wParam = wParam;
    record.lParam = lParam;
    float x = 0, y = 0;
    if (event) {
        const double ms = std::floor(event->time * 1000.0);
        record.time = ms <= 0 ? 0 : ms >= 4294967295.0 ? 0xFFFFFFFFu : DWORD(ms);
        if (event->hasLocation) {
            x = event->x;
            y = event->y;
        } else {
            Host::GetWindowBackend().GetMousePosition(x, y);
        }
    } else {
        record.time = DWORD(Host::HostEventLoop::NowMicroseconds() / 1000);
        Host::GetWindowBackend().GetMousePosition(x, y);
    }
    record.pt.x = LONG(int16_t(int32_t(x)));
    record.pt.y = LONG(int16_t(int32_t(y)));
    if (extension)
        record.mac = *extension;
    AddMessage(front, record);
}

bool CMessageQueue::GetMessageA(size_t index, MSG& out) const
{
    if (index >= mMessages.size())
        return false;
    out = mMessages[index];
    return true;
}

void CMessageQueue::RemoveMessage(size_t index)
{
    if (index < mMessages.size())
        mMessages.erase(mMessages.begin() + long(index));
}
