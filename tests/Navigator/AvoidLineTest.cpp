// Avoid lines: runs of border edges gathered in a box, and the look-ahead tests on them.
#include "NavTestSupport.h"

#include "AvoidZoneMath.h"
#include "MAvoidLineCollector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace navtest;
using Orn::cVector2;
using Line = MAvoidZone::AvoidLine;

namespace
{

// The lines in traversal order as their start points, deleting them.
std::vector<cVector2> TakeStarts(Line* first)
{
    std::vector<cVector2> starts;
    for (Line* l = first; l != nullptr && starts.size() < 100; l = l->Walk())
        starts.push_back(l->start);
    MAvoidZone::DeleteAvoidLines(first);
    return starts;
}

class AvoidLineTest : public ::testing::Test
{
protected:
    void TearDown() override { AIMap::ResetInstance(); }
};

} // namespace

TEST_F(AvoidLineTest, RunsOfOneZone)
{
    const MAvoidZone zone(Square(0, 0, 100), 0, nullptr);
    struct Case
    {
        MBox2 box;
        std::vector<cVector2> starts;
    };
    const Case kCases[] = {
        // The whole ring once, from the closing edge.
        {{{-10, -10}, {110, 110}}, {{0, 100}, {0, 0}, {100, 0}, {100, 100}}},
        // The top and the closing edge join across the start: the top first.
        {{{-10, 90}, {10, 110}}, {{100, 100}, {0, 100}}},
        // Only the edge into the last corner.
        {{{40, 90}, {60, 110}}, {{100, 100}}},
        // The bottom and the right: one run.
        {{{90, -10}, {110, 10}}, {{0, 0}, {100, 0}}},
        {{{400, 400}, {500, 500}}, {}},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(TakeStarts(zone.CollectAvoidLines(c.box)), c.starts) << c.box.m_Min.x << ", " << c.box.m_Min.y;
    Line* ring = zone.CollectAvoidLines({{-10, -10}, {110, 110}});
    Line* last = ring;
    while (!last->ringEnd)
        last = last->next;
    EXPECT_EQ(last->next, ring);
    EXPECT_EQ(ring->prev, last);
    MAvoidZone::DeleteAvoidLines(ring);
}

TEST_F(AvoidLineTest, CollectorChainsZonesAndAnswersEmptyWithoutLines)
{
    MapOf({{0, Square(0, 0, 100)}, {0, Square(300, 0, 100)}, {5, Square(600, 0, 100)}});
    MAvoidLineCollector lines;
    lines.CollectLines({{-50, -50}, {450, 150}});
    int count = 0;
    for (Line* l = lines.GetLines(); l != nullptr && count < 100; l = l->Walk())
        ++count;
    EXPECT_EQ(count, 8);
    lines.SetDepth(5);
    EXPECT_EQ(lines.GetLines(), nullptr);
    lines.CollectLines({{-50, -50}, {450, 150}});
    EXPECT_EQ(lines.GetLines(), nullptr);

    cVector2 hit(1, 2);
    float end = 1.0f;
    EXPECT_EQ(lines.CheckLineHit({-10, 50}, {500, 50}, hit), nullptr);
    EXPECT_EQ(hit, cVector2(1, 2));
    EXPECT_EQ(lines.GetCircleArcDist({0, 0}, 10, {1, 0}, {0, 1}), AvoidMath::kFar);
    EXPECT_EQ(lines.CheckCircleArcHit({0, 0}, 10, 0.0f, end), nullptr);
    EXPECT_EQ(end, 1.0f);
}

TEST_F(AvoidLineTest, RayArcAndFarPoint)
{
    MapOf({{0, Square(0, 0, 1000)}});
    MAvoidLineCollector lines;
    lines.CollectLines({{-100, -100}, {1100, 1100}});
    cVector2 hit;
    Line* bottom = lines.CheckLineHit({500, -50}, {500, 2000}, hit);
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(hit, cVector2(500, 0));
    EXPECT_EQ(bottom->start, cVector2(0, 0));
    // From a point on the line the line counts as crossed.
    EXPECT_EQ(lines.CheckLineHit({500, 0}, {500, -50}, hit), bottom);

    // The coast leaves the circle: the crossing nearer the line's far end.
    cVector2 far;
    ASSERT_TRUE(lines.GetFarPoint(bottom, {500, -50}, 100, true, true, far));
    EXPECT_NEAR(far.x, 500 + std::sqrt(100.0f * 100 - 50 * 50), 1e-2f);
    EXPECT_NEAR(far.y, 0, 1e-4f);
    ASSERT_TRUE(lines.GetFarPoint(bottom, {500, -50}, 100, false, true, far));
    EXPECT_NEAR(far.x, 500 - std::sqrt(100.0f * 100 - 50 * 50), 1e-2f);
    // A centre on the inner side stops at once.
    ASSERT_TRUE(lines.GetFarPoint(bottom, {500, 50}, 100, true, true, far));
    EXPECT_EQ(far, cVector2(0, 0));
    EXPECT_FALSE(lines.GetFarPoint(nullptr, {0, 0}, 1, true, true, far));

    // A circle of radius 100 centred 150 below the coast, looking north-east and north-west:
    // the coast is cut to the quarter plane, whose nearest ends lie 150 * sqrt(2) away.
    EXPECT_NEAR(lines.GetCircleArcDist({500, -150}, 100, {0.7071068f, 0.7071068f}, {-0.7071068f, 0.7071068f}),
                150.0f * std::sqrt(2.0f) - 100.0f, 1e-2f);

    // An arc from east (pi/2) back through north towards west-north-west, cut where the
    // circle first meets the coast, at heading pi/3.
    float end = -1.4f;
    EXPECT_EQ(lines.CheckCircleArcHit({500, -50}, 100, 1.5707964f, end), bottom);
    EXPECT_NEAR(end, 1.0471976f, 1e-4f);
    // The other way round, through south, nothing is met.
    end = 3.0f;
    EXPECT_EQ(lines.CheckCircleArcHit({500, -50}, 100, 1.5707964f, end), nullptr);
    EXPECT_EQ(end, 3.0f);
}
