#pragma once
// The tactician of a surface ship under an attack order. Once per decision step it answers
// where to steer for (the aim point), which of 60 compass directions (every 6 degrees) to take
// and how hard to drive. Every direction is scored for the damage the guns can do on that
// heading, for holding the ideal distance to the target, for leaving nearby enemies behind,
// and for staying near the present heading and the last choice; directions whose land probe
// hits the ship's avoid zones are penalised, and the turn goes the way that crosses fewer of
// them. The ideal distance comes from two damage-by-range tables: the ship on the target and
// the target on the ship.
//
// The caller runs the steps in this order: SetParams, ClearDamage, ScoreDamage,
// CalcIdealDist, CalcNearbyEnemiesDamage, ScoreHeadings, SetBestMoveDir, SetThrust.

#include "MEntityPtr.h"
#include "MVehicle.h"

#include "Math/cVector3.h"

#include <memory>
#include <vector>

class MShip;
class SGameEntity;

namespace NavigatorBot
{

class NavigatorData;
class AttackMoveDirector;

class AttackMoveDirector
{
public:
    static constexpr int kDirections = 60;
    static constexpr int kNoSector = 60;

    // What the director needs of command buildings and submarines; unset, a building has
    // the default ranges, no landing point and no attack position, and no submarine dives.
    struct Link
    {
        // "LandingRange" and "CaptureRange" of a building (500 by default).
        int (*landingRange)(SGameEntity* building) = nullptr;
        int (*captureRange)(SGameEntity* building) = nullptr;
        bool (*hasEmptyLandingPoint)(SGameEntity* building) = nullptr;
        // Where a landing ship lands at the building; false without a point.
        bool (*landingPosition)(SGameEntity* building, MShip& ship, Orn::cVector3& out) = nullptr;
        // Where a ship attacking the building should go; false without one.
        bool (*attackMovePos)(SGameEntity* building, MShip& ship, Orn::cVector3& out) = nullptr;
        // Asks the landing at the building (the landing ship's message).
        void (*startLanding)(SGameEntity* building, MShip& ship) = nullptr;
        // Whether the ship is landing now.
        bool (*isLanding)(const MShip& ship) = nullptr;
        // Whether the landscape hides `to` from `from`; unset, nothing hides anything.
        bool (*landscapeBlocks)(const Orn::cVector3& from, const Orn::cVector3& to) = nullptr;
        // Whether a submarine is under water.
        bool (*isSubmerged)(SGameEntity* submarine) = nullptr;
    };
    static Link s_Link;
    static void ResetLink() { s_Link = Link(); }

    struct Entry
    {
        MShip* ship = nullptr;
        AttackMoveDirector* director = nullptr;
        float angle = 0.0f;
        Orn::cVector3 dir{0.0f, 0.0f, 1.0f};
        float damage = 0.0f;
        float damageParts[4] = {};
        float damageScore = 0.0f;
        float rangeScore = 0.0f;
        float headingScore = 0.0f;
        float prevDirScore = 0.0f;
        float threatScore = 0.0f;
        bool blocked = false;
        float clearDist = 1000.0f;
        float probeTimer = 0.0f;

        float Score() const { return damageScore + threatScore + rangeScore + headingScore + prevDirScore; }
    };

    struct NearbyEnemy
    {
        MEntityPtr<SGameEntity> vehicle;
        float updateTimer = -1.0f;
        Orn::cVector2 awayDir;
        float enemyDist = 0.0f;
        float enemyDamage = 1.0f;
    };

    explicit AttackMoveDirector(NavigatorData* data);
    ~AttackMoveDirector();
    AttackMoveDirector(const AttackMoveDirector&) = delete;
    AttackMoveDirector& operator=(const AttackMoveDirector&) = delete;

    // Fresh scores and probes for a new attack: clear distances 1000, probe timers spread.
    void ResetEntries();
    void SetParams(float dt);
    // Every direction's damage and damage score to 0.
    void ClearDamage();
    // Gun damage by heading (mode 0) or the beam towards a building (mode 4).
    void ScoreDamage();
    void CalcIdealDist();
    void CalcNearbyEnemiesDamage(float dt);
    // Closeness to the present heading and to the last choice (or the landing escape).
    void ScoreHeadings(float dt);
    void SetBestMoveDir(float dt);
    void SetThrust();
    // What the ship risks from the target at that distance and what it can do to it: weapon
    // kinds allowed, the torpedoes still needed beside those already running at it.
    void SetTargetParams(SGameEntity* target, float dist);

    // The sector (0..59) of a heading, rounding to the nearest 6 degrees.
    static int Sector(float heading);

    NavigatorData* data;
    Entry entries[kDirections];
    bool hasStarboardCorner = false;
    bool hasPortCorner = false;
    bool aimComputed = false;
    float aimTimer = 0.0f;
    float pathDir = 0.0f;
    float targetDist = 0.0f;
    float idealDist = 0.0f;
    int headingSector = 0;
    float heading = 0.0f;
    float probeLength = 100.0f;
    float enemyScanTimer = -1.0f;
    float bestDir = 0.0f;
    float stuckTime = -1.0f;
    int escapeSector = kNoSector;
    int approachMode = 0;
    bool rocketShip = false;
    bool inRocketBand = false;
    float steerHeading = 0.0f;
    float thrust = 0.0f;
    float landingTimer = -1.0f;
    float ownTableTimer = -1.0f;
    float enemyTableTimer = -1.0f;
    Orn::cVector3 aimPoint{0.0f, 0.0f, 0.0f};
    int mode = 0;
    MVehicle::DamageCalculationParams exposureParams;
    MVehicle::DamageCalculationParams attackParams;
    MVehicle::DamageRangeTable ownDamageTable;
    MVehicle::DamageRangeTable enemyDamageTable;
    std::vector<std::unique_ptr<NearbyEnemy>> nearbyEnemies;
    // A fixed distance to keep instead of the tables' choice; below 0 none.
    float attackDistOverride = -1.0f;

private:
    void AimAtNonShip(SGameEntity* target);
    float ArtilleryRange() const;
    float TurnRadius() const;
};

} // namespace NavigatorBot
