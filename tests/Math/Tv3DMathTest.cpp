#include "Tv3DMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Orn::cMatrix4x4;
using Orn::cVector3;

namespace
{
constexpr float kHalfTurn = 3.14159265f;

void ExpectVec(const cVector3& v, const cVector3& e, float tol = 1e-5f)
{
    EXPECT_NEAR(v.x, e.x, tol);
    EXPECT_NEAR(v.y, e.y, tol);
    EXPECT_NEAR(v.z, e.z, tol);
}

bool IsOrthonormal(const cMatrix4x4& m)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (std::fabs(m.GetRow(i).Dot(m.GetRow(j)) - (i == j ? 1.0f : 0.0f)) > 1e-5f)
                return false;
    return true;
}
} // namespace

TEST(Tv3DMath, ConstantsBoundEveryFiniteCoordinate)
{
    EXPECT_EQ(MinVector.x, std::numeric_limits<float>::lowest());
    EXPECT_EQ(MaxVector.z, std::numeric_limits<float>::max());
    EXPECT_EQ(NullVector, cVector3(0, 0, 0));
    EXPECT_EQ(OneVector, cVector3(1, 1, 1));
    EXPECT_EQ(UnitVectorY, YAxis);
}

TEST(Tv3DMath, BoxTests)
{
    const cVector3 lo(-1, -1, -1);
    const cVector3 hi(1, 1, 1);
    EXPECT_TRUE(BoxBoxIntersect(lo, hi, {1, -1, -1}, {3, 1, 1})) << "a shared face";
    EXPECT_FALSE(BoxBoxIntersect(lo, hi, {1.001f, -1, -1}, {3, 1, 1}));
    EXPECT_FLOAT_EQ(PointBoxSquareDistance({3, 0, 0}, lo, hi), 4.0f);
    EXPECT_FLOAT_EQ(PointBoxSquareDistance({2, 2, 0}, lo, hi), 2.0f);
    EXPECT_FLOAT_EQ(PointBoxSquareDistance({0.5f, 0, 0}, lo, hi), 0.0f);

    struct Case
    {
        cVector3 start;
        cVector3 end;
        bool meets;
        cVector3 entry;
    };
    const Case kCases[] = {
        {{-2, 0, 0}, {2, 0, 0}, true, {-1, 0, 0}},
        {{0, 0, 0}, {2, 0, 0}, true, {0, 0, 0}},
        {{2, 2, 0}, {3, 3, 0}, false, {}},
        {{2, 0, 0}, {-2, 0.5f, 0}, true, {1, 0.125f, 0}},
        {{-2, 1, 0}, {2, 1, 0}, true, {-1, 1, 0}},  // along a face
        {{-3.5f, 1, 0}, {1, -3.5f, 0}, false, {}},  // passes the corner
    };
    for (const Case& c : kCases)
    {
        EXPECT_EQ(BoxLineIntersect(lo, hi, c.start, c.end), c.meets);
        cVector3 out(99, 99, 99);
        EXPECT_EQ(BoxLineIntersect(out, lo, hi, c.start, c.end), c.meets);
        if (c.meets)
            ExpectVec(out, c.entry);
        else
            EXPECT_EQ(out, cVector3(99, 99, 99)) << "the out point is not written on failure";
    }
    EXPECT_TRUE(BoxLineIntersect(Orn::cVector2(-1, -1), Orn::cVector2(1, 1), Orn::cVector2(-2, 0), Orn::cVector2(2, 0)));
    EXPECT_FALSE(BoxLineIntersect(Orn::cVector2(-1, -1), Orn::cVector2(1, 1), Orn::cVector2(-3.5f, 1), Orn::cVector2(1, -3.5f)));
}

TEST(Tv3DMath, TriangleTests)
{
    const cVector3 a(0, 0, 0);
    const cVector3 b(1, 0, 0);
    const cVector3 c(0, 1, 0);
    struct Case
    {
        cVector3 start;
        cVector3 end;
        bool hit;
    };
    const Case kCases[] = {
        {{0.2f, 0.2f, -1}, {0.2f, 0.2f, 1}, true},
        {{0.2f, 0.2f, 1}, {0.2f, 0.2f, -1}, true},
        {{0.2f, 0.2f, 0.5f}, {0.2f, 0.2f, 1}, false},
        {{-1, 0.2f, 0}, {2, 0.2f, 0}, false},
        {{0.8f, 0.8f, -1}, {0.8f, 0.8f, 1}, false},
    };
    for (const Case& k : kCases)
    {
        cVector3 hit;
        EXPECT_EQ(LineTriangleIntersect(k.start, k.end, a, b, c, hit), k.hit);
        if (k.hit)
            ExpectVec(hit, {0.2f, 0.2f, 0});
    }
    struct Dist
    {
        cVector3 p;
        float sq;
    };
    const Dist kDists[] = {{{0.2f, 0.2f, 3}, 9}, {{2, 0, 0}, 1}, {{0.5f, -1, 0}, 1},
                           {{-1, -1, 0}, 2},     {{1, 1, 0}, 0.5f}, {{0, 3, 0}, 4},
                           {{-2, 0.5f, 0}, 4}};
    for (const Dist& d : kDists)
        EXPECT_NEAR(PointTriangleSquareDistance(d.p, a, b, c), d.sq, 1e-5f)
            << d.p.x << "," << d.p.y << "," << d.p.z;
}

TEST(Tv3DMath, VectorAndMatrixRotations)
{
    cVector3 out;
    RotateVector(out, {1, 0, 0}, {0, 1, 0}, kHalfTurn / 2);
    ExpectVec(out, {0, 0, -1});
    RotateVector(out, {0, 2, 0}, {0, 1, 0}, kHalfTurn / 2);
    EXPECT_EQ(out, cVector3(0, 2, 0));

    const cMatrix4x4 rigid = Orn::LightwaveObjectMatrix4x4({1, 2, 3}, Orn::cEuler(0.4f, 0.2f, -0.3f), {1, 1, 1});
    cMatrix4x4 inv;
    CalcRotInverse(inv, rigid);
    const cMatrix4x4 id = rigid * inv;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(id.m[i][j], i == j ? 1.0f : 0.0f, 1e-5f);

    // General rotation with a rotation vector turns the other way round from RotateVector.
    cMatrix4x4 dst;
    GeneralMatrixRotation(dst, cVector3(0, kHalfTurn / 2, 0), cMatrix4x4::Identity(), 1.0f);
    ExpectVec(dst.GetRow(0), {0, 0, 1});
    EXPECT_TRUE(IsOrthonormal(dst));
    GeneralMatrixRotation(dst, cVector3(0, 0, 0), rigid, 1.0f);
    EXPECT_EQ(dst, rigid);
    GeneralMatrixRotation(dst, cVector3(0.3f, -0.2f, 0.5f), rigid, 0.1f);
    EXPECT_TRUE(IsOrthonormal(dst));
    ExpectVec(dst.GetTranslation(), rigid.GetTranslation());

    // About a pivot: the translation turns around it.
    cMatrix4x4 about = cMatrix4x4::Identity();
    about.SetRow(3, {2, 0, 0});
    cMatrix4x4 turned = cMatrix4x4::Identity();
    GeneralMatrixRotation(turned, about, {1, 0, 0}, {0, 1, 0}, kHalfTurn / 2);
    ExpectVec(turned.GetTranslation(), {1, 0, -1});
    ExpectVec(turned.GetRow(2), {1, 0, 0});
    EXPECT_TRUE(IsOrthonormal(turned));
    cMatrix4x4 anglesOnly = cMatrix4x4::Identity();
    anglesOnly.SetRow(3, {7, 7, 7});
    GeneralMatrixRotationAngles(anglesOnly, about, {0, 1, 0}, kHalfTurn / 2);
    ExpectVec(anglesOnly.GetRow(2), {1, 0, 0});
    EXPECT_EQ(anglesOnly.GetTranslation(), cVector3(7, 7, 7));
}

TEST(Tv3DMath, Reorthonormalisations)
{
    // A drifted frame: every variant keeps its first named axis' direction.
    cMatrix4x4 drift = cMatrix4x4::Identity();
    drift.SetRow(0, {1.1f, 0.05f, 0});
    drift.SetRow(1, {0.02f, 0.9f, 0.1f});
    drift.SetRow(2, {0, -0.05f, 1.2f});
    using Fn = void (*)(cMatrix4x4&);
    struct Case
    {
        Fn fn;
        int kept;
    };
    const Case kCases[] = {{NormalMatrix_xy, 0}, {NormalMatrix_zx, 2}, {NormalMatrix_yz, 1}, {NormalMatrix_zy, 2}};
    for (const Case& c : kCases)
    {
        cMatrix4x4 m = drift;
        c.fn(m);
        EXPECT_TRUE(IsOrthonormal(m));
        ExpectVec(m.GetRow(c.kept), drift.GetRow(c.kept).Normalized());
        EXPECT_GT(m.GetRow(0).Cross(m.GetRow(1)).Dot(m.GetRow(2)), 0.0f) << "left-handed frame kept";
    }
    // y equal to z: y is rebuilt from x instead.
    cMatrix4x4 degenerate = cMatrix4x4::Identity();
    degenerate.SetRow(1, {0, 0, 1});
    NormalMatrix_zy(degenerate);
    ExpectVec(degenerate.GetRow(0), {1, 0, 0});
    ExpectVec(degenerate.GetRow(1), {0, 1, 0});
}

TEST(Tv3DMath, RotationAnglesOfAMatrix)
{
    const float h = std::sqrt(0.5f);
    struct Case
    {
        cVector3 right, up, forward;
        cVector3 angles;  // pitch, heading, roll
    };
    const Case kCases[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}},
        // Facing -x: heading -90 degrees.
        {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}, {0, -1.5707964f, 0}},
        // Nose down 45 degrees is a positive pitch.
        {{1, 0, 0}, {0, h, h}, {0, -h, h}, {0.7853982f, 0, 0}},
        // Rolled 90 degrees: the right axis points up.
        {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, 1.5707964f}},
        // Scaled axes read as unit ones.
        {{3, 0, 0}, {0, 0.5f, 0}, {0, 0, 7}, {0, 0, 0}},
        // Straight up: no roll; the heading comes from the right and up axes.
        {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}, {-1.5707964f, std::atan2(-1.0f, 0.0f), 0}},
        // A degenerate row does not divide by zero.
        {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}},
    };
    for (const Case& c : kCases)
    {
        cMatrix4x4 m = cMatrix4x4::Identity();
        m.SetRow(0, c.right);
        m.SetRow(1, c.up);
        m.SetRow(2, c.forward);
        m.SetRow(3, {5, 6, 7});
        SCOPED_TRACE(testing::Message() << c.forward.x << "," << c.forward.y << "," << c.forward.z);
        ExpectVec(GetRotation(m), c.angles);
    }
}
