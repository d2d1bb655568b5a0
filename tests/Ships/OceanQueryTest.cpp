#include "TvOcean.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// A sea that rises one metre per ten along x: the crossing of any segment is known by hand.
class SlopedOcean : public TvOcean
{
public:
    explicit SlopedOcean(bool simple)
        : TvOcean(nullptr, simple)
    {
    }

protected:
    float SurfaceHeight(float x, float) const override { return 0.1f * x; }
};

TEST(TvOcean, CalmSeaWithoutAnOceanOrWithASimpleOne)
{
    TvOcean::SetCurrent(nullptr);
    EXPECT_EQ(TvOcean::CurrentWaveHeight(123.0f, -45.0f), 0.0f);
    const Orn::cVector3 up = TvOcean::CurrentWaveNormal(1.0f, 2.0f);
    EXPECT_EQ(up.x, 0.0f);
    EXPECT_EQ(up.y, 1.0f);
    EXPECT_EQ(up.z, 0.0f);

    SlopedOcean simple(true);
    TvOcean::SetCurrent(&simple);
    EXPECT_EQ(TvOcean::CurrentWaveHeight(50.0f, 0.0f), 0.0f);
    {
        SlopedOcean waves(false);
        TvOcean::SetCurrent(&waves);
        EXPECT_FLOAT_EQ(TvOcean::CurrentWaveHeight(50.0f, 0.0f), 5.0f);
    }
    // A destroyed ocean is no longer current.
    EXPECT_EQ(TvOcean::GetCurrent(), nullptr);
}

TEST(TvOcean, NormalLeansAgainstTheSlope)
{
    SlopedOcean sea(false);
    const Orn::cVector3 n = sea.WaveNormal(0.0f, 0.0f);
    // dx = 0.2 over two metres against a vertical part of 1.
    const float length = std::sqrt(0.04f + 1.0f);
    EXPECT_NEAR(n.x, -0.2f / length, 1e-6f);
    EXPECT_NEAR(n.y, 1.0f / length, 1e-6f);
    EXPECT_NEAR(n.z, 0.0f, 1e-6f);
}

TEST(TvOcean, WaterHitsLieWithinOneUnitOfTheCrossing)
{
    SlopedOcean sea(false);
    struct Case
    {
        Orn::cVector3 start, end;
        bool crosses;
        float crossingY;  // where the vertical segment at x meets 0.1 x
    };
    const Case kCases[] = {
        {{0.0f, 100.0f, 0.0f}, {0.0f, -100.0f, 0.0f}, true, 0.0f},
        {{30.0f, -50.0f, 7.0f}, {30.0f, 80.0f, 7.0f}, true, 3.0f},  // from below
        {{-20.0f, 10.0f, 0.0f}, {-20.0f, 0.0f, 0.0f}, false, 0.0f},  // both above
        {{10.0f, -5.0f, 0.0f}, {10.0f, -70.0f, 0.0f}, false, 0.0f},  // both below
    };
    for (const Case& c : kCases)
    {
        Orn::cVector3 hit(999.0f, 999.0f, 999.0f);
        EXPECT_EQ(sea.CheckWaterHit(c.start, c.end, hit), c.crosses) << c.start.x;
        if (c.crosses)
        {
            EXPECT_NEAR(hit.y, c.crossingY, 1.0f) << c.start.x;
            EXPECT_EQ(hit.x, c.start.x);
        }
        else
            EXPECT_EQ(hit.x, 999.0f) << "hit written without a crossing";
    }

    // Short or flat segments give their midpoint.
    const Orn::cVector3 mid = sea.FindWaterHit({0.0f, 0.4f, 0.0f}, {0.0f, -0.4f, 0.0f});
    EXPECT_FLOAT_EQ(mid.y, 0.0f);
    const Orn::cVector3 flat = sea.FindWaterHit({-50.0f, 1.0f, 0.0f}, {50.0f, 1.0f, 0.0f});
    EXPECT_FLOAT_EQ(flat.x, 0.0f);
    // A non-finite segment ends at once.
    const float inf = INFINITY;
    sea.FindWaterHit({0.0f, inf, 0.0f}, {0.0f, -1.0f, 0.0f});
}

} // namespace
