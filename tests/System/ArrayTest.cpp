#include "System/OrnArray.h"
#include "System/OrnRefCounter.h"
#include "System/OrnString.h"
#include "System/stlclonevector.h"
#include "System/tBlock.h"
#include "System/tAutoBlock.h"

#include <gtest/gtest.h>

#include <vector>

using Orn::tArray;
using Orn::tStepMethod;

namespace
{
// Records the order in which elements are destroyed.
struct Tracked
{
    static std::vector<int>* s_Log;
    int id = 0;
    Tracked() = default;
    explicit Tracked(int i)
        : id(i)
    {
    }
    Tracked(const Tracked&) = default;
    ~Tracked()
    {
        if (s_Log != nullptr)
            s_Log->push_back(id);
    }
};
std::vector<int>* Tracked::s_Log = nullptr;

struct Counted : Orn::cRefCounter
{
};
} // namespace

TEST(tArray, GrowthFollowsThePolicy)
{
    std::vector<int> doubling;
    tArray<int, tStepMethod<1, 2, 0>> a;
    EXPECT_EQ(a.GetData(), nullptr);
    for (int i = 0; i < 8; ++i)
    {
        a.PushBack(i);
        doubling.push_back(a.Capacity());
    }
    EXPECT_EQ(doubling, (std::vector<int>{1, 2, 4, 4, 8, 8, 8, 8}));

    std::vector<int> linear;
    tArray<int, tStepMethod<8, 1, 4>> b;
    for (int i = 0; i < 13; ++i)
    {
        b.PushBack(i);
        if (linear.empty() || linear.back() != b.Capacity())
            linear.push_back(b.Capacity());
    }
    EXPECT_EQ(linear, (std::vector<int>{8, 12, 16}));
}

TEST(tArray, ReserveAndResizeAllocateExactly)
{
    tArray<int> a;
    a.Reserve(0);
    EXPECT_EQ(a.Capacity(), 1);
    a.Reserve(1);
    EXPECT_EQ(a.Capacity(), 1);

    tArray<int> b;
    b.Resize(5);
    EXPECT_EQ(b.Capacity(), 5);
    ASSERT_EQ(b.Count(), 5);
    for (int v : b)
        EXPECT_EQ(v, 0);

    tArray<int, tStepMethod<64, 2, 0>> c;
    c.Resize(3);
    EXPECT_EQ(c.Capacity(), 64);

    tArray<int> d;
    d.Resize(-3);
    EXPECT_EQ(d.Count(), 0);
}

TEST(tArray, ShrinkAndClearDestroyFromTheLastBackwardsAndKeepCapacity)
{
    std::vector<int> log;
    {
        tArray<Tracked> a;
        a.Reserve(4);
        for (int i = 1; i <= 4; ++i)
            a.PushBack(Tracked(i));
        Tracked::s_Log = &log;
        a.Resize(2);
        EXPECT_EQ(log, (std::vector<int>{4, 3}));
        EXPECT_EQ(a.Capacity(), 4);
        a.Clear();
        EXPECT_EQ(log, (std::vector<int>{4, 3, 2, 1}));
        EXPECT_EQ(a.Capacity(), 4);
        const Tracked* storage = a.GetData();
        a.PushBack(Tracked(9));
        EXPECT_EQ(a.GetData(), storage) << "no allocation until the old capacity is used up";
        log.clear();
    }
    Tracked::s_Log = nullptr;
    EXPECT_EQ(log, (std::vector<int>{9})) << "the element, when the array goes";
}

TEST(tArray, GrowingRefPointersKeepsCounts)
{
    Counted* object = new Counted;
    {
        tArray<Orn::tRefPtr<Counted>> a;
        a.PushBack(Orn::tRefPtr<Counted>(object));
        EXPECT_EQ(object->GetRefCount(), 2);
        for (int i = 0; i < 9; ++i)
            a.PushBack(a[0]);  // an element of the same array, across growths
        EXPECT_EQ(object->GetRefCount(), 11);
        tArray<Orn::tRefPtr<Counted>> copy(a);
        EXPECT_EQ(object->GetRefCount(), 21);
    }
    EXPECT_EQ(object->GetRefCount(), 1);
    object->Release();
}

TEST(tArray, PushBackOfOwnElementIsSafe)
{
    tArray<Orn::tString<char>> a;
    a.PushBack(Orn::tString<char>("first"));
    for (int i = 0; i < 6; ++i)
        a.PushBack(a[a.Count() - 1]);
    ASSERT_EQ(a.Count(), 7);
    for (const auto& s : a)
        EXPECT_STREQ(s.GetText(), "first");
}

TEST(tArray, CopyAndAssignmentCopyElements)
{
    tArray<int> empty;
    tArray<int> copyOfEmpty(empty);
    EXPECT_EQ(copyOfEmpty.Count(), 0);
    EXPECT_EQ(copyOfEmpty.Capacity(), 1);

    tArray<Orn::tString<char>> a;
    a.PushBack("x");
    a.PushBack("y");
    tArray<Orn::tString<char>> b;
    b.PushBack("old");
    b = a;
    a[0] = "changed";
    ASSERT_EQ(b.Count(), 2);
    EXPECT_STREQ(b[0].GetText(), "x");
    EXPECT_STREQ(b[1].GetText(), "y");
    b = b;
    EXPECT_EQ(b.Count(), 2);
}

TEST(QuickSortForward, SortsKeysDescending)
{
    struct Case
    {
        std::vector<float> keys;
        std::vector<float> expected;
    };
    const Case kCases[] = {
        {{1, 3, 2, 3}, {3, 3, 2, 1}},
        {{5}, {5}},
        {{1, 2, 3, 4, 5, 6, 7}, {7, 6, 5, 4, 3, 2, 1}},
        {{-1, 0.5f, -3, 8, 8, 0}, {8, 8, 0.5f, 0, -1, -3}},
    };
    for (const Case& c : kCases)
    {
        std::vector<Orn::TvParticleIndex> records;
        for (size_t i = 0; i < c.keys.size(); ++i)
            records.push_back({static_cast<uint16_t>(i), c.keys[i]});
        Orn::QuickSortForward(0, static_cast<int>(records.size()) - 1, records.data());
        std::vector<float> keys;
        for (const auto& r : records)
        {
            keys.push_back(r.key);
            EXPECT_EQ(c.keys[r.index], r.key) << "index and key move together";
        }
        EXPECT_EQ(keys, c.expected);
    }
}

TEST(tAutoBlock, GrowsToAnyIndexWritten)
{
    Orn::AutoBlock<int> block;
    EXPECT_EQ(block.Count(), 0);
    block[4] = 7;
    EXPECT_EQ(block.Count(), 5);
    EXPECT_EQ(block.Get(0), 0) << "new elements are value-initialised";
    EXPECT_EQ(block.Get(4), 7);
    EXPECT_EQ(block.Get(99), 0) << "reads never grow";
    EXPECT_EQ(block.Count(), 5);
    block.At(-2) = 3;
    EXPECT_EQ(block.Get(0), 3);
}

TEST(stlclonevector, GrowsToTwiceCountPlusOneAndClonesDeeply)
{
    Orn::stlclonevector<Orn::stlclonevector<uint16_t>> outer;
    Orn::stlclonevector<uint16_t> inner;
    for (uint16_t i = 0; i < 33; ++i)
        inner.PushBack(i);
    EXPECT_EQ(inner.m_Capacity, 66u);
    outer.PushBack(inner);
    Orn::stlclonevector<Orn::stlclonevector<uint16_t>> copy(outer);
    inner[0] = 99;
    outer[0][1] = 98;
    ASSERT_EQ(copy[0].Count(), 33u);
    EXPECT_EQ(copy[0][0], 0);
    EXPECT_EQ(copy[0][1], 1);
    for (int i = 0; i < 40; ++i)
        outer.PushBack(outer[0]);  // an element of the same vector, across a growth
    EXPECT_EQ(outer[40][1], 98);
}

TEST(stlclonevector, WithoutStorageGrowsFromZeroAndRemovesInOrder)
{
    Orn::stlclonevector<int> v{Orn::NoStorage{}};
    EXPECT_EQ(v.m_Data, nullptr);
    EXPECT_EQ(v.m_Capacity, 0u);
    const uint32_t expected[] = {2, 2, 6, 6, 6, 6, 14};
    for (int i = 0; i < 7; ++i)
    {
        v.PushBack(i % 3);
        EXPECT_EQ(v.m_Capacity, expected[i]) << "after " << i + 1 << " appends";
    }
    v.RemoveAll(1);  // 0 1 2 0 1 2 0 → 0 2 0 2 0
    const int rest[] = {0, 2, 0, 2, 0};
    ASSERT_EQ(v.Count(), 5u);
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(v[i], rest[i]);
    EXPECT_EQ(v.m_Capacity, 14u);
    Orn::stlclonevector<int> copy(v);
    EXPECT_EQ(copy.Count(), 5u);
    Orn::stlclonevector<int> empty{Orn::NoStorage{}};
    Orn::stlclonevector<int> emptyCopy(empty);
    EXPECT_EQ(emptyCopy.Count(), 0u);
}

TEST(tMaximizedArray, FixedCapacityRefusesOverflow)
{
    Orn::tMaximizedArray<int, 4> a;
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(a.PushBack(i * 10));
    EXPECT_FALSE(a.PushBack(99));
    EXPECT_EQ(a.Count(), 4);
    EXPECT_EQ(a[3], 30);
    Orn::tBlock<Orn::tString<char>, 14> names;
    names[13] = "last";
    EXPECT_STREQ(names[20].GetText(), "last") << "indexes are clamped into the block";
    EXPECT_EQ(names[0].GetLength(), 0u);
}
