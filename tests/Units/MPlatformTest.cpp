#include "MPlatform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

constexpr float kDeg = 3.14159265f / 180.0f;
constexpr float kLimit = MPlatform::kWindowLimit;

FireWindow Window(float minH, float maxH, uint8_t flags = 3, float minV = -0.2f, float maxV = 1.0f)
{
    FireWindow w;
    w.flags = flags;
    w.minHorzAngle = minH;
    w.maxHorzAngle = maxH;
    w.minVertAngle = minV;
    w.maxVertAngle = maxV;
    return w;
}

MPlatform* Make(std::vector<FireWindow> windows)
{
    auto* p = new MPlatform;
    for (FireWindow& w : windows)
        EXPECT_TRUE(p->AddFireWindow(w));
    return p;
}

struct Piece { float min; float max; uint8_t flags; };

void ExpectPieces(const MPlatform& p, const std::vector<Piece>& pieces)
{
    ASSERT_EQ(p.fireWindows.size(), pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        EXPECT_NEAR(p.fireWindows[i].minHorzAngle, pieces[i].min, 1e-6f) << i;
        EXPECT_NEAR(p.fireWindows[i].maxHorzAngle, pieces[i].max, 1e-6f) << i;
        EXPECT_EQ(p.fireWindows[i].flags, pieces[i].flags) << i;
    }
}

TEST(MPlatform, NewPlatformNeitherTurnsNorFires)
{
    MPlatform* p = Make({});
    EXPECT_TRUE(p->IsFireWindowsEmpty());
    for (float h : {-3.0f, 0.0f, 1.0f, 3.2f})
    {
        EXPECT_FALSE(p->CanMoveToDirection(h, 0.0f)) << h;
        EXPECT_FALSE(p->CanFireToDirection(h, 0.0f)) << h;
    }
    EXPECT_EQ(p->CanFireNearDirection(0.0f, 10.0f), MPlatform::kNoDirection);
    p->Release();
}

TEST(MPlatform, WindowsCarveThePartition)
{
    struct Case { std::vector<FireWindow> windows; std::vector<Piece> pieces; };
    const Case kCases[] = {
        {{Window(-30 * kDeg, 30 * kDeg)},
         {{-kLimit, -30 * kDeg, 0}, {-30 * kDeg, 30 * kDeg, 3}, {30 * kDeg, kLimit, 0}}},
        // Across the seam: two windows with the same flags.
        {{Window(170 * kDeg, -170 * kDeg, 1)},
         {{-kLimit, -170 * kDeg, 1}, {-170 * kDeg, 170 * kDeg, 0}, {170 * kDeg, kLimit, 1}}},
        // A zero-width window is widened by 0.01 rad each way.
        {{Window(10 * kDeg, 10 * kDeg)},
         {{-kLimit, 10 * kDeg - 0.01f, 0}, {10 * kDeg - 0.01f, 10 * kDeg + 0.01f, 3}, {10 * kDeg + 0.01f, kLimit, 0}}},
        // Four zero angles add nothing.
        {{Window(0, 0, 3, 0, 0)}, {{-kLimit, kLimit, 0}}},
        // A start within 0.5 degree of the host's start replaces it: no sliver.
        {{Window(-kLimit + 0.2f * kDeg, 0.0f)}, {{-kLimit + 0.2f * kDeg, 0.0f, 3}, {0.0f, kLimit, 0}}},
        // Limits beyond pi are clamped, not wrapped.
        {{Window(-4.0f, 4.0f)}, {{-kLimit, kLimit, 3}}},
        // Two adjacent windows.
        {{Window(-90 * kDeg, 0.0f, 1), Window(0.0f, 90 * kDeg)},
         {{-kLimit, -90 * kDeg, 0}, {-90 * kDeg, 0.0f, 1}, {0.0f, 90 * kDeg, 3}, {90 * kDeg, kLimit, 0}}},
    };
    for (const Case& c : kCases)
    {
        MPlatform* p = Make(c.windows);
        ExpectPieces(*p, c.pieces);
        p->Release();
    }
}

TEST(MPlatform, OverlappingWindowIsRefused)
{
    MPlatform* p = Make({Window(-30 * kDeg, 30 * kDeg)});
    FireWindow overlap = Window(0.0f, 60 * kDeg);
    EXPECT_FALSE(p->AddFireWindow(overlap));
    EXPECT_EQ(p->fireWindows.size(), 3u);
    p->Release();
}

TEST(MPlatform, PrepareDropsFlaglessSlivers)
{
    MPlatform* p = new MPlatform;
    p->fireWindows = {Window(-kLimit, -1.0f, 3), Window(-1.0f, -1.0f + 0.3f * kDeg, 0),
                      Window(-1.0f + 0.3f * kDeg, 1.0f, 1), Window(1.0f, 1.0f + 0.1f * kDeg, 2),
                      Window(1.0f + 0.1f * kDeg, kLimit, 0)};
    p->Prepare();
    ExpectPieces(*p, {{-kLimit, -1.0f, 3}, {-1.0f + 0.3f * kDeg, 1.0f, 1}, {1.0f, 1.0f + 0.1f * kDeg, 2},
                      {1.0f + 0.1f * kDeg, kLimit, 0}});
    p->Release();
}

TEST(MPlatform, InsideTestsHaveHalfADegreeOfTolerance)
{
    MPlatform* p = Make({Window(-30 * kDeg, 30 * kDeg, 3, 0.0f, 0.5f), Window(170 * kDeg, kLimit, 3, 0.0f, 0.5f)});
    struct Case { float horz; float vert; bool fire; };
    const Case kCases[] = {
        {0.0f, 0.1f, true},           {30.4f * kDeg, 0.1f, true},  {30.6f * kDeg, 0.1f, false},
        {-30.4f * kDeg, 0.1f, true},  {0.0f, -0.4f * kDeg, true},  {0.0f, -0.6f * kDeg, false},
        {0.0f, 0.51f, false},         {3.1415926f, 0.1f, true},    {4.0f, 0.1f, true},  // clamped to pi
        {-3.1415926f, 0.1f, false},
    };
    for (const Case& c : kCases)
    {
        EXPECT_EQ(p->CanFireToDirection(c.horz, c.vert), c.fire) << c.horz / kDeg << " " << c.vert;
        EXPECT_EQ(p->CanMoveToDirection(c.horz, c.vert), c.fire) << c.horz / kDeg << " " << c.vert;
    }
    p->Release();
}

TEST(MPlatform, TraverseIsTheNegatedHeadingSoAsymmetricWindowsKeepTheirSide)
{
    // Window from 30 degrees to the right (traverse -30) to 60 degrees to the left (+60).
    MPlatform* p = Make({Window(-30 * kDeg, 60 * kDeg)});
    struct Case { float headingDeg; bool fire; };
    const Case kCases[] = {
        {0.0f, true}, {-50.0f, true}, {50.0f, false}, {-65.0f, false}, {25.0f, true}, {179.0f, false},
    };
    for (const Case& c : kCases)
    {
        // A heading h (atan2(x, z)) points at x = sin h, z = cos h in the unit's frame.
        const Orn::cVector3 dir(std::sin(c.headingDeg * kDeg), 0.0f, std::cos(c.headingDeg * kDeg));
        const float traverse = MPlatform::Traverse(dir);
        EXPECT_NEAR(traverse, -c.headingDeg * kDeg, 1e-5f) << c.headingDeg;
        EXPECT_EQ(p->CanFireToDirection(traverse, 0.0f), c.fire) << c.headingDeg;
    }
    // Straight astern is +pi, never -pi.
    EXPECT_FLOAT_EQ(MPlatform::Traverse(Orn::cVector3(0.0f, 0.0f, -1.0f)), 3.14159265f);
    EXPECT_FLOAT_EQ(MPlatform::Traverse(Orn::cVector3(-0.0f, 0.0f, -1.0f)), 3.14159265f);
    p->Release();
}

TEST(MPlatform, NearestFireDirectionRespectsNoTurnSectors)
{
    // Fire sectors at [-90, -40] and [20, 90]; turn-only between; no-turn beyond 90.
    MPlatform* p = Make({Window(-90 * kDeg, -40 * kDeg), Window(-40 * kDeg, 20 * kDeg, 1),
                         Window(20 * kDeg, 90 * kDeg)});
    struct Case { float horz; float maxDev; float expected; };
    const Case kCases[] = {
        {50 * kDeg, 1.0f, 50 * kDeg},            // inside a fire sector
        {0.0f, 1.0f, 20 * kDeg},                 // nearer edge forward
        {-30 * kDeg, 1.0f, -40 * kDeg},          // nearer edge backward
        {0.0f, 10 * kDeg, MPlatform::kNoDirection},  // too far
        {120 * kDeg, 3.0f, 90 * kDeg},           // from a no-turn sector the neighbour is still found
    };
    for (const Case& c : kCases)
    {
        const float got = p->CanFireNearDirection(c.horz, c.maxDev);
        if (c.expected == MPlatform::kNoDirection)
            EXPECT_EQ(got, MPlatform::kNoDirection) << c.horz / kDeg;
        else
            EXPECT_NEAR(got, c.expected, 1e-6f) << c.horz / kDeg;
    }
    p->Release();

    // A no-turn sector between horz and the only fire sector hides it.
    MPlatform* hidden = new MPlatform;
    hidden->fireWindows = {Window(-kLimit, -60 * kDeg, 0), Window(-60 * kDeg, 0.0f, 3), Window(0.0f, 60 * kDeg, 1),
                           Window(60 * kDeg, 120 * kDeg, 0), Window(120 * kDeg, kLimit, 1)};
    EXPECT_NEAR(hidden->CanFireNearDirection(30 * kDeg, 4.0f), 0.0f, 1e-6f);
    EXPECT_EQ(hidden->CanFireNearDirection(150 * kDeg, 4.0f), MPlatform::kNoDirection);
    hidden->Release();

    // Turning everywhere, firing nowhere: none after one full turn.
    MPlatform* noFire = Make({Window(-kLimit, 0.0f, 1), Window(0.0f, kLimit, 1)});
    EXPECT_EQ(noFire->CanFireNearDirection(1.0f, 10.0f), MPlatform::kNoDirection);
    noFire->Release();
}

TEST(MPlatform, PathTurnsTheOtherWayAroundABlockedSector)
{
    MPlatform* p = Make({Window(-kLimit, 40 * kDeg, 3, -0.5f, 1.0f), Window(40 * kDeg, 60 * kDeg, 0),
                         Window(60 * kDeg, kLimit, 3, -0.5f, 1.0f)});
    struct Case { float from; float to; float dHorz; };
    const Case kCases[] = {
        {10 * kDeg, 100 * kDeg, -90 * kDeg},  // blocked at 50: reversed
        {10 * kDeg, 30 * kDeg, 20 * kDeg},    // free
        {100 * kDeg, 10 * kDeg, 90 * kDeg},   // blocked backward: reversed
        {100 * kDeg, 150 * kDeg, 50 * kDeg},
    };
    for (const Case& c : kCases)
    {
        float dh = 0.0f, dv = 0.0f;
        p->FindFireWindowPath(c.from, 0.0f, c.to, 0.2f, dh, dv);
        EXPECT_NEAR(dh, c.dHorz, 1e-5f) << c.from / kDeg << " -> " << c.to / kDeg;
        EXPECT_NEAR(dv, 0.2f, 1e-6f);
    }
    p->Release();
}

TEST(MPlatform, PathLimitsElevationToTheWindowsOnTheWay)
{
    MPlatform* p = Make({Window(-kLimit, 0.0f, 3, 0.0f, 1.0f), Window(0.0f, 30 * kDeg, 1, 0.0f, 0.3f),
                         Window(30 * kDeg, kLimit, 3, 0.0f, 1.0f)});
    float dh = 0.0f, dv = 0.0f;
    p->FindFireWindowPath(-10 * kDeg, 0.1f, 60 * kDeg, 0.8f, dh, dv);
    EXPECT_NEAR(dh, 70 * kDeg, 1e-5f);
    EXPECT_NEAR(dv, 0.3f - 0.1f, 1e-6f);
    p->Release();
}

} // namespace
