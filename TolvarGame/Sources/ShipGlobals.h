#pragma once
// The ship tuning table, one per process, filled from the ship tuning script. Every value
// starts at the default the ship code relies on when the script lacks it; this build reads no
// script yet, so the defaults are what the ships see.

#include "System/tSingleton.h"

class ShipGlobals : public Orn::tSingleton<ShipGlobals>
{
public:
    // A speed fraction and the turning-radius multiplier at it.
    struct TurnMultiplier
    {
        float m_Speed = 0.0f;
        float m_Multiplier = 1.0f;
    };
    // Avoid depths of the ship classes: two per surface class, five per submarine class.
    struct AvoidZoneDepths
    {
        int MotherShip[2] = {};
        int Destroyer[2] = {};
        int TBoat[2] = {};
        int SmallLandingShip[2] = {};
        int LargeLandingShip[2] = {};
        int BattleShip[2] = {};
        int CargoShip[2] = {};
        int LightCruiser[2] = {};
        int HeavyCruiser[2] = {};
        int MiniSub[5] = {};
        int Submarine[5] = {};
    };

    // The table of the current game: the multiplayer one while a session runs.
    const AvoidZoneDepths& GetAvoidZoneDepths() const;
    // Whether a multiplayer session runs; unset, none does.
    static inline bool (*s_IsNetworkGame)() = nullptr;

    float FireDamagePerFireTick = 0.0f;       // "Fire"
    float HackRotationAdd = 0.0f;             // "Hack"
    float HackHeightAdd = 0.0f;
    float WaterSectionNum = 0.0f;
    float RepairTeamCount = 0.0f;             // "Repair"
    float TorpedoRestockTime = 0.0f;
    float WreckChance = 0.0f;                 // "Physics"
    float ExplosionDamagePercentage = 0.01f;  // stored divided by 100
    float FireFailureDamageDuration = 1.0f;
    float AvoidTurnSpdLimit = 5.0f * 3.14159265f / 180.0f;  // "AvoidanceCheat", radians per second
    float AvoidTurnSpdMul = 0.6f;
    float AvoidStopSpdMul = 2.0f;
    float KillDepth = 0.0f;                   // "VizbeomlesDolgok"
    float SubmarineDepthSpeedMul = 0.0f;
    float FormationUpdateInterval = 0.0f;     // "Formacio"
    float DeadMeatSoundTimeMin = 3.0f;        // "Sounds"
    float DeadMeatSoundTimeMax = 6.0f;
    float EngineSoundSmoothRate[3] = {0.2f, 0.2f, 0.2f};  // "Ship", "TBoat", "Submarine"
    bool DebrisEnabled = false;
    float MyDamageWeight = 10.0f;             // "AttackMoveDirector"
    float IdealDistWeight = 4.0f;
    float NearbyEnemyWeight = 3.0f;
    float NearbyEnemyReference = 1000.0f;
    float NearestMoveDirWeight = 1.0f;
    float PrevMoveDirWeight = 0.25f;
    float PrevMoveDirRange = 1.0471976f;
    float TorpedoForce = 0.0f;
    float TorpedoForcePower = 0.0f;
    float RetreatExitDist = 0.0f;             // "Retreat"
    float RetreatExitTime = 0.0f;
    float RetreatWarningRepeatTime = 0.0f;
    // "TurnMultipliers": min, med and max speed.
    TurnMultiplier TurnMultipliers[3];
    AvoidZoneDepths AvoidZoneDepthsSingle;
    AvoidZoneDepths AvoidZoneDepthsMulti;
};
