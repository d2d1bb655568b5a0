// The navigator's path search on avoid maps built from fixtures: the straight case, target
// moves, and archipelagos whose finished paths must keep out of every zone.
#include "NavTestSupport.h"

#include "NavigatorPathFinder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace navtest;
using NavigatorBot::PathFinder;
using Orn::cVector2;

namespace
{

// An octagon of the given radius round a centre, counterclockwise.
Points Island(cVector2 centre, float radius)
{
    Points p;
    for (int i = 0; i < 8; ++i)
    {
        const float a = 6.2831853f * static_cast<float>(i) / 8.0f;
        p.emplace_back(centre.x + radius * std::cos(a), centre.y + radius * std::sin(a));
    }
    return p;
}

// A fixed pseudo-random archipelago between y = 1000 and y = 9000.
std::vector<std::pair<int, Points>> Archipelago(int islands, uint32_t seed)
{
    std::vector<std::pair<int, Points>> zones;
    uint32_t state = seed;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < islands; ++i)
    {
        const cVector2 centre(-4000.0f + 8000.0f * next(), 1500.0f + 7000.0f * next());
        zones.push_back({0, Island(centre, 80.0f + 250.0f * next())});
    }
    return zones;
}

class PathFinderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ship.present = true;
        ship.length = 100.0f;
        ship.maxSpeed = 10.0f;
        ship.turnCircle = 200.0f;
        finder.ship = &ship;
    }
    void TearDown() override { AIMap::ResetInstance(); }

    int RunUntilReady(int maxSteps)
    {
        int steps = 0;
        while (finder.GetState() != PathFinder::READY && steps < maxSteps)
        {
            finder.Move(0.05f);
            ++steps;
        }
        return steps;
    }

    NavigatorBot::PathShip ship;
    PathFinder finder;
};

} // namespace

TEST_F(PathFinderTest, AFreeLegIsReadyInFourSteps)
{
    MapOf({{0, Square(5000, 5000, 100)}});
    ASSERT_TRUE(finder.UpdatePositions({0, 0}, {0, 1000}, 0, 100));
    const int expected[] = {PathFinder::COMPLETE, PathFinder::OPTIMISING, PathFinder::OPTIMISED, PathFinder::READY};
    for (int state : expected)
    {
        finder.Move(0.05f);
        EXPECT_EQ(finder.GetState(), state);
    }
    EXPECT_EQ(finder.GetRoot()->legs[0].next, finder.GetEnd());
    EXPECT_FLOAT_EQ(finder.GetPathLengthToEnd({0, 0}), 1000.0f);
    finder.Reset();
    EXPECT_EQ(finder.GetArenaSize(), 0u);
    EXPECT_EQ(finder.GetPathLengthToEnd({0, 0}), 0.0f);
}

TEST_F(PathFinderTest, TargetMovesOf40And50Metres)
{
    MapOf({{0, Square(5000, 5000, 100)}});
    ASSERT_TRUE(finder.UpdatePositions({0, 0}, {0, 1000}, 0, 100));
    EXPECT_TRUE(finder.UpdatePositions({0, 0}, {40, 1000}, 0, 100));
    EXPECT_FALSE(finder.UpdatePositions({0, 0}, {50, 1000}, 0, 100));
    RunUntilReady(10);
    ASSERT_EQ(finder.GetState(), PathFinder::READY);
    // A finished path: the target test first, then a ship near the root keeps it.
    EXPECT_TRUE(finder.UpdatePositions({0, 30}, {40, 1000}, 0, 100));
    EXPECT_FALSE(finder.UpdatePositions({0, 0}, {0, 1050}, 0, 100));
    // A different depth never fits.
    EXPECT_FALSE(finder.UpdatePositions({0, 0}, {0, 1000}, 3, 100));
}

TEST_F(PathFinderTest, TargetInsideAZoneMovesOut)
{
    MapOf({{0, Square(-100, 900, 200)}});
    ASSERT_TRUE(finder.UpdatePositions({0, 0}, {0, 1000}, 0, 100));
    EXPECT_EQ(finder.GetTargetClearance(), 0.0f);
    EXPECT_FALSE(AIMap::Instance().IsInsideAvoidZone(finder.GetEnd()->pos, 0));
}

TEST_F(PathFinderTest, DetourAroundOneIsland)
{
    MapOf({{0, Island({0, 500}, 200)}});
    ASSERT_TRUE(finder.UpdatePositions({0, 0}, {0, 1000}, 0, 100));
    RunUntilReady(200);
    ASSERT_EQ(finder.GetState(), PathFinder::READY);
    const std::vector<cVector2> chain = finder.GetChain();
    ASSERT_GE(chain.size(), 3u);
    for (size_t i = 1; i < chain.size(); ++i)
    {
        cVector2 hit;
        EXPECT_FALSE(AIMap::Instance().CheckHit(0, chain[i - 1], chain[i], hit)) << i;
    }
}

TEST_F(PathFinderTest, ArchipelagoPathsKeepOutOfEveryZone)
{
    for (int islands : {10, 50})
        for (uint32_t seed : {1u, 2u, 3u})
        {
            AIMap& map = MapOf(Archipelago(islands, seed));
            finder.Reset();
            const cVector2 start(0, 0), target(0, 10000);
            ASSERT_TRUE(finder.UpdatePositions(start, target, 0, 100));
            RunUntilReady(5000);
            ASSERT_EQ(finder.GetState(), PathFinder::READY) << islands << " " << seed;
            const std::vector<cVector2> chain = finder.GetChain();
            EXPECT_EQ(chain.front(), start);
            EXPECT_EQ(chain.back(), target);
            for (size_t i = 1; i < chain.size(); ++i)
            {
                cVector2 hit;
                EXPECT_FALSE(map.CheckHit(0, chain[i - 1], chain[i], hit)) << islands << " " << seed << " leg " << i;
            }
        }
}
