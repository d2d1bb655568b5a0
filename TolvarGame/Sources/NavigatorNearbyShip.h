#pragma once
// A ship near a navigator's own ship, as its controller tracks it: the real footprint (a box
// about the hull, stretched by the ship's speed) and a predicted footprint where the ship will
// be by the time the own ship gets there, shrunk by the uncertainty of getting there. The
// entry also holds the side the own ship passes it on; a side takes effect only when the side
// message comes back through the ship's command path, where a conflict with the other ship's
// own choice is settled by who reaches the crossing of the two courses first.
//
// An invalid entry (ship gone, hulls at different heights, prediction failed) answers every
// corner query with its predicted centre and never hits.

#include "MEntityPtr.h"
#include "NavigatorController.h"

#include "Math/cVector2.h"

class MShip;

namespace NavigatorBot
{

class Controller::NearbyShip : public MEntityPtr<MShip>
{
public:
    NearbyShip(MShip* ship, Controller* controller, float lifeTime);

    // The ship is there and not killed.
    bool Live() const;
    void InitPos();
    void CalcEstimatedPos(const Orn::cVector2& ownPos, const Orn::cVector2& ownVel, float ownReach, float ownWidthHint,
                          float ownTop, float ownBottom, bool avoided);
    bool IsInsideRealPos(const Orn::cVector2& p) const;
    bool IsInsideEstimatedPos(const Orn::cVector2& p) const;
    Orn::cVector2 GetClosestPosToDir(const Orn::cVector2& dir) const;
    Orn::cVector2 GetClosestPosToPos(const Orn::cVector2& p) const;
    bool CheckSideLineHit(const Orn::cVector2& a, const Orn::cVector2& b, const Orn::cVector2& start,
                          const Orn::cVector2& dir, float& dist) const;
    bool CheckLineHit(const Orn::cVector2& start, const Orn::cVector2& dir, float& dist) const;
    bool CheckCircleArcHit(const Orn::cVector2& centre, float radius, float startHeading, float& endHeading) const;
    Orn::cVector2 GetAvoidCorner(const Orn::cVector2& p, float heading, int side, bool& right) const;
    Orn::cVector2 GetAvoidCornerPos(const Orn::cVector2& p, int side) const;
    void SetAvoidCornerParams(const Orn::cVector2& p, const Orn::cVector2& dir);
    float GetAvoidDirSpd(const Orn::cVector2& p, int side) const;
    bool RefreshAvoidSide(MShip* own, float dt);
    void SetAvoidSide(MShip* own, AvoidSideEnum side);
    // other: the other ship's entry for the own ship, or null.
    void InternalSetAvoidSide(AvoidSideEnum side, NearbyShip* other);
    // The predicted box's corners: front-right, front-left, rear-left, rear-right.
    void Corners(Orn::cVector2 out[4]) const;

    Controller* controller;
    Orn::cVector2 realPos;
    Orn::cVector2 realDir{0.0f, 1.0f};
    Orn::cVector2 realSideDir{1.0f, 0.0f};
    float realHalfLength = 0.0f;
    float realHalfWidth = 0.0f;
    float heading = 0.0f;
    Orn::cVector2 estPos;
    Orn::cVector2 estDir{0.0f, 1.0f};
    Orn::cVector2 estSideDir{1.0f, 0.0f};
    float estHalfLength = 0.0f;
    float estHalfWidth = 0.0f;
    bool invalid = true;
    bool notAvoided = false;
    float cornerDistSq = 0.0f;
    float cornerHeading = 0.0f;
    bool cornerCandidate = false;
    bool cornerValid = false;
    float lifeTime;
    float sideTimer = 0.0f;
    float otherTop = -1000.0f;
    float otherBottom = -1000.0f;
    AvoidSideEnum avoidSide = AS_NONE;
    int giveWayState = 0;

private:
    void CopyReal();
};

// A ship's hull extent in world y; false for a class without a hull height.
bool HullHeights(const MShip& ship, float& top, float& bottom);

} // namespace NavigatorBot
