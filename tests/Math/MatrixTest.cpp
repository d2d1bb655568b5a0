#include "Math/OrnMath.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Orn;

namespace
{
constexpr float kPiF = 3.14159265f;

void ExpectVec(const cVector3& v, float x, float y, float z, float tol = 1e-5f)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

cMatrix4x4 Sample()
{
    return LightwaveObjectMatrix4x4({1, -2, 3}, cEuler(0.3f, -0.2f, 0.7f), {1, 1, 1});
}
} // namespace

TEST(cMatrix4x4, ProductsAndRowVectors)
{
    const cMatrix4x4 a = RotY(0.4f);
    const cMatrix4x4 b = Translate({5, 0, 0});
    const cVector3 p(0, 0, 1);
    // A · B applies A first.
    const cVector3 viaProduct = (a * b).TransformPoint(p);
    const cVector3 viaSteps = b.TransformPoint(a.TransformPoint(p));
    ExpectVec(viaProduct, viaSteps.x, viaSteps.y, viaSteps.z);
    const cVector4 v = cVector4(0, 0, 1, 1) * (a * b);
    EXPECT_NEAR(v.x, viaSteps.x, 1e-6f);
    EXPECT_EQ(v.w, 1.0f);
    EXPECT_EQ(cMatrix4x4::Identity() * a, a);
}

TEST(cMatrix4x4, ProjectionsMapTheirVolume)
{
    const cMatrix4x4 p = PerspectiveFov(kPiF / 2, 4.0f / 3.0f, 1.0f, 101.0f);
    EXPECT_NEAR(p.m[0][0], 0.75f, 1e-6f);
    EXPECT_NEAR(p.m[1][1], 1.0f, 1e-6f);
    EXPECT_NEAR(p.m[2][2], 1.01f, 1e-6f);
    EXPECT_EQ(p.m[2][3], 1.0f);
    EXPECT_NEAR(p.m[3][2], -1.01f, 1e-6f);
    EXPECT_EQ(p.m[3][3], 0.0f);

    const cMatrix4x4 o = ProjOrthoOffCenterLH(0, 800, 0, 600, 0, 1);
    struct Case
    {
        cVector3 in;
        cVector3 out;
    };
    const Case kCases[] = {{{0, 0, 0}, {-1, -1, 0}}, {{800, 600, 1}, {1, 1, 1}}, {{400, 300, 0.5f}, {0, 0, 0.5f}}};
    for (const Case& c : kCases)
    {
        const cVector4 r = cVector4(c.in.x, c.in.y, c.in.z, 1) * o;
        EXPECT_NEAR(r.x, c.out.x, 1e-6f);
        EXPECT_NEAR(r.y, c.out.y, 1e-6f);
        EXPECT_NEAR(r.z, c.out.z, 1e-6f);
        EXPECT_EQ(r.w, 1.0f);
    }
}

TEST(cMatrix4x4, LookAtNudgesAParallelUp)
{
    const cMatrix4x4 v = LookAt({0, 10, 0}, {0, 0, 0}, {0, 1, 0});
    ExpectVec({v.m[0][0], v.m[1][0], v.m[2][0]}, 0, 0, 1);   // right
    ExpectVec({v.m[0][1], v.m[1][1], v.m[2][1]}, -1, 0, 0);  // up'
    ExpectVec({v.m[0][2], v.m[1][2], v.m[2][2]}, 0, -1, 0);  // forward
    ExpectVec(v.GetTranslation(), 0, 0, 10);
    EXPECT_EQ(v.m[3][3], 1.0f);
    // The eye maps to the origin of view space, the target straight ahead.
    ExpectVec(v.TransformPoint({0, 10, 0}), 0, 0, 0);
    ExpectVec(v.TransformPoint({0, 0, 0}), 0, 0, 10);
    // Zero-length inputs give zero vectors, not NaNs.
    const cMatrix4x4 degenerate = LookAt({1, 1, 1}, {1, 1, 1}, {0, 0, 0});
    for (auto& row : degenerate.m)
        for (float x : row)
            EXPECT_FALSE(std::isnan(x));
}

TEST(cMatrix4x4, ObjectMatricesPitchInOppositeSenses)
{
    struct Case
    {
        bool lightwave;
        cEuler angles;
        cVector3 forward;
    };
    const Case kCases[] = {
        {true, cEuler(kPiF / 2, 0, 0), {1, 0, 0}},
        {true, cEuler(0, kPiF / 2, 0), {0, -1, 0}},
        {false, cEuler(0, kPiF / 2, 0), {0, 1, 0}},
        {false, cEuler(kPiF / 2, 0, 0), {1, 0, 0}},
    };
    for (const Case& c : kCases)
    {
        const cMatrix4x4 m = c.lightwave ? LightwaveObjectMatrix4x4({}, c.angles, {1, 1, 1})
                                         : ObjectMatrix4x4({}, c.angles, {1, 1, 1});
        ExpectVec(m.TransformVector({0, 0, 1}), c.forward.x, c.forward.y, c.forward.z);
    }
    // The written-out form equals the product with a negated pitch.
    const cEuler e(0.3f, 0.5f, -0.8f);
    const cVector3 pos(4, 5, 6);
    const cVector3 scale(2, 3, 4);
    const cMatrix4x4 expanded = ObjectMatrix4x4(pos, e, scale);
    const cMatrix4x4 product = Scale(scale) * RotZ(e.z) * RotX(-e.y) * RotY(e.x) * Translate(pos);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(expanded.m[i][j], product.m[i][j], 1e-5f) << i << "," << j;
}

TEST(cMatrix4x4, InversesUndoTheirMatrix)
{
    // Permutation: pivots by row swaps, the transpose comes back exactly.
    cMatrix4x4 perm;
    perm.m[0][1] = perm.m[1][2] = perm.m[2][3] = perm.m[3][0] = 1.0f;
    const cMatrix4x4 inv = Invert(perm);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(inv.m[i][j], perm.m[j][i]);

    const cMatrix4x4 zero;
    const cMatrix4x4 bad = Invert(zero);
    EXPECT_FALSE(std::isfinite(bad.m[0][0]));

    const cMatrix4x4 m = Sample();
    const cMatrix4x4 id = m * Invert(m);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(id.m[i][j], i == j ? 1.0f : 0.0f, 1e-5f);

    const cMatrix4x4 scaled = Scale({2, 2, 2}) * RotY(0.5f) * Translate({1, 2, 3});
    cMatrix4x4 li;
    LinearInvert(&li, scaled);
    EXPECT_NEAR(li.GetRow(0).Length(), 0.5f, 1e-6f);
    const cMatrix4x4 back = scaled * li;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(back.m[i][j], i == j ? 1.0f : 0.0f, 1e-5f);

    cMatrix4x4 odd = scaled;
    odd.m[0][3] = 7.0f;
    EXPECT_EQ(LinearInvert(odd).m[0][3], 7.0f) << "the by-value form keeps the fourth column";

    const cMatrix4x4 inverseLw = InverseLightwaveObjectMatrix4x4({1, -2, 3}, cEuler(0.3f, -0.2f, 0.7f), {9, 9, 9});
    const cMatrix4x4 check = Sample() * inverseLw;
    EXPECT_NEAR(check.m[3][0], 0.0f, 1e-5f);
    EXPECT_NEAR(check.m[1][1], 1.0f, 1e-5f);
}

TEST(cMatrix4x4, RotationRecoversLightwaveAngles)
{
    const cEuler kCases[] = {cEuler(0.3f, -0.2f, 0.7f), cEuler(-2.5f, 1.2f, -0.1f), cEuler(0, 0, 0),
                             cEuler(1.0f, 0.0f, 3.0f)};
    for (const cEuler& e : kCases)
    {
        const cMatrix4x4 m = LightwaveObjectMatrix4x4({3, 4, 5}, e, {2, 0.5f, 3});
        const cEuler r = m.Rotation();
        EXPECT_NEAR(r.x, e.x, 1e-4f);
        EXPECT_NEAR(r.y, e.y, 1e-4f);
        EXPECT_NEAR(r.z, e.z, 1e-4f);
    }
    // Looking straight down: bank folds into the heading.
    const cEuler r = LightwaveObjectMatrix4x4({}, cEuler(0.4f, kPiF / 2, 0), {1, 1, 1}).Rotation();
    EXPECT_EQ(r.z, 0.0f);
    EXPECT_NEAR(r.y, kPiF / 2, 1e-3f);
}

TEST(OrnMath, ASinAndSmallHelpers)
{
    struct Case
    {
        float in;
        float out;
    };
    const Case kCases[] = {{1.5f, 1.5707964f}, {-1.5f, -1.5707964f}, {NAN, -1.5707964f}, {0.5f, kPiF / 6}, {0, 0}};
    for (const Case& c : kCases)
        EXPECT_NEAR(ASin(c.in), c.out, 1e-6f) << c.in;
    EXPECT_EQ(Length({3, 4, 12}), 13.0f);
    const cVector2 half = cVector2(3, 5) / 2.0f;
    EXPECT_EQ(half.x, 1.5f);
    const cColRGBAf c = 2.0f * cColRGBAf{0.1f, 0.2f, 0.3f, 0.5f};
    EXPECT_FLOAT_EQ(c.a, 1.0f);
    EXPECT_FLOAT_EQ(c.r, 0.2f);
}

TEST(cVSMat4x3, RowsHoldTheMatrixColumns)
{
    const cMatrix4x4 m = LightwaveObjectMatrix4x4({1, 2, 3}, cEuler(0.2f, 0.1f, 0.3f), {1, 1, 1});
    const cVSMat4x3 v(m);
    // Row r dotted with (p, 1) gives coordinate r of the transformed point.
    const cVector3 p(0.5f, -1, 2);
    const cVector3 t = m.TransformPoint(p);
    for (int r = 0; r < 3; ++r)
        EXPECT_NEAR(v.m[r][0] * p.x + v.m[r][1] * p.y + v.m[r][2] * p.z + v.m[r][3], t[r], 1e-5f);
    EXPECT_EQ(COL_ORANGE().g, 0.5f);
    EXPECT_EQ(COL_WHITE().b, 1.0f);
}
