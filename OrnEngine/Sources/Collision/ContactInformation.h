#pragma once

#include "Physics/DynMath.h"
#include "Physics/PooledList.h"

#include <cstdint>

namespace Dyn {

class Body;

// One contact as the narrow phase produces it: points in their bodies' frames, world normal from A
// towards B.
struct Contact
{
    Vector pointA;
    Vector pointB;
    Vector normal;
};

struct CachedContact
{
    Vector normal;
    Vector pointA;
    Vector pointB;
    float normalImpulse = 0.0f;
    float correctionImpulse = 0.0f;
    float separation = 0.0f;
};

// The persistent contact cache of one body pair: up to four contacts.
struct ContactInformation : PoolLink
{
    // Contacts whose points drift apart by this much (squared) are dropped or matched.
    static constexpr float kMatchDistanceSq = 0.0025000002f;
    static constexpr float kBreakSeparation = -0.02f;

    void Init(Body* a, Body* b);
    void Update();
    int GetCacheIndex(const Contact& c) const;
    void AddContact(const Contact& c);
    float Separation(const CachedContact& c) const;
    void RemoveContact(int i);

    float friction = 0.0f;
    float restitution = 0.0f;
    CachedContact contacts[4];
    int32_t count = 0;
    Body* bodyA = nullptr;
    Body* bodyB = nullptr;
    int16_t groupMark = -1;
    // Position of this manifold in body A's and body B's contact lists, so that erasing it
    // does not search lists that can be long (a floor under hundreds of bodies).
    uint32_t listIndex[2] = {0, 0};

    int SideOf(const Body* b) const { return b == bodyA ? 0 : 1; }
};

} // namespace Dyn
