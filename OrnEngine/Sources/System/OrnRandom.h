#pragma once

// The Mersenne Twister (MT19937) generator of the whole engine and game, with single-precision
// uniform and Gaussian draws, and per-thread streams: every registered thread owns two
// generators (channels 0 and 1); unregistered threads share Orn::error_random.

#include <atomic>
#include <cstdint>

class CRandom
{
public:
    static constexpr uint32_t kN = 624;
    static constexpr uint32_t kM = 397;

    // Seeded with 4357.
    CRandom();

    // The 1998 reference initialisation with an odd seed: seeds differing only in their
    // lowest bit give the same stream. The next draw reloads the state.
    void SetSeed(unsigned long seed);
    // Regenerates all 624 state words (the twist) and rewinds the index.
    void Reload();

    uint32_t GetInteger()
    {
        // The index is read once, so that even a racing draw never reads past the state.
        uint32_t i = m_Index;
        if (i >= kN)
        {
            Reload();
            i = 0;
        }
        uint32_t y = m_State[i];
        m_Index = i + 1;
        y ^= y >> 11;
        y ^= (y << 7) & 0x9D2C5680u;
        y ^= (y << 15) & 0xEFC60000u;
        y ^= y >> 18;
        return y;
    }

    // In [0, 1]: exactly 1.0 for the 128 largest raw values.
    float Get() { return ToUniform(GetInteger()); }

    // ((y >> 16) * 65536 + (y & 0xFFFF)) * 2^-32 in single precision.
    static float ToUniform(uint32_t y)
    {
        return (static_cast<float>(y >> 16) * 65536.0f + static_cast<float>(y & 0xFFFFu)) *
               2.3283064365386963e-10f;
    }

    float GetInRange(float minimum, float maximum) { return Get() * (maximum - minimum) + minimum; }

    // Marsaglia's polar method; the second deviate of each pair is discarded.
    float GetGauss(float mean, float deviation);

    uint32_t m_Index;
    uint32_t m_State[kN];
};

namespace Orn
{

class cCriticalSection;

extern CRandom error_random;

class ThreadRandom
{
public:
    static constexpr int kSlots = 10;
    static constexpr int kChannels = 2;

    static void Init();
    static void Deinit();
    // Takes the first free slot (an eleventh registration is ignored).
    static void RegisterThisThread();
    static void UnregisterThisThread();

    // Channel 0 or 1; any other value falls back to Orn::error_random.
    static void SetSeed(int channel, unsigned long seed) { Select(channel).SetSeed(seed); }
    static float Get(int channel) { return Select(channel).Get(); }
    static float GetInRange(int channel, float minimum, float maximum)
    {
        return Select(channel).GetInRange(minimum, maximum);
    }
    static uint32_t GetInteger(int channel) { return Select(channel).GetInteger(); }
    static float GetGauss(int channel, float mean, float deviation)
    {
        return Select(channel).GetGauss(mean, deviation);
    }

    // The generator the calling thread draws from on the channel.
    static CRandom& Select(int channel);

    static cCriticalSection* m_critsect;
    static std::atomic<uint32_t> m_RandomThreadIDs[kSlots];
    static std::atomic<int> m_MaxRandomIndex;
    static CRandom m_ThreadRandoms[kSlots][kChannels];
};

} // namespace Orn
