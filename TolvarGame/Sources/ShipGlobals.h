#pragma once
// The ship tuning table, one per process, filled on first use from
// "Scripts\datatables\ShipGlobals.lua" run in a data-only script state. Every member starts at
// the default of its key, so a missing file, table or section logs its key path and leaves the
// defaults in place; the process never ends over this file. A key with a default takes only a
// value of its own Lua type; a key without one reads a number or numeric string, else 0.
// Percentages are held as fractions and angles in radians. Users read the members directly.

#include "LuaAPI/cLua.h"
#include "System/OrnRefCounter.h"
#include "System/OrnString.h"
#include "System/tSingleton.h"

#include <utility>
#include <vector>

class MVehicle;
class TvEfxDef;

namespace Orn
{
class cSceneObjectTemplate;
}

class ShipGlobals : public Orn::tSingleton<ShipGlobals>
{
public:
    // Hit chance against range for two reference target sizes, sampled at 10 % ... 100 % of
    // the weapon's range. The distance query expects the points not to grow with distance.
    struct HitAccuracy
    {
        static constexpr int kPoints = 10;

        HitAccuracy();
        // Reads "TargetReferenceSizes" and the ten "Accuracy_NNpercent_Range" pairs; false
        // (with the key logged, the table unchanged) when one of the arrays is missing.
        bool Load(const Orn::cLua::cVariable& table, const char* path);
        // Relative distance (0.1 to 1) where the accuracy against size falls to accuracy.
        float GetDistToAccuracy(float size, float accuracy) const;
        // Accuracy at a relative distance (distance / range).
        float GetAccuracy(float size, float relDist) const;

        float m_RefSize[2];
        float m_Points[2][kPoints];
    };
    struct FailureTable
    {
        int section = -1;  // damage category, -1 for none
        Orn::tString<char> FailureName;
        float FailureDuration = 10.0f;
        bool FireFailure = false;
    };
    struct FreeCameraShotStruct
    {
        Orn::tString<char> Name;
        float Speed = 0.0f;
        float Gravity = 0.0f;
        bool SingleShot = false;
        float ShotFrequency = 0.0f;
        float LifeSpan = 0.0f;
        float BlastDamage = 0.0f;
        float BlastRadius = 0.0f;
        Orn::tString<char> BulletEffect;
        Orn::tString<char> ExplosionEffect;
        Orn::tString<char> SplashEffect;
        // The effects of those names; null for a name the effects table does not know.
        Orn::tRefPtr<TvEfxDef> BulletEfx;
        Orn::tRefPtr<TvEfxDef> ExplosionEfx;
        Orn::tRefPtr<TvEfxDef> SplashEfx;
    };
    struct FlagStruct
    {
        static const char* const FlagTextureNames[7];
        bool NeedFlag = true;
        float WindPowerMin = 8.0f;
        float WindPowerMax = 9.0f;
        float WindPowerChange = 0.04f;
        float WindDirChange = 0.01f;
        float WindDirMin = -1.0f;
        float WindDirMax = 1.0f;
        float Gravity = 0.0f;
        float Drag = 0.0f;
        float DtMul = 1.5f;
        float DtStep = 1.0f / 60.0f;
        int NumIteration = 10;
        // The texture names asked for, in FlagTextureNames order, once the section is read.
        std::vector<Orn::tString<char>> FlagTextures;
    };
    // A speed fraction and the turning-radius multiplier at it.
    struct TurnMultiplier
    {
        float m_Speed = 0.0f;
        float m_Multiplier = 1.0f;
    };
    // Avoid depths of the ship classes: two per surface class, five per submarine class; the
    // member order is the 28-integer record layout.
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
        // Position i (0..27) of the record.
        int At(int i) const;
    };
    // Water drag and buoyancy of one hull kind (ship, torpedo boat, submarine).
    struct HullPhysics
    {
        float L = 0.0025f, N = 0.01f;                // vertical, sinking
        float LFel = 0.0025f, NFel = 0.01f;          // vertical, rising
        float LOldalra = 0.0025f, NOldalra = 0.01f;  // sideways
        float LElore = 0.0025f, NElore = 0.01f;      // forward
        float NyomatekSzorzo[3] = {1.0f, 1.0f, 1.0f};
        float Kitevo = 1.5f;
        float Gravitacio = 10.0f;
        float Friction = 1.0f;
    };
    struct VehicleSounds
    {
        float EngineSoundFreqLow = 0.5f;
        float EngineSoundFreqHigh = 1.5f;
        float EngineSoundSmoothRate = 0.2f;
        float EngineSoundFreqLimit = 0.2f;
        float VolumeFadeRate = 0.1f;
        float OrrHullamFreqLow = 0.5f;
        float OrrHullamFreqHigh = 1.0f;
        float HajoCsavarFreqLow = 0.5f;
        float HajoCsavarFreqHigh = 1.0f;
    };
    enum HullKind { HULL_SHIP, HULL_TBOAT, HULL_SUBMARINE, HULL_COUNT };
    enum SoundKind { SOUND_SHIP, SOUND_TBOAT, SOUND_SUBMARINE, SOUND_PLANE, SOUND_COUNT };
    enum AccuracyTable { ACC_ARTILLERY, ACC_AA, ACC_TORPEDO, ACC_DEPTHCHARGE, ACC_COUNT };

    static constexpr const char* kFileName = "Scripts\\datatables\\ShipGlobals.lua";
    static constexpr const char* kInitFileName = "Scripts\\global\\luaTV_init.lua";
    static constexpr int kDebrisModels = 6;
    static const char* const DebrisModelNames[kDebrisModels];
    static const float DebrisModelWeights[kDebrisModels];

    ShipGlobals();
    ~ShipGlobals() override;

    // Runs the tuning file and reads it; false when the file did not run or a required part
    // was missing (logged, defaults kept for what was not read).
    bool Load();
    // Reads an already run state's globals; the loader and the tests share it.
    bool ReadTables(const Orn::cLua::cVariable& globals);

    // The table of the current game: the multiplayer one while a session runs.
    const AvoidZoneDepths& GetAvoidZoneDepths() const;
    // Whether a multiplayer session runs; unset, none does.
    static inline bool (*s_IsNetworkGame)() = nullptr;
    float GetTorpedoFireTimeout(const MVehicle* vehicle) const;
    // The accuracy table of a gun function (1..9 of the gun classes), or null.
    const HitAccuracy* GetAccuracyTable(int gunFunction) const;
    float GetHitAccuracy(int gunFunction, float size, float relDist) const;
    float GetDistToAccuracy(int gunFunction, float size, float range, float accuracy) const;
    // Loads the floating-debris templates (the scene manager owns them); the wreck code asks
    // before its first pick.
    void LoadDebrisModels();

    // Where the submarine kinds keep their depth levels (surface, periscope, medium, deep).
    static inline float s_DepthLevelHeights[4] = {0.0f, 0.0f, 0.0f, 0.0f};

    bool AvoidAllShipCollision = false;
    // "Sinking"
    float DragMultiplier = 1.0f;
    float DragMultiplierZ = 1.0f;
    float LeakSize = 1.0f;
    float DragPower = 1.0f;
    float StartAngularVelocity = 30.0f * 0.01745329424738884f;
    int SectionNum = 4;
    // "Debris"
    float SplashSpeed[2] = {5.0f, 20.0f};
    float SplashFXID[2] = {9.0f, 52.0f};
    // "PlayerArtilleryThrow"; the three times stored as rates
    float AfterShot_FireTime = 3.0f;
    float AfterShot_WaitTime = 3.0f;
    float ThrowIncrementRate_HasTarget = 1.0f / 12.0f;
    float ThrowIncrementRate_NoTarget = 1.0f / 8.0f;
    float ThrowDecrementRate = 1.0f / 10.0f;
    // "PipeSightParams"
    bool pipesight_enabled = false;
    float blur_heavy_add = 0.3f, blur_medium_add = 0.3f, blur_light_add = 0.3f, blur_aa_add = 0.3f;
    float blur_spring = 1.0f, blur_drag = 0.9f, blur_rate = 0.4f;
    float zoom_heavy_add = 0.3f, zoom_medium_add = 0.3f, zoom_light_add = 0.3f, zoom_aa_add = 0.3f;
    float zoom_spring = 1.0f, zoom_drag = 0.9f, zoom_rate = 0.4f;
    AvoidZoneDepths AvoidZoneDepthsSingle;
    AvoidZoneDepths AvoidZoneDepthsMulti;
    // "AttackMoveDirector"
    float MyDamageWeight = 10.0f;
    float IdealDistWeight = 4.0f;
    float NearbyEnemyWeight = 3.0f;
    float NearbyEnemyReference = 1000.0f;
    float NearestMoveDirWeight = 1.0f;
    float PrevMoveDirWeight = 0.25f;
    float PrevMoveDirRange = 1.0471976f;
    // "ShipAvoidance"
    float ShipAvoidanceCollectTimer[2] = {};
    float CollectDist = 0.0f;
    float CollectHitTime = 0.0f;
    float NearbyShip_ArriveTimeMin = 3.0f;
    float NearbyShip_ArriveDistMin = 0.25f;
    float NearbyShip_PosSpeedCorrig = 2.0f;
    float NearbyShip_EstPos_DistLimitMul = 0.7f;
    float NearbyShip_EstPos_MinShipLength = 100.0f;
    float NearbyShip_EstPos_ShipLengthLimitMul = 1.8f;
    float NearbyShip_MyMinSpdRatio = 0.6f;
    float NearbyShip_EstPos_ShipSpdMul = 0.75f;
    float NearbyShip_EstPos_SizeDecMul = 0.3f;
    float NearbyShip_EstPos_SizeDecMin = 0.1f;
    float NearbyShip_NextCornerReachDistAddOn = 100.0f;
    float NearbyShip_MovePathLineCheckThreshold = 200.0f;
    float NearbyShip_GoAwaySpdAdd = 3.0f;
    float NearbyShip_WayClearCheckTime = 0.5f;
    float HitDetector_LastHitDistAddOn = 30.0f;
    // (entity type, value)
    std::vector<std::pair<int, float>> RightOfWayValues;
    // "TorpedoAvoidance", "LandAvoidance"
    float TorpedoAvoidanceCollectTimer[2] = {};
    float CheckMovePosZoneTime[2] = {};
    float CheckShipPosZoneTime[2] = {};
    float CheckTravelZoneTime[2] = {};
    float LandAvoidanceCollectTimer[2] = {};
    float YTurnDirDiff[2] = {1.8f, 2.1f};
    float WayCheckerUpdateTime = 1.5f;
    // "AvoidanceCheat"
    float AvoidTurnSpdLimit = 5.0f * 0.01745329424738884f;
    float AvoidTurnSpdMul = 0.6f;
    float AvoidStopSpdMul = 2.0f;
    float RetreatExitDist = 0.0f;
    float RetreatExitTime = 0.0f;
    float RetreatWarningRepeatTime = 0.0f;
    float HackRotationAdd = 0.0f;
    float HackHeightAdd = 0.0f;
    HitAccuracy Accuracy[ACC_COUNT];
    // "ColliDolgok"
    float ColliDamageMultiplier = 0.0f;
    Orn::tString<char> CollisionEffectName;
    // The effect named by "CollisionEffect"; null for an unknown or missing name.
    Orn::tRefPtr<TvEfxDef> CollisionEffect;
    Orn::tRefPtr<TvEfxDef> BreakUpEffect;
    // Damage and repair, fractions where the key is a percentage
    float FireTickDamage = 0.0f;
    float WaterTickDamage = 0.0f;
    float BodyRepairTickPercentage = 0.002f;
    float GunRepairTickPercentage = 0.02f;
    float FireFailureChance = 0.01f;
    float FireFailureDamageDuration = 1.0f;
    float ExplosionDamagePercentage = 0.01f;
    float PumpRepairMultiplier = 2.0f;
    float FireRepairMultiplier = 2.0f;
    float FailureRepairMultiplier = 2.0f;
    float BodyRepairMultiplier = 2.0f;
    float GunRepairMultiplier = 2.0f;
    float FailureChance = 0.05f;
    float FailureDamageThreshold = 100.0f;
    std::vector<FailureTable> Failures;
    // "VizbeomlesDolgok"
    float KillDepth = 0.0f;
    float PTBoatLeakSize = 0.0f;
    float LeakPerHP = 0.1f;
    float MaxLeakPercent = 0.01f;
    float EnnyiVizEsKeszPercent = 0.8f;
    float WaterSectionNum = 6.0f;
    float DologSzorzo = 4.0f;
    // "Formacio"
    float HeadingMul = 0.0f;
    float HeadingPower = 0.0f;
    float ThrustMul = 0.0f;
    float FollowerSpeedMul = 0.0f;
    float FormationMaxCount = 0.0f;
    float FollowerMaxDist = 0.0f;
    float FormationShipDist = 0.0f;
    float FormationUpdateInterval = 0.0f;
    float PlayerFollowerMaxDist = 0.0f;
    // "Navigator.TurnMultipliers": min, med and max speed.
    TurnMultiplier TurnMultipliers[3];
    // "ShipCamera"
    float ZoomOffset = 0.0f;
    float LengthMult = 0.0f;
    float MinCameraAngle = -89.0f;
    float MaxCameraAngle = 89.0f;
    float FollowCamDelay = 0.3f;
    // "Repair"
    float RepairScriptInterval = 0.0f;
    float RepairStepValue = 0.0f;
    float RepairTeamCount = 0.0f;
    float RepairTeamBonus = 0.0f;
    float RepairTeamPenalty = 0.0f;
    float RepairUnderwaterModifier = 0.0f;
    float RepairCrewLevelMultipliers[6] = {};
    float RepairZoneMultiplier = 0.0f;
    float TorpedoRestockTime = 0.0f;
    // "Submarine", "SubAttack", "MotherShip"
    float SubmarinePeriscopeLevel = 0.0f;
    float SubmarineMediumLevel = 0.0f;
    float SubmarineDeepLevel = 0.0f;
    float SubmarineTorpedoRange = 0.0f;
    float SubmarineDepthDamage = 0.0f;
    float SubmarineDamageDepth = 0.0f;
    float SubmarineDepthSpeedMul = 0.0f;
    float SubmarineAirWarningLimit = 0.0f;
    float SubmarineAirNeedLimit = 0.0f;
    float SubmarineAirEnoughLimit = 0.0f;
    float PeriscopeRepairTime = 30.0f;
    float MaxTorpedoRange = 0.0f;
    float TooCloseDist = 0.0f;
    float FarEnoughDist = 0.0f;
    float SubmarineLostTime = 0.0f;
    float ElevatorSpeed = 0.0f;
    float ElevatorDepth = 0.0f;
    // "Physics"
    HullPhysics Hull[HULL_COUNT];
    float TBoatNyomatekSzorzo = 30000.0f;
    float TBoatMotorMaxSzog = 6.0f * 0.01745329424738884f;
    float TorpedoForce = 1.0f;
    float TorpedoForcePower = 2.0f;
    // "DOFParams"
    float Dist = 1.0f, Range1 = 1.0f, Range2 = 1000.0f, MinAmount = 1.0f, MaxAmount = 0.5f;
    // "TorpedoHit"
    float TorpedoHitLifeTime = 0.0f;
    float TorpedoHitUpthrust = 0.0f;
    float TorpedoHitUpDist = 0.0f;
    float TorpedoHitMassRatio = 0.0f;
    // "Sounds"
    VehicleSounds Sounds[SOUND_COUNT];
    float DeadMeatSoundTimeMin = 3.0f;
    float DeadMeatSoundTimeMax = 6.0f;
    float PlaneDeadMeatFreq0 = 0.15f;
    float PlaneDeadMeatFreq1000 = 1.0f;
    float WreckChance = 0.0f;
    // Floating debris: templates (not owned) and their cumulative pick chances.
    std::vector<Orn::cSceneObjectTemplate*> DebrisTemplates;
    std::vector<float> DebrisChances;
    bool DebrisEnabled = false;
    float DebrisNumPerMeter = 0.3f;
    FlagStruct Flag;
    // "Navigator.AutoThrust", "PathFinderParams", flocking
    float SteerValueMin_Slow = 0.0f, SteerValueMax_Slow = 0.0f;
    float HdgDiffValueMin_Slow = 0.0f, HdgDiffValueMax_Slow = 0.0f, ThrustMin_Slow = 0.0f;
    float SteerValueMin_Fast = 0.0f, SteerValueMax_Fast = 0.0f;
    float HdgDiffValueMin_Fast = 0.0f, HdgDiffValueMax_Fast = 0.0f, ThrustMin_Fast = 0.0f;
    float HdgDiffDangerMul = 0.0f;
    float LengthModifier_DirDiffMin = 0.2617994f;
    float LengthModifier_DirDiffMax = 1.5707964f;
    float LengthModifier_LengthAddon = 1500.0f;
    float IslandAttackTurnCircleMultiplier = 0.0f;
    float FlockPredictTime = 0.0f;
    float FlockSeparationStrength = 0.0f;
    float FlockFollowStrength = 0.0f;
    float FlockSeparationMinDistMult = 0.0f;
    float FlockSeparationMaxDistMult = 0.0f;
    float FlockMoveTreshold = 0.0f;
    float FlockThrustTreshold = 0.0f;
    float FlockBackSteerSpeed = 0.0f;
    float FlockVectorMultiplier = 0.0f;
    float FlockLeaderMaxHdg = 0.0f;
    float FlockLeaderMaxSideMove = 0.0f;
    // Sinking effects
    Orn::tString<char> SinkEffectName;
    // The effect named by "SinkEffect", and the burning oil ("BurningOil") of a sinking ship.
    Orn::tRefPtr<TvEfxDef> SinkEffect;
    Orn::tRefPtr<TvEfxDef> BurningOilEffect;
    float SinkEffectEnnyiMeterenkent = 5.0f;
    int SinkEffectIlyenGyakran = 1000;
    std::vector<FreeCameraShotStruct> FreeCameraShots;
    float FireDamagePerFireTick = 0.0f;
    // "AAGunnerErrorModifier"
    float VersusAI = 2.0f;
    float VersusPlayer = 1.4f;
    float CalcTargetPosTimeAddFix = 0.0f;
    float CalcTargetPosTimeAddMul = 0.0f;
    bool TurnOffAAGunThrow = false;
    float SubTorpedoDelay = 1.5f;
    float ShipTorpedoDelay = 1.0f;
};
