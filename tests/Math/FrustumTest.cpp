#include "Math/OrnMath.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Orn;

TEST(cFrustum, IdentityGivesTheUnitClipBox)
{
    const cFrustum f(cMatrix4x4::Identity());
    const cPlane expected[6] = {{1, 0, 0, -1}, {-1, 0, 0, -1}, {0, -1, 0, -1},
                                {0, 1, 0, -1}, {0, 0, 1, 0},   {0, 0, -1, -1}};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_FLOAT_EQ(f.m_Planes[i].a, expected[i].a) << i;
        EXPECT_FLOAT_EQ(f.m_Planes[i].b, expected[i].b) << i;
        EXPECT_FLOAT_EQ(f.m_Planes[i].c, expected[i].c) << i;
        EXPECT_FLOAT_EQ(f.m_Planes[i].d, expected[i].d) << i;
    }
}

TEST(cFrustum, PerspectivePlanesContainWhatTheCameraSees)
{
    const cMatrix4x4 viewProj = LookAt({0, 0, -10}, {0, 0, 0}, {0, 1, 0}) *
                                PerspectiveFov(1.0f, 1.0f, 1.0f, 100.0f);
    cVisibilityPlanes planes;
    planes.SetFrustum(cFrustum(viewProj), 7);
    struct Case
    {
        cSphere sphere;
        bool visible;
    };
    const Case kCases[] = {
        {{0, 0, 0, 1}, true},      {{0, 0, -20, 1}, false},  {{0, 0, 85, 1}, true},
        {{0, 0, 200, 1}, false},   {{100, 0, 0, 1}, false},  {{0, 5, 0, 1}, true},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(planes.IsInside(c.sphere, 0) != cVisibilityPlanes::kOutside, c.visible)
            << c.sphere.x << "," << c.sphere.y << "," << c.sphere.z;
}

TEST(cVisibilityPlanes, SphereAndBoxResults)
{
    const cVisibilityPlanes planes;
    EXPECT_EQ(planes.GetPlaneCount(), 6u);
    EXPECT_EQ(planes.GetPlaneType(0), 7u);
    struct Case
    {
        cSphere sphere;
        unsigned long expected;
    };
    const Case kCases[] = {
        {{0, 0, 0, 0.5f}, 0x455},
        {{0, 0, 5, 1}, 0xAAA},
        {{0, 0, 0.5f, 0.5f}, 0x055},  // tangent to near and far from inside: no bits for them
        {{0, 0, -1, 1}, 0x400},       // touching the near plane from outside straddles it
        {{NAN, 0, 0, 1}, 0xAAA},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(planes.IsInside(c.sphere, 0), c.expected) << c.sphere.x << "," << c.sphere.z;

    EXPECT_EQ(planes.IsInside(cAABox{{-0.5f, -0.5f, 0.1f}, {0.5f, 0.5f, 0.9f}}), 0x555u);
    EXPECT_EQ(planes.IsInside(cAABox{{2, 2, 2}, {3, 3, 3}}), 0xAAAu);
    EXPECT_EQ(planes.IsInside(cAABox{{0.9f, 0, 0.5f}, {3, 0.1f, 0.6f}}), 0x555u) << "partly inside";
}

TEST(cVisibilityPlanes, PlaneTableIsBounded)
{
    cVisibilityPlanes planes;
    planes.Resize(6);
    EXPECT_TRUE(planes.AddPlane({0, 0, 1, 3}, 3));
    EXPECT_EQ(planes.GetPlaneCount(), 7u);
    EXPECT_EQ(planes.GetPlane(6).d, 3.0f);
    EXPECT_EQ(planes.GetPlaneType(6), 3u);
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(planes.AddPlane({0, 1, 0, -100}, 1));
    EXPECT_FALSE(planes.AddPlane({0, 1, 0, -100}, 1)) << "a 17th plane is refused";
    EXPECT_EQ(planes.GetPlaneCount(), 16u);
    planes.Resize(40);
    EXPECT_EQ(planes.GetPlaneCount(), 16u);
    planes.Resize(0);
    EXPECT_EQ(planes.IsInside(cSphere{1000, 0, 0, 1}, 0x10), 0x10u) << "no planes: bits unchanged";
    EXPECT_EQ(planes.IsInside(cAABox{{1000, 0, 0}, {1001, 1, 1}}), 0x555u);
}

TEST(cClipSegment, CutsToOneSide)
{
    struct Case
    {
        bool greater;
        float value;
        bool kept;
        cVector3 start;
        cVector3 end;
    };
    const Case kCases[] = {
        {true, 4, true, {0, 0, 0}, {4, 0, 0}},
        {false, 4, true, {4, 0, 0}, {10, 0, 0}},
        {false, 20, false, {0, 0, 0}, {10, 0, 0}},
        {true, 10, true, {0, 0, 0}, {10, 0, 0}},
    };
    for (const Case& c : kCases)
    {
        cClipSegment s{{0, 0, 0}, {10, 0, 0}};
        const bool kept = c.greater ? s.Clip(c.value, 0, std::greater<float>())
                                    : s.Clip(c.value, 0, std::less<float>());
        EXPECT_EQ(kept, c.kept);
        if (!kept)
            continue;
        EXPECT_EQ(s.m_Start, c.start);
        EXPECT_EQ(s.m_End, c.end);
    }
    cClipSegment parallel{{0, 1, 0}, {10, 1, 0}};
    EXPECT_TRUE(parallel.Clip(5, 1, std::greater<float>()));
    EXPECT_EQ(parallel.m_End, cVector3(10, 1, 0));
    cClipSegment onPlane{{0, 5, 0}, {10, 5, 0}};
    EXPECT_TRUE(onPlane.Clip(5, 1, std::less<float>()));
    EXPECT_EQ(onPlane.m_Start, cVector3(0, 5, 0));
    cClipSegment reverse{{0, 0, 8}, {0, 0, 0}};
    EXPECT_TRUE(reverse.Clip(2, 2, std::greater<float>()));
    EXPECT_EQ(reverse.m_Start, cVector3(0, 0, 2));
}
