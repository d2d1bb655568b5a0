#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace Dyn {

// Blocking lock over the Windows API layer's critical section.
class CriticalSection
{
public:
    CriticalSection();
    ~CriticalSection();
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void Lock();
    void Unlock();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Spin lock on one 32-bit word (0 free, 1 held); for sections a few instructions long. Not
// re-entrant.
class CriticalSection2
{
public:
    CriticalSection2() = default;

    void Lock()
    {
        uint32_t expected = 0;
        while (!m_word.compare_exchange_weak(expected, 1u, std::memory_order_acquire))
            expected = 0;
    }
    void Unlock() { m_word.fetch_and(0u, std::memory_order_release); }
    bool IsHeld() const { return m_word.load(std::memory_order_relaxed) != 0; }

private:
    std::atomic<uint32_t> m_word{0};
};

// Scoped holder of either lock.
template <class L>
class LockGuard
{
public:
    explicit LockGuard(L& l) : m_lock(l) { m_lock.Lock(); }
    ~LockGuard() { m_lock.Unlock(); }
    LockGuard(const LockGuard&) = delete;
    LockGuard& operator=(const LockGuard&) = delete;

private:
    L& m_lock;
};

} // namespace Dyn
