// Debug drawing: the segments each shape hands to the renderer's cache, colour packing, and
// the arrow's head and labels through the view link.
#include "TvCompatibility.h"

#include "Math/cAABox.h"
#include "Math/cMatrix4x4.h"
#include "RenderApi/cRender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using Orn::cColRGBAf;
using Orn::cVector3;

constexpr float kHalfTurnPi = 3.1415927f;
const cColRGBAf kDebugWhite{1.0f, 1.0f, 1.0f, 1.0f};

class DebugDrawing : public ::testing::Test {
protected:
    void SetUp() override { m_Render = std::make_unique<Orn::cRenderDX9>(); }
    void TearDown() override
    {
        DebugLines::SetViewLink({});
        m_Render.reset();
    }
    std::vector<Orn::cRender::sDebugLine> Take() { return m_Render->TakeDebugLines(); }
    std::unique_ptr<Orn::cRenderDX9> m_Render;
};

bool Near(const cVector3& a, const cVector3& b, float tolerance = 1e-4f)
{
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

TEST(DebugLinesPack, ChannelsAreCutTowardZeroIntoTheirBytes)
{
    struct Case { cColRGBAf colour; uint32_t packed; };
    const Case kCases[] = {
        {{1.0f, 1.0f, 1.0f, 1.0f}, 0xFFFFFFFFu},
        {{0.999f, 0.0f, 0.0f, 1.0f}, 0xFFFE0000u},
        {{1.0f, 0.5f, 0.0f, 1.0f}, 0xFFFF7F00u},  // orange: 127.5 cuts to 127
        {{0.0f, 0.0f, 0.2f, 0.5f}, 0x7F000033u},
        {{-1.0f, 2.0f, NAN, 0.0f}, 0x0000FF00u},  // held to the byte, NaN to 0
    };
    for (const Case& c : kCases)
        EXPECT_EQ(DebugLines::Pack(c.colour), c.packed) << c.colour.r << "," << c.colour.g << "," << c.colour.b;
}

TEST_F(DebugDrawing, ShapesBreakIntoTheirSegments)
{
    DebugLines::AddLine({0, 0, 0}, {1, 0, 0}, kDebugWhite, cColRGBAf{0, 0, 0, 1});
    auto lines = Take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].fromColour, 0xFFFFFFFFu);
    EXPECT_EQ(lines[0].toColour, 0xFF000000u);

    DebugLines::AddBox({{0, 0, 0}, {1, 2, 3}}, kDebugWhite);
    lines = Take();
    ASSERT_EQ(lines.size(), 12u);
    // Each edge runs from the minimum to the maximum along one axis, x edges first.
    for (size_t i = 0; i < lines.size(); ++i) {
        const int axis = int(i / 4);
        const cVector3 d = lines[i].to - lines[i].from;
        EXPECT_GT(d[axis], 0.0f) << i;
        EXPECT_EQ(d.LengthSq(), d[axis] * d[axis]) << i;
    }
    EXPECT_TRUE(Near(lines[0].from, {0, 2, 3}));  // y and z at their maxima first

    DebugLines::AddDebugCircle({1, 2, 3}, 2.0f, kDebugWhite);
    lines = Take();
    ASSERT_EQ(lines.size(), 64u);
    EXPECT_TRUE(Near(lines[0].from, {1, 2, 5}));  // angle 0 points along z
    EXPECT_TRUE(Near(lines[63].to, lines[0].from));
    for (const auto& l : lines)
        EXPECT_EQ(l.from.y, 2.0f);

    DebugLines::AddMarker({0, 0, 0}, 1.0f, kDebugWhite, kDebugWhite, true);
    EXPECT_EQ(Take().size(), 3u + 3u * 64u);
    DebugLines::AddMarker({0, 0, 0}, 1.0f, kDebugWhite, kDebugWhite, false);
    EXPECT_EQ(Take().size(), 3u + 3u * 4u);

    DebugLines::Add2DLine(1, 2, 3, 4, kDebugWhite);
    lines = Take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].screen);
}

TEST_F(DebugDrawing, ArcSegmentCountsFollowTheSweep)
{
    struct Case { float sweep; int perTurn; size_t segments; };
    const Case kCases[] = {
        {kHalfTurnPi, 64, 32}, {-kHalfTurnPi, 64, 32}, {0.0f, 64, 1}, {2 * kHalfTurnPi, 4, 4}, {0.01f, 64, 1}, {kHalfTurnPi, 0, 1}, {NAN, 64, 1},
    };
    for (const Case& c : kCases) {
        DebugLines::AddArc({0, 0, 0}, 1.0f, 0.0f, c.sweep, {0, 1, 0}, kDebugWhite, c.perTurn);
        EXPECT_EQ(Take().size(), c.segments) << c.sweep << " " << c.perTurn;
    }
    // A negative sweep runs the other way round from the same start.
    Orn::cMatrix4x4 frame = Orn::cMatrix4x4::Identity();
    DebugLines::AddArc(frame, 1.0f, 0.0f, kHalfTurnPi / 2, kDebugWhite, 4);
    const auto forward = Take();
    DebugLines::AddArc(frame, 1.0f, 0.0f, -kHalfTurnPi / 2, kDebugWhite, 4);
    const auto backward = Take();
    ASSERT_EQ(forward.size(), 1u);
    ASSERT_EQ(backward.size(), 1u);
    EXPECT_TRUE(Near(forward[0].to, {1, 0, 0}));
    EXPECT_TRUE(Near(backward[0].to, {-1, 0, 0}));
}

TEST_F(DebugDrawing, CirclePointerAndArrowHead)
{
    DebugLines::AddDebugCircle({0, 0, 0}, 2.0f, cVector3{4, 9, 0});
    auto lines = Take();
    ASSERT_EQ(lines.size(), 65u);
    EXPECT_TRUE(Near(lines[64].to, {2, 0, 0}));  // toward the target, on the circle
    EXPECT_EQ(lines[64].fromColour, 0xFFFF7F00u);
    DebugLines::AddDebugCircle({0, 0, 0}, 2.0f, cVector3{0, 9, 0});
    EXPECT_EQ(Take().size(), 64u);  // straight above: no pointer

    // Without a camera the arrow is only its shaft.
    DebugLines::AddArrow({0, 0, 0}, {10, 0, 0}, kDebugWhite);
    EXPECT_EQ(Take().size(), 1u);

    DebugLines::SetViewLink({[](cVector3& axis) {
                                 axis = {0, 0, 1};
                                 return true;
                             },
                             nullptr, nullptr});
    DebugLines::AddArrow({0, 0, 0}, {10, 0, 0}, kDebugWhite, cColRGBAf{1, 0, 0, 1});
    lines = Take();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(Near(lines[1].from, {9, 0.1f, 0}));
    EXPECT_TRUE(Near(lines[2].from, {9, -0.1f, 0}));
    EXPECT_EQ(lines[1].fromColour, 0xFFFF0000u);
    // Along the view axis, and with both ends in one place, there is no head.
    DebugLines::AddArrow({0, 0, 0}, {0, 0, 10}, kDebugWhite);
    DebugLines::AddArrow({1, 1, 1}, {1, 1, 1}, kDebugWhite);
    EXPECT_EQ(Take().size(), 2u);
}

std::vector<std::string>& Printed()
{
    static std::vector<std::string> printed;
    return printed;
}

TEST_F(DebugDrawing, LabelsPrintAsTheyAreWhereVisible)
{
    Printed().clear();
    DebugLines::AddText({0, 0, 0}, "no view");
    DebugLines::SetViewLink({nullptr,
                             [](const cVector3& world, Orn::cVector2& screen) {
                                 screen = {world.x * 10, world.y * 10};
                                 return world.z > 0;
                             },
                             [](float x, float y, const char* text) {
                                 Printed().push_back(std::to_string(int(x)) + "," + std::to_string(int(y)) + " " + text);
                             }});
    DebugLines::AddText({1, 2, 1}, "100%s %d");
    DebugLines::AddText({1, 2, -1}, "behind");
    DebugLines::AddText({3, 4, 1}, Orn::tString<char>());
    EXPECT_EQ(Printed(), (std::vector<std::string>{"10,20 100%s %d", "30,40 "}));
    EXPECT_TRUE(Take().empty());
}

} // namespace
