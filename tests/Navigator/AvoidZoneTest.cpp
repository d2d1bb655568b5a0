// Avoid-zone polygons: construction, orientation, clipping and the point and segment queries.
#include "NavTestSupport.h"

#include "AvoidZoneMath.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace navtest;
using Orn::cVector2;

namespace
{

class AvoidZoneTest : public ::testing::Test
{
protected:
    void TearDown() override { AIMap::ResetInstance(); }
};

} // namespace

TEST_F(AvoidZoneTest, PointsFiveUnitsOrLessFromTheLastAreDropped)
{
    struct Case
    {
        float step;
        int corners;
    };
    const Case kCases[] = {{5.0f, 4}, {4.0f, 4}, {5.01f, 5}};
    for (const Case& c : kCases)
    {
        const MAvoidZone zone(Points{{0, 0}, {c.step, 0}, {100, 0}, {100, 100}, {0, 100}}, 0, nullptr);
        EXPECT_EQ(zone.GetVertexCount(), c.corners) << c.step;
    }
}

TEST_F(AvoidZoneTest, ClockwiseRingIsReversedAndNormalsPointOut)
{
    const Points ccw = Square(0, 0, 100);
    const Points cw(ccw.rbegin(), ccw.rend());
    for (const Points& points : {ccw, cw})
    {
        MAvoidZone zone(points, 0, nullptr);
        ASSERT_EQ(zone.GetVertexCount(), 4);
        float sum = 0;
        for (int i = 0; i < 4; ++i)
        {
            const MAvoidZone::Vertex& v = zone.GetBoundaryVertex(i);
            sum += v.turnAngle;
            EXPECT_GT(v.normal.Dot(v.pos - cVector2(50, 50)), 0.0f);
            EXPECT_NEAR(v.edgeLength, 100.0f, 1e-4f);
            EXPECT_EQ(v.cornerDist, -1.0f);
        }
        EXPECT_NEAR(sum, -2 * 3.14159265f, 1e-4f);
        EXPECT_TRUE(zone.SetBoundaryVertices(false));
    }
    MAvoidZone reversed(cw, 0, nullptr);
    EXPECT_EQ(reversed.GetBoundaryVertex(0).pos, cw.back());
}

TEST_F(AvoidZoneTest, InsideTestUsesAHalfOpenBox)
{
    const MAvoidZone zone(Square(0, 0, 100), 0, nullptr);
    struct Case
    {
        cVector2 p;
        bool inside;
    };
    const Case kCases[] = {
        {{50, 50}, true}, {{1, 99}, true}, {{100, 50}, false}, {{50, 100}, false}, {{-1, 50}, false}, {{150, 50}, false},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(zone.IsInside(c.p), c.inside) << c.p.x << ", " << c.p.y;
    const MAvoidZone notch(Points{{0, 0}, {100, 0}, {100, 100}, {50, 50}, {0, 100}}, 0, nullptr);
    EXPECT_FALSE(notch.IsInside({50, 80}));
    EXPECT_TRUE(notch.IsInside({50, 40}));
}

TEST_F(AvoidZoneTest, DistancesAndPushOut)
{
    const MAvoidZone zone(Square(0, 0, 100), 0, nullptr);
    EXPECT_EQ(zone.Distance({50, 50}, 10), 0.0f);
    EXPECT_FLOAT_EQ(zone.Distance({50, -30}, 50), 30.0f);
    EXPECT_FLOAT_EQ(zone.Distance({130, 140}, 50), 50.0f);
    EXPECT_EQ(zone.Distance({50, -30}, 20), AvoidMath::kFar);
    // The widened box keeps its minimum edges and drops its maximum ones.
    EXPECT_FLOAT_EQ(zone.Distance({50, -30}, 30), 30.0f);
    EXPECT_EQ(zone.Distance({50, 130}, 30), AvoidMath::kFar);

    cVector2 dir;
    EXPECT_FLOAT_EQ(zone.MinDistance({-20, 50}, 50, dir), 20.0f);
    EXPECT_NEAR(dir.x, -1.0f, 1e-6f);
    EXPECT_EQ(zone.MinDistance({50, 20}, 50, dir), 0.0f);
    EXPECT_NEAR(dir.y, -1.0f, 1e-5f);

    // An outside point stays; an inside one lands 10 units along the blended corner normals.
    EXPECT_EQ(zone.GetOutsidePos({-20, 50}, 10, true), cVector2(-20, 50));
    const cVector2 out = zone.GetOutsidePos({50, 20}, 10, true);
    EXPECT_NEAR(out.x, 50.0f, 1e-4f);
    EXPECT_NEAR(out.y, -10.0f * std::sqrt(0.5f), 1e-4f);
    EXPECT_FALSE(zone.IsInside(out));
    const cVector2 corner = zone.GetOutsidePos({5, 2}, 10, true);
    EXPECT_NEAR(corner.y, -10.0f * std::sqrt(0.5f), 1e-3f);
}

TEST_F(AvoidZoneTest, HitTestsFindTheNearestCrossing)
{
    const MAvoidZone zone(Square(0, 0, 100), 0, nullptr);
    cVector2 hit;
    int edge = 42;
    ASSERT_TRUE(zone.CheckHit({-50, 50}, {150, 50}, hit, edge));
    EXPECT_EQ(hit, cVector2(0, 50));
    EXPECT_EQ(edge, 3); // the closing edge, from the last corner
    ASSERT_TRUE(zone.CheckHit({150, 50}, {-50, 50}, hit, edge));
    EXPECT_EQ(hit, cVector2(100, 50));
    EXPECT_EQ(edge, 1);
    edge = 42;
    EXPECT_FALSE(zone.CheckHit({-0.05f, 50}, {0.04f, 50}, hit, edge));
    EXPECT_EQ(edge, 42);
    EXPECT_FALSE(zone.CheckHit({-50, -50}, {-50, 150}, hit, edge));

    EXPECT_TRUE(zone.CheckVisibility({-50, -1}, {150, -1}));
    EXPECT_FALSE(zone.CheckVisibility({-50, 1}, {150, 1}));
    EXPECT_FALSE(zone.CheckVisibility({10, 10}, {20, 20}));
}

TEST_F(AvoidZoneTest, ClippingToTheBorder)
{
    const MBox2 border{{-1000, -1000}, {1000, 1000}};
    const MAvoidZone away(Square(5000, 5000, 100), 0, &border);
    EXPECT_EQ(away.GetVertexCount(), 0);
    const MAvoidZone around(Square(-5000, -5000, 10000), 0, &border);
    ASSERT_EQ(around.GetVertexCount(), 4);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(std::fabs(around.GetBoundaryVertex(i).pos.x), 1100.0f);
        EXPECT_FLOAT_EQ(std::fabs(around.GetBoundaryVertex(i).pos.y), 1100.0f);
    }
    EXPECT_EQ(around.GetBox().m_Max, cVector2(5000, 5000));
    const MAvoidZone cut(Square(900, -50, 1000), 0, &border);
    ASSERT_EQ(cut.GetVertexCount(), 4);
    EXPECT_FALSE(cut.IsInside({1150, 0}));
    EXPECT_TRUE(cut.IsInside({1050, 0}));
}
