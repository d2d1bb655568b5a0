#pragma once
// A vehicle's weapon director: a bot on the vehicle's tick that decides, once per think time,
// which target each gun engages. It collects the enemies the vehicle's party knows, the unit's
// ordered attack target and its fire target, filters them per gun function (range, line of
// sight, target kind, submarine depth, the unit's weapon settings), ranks them by the weapon
// priority table and hands every gun the best target the gun can fire at. Artillery targets
// get one shared salvo error each. The bot target interface is inert: orders reach the guns
// only through the unit.
//
// The candidate table of one function holds at most kMaxCandidates entries; candidates beyond
// it are not taken. Sub-directors are keyed by target id and walked in id order.

#include "MBot.h"

#include "Math/cVector3.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CmdTarget;
class MArtillerySubDirector;
class MGun;
class MLineOfSightCache;
class MVehicle;
class SEntity;

class MWeaponDirector : public MBot
{
public:
    static constexpr int kFunctions = 12;
    static constexpr int kTypes = 97;
    static constexpr int kMaxCandidates = 80;
    // Bit 0 air targets, bit 1 every other target.
    static constexpr int kMaskAir = 1;
    static constexpr int kMaskSurface = 2;

    // The weapon kinds, lists of gun functions ended by kFunctions.
    static const int DCGunFunctions[];
    static const int TorpedoGunFunctions[];
    static const int AAGunFunctions[];
    static const int ArtilleryGunFunctions[];

    // The unit's weapon settings the director follows.
    struct UnitSettings
    {
        bool freeFire = true;
        bool torpedo = true;
        bool artillery = true;
        bool aa = true;
        bool depthCharge = true;
    };

    // What the director needs of the vehicle, its unit and the game that they do not answer
    // yet; each unset entry answers as noted.
    struct Link
    {
        // The vehicle's operating guns of a function, in list order; unset, none.
        void (*gunsOfFunction)(MVehicle& vehicle, int function, std::vector<MGun*>& out) = nullptr;
        // The enemies the vehicle's party has reconnoitred; unset, none.
        void (*reconEnemies)(MVehicle& vehicle, std::vector<SGameEntity*>& out) = nullptr;
        // The longest default range of the vehicle's guns of a function; unset, 10 m.
        float (*maxRange)(MVehicle& vehicle, int function) = nullptr;
        // A submarine's surfaced state; unset, surfaced.
        bool (*submarineOnSurface)(const SGameEntity& submarine) = nullptr;
        // A plane leading its wing; unset, never.
        bool (*planeIsLeader)(const SGameEntity& plane) = nullptr;
        // Whether a function can fire at all now (a submarine's state); unset, always.
        bool (*possibleToFire)(MVehicle& vehicle, int function) = nullptr;
        // The unit's fire target (an artillery unit's, or its formation leader's); unset, none.
        SGameEntity* (*fireTarget)(MVehicle& vehicle) = nullptr;
        // The unit's weapon settings; false when the vehicle has no unit (no updater).
        bool (*unitSettings)(MVehicle& vehicle, UnitSettings& out) = nullptr;
        // The unit's ordered attack target; false when there is none.
        bool (*attackTarget)(MVehicle& vehicle, CmdTarget& out) = nullptr;
        // The gun's function; unset, its type's "Function".
        int (*gunFunction)(const MGun& gun) = nullptr;
        // The gun's own test of a candidate (arcs, range, fire windows); unset, the gun's.
        bool (*canGunFire)(MGun& gun, SEntity* target) = nullptr;
        void (*setWeaponTarget)(MGun& gun, SEntity* target, bool isFireTarget) = nullptr;
        void (*clearWeaponTarget)(MGun& gun) = nullptr;
        // Copies a salvo error into the gun's artillery gunner; unset, nothing.
        void (*setArtilleryError)(MGun& gun, const Orn::cVector3& offset) = nullptr;
    };
    static Link s_Link;
    // Fills the link from the game: the vehicle's own guns and their ranges, the enemies its
    // party has identified at its last recon pass, a wing leader, its unit's weapon switches and
    // ordered attack target.
    static void InstallGameLink();

    MWeaponDirector();
    ~MWeaponDirector() override;

    void Init(TvExtrapolated* owner) override;
    void Move(float dt) override;
    void ClearTarget() override;
    void SetTarget(SGameEntity* target) override;
    void SetTarget(const Orn::cVector3& point) override;
    virtual void SetTarget(const CmdTarget& target);

    void SetWeaponPriorityEnabled(int targetType, int gunFunction, bool on);
    void SetTargetTorpedoEnabled(bool on);
    bool IsTorpedoAttackEnabled(SGameEntity* target);
    bool IsDCAttackEnabled(SGameEntity* target);
    bool IsArtilleryAttackEnabled(SGameEntity* target);
    bool IsAAAttackEnabled(SGameEntity* target);

    bool GunValidTarget(int function, SGameEntity* target) const;
    bool DirectorValidTarget(int function, SGameEntity* target) const;
    // Also in range; the distance (100 m more for a wing leader) comes out.
    bool DirectorValidTarget(int function, SGameEntity* target, float& distance);
    bool HasLineOfSight(SGameEntity* target);
    bool HasLineOfSight(const Orn::cVector3& point);
    void SetArtillerySubDirector(SGameEntity* target, MGun* gun);

    // One step of the unit settings, forced refresh or not.
    void UpdateSettings(const UnitSettings& settings, bool forced);

    // The ranked candidates of one function and think, least preferred first.
    struct Candidates
    {
        struct Entry
        {
            SEntity* target;
            float distance;
        };
        // Inserted by priority value (smaller is better) and distance; false when full.
        bool Insert(SEntity* target, int priority, float distance);
        bool Append(SEntity* target, float distance);
        Entry entries[kMaxCandidates];
        int priority[kMaxCandidates];
        int count = 0;
    };
    // Fills the table for one function, as one think does.
    void CollectCandidates(int function, Candidates& out);

    bool active = true;
    bool targetOnly = false;
    std::unique_ptr<MLineOfSightCache> lineOfSight;
    float thinkTimer = 0.0f;
    bool autoFireEnabled[kFunctions];
    bool torpedoAtFireTarget = true;
    int32_t targetClassMask[kFunctions];
    std::map<uint16_t, std::unique_ptr<MArtillerySubDirector>> subDirectors;
    std::vector<SEntity*> targetables;
    bool targetTypeEnabled[kFunctions][kTypes];
    bool hasUpdater = false;
    int updaterCountdown = 10;
    UnitSettings lastSeen{false, false, false, false, false};

private:
    MVehicle* Vehicle() const;
    void Think();
    void AssignGuns(int function, const Candidates& table, SGameEntity* fireTarget);
    void AppendTargetables(SGameEntity* target, Candidates& out);
    float ThinkTime() const;
};
