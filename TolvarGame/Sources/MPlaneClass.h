#pragma once
// The type description of a plane, shared by every plane of one class id: speeds, rotation
// rates, drag, water handling, effects, part animation ranges, turbo and bombing limits, read
// once from the type's "VehicleClass" entry, completed from its model (aux points: cockpit
// view, ground points, engine fires, waves, shells, jets, wing tips, contrails, collision
// points) and checked. Never changed afterwards.
//
// Numbers without a default read 0 when absent or not numbers; booleans false. Check refuses
// (logged) a type without "KamikazeBulletClass" >= 1, with "BombControlLimit" 0, "DropAngle"
// <= 0, without a model, with "MaxSpd" or "StallSpd" <= 0 or "AirBrakeDrag" <= -1. Lists taken
// from data and the model are capped before anything is written (4 contrails, 4 engines).
//
// The flight values the flight model reads are its record (MPlaneFlightValues). The derived
// values of the flight model's searches (safe climb angles, tightest turn radius, turn rate)
// come through DynamicsLink; the speed getters scale "StallSpd" by the plane globals' speed
// multipliers, reached through GlobalsLink.

#include "MPlaneDynamics.h"
#include "MPlaneInternals.h"
#include "MVehicleClass.h"
#include "TvEfx.h"

#include "Math/cMatrix4x4.h"
#include "Math/cVector3.h"

#include <vector>

class MGameObjectTemplate;

class MPlaneClass : public MVehicleClass, public MPlaneFlightValues
{
public:
    static constexpr int kMaxContrails = 4;
    static constexpr int kMaxEngines = 4;
    static constexpr float kDefaultOpenAngle = -0.6981317f;
    static constexpr float kDefaultClosedAngle = 0.6981317f;
    static constexpr float kDefaultTimeToOpen = 0.1f;

    struct EfxItemClass
    {
        Orn::tRefPtr<TvEfxDef> Efx;
        Orn::cVector3 Pos{0.0f, 0.0f, 0.0f};
    };

    struct EngineEfx
    {
        Orn::tRefPtr<TvEfxDef> Efx;
        Orn::cMatrix4x4 Matrix = Orn::cMatrix4x4::Identity();
    };

    // One animated part: state 0 shows the second position, state 1 the first.
    struct PartAnimDesc
    {
        float First = 0.0f;
        float Second = 0.0f;
        float Time = 0.0f;
        bool Valid = false;
    };

    // The plane globals' values the type reads; unset, the factors are 1 and nothing is
    // written back.
    struct GlobalsLink
    {
        float (*stallRangeMax)() = nullptr;
        float (*safeControlMul)() = nullptr;
        float (*levelFlight)() = nullptr;
        float (*newTravelSpeedMul)() = nullptr;
        float (*minTurnCircle)() = nullptr;
        // "AccelCheatMul" and "AccelCheatMulMul" of "Dynamics"; the first may be set to 1.
        float (*accelCheatMul)() = nullptr;
        float (*accelCheatMulMul)() = nullptr;
        void (*setAccelCheatMul)(float value) = nullptr;
    };
    // The flight model's searches; unset, the derived angles and radius are 0.
    struct DynamicsLink
    {
        float (*findMaxSafeClimb)(MPlaneClass* type, float speed) = nullptr;
        float (*findMaxTurnRadius)(MPlaneClass* type) = nullptr;
    };
    static GlobalsLink s_GlobalsLink;
    static DynamicsLink s_DynamicsLink;
    static void ResetLinks()
    {
        s_GlobalsLink = GlobalsLink();
        s_DynamicsLink = DynamicsLink();
    }

    MPlaneClass();
    ~MPlaneClass() override;

    static MPlaneClass* Get(int id);

    bool ProcessParams(Orn::cLua::cVariable& table) override;
    void Prepare(bool force) override;
    bool Check() override;
    bool IsA(EntityTypes type) const override;
    EntityTypes GetType() const override;
    void PrepareGameObjectTemplate() override;
    SGameEntity* Generate(unsigned short id) override;

    // Reads the model's aux points from a template directly (the registry's preparation goes
    // through the model hooks).
    void PrepareFromTemplate(MGameObjectTemplate* model);

    float GetStallBeginSpd() const;
    float GetSafeControlSpd() const;
    // Hides the flight record's getter: the same product, through GlobalsLink.
    float GetLevelFlightSpd() const;

    // Points the links at the plane tuning table and the flight model.
    static void UseGameTuning();
    // Creators of the plane kinds in the registry's table, by "Type".
    static void RegisterKinds();

    Orn::tString<char> ShortName;
    int NumEngines = 0;
    bool JetEngines = false;
    std::vector<Orn::cVector3> EngineFirePositions;
    float ModelCentreDepth = 0.0f;
    float BombControlLimit = 0.0f;
    bool CarrierBased = false;
    float KameraMogotte = 10.0f;
    float KameraFolotte = 2.5f;
    float ExtRotAccel = 0.0f;
    float ScaledTravelSpeed = 0.0f;
    float MaxWaterSpd = 0.0f;
    float WaterUnSpring = 0.0f;
    float YawLimitAngle = 0.0f;
    float PitchLimitAngle = 0.0f;
    float SafeClimbAngle = 0.0f;
    float SafeClimbAngleTravel = 0.0f;
    float GentleClimbAngle = 0.0f;
    float DropAngle = 0.0f;
    float BombDelay = 0.0f;
    bool HasGroundStance = false;
    int KamikazeBulletClass = 0;
    Orn::tRefPtr<TvEfxDef> ExplosionEfx;
    Orn::tRefPtr<TvEfxDef> LowAltEfx;
    Orn::tString<char> Wreck;  // the wreck type's name; empty without one
    Orn::tRefPtr<TvEfxDef> EngineFireEfx;
    std::vector<Orn::tRefPtr<TvEfxDef>> DamageSmokeEfx;
    Orn::tRefPtr<TvEfxDef> ShellsEfx;
    std::vector<Orn::cMatrix4x4> ShellFrames;
    Orn::cVector3 CockpitViewPos{0.0f, 0.0f, 0.0f};
    std::vector<EngineEfx> EngineEfxes;
    float TurnRoll = 0.0f;
    float TurnCircleRadius = 0.0f;
    float TightestTurnRadius = 0.0f;
    float RollMaxforceLimit = 0.0f;
    float PitchMaxforceLimit = 0.0f;
    float HalfSize = 0.0f;
    float DiveBrakeSpeed = 0.0f;
    float FloatDepth = 0.0f;
    float SinYawLimit = 0.0f;
    float SinPitchLimit = 0.0f;
    float TanDropAngle = 0.0f;
    float TanDropAngle07 = 0.0f;
    float UnitFactors[2] = {0.0f, 0.0f};
    Orn::cVector3 GroundAttitude{0.0f, 0.0f, 0.0f};
    Orn::cVector3 WaterAttitude{0.0f, 0.0f, 0.0f};
    std::vector<EfxItemClass> BowWaves;
    std::vector<EfxItemClass> WingTipItems;
    Orn::cVector3 ContrailPoints[kMaxContrails];
    int ContrailCount = 0;
    Orn::tRefPtr<TvEfxDef> WingTipEfx;
    float OpenAngle = 0.0f;
    float ClosedAngle = 0.0f;
    float TimeToOpen = 0.0f;
    float ParaReloadRate = 0.0f;
    std::vector<Orn::cVector3> CollisionPoints;
    PartAnimDesc GearRange;
    PartAnimDesc WingsRange;
    PartAnimDesc BayDoorRange;
    float GearsPullTime = 0.0f;
    float TurboTime = 0.0f;
    float TurboRechargingTime = 0.0f;
    float TurboControlLimit = 1.0f;
    // Water contact points.
    std::vector<Orn::cVector3> WaterContactPoints;

    // The engine data every plane of the type hands its engine manager, gathered on first use
    // (the manager stores the dying and falling sound defaults back into it).
    MEngineManager::sTypeView* GetEngineView();

private:
    MEngineManager::sTypeView m_EngineView;
    bool m_EngineViewReady = false;
    void ReadPartAnims(const Orn::cLua::cVariable& table);
};
