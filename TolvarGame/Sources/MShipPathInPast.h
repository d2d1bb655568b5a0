#pragma once
// The track a ship has sailed: a ring of 40 points, the newest at the head, one about every
// 50 m (some 2 km in all). The newest point follows the ship in steps of at least 4 m; a
// stretch where the ship turned back is folded away. Formations place followers on it and
// measure units against it; a new leader takes over the old leader's track with an offset that
// fades by a quarter of every metre sailed.

#include "Math/cVector3.h"

#include <cstdint>

class MShipPathInPast
{
public:
    static constexpr int kPoints = 40;
    // Spacing of the points of a cleared track and the length at which a new point starts.
    static constexpr float kSpacing = 50.0f;

    struct Entry
    {
        Orn::cVector3 Pos{0.0f, 0.0f, 0.0f};
        float Heading = 0.0f;  // compass radians in [0, 2 pi)
        float Length = 0.0f;   // horizontal distance to the next newer entry; 0 at the head
        float Value = 0.0f;    // the ship's relative rotation speed there
    };

    MShipPathInPast();

    // A straight 1950 m track ending at the position, along the heading.
    void ClearPath(const Orn::cVector3& pos, float heading);
    void Update(const Orn::cVector3& pos, float heading, float value);
    // The point `back` metres back along the track (ahead of the head for negative values),
    // the unit direction of the track there and its rotation value (not written for a
    // point ahead).
    void GetPastPos(float back, Orn::cVector3* pos, Orn::cVector3* dir, float* value) const;
    // Takes over the other track; the offset carries it from the other ship's place to ours.
    void Inherit(const MShipPathInPast& other, const Orn::cVector3& otherPos, const Orn::cVector3& ownPos);
    // Lateral offset of the point from the track (negative on the +x side of a track heading
    // along +z) and its distance along the track to the head.
    void CalcFormationPos(const Orn::cVector3& point, float* lateral, float* along) const;

    static int Wrap(int index) { return ((index % kPoints) + kPoints) % kPoints; }

    Entry Points[kPoints];
    int32_t Head = kPoints - 1;
    bool Shrinking = false;
    Orn::cVector3 Offset{0.0f, 0.0f, 0.0f};
};
