#include "TvCompatibility.h"

#include "Tv3DMath.h"

#include "Math/cAABox.h"
#include "Math/cMatrix4x4.h"
#include "RenderApi/cRender.h"

#include <cmath>

using namespace Orn;

namespace
{

constexpr int kCircleSegments = 64;
constexpr float kCircleStep = 0.09817477f; // 2 pi / 64
constexpr float kOneOverTwoPi = 0.15915494f;
constexpr float kFullTurn = 6.2831855f;

uint32_t PackChannel(float c)
{
    const float v = c * 255.0f;
    if (!(v > 0.0f))
        return 0;
    return v >= 255.0f ? 255u : static_cast<uint32_t>(v);
}

void Line(const cVector3& from, const cVector3& to, uint32_t fromColour, uint32_t toColour)
{
    if (cRender::s_InstanceDirect != nullptr)
        cRender::s_InstanceDirect->InsertDebugLine(from, to, fromColour, toColour);
}

cVector3 CirclePoint(const cVector3& centre, float radius, float angle)
{
    return {centre.x + radius * std::sin(angle), centre.y, centre.z + radius * std::cos(angle)};
}

} // namespace

DebugLines::sViewLink DebugLines::s_View;

uint32_t DebugLines::Pack(const cColRGBAf& colour)
{
    return (PackChannel(colour.a) << 24) | (PackChannel(colour.r) << 16) | (PackChannel(colour.g) << 8) |
           PackChannel(colour.b);
}

void DebugLines::Add2DLine(float x1, float y1, float x2, float y2, const cColRGBAf& colour)
{
    if (cRender::s_InstanceDirect != nullptr)
        cRender::s_InstanceDirect->InsertDebugLine2d(x1, y1, x2, y2, Pack(colour));
}

void DebugLines::AddLine(const cVector3& from, const cVector3& to, cColRGBAf fromColour, cColRGBAf toColour)
{
    Line(from, to, Pack(fromColour), Pack(toColour));
}

void DebugLines::AddBox(const cAABox& box, const cColRGBAf& colour)
{
    const uint32_t c = Pack(colour);
    for (int axis = 0; axis < 3; ++axis)
    {
        const int second = (axis + 1) % 3;
        const int third = (axis + 2) % 3;
        for (const bool secondMax : {true, false})
            for (const bool thirdMax : {true, false})
            {
                cVector3 from = box.min;
                from[second] = secondMax ? box.max[second] : box.min[second];
                from[third] = thirdMax ? box.max[third] : box.min[third];
                cVector3 to = from;
                to[axis] = box.max[axis];
                Line(from, to, c, c);
            }
    }
}

void DebugLines::AddDebugCircle(const cVector3& centre, float radius, const cColRGBAf& colour)
{
    const uint32_t c = Pack(colour);
    for (int i = 0; i < kCircleSegments; ++i)
        Line(CirclePoint(centre, radius, float(i) * kCircleStep), CirclePoint(centre, radius, float(i + 1) * kCircleStep),
             c, c);
}

void DebugLines::AddDebugCircle(const cVector3& centre, float radius, cVector3 target)
{
    AddDebugCircle(centre, radius, COL_ORANGE());
    const float dx = centre.x - target.x;
    const float dz = centre.z - target.z;
    const float squared = dx * dx + dz * dz;
    const float length = squared > 1e-10f ? std::sqrt(squared) : 0.00001f;
    if (std::fabs(dx) < 0.0001f && std::fabs(dz) < 0.0001f)
        return;
    const uint32_t c = Pack(COL_ORANGE());
    Line(centre, {centre.x - radius * dx / length, centre.y, centre.z - radius * dz / length}, c, c);
}

void DebugLines::AddArc(const cMatrix4x4& frame, float radius, float start, float sweep, const cColRGBAf& colour,
                        int segmentsPerTurn)
{
    // A NaN sweep counts no turn: one segment, as for a sweep of 0.
    const float turns = float(segmentsPerTurn) * std::fabs(sweep) * kOneOverTwoPi;
    int n = turns >= 1.0f && turns < 1e6f ? int(turns) : 1;
    if (n <= 0)
        n = 1;
    const float step = sweep / float(n);
    const cVector3 first = frame.GetRow(0);
    const cVector3 second = frame.GetRow(1);
    const cVector3 origin = frame.GetRow(3);
    const auto point = [&](float a) { return origin + first * (radius * std::sin(a)) + second * (radius * std::cos(a)); };
    const uint32_t c = Pack(colour);
    for (int k = 0; k < n; ++k)
        Line(point(start + float(k) * step), point(start + float(k + 1) * step), c, c);
}

void DebugLines::AddArc(const cVector3& centre, float radius, float start, float sweep, const cVector3& normal,
                        const cColRGBAf& colour, int segmentsPerTurn)
{
    cMatrix4x4 frame = cMatrix4x4::Identity();
    frame.SetRow(0, {1.0f, 0.0f, 0.0f});
    frame.SetRow(1, {normal.y, normal.z, normal.x});
    frame.SetRow(2, normal);
    NormalMatrix_zy(frame);
    frame.SetRow(3, centre);
    AddArc(frame, radius, start, sweep, colour, segmentsPerTurn);
}

void DebugLines::AddMarker(const cVector3& position, float size, const cColRGBAf& lineColour,
                           const cColRGBAf& circleColour, bool smooth)
{
    const float d = 2.0f * size;
    const uint32_t c = Pack(lineColour);
    Line(position - cVector3{0.0f, d, 0.0f}, position + cVector3{0.0f, d, 0.0f}, c, c);
    Line(position - cVector3{d, 0.0f, 0.0f}, position + cVector3{d, 0.0f, 0.0f}, c, c);
    Line(position - cVector3{0.0f, 0.0f, d}, position + cVector3{0.0f, 0.0f, d}, c, c);
    const int segments = smooth ? kCircleSegments : 4;
    AddArc(position, size, 0.0f, kFullTurn, {1.0f, 0.0f, 0.0f}, circleColour, segments);
    AddArc(position, size, 0.0f, kFullTurn, {0.0f, 1.0f, 0.0f}, circleColour, segments);
    AddArc(position, size, 0.0f, kFullTurn, {0.0f, 0.0f, 1.0f}, circleColour, segments);
}

void DebugLines::AddArrow(const cVector3& from, const cVector3& to, cColRGBAf fromColour, cColRGBAf toColour)
{
    const uint32_t tip = Pack(toColour);
    Line(from, to, Pack(fromColour), tip);
    const cVector3 d = to - from;
    const float squared = d.LengthSq();
    const float length = squared > 1e-10f ? std::sqrt(squared) : 0.0f;
    cVector3 axis;
    if (length == 0.0f || s_View.viewAxis == nullptr || !s_View.viewAxis(axis))
        return;
    const cVector3 u = d / length;
    const cVector3 side = axis.Cross(u);
    const float sideSquared = side.LengthSq();
    if (!(sideSquared > 1e-10f) || std::sqrt(sideSquared) <= 0.01f)
        return;
    const cVector3 base = to - u * (0.1f * length);
    const cVector3 half = side * (0.01f * length / std::sqrt(sideSquared));
    Line(base + half, to, tip, tip);
    Line(base - half, to, tip, tip);
}

void DebugLines::AddArrow(const cVector3& from, const cVector3& to, cColRGBAf colour)
{
    AddArrow(from, to, colour, colour);
}

void DebugLines::AddText(const cVector3& position, const tString<char>& text)
{
    cVector2 screen;
    if (s_View.project == nullptr || s_View.print == nullptr || !s_View.project(position, screen))
        return;
    s_View.print(screen.x, screen.y, text.GetText());
}
