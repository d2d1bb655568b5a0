// The frame's render-element pool: takes in order up to its size, refusals beyond it, the
// frame's end, and takes from several threads at once.
#include "3D/cRenderableElementManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>
#include <vector>

TEST(RenderPool, TakesUpToItsSizeThenRefusesUntilTheFrameEnds)
{
    Orn::cRenderableElementManager pool(4);
    for (int frame = 0; frame < 2; ++frame)
    {
        std::vector<Orn::cRenderableElement*> taken;
        for (int i = 0; i < 6; ++i)
            taken.push_back(pool.Take());
        for (int i = 0; i < 4; ++i)
        {
            ASSERT_EQ(taken[i], &pool.GetElement(uint32_t(i))) << "frame " << frame << " take " << i;
            // Every take starts from the default state, whatever the last frame left.
            EXPECT_EQ(taken[i]->m_SortValue, 0u);
            EXPECT_EQ(taken[i]->m_Mesh, nullptr);
            EXPECT_EQ(taken[i]->m_Second, 1.0f);
            taken[i]->m_SortValue = 77;
            taken[i]->m_Second = 5.0f;
        }
        EXPECT_EQ(taken[4], nullptr);
        EXPECT_EQ(taken[5], nullptr);
        EXPECT_EQ(pool.GetCount(), 4u);
        EXPECT_EQ(pool.EndFrame(), 2u) << "frame " << frame;
        EXPECT_EQ(pool.GetCount(), 0u);
    }
    // A frame without refusals reports none.
    EXPECT_NE(pool.Take(), nullptr);
    EXPECT_EQ(pool.EndFrame(), 0u);
}

TEST(RenderPool, ThreadsTakingAtOnceNeverShareAnElement)
{
    constexpr uint32_t kCapacity = 3000;
    constexpr int kThreads = 4;
    constexpr int kTakesEach = 1000;
    Orn::cRenderableElementManager pool(kCapacity);
    std::vector<std::vector<Orn::cRenderableElement*>> taken(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&pool, &taken, t] {
            for (int i = 0; i < kTakesEach; ++i)
                taken[t].push_back(pool.Take());
        });
    for (std::thread& thread : threads)
        thread.join();

    std::set<Orn::cRenderableElement*> distinct;
    size_t refused = 0;
    for (const auto& list : taken)
        for (Orn::cRenderableElement* element : list)
        {
            if (element == nullptr)
                ++refused;
            else
                EXPECT_TRUE(distinct.insert(element).second) << "an element was handed out twice";
        }
    EXPECT_EQ(distinct.size(), size_t(kCapacity));
    EXPECT_EQ(refused, size_t(kThreads * kTakesEach) - kCapacity);
    EXPECT_EQ(pool.GetCount(), kCapacity);
    EXPECT_EQ(pool.EndFrame(), uint32_t(kThreads * kTakesEach) - kCapacity);
}
