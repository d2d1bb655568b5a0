#include "winapi/User Interface/CEventManager.h"

#include "host/HostEventLoop.h"
#include "winapi/Threads/ThreadAPI.h"
#include "winapi/User Interface/CHHook.h"
#include "winapi/User Interface/CMessageQueue.h"

#include <algorithm>
#include <list>
#include <memory>
#include <mutex>

namespace {

struct Registry {
    std::recursive_mutex lock;
    std::vector<std::unique_ptr<CMessageQueue>> queues; // creation order, never removed
    std::vector<CHHook*> hooks[CEventManager::kHookTypes];
    std::list<WindowTimer> timers;
};

Registry& Reg()
{
    static Registry* s_registry = new Registry; // lives to process exit
    return *s_registry;
}

bool HookApplies(const CHHook* hook, DWORD thread)
{
    return hook->GetThreadID() == 0 || hook->GetThreadID() == thread;
}

} // namespace

bool CEventManager::GetQueue(CMessageQueue*& queue, DWORD thread)
{
    if (thread == 0)
        thread = GetCurrentThreadId();
    Registry& reg = Reg();
    std::lock_guard<std::recursive_mutex> guard(reg.lock);
    for (auto& q : reg.queues) {
        if (q->GetThreadID() == thread) {
            queue = q.get();
            return true;
        }
    }
    reg.queues.push_back(std::make_unique<CMessageQueue>(thread));
    queue = reg.queues.back().get();
    return true;
}

CMessageQueue* CEventManager::FindQueue(DWORD thread)
{
    Registry& reg = Reg();
    std::lock_guard<std::recursive_mutex> guard(reg.lock);
    for (auto& q : reg.queues)
        if (q->GetThreadID() == thread)
            return q.get();
    return nullptr;
}

std::vector<CMessageQueue*> CEventManager::GetMessageQueueList()
{
    Registry& reg = Reg();
    std::lock_guard<std::recursive_mutex> guard(reg.lock);
    std::vector<CMessageQueue*> out;
    for (auto& q : reg.queues)
        out.push_back(q.get());
    return out;
}

void CEventManager::AddHook(CHHook* hook)
{
    if (!hook || hook->GetHookType() >= kHookTypes)
        return;
    Registry& reg = Reg();
    std::lock_guard<std::recursive_mutex> guard(reg.lock);
    reg.hooks[hook->GetHookType()].push_back(hook);
}

void CEventManager::RemoveHook(CHHook* hook)
{
    if (!hook || hook->GetHookType() >= kHookTypes)
        return;
    Registry& reg = Reg();
    std::lock_guard<std::recursive_mutex> guard(reg.lock);
    auto& chain = reg.hooks[hook->GetHookType()];
    chain.erase(std::remove(chain.begin(), chain.end(), hook), chain.end());
}

bool CEventManager::IsHookActive(uint32_t type)
{
    if (type >= kHookTypes)
        return false;
    Registry& reg = Reg();
    std::lock_guard<std::recursive_mutex> guard(reg.lock);
    return !reg.hooks[type].empty();
}

LRESULT CEventManager::InvokeHook(uint32_t type, int code, WPARAM wParam, LPARAM lParam)
{
    if (type >= kHookTypes)
        return 0;
    const DWORD thread = GetCurrentThreadId();
    CHHook* target = nullptr;
    {
        Registry& reg = Reg();
        std::lock_guard<std::recursive_mutex> guard(reg.lock);
        for (CHHook* hook : reg.hooks[type]) {
            if (HookApplies(hook, thread)) {
                target = hook;
                break;
            }
        }
    }
    return target ? target->Execute(code, wParam, lParam) : 0;
}

LRESULT CEventManager::InvokeHook(CHHook* current, int code, WPARAM wParam, LPARAM lParam)
{
    if (!current || !CHObject::IsValid(current))
        return 0;
    const DWORD thread = GetCurrentThreadId();
    CHHook* target = nullptr;
    {
        Registry& reg = Reg();
        std::lock_guard<std::recursive_mutex> guard(reg.lock);
        for (auto& chain : reg.hooks) {
            auto at = std::find(chain.begin(), chain.end(), current);
            if (at == chain.end())
                continue;
            for (++at; at != chain.end(); ++at) {
                if (HookApplies(*at, thread)) {
                    target = *at;
                    break;
                }
            }
            break;
        }
    }
    return target ? target->Execute(code, wParam, lParam) : 0;
}

void CEventManager::AddTimer(const WindowTimer& timer)
{
    Registry& reg = Reg();
    std::lock_guard<std::recursive_mutex> guard(reg.lock);
    reg.timers.push_back(timer);
}

namespace {
std::list<WindowTimer>::iterator FindTimer(Registry& reg, HWND hwnd, UINT_PTR identifier)
{
    return std::find_if(reg.timers.begin(), reg.timers.end(), [&](const WindowTimer& t) {
        return hwnd ? (t.hwnd == hwnd && t.identifier == identifier) : t.hostTimer == identifier;
    });
}
} // namespace

bool CEventManager::InvokeTimer(HWND hwnd, UINT_PTR identifier)
{
    WindowTimer found;
    {
        Registry& reg = Reg();
        std::lock_guard<std::recursive_mutex> guard(reg.lock);
        auto it = FindTimer(reg, hwnd, identifier);
        if (it == reg.timers.end())
            return false;
        found = *it;
    }
    if (found.procedure)
        found.procedure(found.hwnd, WM_TIMER, found.identifier,
                        DWORD(Host::HostEventLoop::NowMicroseconds() / 1000));
    return true;
}

bool CEventManager::RemoveTimer(HWND hwnd, UINT_PTR identifier)
{
    Registry& reg = Reg();
    std::lock_guard<std::recursive_mutex> guard(reg.lock);
    auto it = FindTimer(reg, hwnd, identifier);
    if (it == reg.timers.end())
        return false;
    if (it->hostTimer)
        Host::HostEventLoop::Get().RemoveTimer(it->hostTimer);
    reg.timers.erase(it);
    return true;
}

size_t CEventManager::GetTimerCount()
{
    Registry& reg = Reg();
    std::lock_guard<std::recursive_mutex> guard(reg.lock);
    return reg.timers.size();
}

void CEventManager::Reset()
{
    Registry& reg = Reg();
    std::lock_guard<std::recursive_mutex> guard(reg.lock);
    for (auto& q : reg.queues) {
        q->LockQueue();
        while (q->GetMessageCount())
            q->RemoveMessage(0);
        q->SetCurrentMessage(MSG{});
        q->UnlockQueue();
    }
    for (auto& chain : reg.hooks)
        chain.clear();
    for (const WindowTimer& t : reg.timers)
        if (t.hostTimer)
            Host::HostEventLoop::Get().RemoveTimer(t.hostTimer);
    reg.timers.clear();
}

extern "C" HHOOK SetWindowsHookExA(int type, HOOKPROC procedure, HINSTANCE, DWORD thread)
{
    if (type < 0 || uint32_t(type) >= CEventManager::kHookTypes)
        return nullptr;
    CHHook* hook = new CHHook(uint32_t(type), procedure, thread);
    CEventManager::AddHook(hook);
    return reinterpret_cast<HHOOK>(hook);
}

extern "C" BOOL UnhookWindowsHookEx(HHOOK handle)
{
    if (!handle)
        return FALSE;
    CHHook* hook = reinterpret_cast<CHHook*>(handle);
    if (!CHObject::IsValid(hook))
        return FALSE;
    CEventManager::RemoveHook(hook);
    CloseHandle(hook);
    return TRUE;
}

extern "C" LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam)
{
    return CEventManager::InvokeHook(reinterpret_cast<CHHook*>(hook), code, wParam, lParam);
}

extern "C" BOOL KillTimer(HWND hwnd, UINT_PTR identifier)
{
    return CEventManager::RemoveTimer(hwnd, identifier) ? TRUE : FALSE;
}
