#pragma once
// The navigator's smoothed clearance for the avoid-zone corner it steers around: the active
// corner and the one before it, each with its side and bounds. Refreshed by every corner the
// navigator passes; two seconds without one and it returns to its defaults. Bounds of the
// other side (side not 1) are stored negated.

#include "Math/cVector2.h"

#include <cstdint>

class MShipCornerDistManager
{
public:
    // The navigator's least corner clearance, metres.
    static constexpr float kMinimalCornerDist = 30.0f;
    static constexpr float kExpireTime = 2.0f;
    // Corners closer than this (squared metres) are one corner.
    static constexpr float kSameCornerSquared = 400.0f;
    static constexpr float kSlideRate = 50.0f;

    void Move(float dt);
    void UpdateActCorner(const Orn::cVector2& corner, int side, float lo, float hi);
    float GetCornerDistAddon(const Orn::cVector2& corner) const;

    float Current = 0.0f;
    float Timer = 0.0f;
    float Target = 0.0f;
    float Low = 0.0f;
    float High = 1000.0f;
    bool Active = false;
    Orn::cVector2 Corner{0.0f, 0.0f};
    int32_t Side = 0;
    float PrevTarget = 0.0f;
    float PrevLow = 0.0f;
    float PrevHigh = 1000.0f;
    bool PrevActive = false;
    Orn::cVector2 PrevCorner{0.0f, 0.0f};
    int32_t PrevSide = 0;
};
