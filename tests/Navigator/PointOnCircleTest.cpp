// The point a circling ship steers for: tangent or chord end, the chosen side, the near circle.
#include "NavigatorController.h"
#include "geom2d.h"

#include "System/OrnRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using Orn::cVector2;

namespace
{

struct CircleCase
{
    const char* what;
    cVector2 pos;
    float minDist;
    bool first;
    cVector2 expected;
};

} // namespace

TEST(PointOnCircle, TangentChordAndNearCircleCases)
{
    const MCircle2 circle{cVector2(0.0f, 0.0f), 100.0f};
    const float h = 86.60254f;
    const CircleCase cases[] = {
        {"outside, right of the look at the centre", {200, 0}, 0.0f, true, {50, h}},
        {"outside, left", {200, 0}, 0.0f, false, {50, -h}},
        {"inside, chord end on the right", {50, 0}, 0.0f, true, {50, h}},
        {"inside, chord end on the left", {50, 0}, 0.0f, false, {50, -h}},
        {"tangent nearer than the near circle", {200, 0}, 250.0f, true, {-31.25f, 94.99178f}},
        {"left crossing of the near circle", {200, 0}, 250.0f, false, {-31.25f, -94.99178f}},
        {"near circle beyond the whole circle keeps the tangent", {200, 0}, 400.0f, true, {50, h}},
        {"on the circle: the point itself", {100, 0}, 0.0f, true, {100, 0}},
        {"rotated: outside on the z axis", {0, -200}, 0.0f, true, {h, -50}},
    };
    for (const CircleCase& k : cases)
    {
        const cVector2 p = NavigatorBot::PointOnCircle(circle, k.pos, k.minDist, k.first);
        EXPECT_NEAR(p.x, k.expected.x, 0.01f) << k.what;
        EXPECT_NEAR(p.y, k.expected.y, 0.01f) << k.what;
    }
}

TEST(PointOnCircle, FromTheCentreAnyPointOfTheCircleAtRandom)
{
    Orn::ThreadRandom::SetSeed(1, 77);
    const MCircle2 circle{cVector2(10.0f, -20.0f), 300.0f};
    cVector2 a = NavigatorBot::PointOnCircle(circle, circle.m_Centre, 0.0f, true);
    cVector2 b = NavigatorBot::PointOnCircle(circle, circle.m_Centre + cVector2(0.5f, 0.0f), 0.0f, true);
    EXPECT_NEAR(std::sqrt((a - circle.m_Centre).LengthSq()), 300.0f, 0.01f);
    EXPECT_NEAR(std::sqrt((b - circle.m_Centre).LengthSq()), 300.0f, 0.01f);
    EXPECT_GT((a - b).LengthSq(), 1.0f);
}

TEST(PointOnCircle, CirclingTheSameSideGoesRoundOneWay)
{
    // Stepping to the chosen point again and again keeps the centre on one hand.
    const MCircle2 circle{cVector2(0.0f, 0.0f), 500.0f};
    cVector2 pos(900.0f, 0.0f);
    float turned = 0.0f;
    float last = std::atan2(pos.y, pos.x);
    for (int i = 0; i < 40; ++i)
    {
        const cVector2 w = NavigatorBot::PointOnCircle(circle, pos, 300.0f, true);
        cVector2 step = w - pos;
        const float len = std::sqrt(step.LengthSq());
        pos = pos + step * (std::min(len, 100.0f) / len);
        const float a = std::atan2(pos.y, pos.x);
        float d = a - last;
        if (d > 3.14159f)
            d -= 6.28318f;
        if (d < -3.14159f)
            d += 6.28318f;
        EXPECT_GE(d, -1e-4f) << i;
        turned += d;
        last = a;
    }
    EXPECT_GT(turned, 3.14159f);
}
