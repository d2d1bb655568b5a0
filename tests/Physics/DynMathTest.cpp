#include "Physics/DynMath.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Dyn;

TEST(DynMath, Stride4RoundTripResetsTheFourthColumn)
{
    const float a[16] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 1};
    const float b[16] = {1, 2, 3, 9, 4, 5, 6, 9, 7, 8, 9, 9, 10, 11, 12, 9};
    for (const float* in : {a, b})
    {
        Matrix m;
        m.FromMatrixStride4(in);
        EXPECT_EQ(m.Y, Vector(4, 5, 6));
        EXPECT_EQ(m.T, Vector(10, 11, 12));
        float out[16];
        m.ToMatrixStride4(out);
        EXPECT_EQ(std::memcmp(out, a, sizeof out), 0);
    }
}

TEST(DynMath, TransformsAndComposition)
{
    Matrix r;  // 90 degrees about Y: local x maps to world -z
    r.X = Vector(0, 0, -1);
    r.Y = Vector(0, 1, 0);
    r.Z = Vector(1, 0, 0);
    r.T = Vector(1, 2, 3);
    const Vector p(1, 2, 3);
    const Vector w = r.TransformPoint(p);
    EXPECT_EQ(w, Vector(4, 4, 2));
    EXPECT_EQ(r.InverseTransformPoint(w), p);
    Matrix child;
    child.T = Vector(1, 0, 0);
    EXPECT_EQ(child.ComposedWith(r).T, Vector(1, 2, 2));

    Box local;
    local.min = Vector(-1, -2, -3);
    local.max = Vector(1, 2, 3);
    r.T = Vector();
    const Box world = TransformBox(local, r);
    EXPECT_EQ(world.min, Vector(-3, -2, -1));
    EXPECT_EQ(world.max, Vector(3, 2, 1));

    Box empty = Box::Empty();
    empty.Extend(Vector(5, -6, 7));
    EXPECT_EQ(empty.min, Vector(5, -6, 7));
    EXPECT_EQ(empty.max, Vector(5, -6, 7));

    // Halfway between two poses 90 degrees apart: rows of length about 0.707.
    const Matrix half = Interpolate(Matrix(), r, 0.5f);
    EXPECT_NEAR(half.X.Length(), 0.70710677f, 1e-6f);
}
