// Detour points past an avoid zone and the clearance of its corners.
#include "NavTestSupport.h"

#include "AvoidZoneMath.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace navtest;
using Orn::cVector2;

namespace
{

const float kRoot2 = std::sqrt(2.0f);

struct Tangents
{
    int result;
    cVector2 backward{9999, 9999}, forward{9999, 9999};
    int backwardIndex = -1, forwardIndex = -1;
};

Tangents Search(const MAvoidZone& zone, cVector2 target, int edge, int side, float clearance, int limit = -1)
{
    Tangents t;
    t.result = zone.GetTangentBorderPoints(target, edge, limit, side, clearance, t.backward, t.forward,
                                           t.backwardIndex, t.forwardIndex);
    return t;
}

class DetourTest : public ::testing::Test
{
protected:
    void TearDown() override { AIMap::ResetInstance(); }
};

} // namespace

TEST_F(DetourTest, BothSidesOfAConvexZone)
{
    AIMap& map = MapOf({{0, Square(0, 0, 100)}});
    MAvoidZone* zone = map.GetAvoidLayer(0)->GetZone(0);
    MAvoidZone* hitZone = nullptr;
    int edge = -1;
    ASSERT_TRUE(map.CheckHit(0, cVector2(50, -100), cVector2(50, 300), hitZone, edge));
    EXPECT_EQ(hitZone, zone);
    EXPECT_EQ(edge, 0);

    const float d = 10.0f / kRoot2;
    struct Case
    {
        int side;
        int result;
        bool forward, backward;
    };
    const Case kCases[] = {{0, 0, true, true}, {1, 1, true, false}, {-1, -1, false, true}};
    for (const Case& c : kCases)
    {
        const Tangents t = Search(*zone, {50, 300}, edge, c.side, 10.0f);
        EXPECT_EQ(t.result, c.result) << c.side;
        EXPECT_EQ(t.forwardIndex, c.forward ? 2 : -1) << c.side;
        EXPECT_EQ(t.backwardIndex, c.backward ? 2 : -1) << c.side;
        if (c.forward)
        {
            EXPECT_NEAR(t.forward.x, 100 + d, 1e-3f);
            EXPECT_NEAR(t.forward.y, 100 + d, 1e-3f);
        }
        else
            EXPECT_EQ(t.forward, cVector2(9999, 9999));
        if (c.backward)
        {
            EXPECT_NEAR(t.backward.x, -d, 1e-3f);
            EXPECT_NEAR(t.backward.y, 100 + d, 1e-3f);
        }
        else
            EXPECT_EQ(t.backward, cVector2(9999, 9999));
    }
    // A limit at the crossed edge's own corner is no limit.
    EXPECT_EQ(Search(*zone, {50, 300}, edge, 0, 10.0f, 0).result, 0);
    // A limit one corner ahead stops the forward search before it finds its corner.
    EXPECT_EQ(Search(*zone, {50, 300}, edge, 1, 10.0f, 1).result, 0);
}

TEST_F(DetourTest, ClearanceBesideASecondZone)
{
    // A second zone whose edge runs 15 units out along the bisector of corner (100, 100).
    const float line = 200.0f + 15.0f * kRoot2;
    AIMap& map = MapOf({{0, Square(0, 0, 100)}, {0, Points{{line, 0}, {400, 400}, {0, line}}}});
    const MAvoidZone* zone = map.GetAvoidLayer(0)->GetZone(0);
    struct Case
    {
        float clearance, distance;
    };
    const Case kCases[] = {{0.5f, 1.0f}, {10.0f, 10.0f}, {30.0f, 15.0f}};
    for (const Case& c : kCases)
    {
        const Tangents t = Search(*zone, {50, 300}, 0, 1, c.clearance);
        ASSERT_EQ(t.result, 1);
        EXPECT_NEAR(AvoidMath::Length(t.forward - cVector2(100, 100)), c.distance, 1e-3f) << c.clearance;
    }
}

TEST_F(DetourTest, CornerDistances)
{
    const float line = 200.0f + 100.0f * kRoot2;
    AIMap& map = MapOf({{0, Square(0, 0, 100)}, {0, Points{{line, 0}, {900, 900}, {0, line}}}});
    MAvoidZone* zone = map.GetAvoidLayer(0)->GetZone(0);
    MAvoidZone::Vertex& open = zone->GetBoundaryVertex(0);
    MAvoidZone::Vertex& facing = zone->GetBoundaryVertex(2);
    zone->CalcVertexCornerDist(open);
    EXPECT_FLOAT_EQ(open.cornerDist, 800.0f);
    zone->CalcVertexCornerDist(facing);
    EXPECT_LT(facing.cornerDist, 50.0f);
    EXPECT_GE(facing.cornerDist, 20.0f);
    facing.cornerDist = 123.0f;
    zone->CalcVertexCornerDist(facing);
    EXPECT_EQ(facing.cornerDist, 123.0f);

    // A small island beside the test point 800 out from corner 0 makes the search step in.
    AIMap& stepped = MapOf({{0, Square(0, 0, 100)}, {0, Square(-700, -500, 50)}});
    MAvoidZone* z = stepped.GetAvoidLayer(0)->GetZone(0);
    z->CalcVertexCornerDist(z->GetBoundaryVertex(0));
    const float m = z->GetBoundaryVertex(0).cornerDist;
    EXPECT_GE(m, 20.0f);
    EXPECT_LE(m, 750.0f);
}
