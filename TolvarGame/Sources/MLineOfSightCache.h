#pragma once
// Whether a vehicle sees an entity or a point past the landscape: a ray from above the
// vehicle to above the target that land does not block (ships, smoke and weather do not). The
// answer per entity is kept for a few seconds (one lifetime for visible, another for hidden,
// each spread by 0.8-1.2), and the eye point is recomputed at most every 0.5 s. A vehicle
// inside a shipyard sees nothing.
//
// Entries are keyed by entity id and watch their entity: an entity that is killed no longer
// matches, so a reused id never inherits an old answer. Entities without an id are not cached.

#include "MEntityPtr.h"

#include "Math/cVector3.h"

#include <cstdint>
#include <map>

class MVehicle;
class SGameEntity;
class SScene;

class MLineOfSightCache
{
public:
    struct Link
    {
        // A ray against the scene's landscape only; true with the hit point when land is hit.
        bool (*landscapeHit)(SScene* scene, const Orn::cVector3& from, const Orn::cVector3& to,
                             Orn::cVector3& hit) = nullptr;
        // Whether a ship lies inside a shipyard; unset, never.
        bool (*inShipyard)(const MVehicle& ship) = nullptr;
    };
    static Link s_Link;

    struct Entry
    {
        MEntityPtr<SGameEntity> target;
        bool visible = false;
        float lifetime = 0.0f;
    };

    explicit MLineOfSightCache(MVehicle* viewer);

    bool HasLineOfSight(SGameEntity* target);
    bool HasLineOfSight(const Orn::cVector3& point);
    // Ages the eye point and every answer by the think time; expired answers go.
    void Age(float dt);

    // The height above an entity's position that sight is taken from or aimed at.
    static float HeightOffset(const SGameEntity* entity, float add, float mul);

    size_t GetEntryCount() const { return entries.size(); }

    MVehicle* viewer = nullptr;
    std::map<uint16_t, Entry> entries;
    float eyeTimer = -1.0f;
    Orn::cVector3 eye{0.0f, 0.0f, 0.0f};
    bool viewerInShipyard = false;
};
