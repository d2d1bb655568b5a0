#include "System/OrnRandom.h"
#include "System/cCriticalSection.h"

#include "winapi/System/CHObject.h"
#include "winapi/Threads/SyncAPI.h"
#include "winapi/Threads/ThreadAPI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <sstream>

namespace
{
// std::mt19937 loaded with the same state words, as an independent reference of the twist and
// the tempering.
std::mt19937 ReferenceWithState(const CRandom& r)
{
    std::stringstream stream;
    for (uint32_t w : r.m_State)
        stream << w << ' ';
    stream << r.m_Index;
    std::mt19937 reference;
    stream >> reference;
    return reference;
}

// Runs body on a thread of the Windows API layer (threads it does not know have id 0).
void OnLayerThread(std::function<void()> body)
{
    struct Box
    {
        std::function<void()> f;
    } box{std::move(body)};
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
            static_cast<Box*>(p)->f();
            return 0;
        },
        &box, 0, nullptr);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
}

void ClearRegistrations()
{
    for (auto& id : Orn::ThreadRandom::m_RandomThreadIDs)
        id = 0;
    Orn::ThreadRandom::m_MaxRandomIndex = 0;
}
} // namespace

TEST(CRandom, MatchesMt19937LoadedWithTheSameState)
{
    for (unsigned long seed : {4357ul, 1ul, 123456789ul, 0xFFFFFFFFul})
    {
        CRandom r;
        r.SetSeed(seed);
        std::mt19937 reference = ReferenceWithState(r);
        for (int i = 0; i < 2000; ++i)  // crosses three reloads
            ASSERT_EQ(r.GetInteger(), reference()) << "seed " << seed << " draw " << i;
    }
    // A fresh generator is seeded with 4357.
    CRandom fresh;
    CRandom seeded;
    seeded.SetSeed(4357);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(fresh.GetInteger(), seeded.GetInteger());
}

TEST(CRandom, SeedsDifferingInTheLowestBitAgree)
{
    for (auto [a, b] : {std::pair<unsigned long, unsigned long>{4356, 4357}, {0, 1}})
    {
        CRandom x;
        CRandom y;
        x.SetSeed(a);
        y.SetSeed(b);
        for (int i = 0; i < 700; ++i)
            ASSERT_EQ(x.GetInteger(), y.GetInteger());
    }
}

TEST(CRandom, UniformMapping)
{
    EXPECT_EQ(CRandom::ToUniform(0), 0.0f);
    EXPECT_EQ(CRandom::ToUniform(0xFFFFFFFFu), 1.0f);
    EXPECT_EQ(CRandom::ToUniform(0xFFFFFFFFu - 127), 1.0f) << "the 128 largest map to 1";
    EXPECT_EQ(CRandom::ToUniform(0xFFFFFFFFu - 128), std::nextafter(1.0f, 0.0f));
    CRandom r;
    for (int i = 0; i < 1000; ++i)
    {
        const float v = r.GetInRange(-2.0f, 3.0f);
        ASSERT_GE(v, -2.0f);
        ASSERT_LE(v, 3.0f);
    }
    // The Gaussian: sample mean and deviation near the asked ones.
    double sum = 0;
    double sq = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i)
    {
        const double g = r.GetGauss(5.0f, 2.0f);
        sum += g;
        sq += g * g;
    }
    const double mean = sum / n;
    EXPECT_NEAR(mean, 5.0, 0.1);
    EXPECT_NEAR(std::sqrt(sq / n - mean * mean), 2.0, 0.1);
}

TEST(ThreadRandom, RegisteredThreadsDrawFromTheirOwnSlots)
{
    ClearRegistrations();
    Orn::ThreadRandom::Init();
    OnLayerThread([] {
        // Unregistered: the shared fallback, whatever the channel.
        EXPECT_EQ(&Orn::ThreadRandom::Select(0), &Orn::error_random);
        EXPECT_EQ(&Orn::ThreadRandom::Select(1), &Orn::error_random);
        Orn::ThreadRandom::RegisterThisThread();
        EXPECT_EQ(&Orn::ThreadRandom::Select(0), &Orn::ThreadRandom::m_ThreadRandoms[0][0]);
        EXPECT_EQ(&Orn::ThreadRandom::Select(1), &Orn::ThreadRandom::m_ThreadRandoms[0][1]);
        EXPECT_EQ(&Orn::ThreadRandom::Select(2), &Orn::error_random) << "channels are bounds-checked";
        EXPECT_EQ(&Orn::ThreadRandom::Select(-1), &Orn::error_random);

        CRandom expect1 = Orn::ThreadRandom::m_ThreadRandoms[0][1];
        const CRandom fallbackBefore = Orn::error_random;
        Orn::ThreadRandom::SetSeed(0, 99);
        CRandom expect0;
        expect0.SetSeed(99);
        EXPECT_EQ(Orn::ThreadRandom::GetInteger(0), expect0.GetInteger());
        EXPECT_EQ(Orn::ThreadRandom::GetInteger(1), expect1.GetInteger()) << "channel 1 untouched";
        EXPECT_EQ(Orn::error_random.m_Index, fallbackBefore.m_Index);
        Orn::ThreadRandom::UnregisterThisThread();
        EXPECT_EQ(Orn::ThreadRandom::m_MaxRandomIndex.load(), 0);
    });
    Orn::ThreadRandom::Deinit();
    EXPECT_EQ(Orn::ThreadRandom::m_critsect, nullptr);
}

TEST(ThreadRandom, SearchBoundFollowsTheHighestSlot)
{
    ClearRegistrations();
    // Slots 0 and 2 taken by other identities, slot 1 free: bound 3.
    Orn::ThreadRandom::m_RandomThreadIDs[0] = 0x7FFF0001u;
    Orn::ThreadRandom::m_RandomThreadIDs[2] = 0x7FFF0003u;
    Orn::ThreadRandom::m_MaxRandomIndex = 3;
    OnLayerThread([] {
        Orn::ThreadRandom::RegisterThisThread();  // takes the free slot 1
        EXPECT_NE(Orn::ThreadRandom::m_RandomThreadIDs[1].load(), 0u);
        EXPECT_EQ(Orn::ThreadRandom::m_MaxRandomIndex.load(), 3);
        EXPECT_EQ(&Orn::ThreadRandom::Select(0), &Orn::ThreadRandom::m_ThreadRandoms[1][0]);
    });
    // The thread of slot 2 leaves: the bound drops below the highest occupied slot, 1.
    Orn::ThreadRandom::m_RandomThreadIDs[1] = 0;
    const uint32_t self = GetCurrentThreadId();
    ASSERT_NE(self, 0u) << "the main thread is known to the layer";
    Orn::ThreadRandom::m_RandomThreadIDs[2] = self;
    Orn::ThreadRandom::UnregisterThisThread();
    EXPECT_EQ(Orn::ThreadRandom::m_MaxRandomIndex.load(), 1);

    // All ten slots taken: an eleventh registration changes nothing.
    ClearRegistrations();
    for (int i = 0; i < Orn::ThreadRandom::kSlots; ++i)
        Orn::ThreadRandom::m_RandomThreadIDs[i] = 0x7FFF0100u + i;
    Orn::ThreadRandom::m_MaxRandomIndex = Orn::ThreadRandom::kSlots;
    Orn::ThreadRandom::RegisterThisThread();
    EXPECT_EQ(Orn::ThreadRandom::m_MaxRandomIndex.load(), Orn::ThreadRandom::kSlots);
    for (int i = 0; i < Orn::ThreadRandom::kSlots; ++i)
        EXPECT_EQ(Orn::ThreadRandom::m_RandomThreadIDs[i].load(), 0x7FFF0100u + i);
    ClearRegistrations();
}
