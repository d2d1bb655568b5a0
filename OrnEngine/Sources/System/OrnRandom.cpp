#include "System/OrnRandom.h"

#include "System/cCriticalSection.h"

#include "winapi/Threads/ThreadAPI.h"

#include <cmath>

CRandom::CRandom()
    : m_Index(0)
{
    SetSeed(4357);
}

void CRandom::SetSeed(unsigned long seed)
{
    m_State[0] = static_cast<uint32_t>(seed) | 1u;
    for (uint32_t i = 1; i < kN; ++i)
        m_State[i] = m_State[i - 1] * 69069u;
    m_Index = kN;
}

void CRandom::Reload()
{
    constexpr uint32_t kUpper = 0x80000000u;
    constexpr uint32_t kLower = 0x7FFFFFFFu;
    constexpr uint32_t kMatrix = 0x9908B0DFu;
    uint32_t i = 0;
    for (; i < kN - kM; ++i)
    {
        const uint32_t y = (m_State[i] & kUpper) | (m_State[i + 1] & kLower);
        m_State[i] = m_State[i + kM] ^ (y >> 1) ^ ((y & 1u) ? kMatrix : 0u);
    }
    for (; i < kN - 1; ++i)
    {
        const uint32_t y = (m_State[i] & kUpper) | (m_State[i + 1] & kLower);
        m_State[i] = m_State[i + kM - kN] ^ (y >> 1) ^ ((y & 1u) ? kMatrix : 0u);
    }
    const uint32_t y = (m_State[kN - 1] & kUpper) | (m_State[0] & kLower);
    m_State[kN - 1] = m_State[kM - 1] ^ (y >> 1) ^ ((y & 1u) ? kMatrix : 0u);
    m_Index = 0;
}

float CRandom::GetGauss(float mean, float deviation)
{
    float u;
    float s;
    do
    {
        u = static_cast<float>(2.0 * static_cast<double>(Get()) - 1.0);
        const float v = static_cast<float>(2.0 * static_cast<double>(Get()) - 1.0);
        s = u * u + v * v;
    } while (s >= 1.0f || s == 0.0f);  // s == 0 would divide by zero
    return std::sqrt(std::log(s) * -2.0f / s) * u * deviation + mean;
}

namespace Orn
{

CRandom error_random;
cCriticalSection* ThreadRandom::m_critsect = nullptr;
std::atomic<uint32_t> ThreadRandom::m_RandomThreadIDs[ThreadRandom::kSlots] = {};
std::atomic<int> ThreadRandom::m_MaxRandomIndex{0};
CRandom ThreadRandom::m_ThreadRandoms[ThreadRandom::kSlots][ThreadRandom::kChannels];

void ThreadRandom::Init()
{
    m_critsect = cCriticalSection::Create();
    for (auto& id : m_RandomThreadIDs)
        id.store(0, std::memory_order_relaxed);
}

void ThreadRandom::Deinit()
{
    DestroyCriticalSection(m_critsect);
}

void ThreadRandom::RegisterThisThread()
{
    cCriticalSectionLocker locker(m_critsect);
    const uint32_t id = GetCurrentThreadId();
    if (id == 0)
        return;  // a thread the layer does not know has no identity to register
    for (int slot = 0; slot < kSlots; ++slot)
    {
        if (m_RandomThreadIDs[slot].load(std::memory_order_relaxed) != 0)
            continue;
        m_RandomThreadIDs[slot].store(id, std::memory_order_release);
        if (slot + 1 > m_MaxRandomIndex.load(std::memory_order_relaxed))
            m_MaxRandomIndex.store(slot + 1, std::memory_order_release);
        return;
    }
}

void ThreadRandom::UnregisterThisThread()
{
    cCriticalSectionLocker locker(m_critsect);
    const uint32_t id = GetCurrentThreadId();
    if (id == 0)
        return;
    const int bound = m_MaxRandomIndex.load(std::memory_order_relaxed);
    for (int slot = 0; slot < bound && slot < kSlots; ++slot)
    {
        if (m_RandomThreadIDs[slot].load(std::memory_order_relaxed) != id)
            continue;
        m_RandomThreadIDs[slot].store(0, std::memory_order_release);
        if (slot + 1 == bound)
        {
            int top = slot;
            while (top > 0 && m_RandomThreadIDs[top - 1].load(std::memory_order_relaxed) == 0)
                --top;
            m_MaxRandomIndex.store(top, std::memory_order_release);
        }
        return;
    }
}

CRandom& ThreadRandom::Select(int channel)
{
    if (channel < 0 || channel >= kChannels)
        return error_random;
    const uint32_t id = GetCurrentThreadId();
    if (id == 0)
        return error_random;  // 0 marks free slots: never match it
    int bound = m_MaxRandomIndex.load(std::memory_order_acquire);
    if (bound > kSlots)
        bound = kSlots;
    for (int slot = 0; slot < bound; ++slot)
        if (m_RandomThreadIDs[slot].load(std::memory_order_acquire) == id)
            return m_ThreadRandoms[slot][channel];
    return error_random;
}

} // namespace Orn
