#include "geom2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using Orn::cVector2;

namespace
{
constexpr float kPi = 3.14159265f;
constexpr float kOneDegree = 0.017453294f;

void ExpectVec(const cVector2& v, float x, float y, float tol = 1e-5f)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
}
} // namespace

TEST(MGeom2, EqScalesWithMagnitude)
{
    struct Case
    {
        float a;
        float b;
        bool eq;
    };
    const Case kCases[] = {{1000, 1000.05f, true}, {0, 0.00005f, true}, {0, 0.0002f, false}, {NAN, 1, true}};
    for (const Case& c : kCases)
        EXPECT_EQ(MGeom2::Eq(c.a, c.b), c.eq) << c.a << " " << c.b;
}

TEST(MGeom2, CircleCrossings)
{
    struct Case
    {
        cVector2 c2;
        float r1;
        float r2;
        int result;
        cVector2 p1;
        cVector2 p2;
    };
    const Case kCases[] = {
        {{1, 0}, 1, 1, 2, {0.5f, -0.8660254f}, {0.5f, 0.8660254f}},
        {{2, 0}, 1, 1, 1, {1, 0}, {1, 0}},
        {{3, 0}, 1, 1, 0, {}, {}},
        {{0, 0}, 1, 1, -2, {}, {}},
        {{0.5f, 0}, 3, 1, -1, {}, {}},
    };
    for (const Case& c : kCases)
    {
        cVector2 p1(99, 99);
        cVector2 p2(99, 99);
        EXPECT_EQ(MGeom2::CircleCircleCross({0, 0}, c.r1, c.c2, c.r2, &p1, &p2), c.result);
        if (c.result > 0)
        {
            ExpectVec(p1, c.p1.x, c.p1.y);
            ExpectVec(p2, c.p2.x, c.p2.y);
        }
        else
        {
            EXPECT_EQ(p1, cVector2(99, 99)) << "outs untouched";
        }
    }

    MCircle2 unit;
    unit.m_Radius = 1;
    cVector2 mid;
    cVector2 off;
    cVector2 t1;
    cVector2 t2;
    EXPECT_TRUE(MGeom2::CircleTangentPoints({0, 0}, 1, {2, 0}, &t1, &t2));
    ExpectVec(t1, 0.5f, 0.8660254f);
    ExpectVec(t2, 0.5f, -0.8660254f);
    EXPECT_FALSE(unit.GetTangentData({0.5f, 0}, &mid, &off));
    EXPECT_TRUE(unit.GetTangentOrChordData({0.5f, 0}, &mid, &off));
    ExpectVec(mid, 0.5f, 0);
    ExpectVec(off, 0, 0.8660254f);
    EXPECT_FALSE(unit.GetTangentOrChordData({0, 0}, &mid, &off)) << "the centre";
    EXPECT_FALSE(unit.GetTangentOrChordData({1, 0}, &mid, &off)) << "on the circle";

    struct SegCase
    {
        cVector2 a;
        cVector2 b;
        int count;
    };
    const SegCase kSegs[] = {{{-2, 0}, {2, 0}, 2}, {{-1, 0}, {1, 0}, 0}, {{-2, 1}, {2, 1}, 0},
                             {{0, 0}, {2, 0}, 1},  {{3, 3}, {3, 3}, 0}};
    for (const SegCase& s : kSegs)
    {
        cVector2 out[2];
        EXPECT_EQ(MGeom2::CircleSegmentCross({0, 0}, 1, s.a, s.b, out), s.count);
        if (s.count == 2)
        {
            ExpectVec(out[0], -1, 0);
            ExpectVec(out[1], 1, 0);
        }
    }
}

TEST(MGeom2, SegmentsNearestPointsAndDistances)
{
    const MSegment2 seg{{0, 0}, {10, 0}};
    ExpectVec(seg.GetPosNear({5, 3}), 5, 0);
    ExpectVec(seg.GetPosNear({-3, 1}), 0, 0);
    ExpectVec(seg.GetPosNear({12, -1}), 10, 0);
    const MSegment2 tiny{{1, 1}, {1, 1}};
    ExpectVec(tiny.GetPosNear({5, 5}), 1, 1);

    EXPECT_NEAR(MGeom2::SegmentSegmentDist({0, 0}, {10, 0}, {0, 2}, {10, 3}), 2.0f, 1e-5f);
    EXPECT_EQ(MGeom2::SegmentSegmentDist({0, 0}, {10, 10}, {0, 10}, {10, 0}), 0.0f);
    cVector2 x;
    EXPECT_TRUE(MGeom2::SegmentSegmentCross({0, 0}, {10, 10}, {0, 10}, {10, 0}, &x));
    ExpectVec(x, 5, 5);
    EXPECT_TRUE(MGeom2::SegmentSegmentCross({0, 0}, {1, 0}, {1, 0}, {1, 1}, &x)) << "touching ends";
    EXPECT_FALSE(MGeom2::SegmentSegmentCross({0, 0}, {1, 0}, {0, 1}, {1, 1}, &x)) << "parallel";
    EXPECT_FALSE(MGeom2::SegmentSegmentCross({0, 0}, {1, 0}, {2, -1}, {2, 1}, &x));
    const MBox2 box{{-1, -1}, {1, 1}};
    EXPECT_TRUE(box.Intersect({-2, 0}, {2, 0}));
    EXPECT_FALSE(box.Intersect({-2, 3}, {2, 3}));
}

TEST(MGeom2, TriangleHelpers)
{
    EXPECT_NEAR(GetTriangleAngle({0, 0}, {1, 0}, {0, 1}), kPi / 2, 1e-6f);
    EXPECT_NEAR(GetTriangleAngle({0, 0}, {1, 0}, {1, 1}), kPi / 4, 1e-6f);
    EXPECT_NEAR(GetTriangleAngle({0, 0}, {1, 0}, {0, -1}), -kPi / 2, 1e-6f);
    EXPECT_EQ(GetTriangleAngle({0, 0}, {0, 0}, {1, 1}), 0.0f) << "a zero direction stays zero";
    EXPECT_TRUE(TestPointTriangle({0.5f, 0}, {0, 0}, {1, 0}, {0, 1}));
    EXPECT_FALSE(TestPointTriangle({0.6f, 0.6f}, {0, 0}, {1, 0}, {0, 1}));
    float wa;
    float wb;
    float wc;
    Barycentric({0, 0}, {1, 0}, {0, 1}, {0.25f, 0.5f}, wa, wb, wc);
    EXPECT_NEAR(wa, 0.25f, 1e-6f);
    EXPECT_NEAR(wb, 0.25f, 1e-6f);
    EXPECT_NEAR(wc, 0.5f, 1e-6f);
}

TEST(PolyConvDecomp, WorkedExamples)
{
    struct Case
    {
        std::vector<cVector2> points;
        std::vector<Poly2D> parts;
    };
    const Case kCases[] = {
        {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{2, 3, 0, 1}}},
        {{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, {{3, 4, 5, 0}, {2, 3, 0, 1}}},
        {{{0, 0}, {1, 0}, {0, 1}}, {{0, 1, 2}}},
        {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {{3, 0, 1}, {3, 1, 2}}},
        {{{0, 0}, {1, 0}}, {}},
        {{}, {}},
    };
    for (const Case& c : kCases)
    {
        const PolyConvDecomp d(c.points, kOneDegree);
        ASSERT_EQ(d.GetPolyCount(), static_cast<int>(c.parts.size())) << c.points.size() << " points";
        for (int i = 0; i < d.GetPolyCount(); ++i)
            EXPECT_EQ(d.GetPoly(i), c.parts[static_cast<size_t>(i)]) << "part " << i;
        EXPECT_TRUE(d.GetPoly(d.GetPolyCount()).empty());
    }
}

TEST(PolyConvDecomp, PolysAreConvexAndCoverEveryVertex)
{
    // A comb: a bar with three teeth, counter-clockwise.
    const std::vector<cVector2> comb = {{0, 0}, {7, 0}, {7, 3}, {6, 3}, {6, 1}, {5, 1}, {5, 3},
                                        {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1},
                                        {1, 3}, {0, 3}};
    const PolyConvDecomp d(comb, kOneDegree);
    ASSERT_GT(d.GetPolyCount(), 1);
    std::vector<int> seen(comb.size(), 0);
    for (int i = 0; i < d.GetPolyCount(); ++i)
    {
        const Poly2D part = d.GetPoly(i);
        ASSERT_GE(part.size(), 3u);
        for (size_t k = 0; k < part.size(); ++k)
        {
            const cVector2& a = comb[static_cast<size_t>(part[k])];
            const cVector2& b = comb[static_cast<size_t>(part[(k + 1) % part.size()])];
            const cVector2& c = comb[static_cast<size_t>(part[(k + 2) % part.size()])];
            EXPECT_GE((b - a).Cross(c - b), -1e-5f) << "part " << i << " turns clockwise";
            ++seen[static_cast<size_t>(part[k])];
        }
    }
    for (size_t v = 0; v < comb.size(); ++v)
        EXPECT_GE(seen[v], 1) << "vertex " << v;
}
