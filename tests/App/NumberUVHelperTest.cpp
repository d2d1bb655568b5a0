// Rolling number displays: the digit windows written into each icon's quad, and the easing of
// the shown value toward its target.
#include "NumberUVHelper.h"

#include "GameHelpers.h"

#include "GUI/cGuiIcon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{

// A digit strip from v 0.2 to v 1.4 (cells of 0.1) between u 0.25 and 0.5.
void MakeStrip(Orn::cGuiIcon& icon)
{
    Orn::cGuiIcon::sState strip;
    strip.u0 = 0.25f;
    strip.v0 = 0.2f;
    strip.u1 = 0.5f;
    strip.v1 = 1.4f;
    icon.SetState(0, strip);
}

// The digit the quad shows: its top is at cell 10 - digit.
float ShownDigit(const Orn::cGuiIcon& icon)
{
    return 10.0f - (icon.GetVB()->Vertex(0).v - 0.2f) / 0.1f;
}

TEST(SetNumberUV, QuadShowsTheRolledDigitOfTheStrip)
{
    struct Case { float value; long digit; float shown; };
    const Case cases[] = {
        {19.5f, 1, 1.5f},  // tens halfway between 1 and 2 while the units turn 9 to 0
        {18.5f, 1, 1.0f},
        {7.0f, 2, 0.0f},
        {7.25f, 0, 7.25f},
        {199.75f, 2, 1.75f},
    };
    for (const Case& c : cases)
    {
        Orn::cGuiIcon icon;
        MakeStrip(icon);
        SetNumberUV(c.value, c.digit, &icon);
        const Orn::cGuiIcon::cQuad& q = *icon.GetVB();
        EXPECT_NEAR(ShownDigit(icon), c.shown, 1e-4f) << c.value << " digit " << c.digit;
        // Top-left, top-right, bottom-left, bottom-right; one cell high, the strip's width.
        EXPECT_FLOAT_EQ(q.Vertex(0).u, 0.25f);
        EXPECT_FLOAT_EQ(q.Vertex(1).u, 0.5f);
        EXPECT_FLOAT_EQ(q.Vertex(2).u, 0.25f);
        EXPECT_FLOAT_EQ(q.Vertex(3).u, 0.5f);
        EXPECT_FLOAT_EQ(q.Vertex(1).v, q.Vertex(0).v);
        EXPECT_FLOAT_EQ(q.Vertex(3).v, q.Vertex(2).v);
        EXPECT_NEAR(q.Vertex(2).v - q.Vertex(0).v, 0.1f, 1e-5f);
        EXPECT_FALSE(q.IsLocked());
    }
}

TEST(SetNumberUV, IconsWithoutAStripOrBusyAreLeftAlone)
{
    SetNumberUV(5.0f, 0, nullptr);
    Orn::cGuiIcon bare;
    SetNumberUV(5.0f, 0, &bare);
    EXPECT_FLOAT_EQ(bare.GetVB()->Vertex(0).v, 0.0f);
    Orn::cGuiIcon busy;
    MakeStrip(busy);
    ASSERT_NE(busy.GetVB()->Lock(0, 0, false), nullptr);
    SetNumberUV(5.0f, 0, &busy);
    EXPECT_FLOAT_EQ(busy.GetVB()->Vertex(0).v, 0.0f);
    EXPECT_TRUE(busy.GetVB()->IsLocked()) << "the other lock is not taken over";
}

class NumberDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (Orn::cGuiIcon* icon : {&m_Hundreds, &m_Tens, &m_Units})
            MakeStrip(*icon);
    }
    Orn::cGuiIcon m_Hundreds;
    Orn::cGuiIcon m_Tens;
    Orn::cGuiIcon m_Units;
};

TEST_F(NumberDisplay, EasesTowardTheTargetByTheFrameTime)
{
    struct Case { float dt; float value; float speed; };
    const Case cases[] = {
        {0.25f, 8.75f, 8.75f},     // k = 1
        {0.125f, 2.1875f, 4.375f}, // k = 0.5
        {1.0f, 8.75f, 8.75f},      // k held at 1
        {-1.0f, 0.0f, 0.0f},       // k held at 0: the speed decays, nothing moves
    };
    for (const Case& c : cases)
    {
        NumberUVHelper display(&m_Tens, &m_Units);
        display.UpdateNumberSmooth(0.0f, 0.0f);
        display.UpdateNumberSmooth(10.0f, c.dt);
        EXPECT_FLOAT_EQ(display.m_Value, c.value) << c.dt;
        EXPECT_FLOAT_EQ(display.m_Speed, c.speed) << c.dt;
    }
}

TEST_F(NumberDisplay, FirstUpdateShowsTheRoundedTargetOnEveryDigit)
{
    struct Case { float target; float value; };
    const Case cases[] = {{2.5f, 2.0f}, {2.51f, 3.0f}, {-3.7f, -4.0f}, {123.4f, 123.0f}};
    for (const Case& c : cases)
    {
        NumberUVHelper display(&m_Hundreds, &m_Tens, &m_Units);
        ASSERT_EQ(display.m_Icons, (std::vector<Orn::cGuiIcon*>{&m_Units, &m_Tens, &m_Hundreds}));
        EXPECT_FALSE(display.m_Initialised);
        display.UpdateNumberSmooth(c.target, 0.5f);
        EXPECT_TRUE(display.m_Initialised);
        EXPECT_FLOAT_EQ(display.m_Value, c.value) << c.target;
        EXPECT_FLOAT_EQ(display.m_Speed, 0.0f);
        const float shown = std::fabs(c.value);
        EXPECT_NEAR(ShownDigit(m_Units), std::fmod(shown, 10.0f), 1e-4f) << c.target;
        EXPECT_NEAR(ShownDigit(m_Tens), std::fmod(std::floor(shown / 10.0f), 10.0f), 1e-4f) << c.target;
        EXPECT_NEAR(ShownDigit(m_Hundreds), std::floor(shown / 100.0f), 1e-4f) << c.target;
    }
}

TEST_F(NumberDisplay, RollsTheUnitsBetweenValuesAndIgnoresNonFiniteInput)
{
    NumberUVHelper display(&m_Tens, &m_Units);
    display.UpdateNumberSmooth(0.0f, 0.0f);
    display.UpdateNumberSmooth(10.0f, 0.125f);                 // 2.1875 shown
    EXPECT_NEAR(ShownDigit(m_Units), 2.18f, 1e-4f) << "two decimals roll the units";
    EXPECT_NEAR(ShownDigit(m_Tens), 0.0f, 1e-4f);
    display.UpdateNumberSmooth(std::nanf(""), 0.125f);
    display.UpdateNumberSmooth(10.0f, std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(display.m_Value, 2.1875f);
    EXPECT_FLOAT_EQ(display.m_Speed, 4.375f);
}

} // namespace
