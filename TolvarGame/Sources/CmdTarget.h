#pragma once
// What an order aims at: nothing, a world point, an entity, or a point fixed to an entity (in
// its frame), with a radius. A value type that owns nothing and is not told when its entity
// dies: holders that keep one across ticks watch the entity themselves.
//
// A target that came from the network carries the id only. Resolve looks it up among the
// networked ids and caches the pointer; Where needs a resolved entity whenever it names one.

#include "Math/cVector3.h"

#include <cstdint>

class SGameEntity;

class CmdTarget
{
public:
    bool mHasEntity = false;
    bool mHasPoint = false;
    uint16_t mEntityId = 0;
    SGameEntity* mEntity = nullptr;
    Orn::cVector3 mPoint{0.0f, 0.0f, 0.0f};
    float mRadius = 0.0f;

    // An entity target (or, for null, an empty one) carrying the radius; never a point.
    void Init(SGameEntity* entity, float radius);
    static CmdTarget Point(const Orn::cVector3& point);

    bool IsSet() const { return mHasEntity || mHasPoint; }
    // The current world position: the entity's, the point carried by the entity's world
    // matrix, the world point, or zero for an empty target.
    Orn::cVector3 Where() const;
    // The named entity: the cached pointer, else the live entity under the id (cached); null
    // without the entity flag or when the id names nothing.
    SGameEntity* Resolve();
    // The point for comparing targets: the stored point when there is one, else zero.
    Orn::cVector3 ComparePos() const { return mHasPoint ? mPoint : Orn::cVector3{0.0f, 0.0f, 0.0f}; }
    // Becomes a world-point target where the entity stands now.
    void ToPositionAt(const SGameEntity* entity);
};
