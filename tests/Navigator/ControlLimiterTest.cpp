// The thrust limiter of the navigator's controller: buckets and the search off blocked values.
#include "NavigatorController.h"

#include <gtest/gtest.h>

#include <cmath>

using Limiter = NavigatorBot::Controller::ControlLimiter;

TEST(ControlLimiter, BucketsRoundHalfUpAndHoldToTheRange)
{
    struct Case
    {
        float value;
        int bucket;
    };
    const Case kCases[] = {
        {NAN, 0}, {-1.0f, 16}, {64.6f, 64}, {-2.0f, 0}, {-5.0f, 0}, {2.0f, 64}, {0.0f, 32}, {0.03f, 32}, {0.032f, 33},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(Limiter::Bucket(c.value), c.bucket) << c.value;
}

TEST(ControlLimiter, LimitClampsOrMovesOffBlockedValues)
{
    Limiter limiter;
    float v = 0.9f;
    limiter.Limit(v, -0.5f, 0.3f);
    EXPECT_FLOAT_EQ(v, 0.3f);
    v = 0.9f;
    limiter.Limit(v, 0.3f, 0.3f);
    EXPECT_FLOAT_EQ(v, 0.3f);

    limiter.Block(1.0f); // bucket 48
    v = -0.9f;
    limiter.Limit(v, -0.5f, 0.3f); // its own bucket is free: a plain clamp
    EXPECT_FLOAT_EQ(v, -0.5f);
    v = 1.0f;
    limiter.Limit(v, 0.3f, 0.3f);
    EXPECT_FLOAT_EQ(v, 0.3f);
    v = 1.0f;
    limiter.Limit(v, -1.0f, 1.5f); // blocked: the nearer free neighbour, the upper one on a tie
    EXPECT_FLOAT_EQ(v, 1.0625f);
    limiter.Block(1.0625f);
    limiter.Block(1.0625f);
    v = 1.0f;
    limiter.Limit(v, -1.0f, 1.5f);
    EXPECT_FLOAT_EQ(v, 0.9375f);
    limiter.Clear();
    v = 1.0f;
    limiter.Limit(v, -1.0f, 1.5f);
    EXPECT_FLOAT_EQ(v, 1.0f);
}
