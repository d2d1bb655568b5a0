#pragma once

// DebugLines: static helpers that sketch shapes for debugging into the renderer's debug-line
// cache, one segment per call, and text labels through the game's screen printing. They keep
// no state; without a renderer nothing is drawn.
//
// Arrows face the camera and labels sit at the projected point: both reach the game's camera
// and printing through the view link the game installs. Until it does, arrows have no head and
// labels are not shown.

#include "Math/cColRGBAf.h"
#include "Math/cVector2.h"
#include "Math/cVector3.h"
#include "System/OrnString.h"

#include <cstdint>

namespace Orn
{
struct cAABox;
struct cMatrix4x4;
} // namespace Orn

class DebugLines
{
public:
    struct sViewLink
    {
        // The camera's view axis (the third row of its world matrix); false without a camera.
        bool (*viewAxis)(Orn::cVector3& axis) = nullptr;
        // A world point projected to the screen; true when it is visible.
        bool (*project)(const Orn::cVector3& world, Orn::cVector2& screen) = nullptr;
        // Prints a text as it is (never as a format) at a screen position.
        void (*print)(float x, float y, const char* text) = nullptr;
    };
    static void SetViewLink(const sViewLink& link) { s_View = link; }

    // Components times 255, cut toward zero: 1.0 gives 255, 0.999 gives 254. Components
    // outside 0..1 (and NaN) are held to the byte.
    static uint32_t Pack(const Orn::cColRGBAf& colour);

    static void Add2DLine(float x1, float y1, float x2, float y2, const Orn::cColRGBAf& colour);
    static void AddLine(const Orn::cVector3& from, const Orn::cVector3& to, Orn::cColRGBAf fromColour,
                        Orn::cColRGBAf toColour);
    static void AddBox(const Orn::cAABox& box, const Orn::cColRGBAf& colour);
    // A horizontal circle of 64 segments.
    static void AddDebugCircle(const Orn::cVector3& centre, float radius, const Orn::cColRGBAf& colour);
    // An orange circle and its radius that points toward the target (none straight above or
    // below the centre).
    static void AddDebugCircle(const Orn::cVector3& centre, float radius, Orn::cVector3 target);
    // An arc in the frame's first two axes around its translation; segmentsPerTurn segments a
    // full turn, at least one.
    static void AddArc(const Orn::cMatrix4x4& frame, float radius, float start, float sweep,
                       const Orn::cColRGBAf& colour, int segmentsPerTurn);
    static void AddArc(const Orn::cVector3& centre, float radius, float start, float sweep, const Orn::cVector3& normal,
                       const Orn::cColRGBAf& colour, int segmentsPerTurn);
    // A cross along y, x and z, then rings around x, y and z (64 segments smooth, 4 otherwise).
    static void AddMarker(const Orn::cVector3& position, float size, const Orn::cColRGBAf& lineColour,
                          const Orn::cColRGBAf& circleColour, bool smooth);
    // A shaft and a two-stroke head a tenth of the length long, facing the camera.
    static void AddArrow(const Orn::cVector3& from, const Orn::cVector3& to, Orn::cColRGBAf fromColour,
                         Orn::cColRGBAf toColour);
    static void AddArrow(const Orn::cVector3& from, const Orn::cVector3& to, Orn::cColRGBAf colour);
    static void AddText(const Orn::cVector3& position, const Orn::tString<char>& text);

private:
    static sViewLink s_View;
};
