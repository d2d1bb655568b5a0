#pragma once

// The game-wide plane tuning table, "Scripts\datatables\PlaneGlobals.lua", read into one lazily
// built singleton. Every field is named after the key it comes from and grouped by the Lua table
// that holds it; nothing writes to the record after its constructor. The flight model reads the
// dynamics block from its own static copy (MPlaneDynamics::sPGD), refreshed by every build.
//
// The file runs in a data-only script state (the base file, then every content package's copy).
// A missing group table, pair or vector is logged by its key path and reads as zeros; the
// record is always complete. Quirks kept: "RotationMin" fills both ends of RotationRange, a key
// with a default ignores strings and booleans, "RotationLimit" is cut toward zero.

#include "Math/cVector3.h"
#include "System/tSingleton.h"

#include <cstddef>
#include <cstdint>

namespace Orn
{
class cLua;
}

// The flight model's constants, in the order the flight model's record keeps them.
struct PlaneGlobalsDynamics
{
    float Ceiling = 0.0f;
    float CeilingForce = 0.0f;
    int32_t RotationLimit = 0;
    float A = 0.0f;
    float B = 0.0f;
    float C = 0.0f;
    float DragFuncPower = 0.0f;
    float StallRangeMin = 0.0f;
    float StallRangeMax = 0.0f;
    float StallOffPitch = 0.0f;
    float StallOnPitch = 0.0f;
    float ControlRangeMin = 0.0f;
    float ControlRangeMax = 0.0f;
    float DragRangeMin = 0.0f;
    float DragRangeMax = 0.0f;
    float LevelFlight = 0.0f;
    float RotationRange[2] = {};
    float SpinRollSpd = 0.0f;
    float RollMulTime = 0.0f;
    float RollMul = 0.0f;
    float LostDragTime = 0.0f;
    float ExtraGravityMul = 0.0f;
    float SpinStallMul = 0.0f;
    float SpinStallMulTime = 0.0f;
    float SpinStallMulOnPitch = 0.0f;
    float SpinStallMulOffPitch = 0.0f;
    float StallMul = 0.0f;
    float StallMulTime = 0.0f;
    float StallMulOnPitch = 0.0f;
    float StallMulOffPitch = 0.0f;
    float SafeControlSpdMul = 0.0f;
    float WheelFriction = 0.0f;
    float WheelFrictionSpeed[2] = {};
    float WheelFrictionAccel[2] = {};
    float RunwaySmoothStrength = 0.0f;
    float RunwayYawTurnSpdLimit[2] = {};
    float RunwayYawTurnSpdMul = 0.0f;
    float MaxVSpd = 0.0f;
    float MaxDownPitch = 0.0f;
    float MaxUpPitch = 0.0f;
    float MaxRoll = 0.0f;
    float YawControlFactor = 0.0f;
    float NormalYawControlSpd = 0.0f;
    float MaxYawControlSpd = 0.0f;
    float MaxYawControl = 0.0f;
    float MaxDepth = 0.0f;
    float LiftDepthRatio = 0.0f;
    float LiftMax = 0.0f;
    float DecelSpeedInvSq = 0.0f;
    float SideDragRatio = 0.0f;
    float MaxSideDrag = 0.0f;
    float MaxCtrlAngleCos = 0.0f;
    float MinCtrlAngleCos = 0.0f;
    float TakeOffMaxLength = 0.0f;
    float TakeOffMinLength = 0.0f;
    float MinDragSpd = 0.0f;
    float LiftBeginDiveMul = 0.0f;
    float LiftRotateMax = 0.0f;
    float LiftRotateDepthRatio = 0.0f;
    float LiftRotateAngleRatio = 0.0f;
    float MaxDragSpdMul = 0.0f;
    float MinDragSpdMul = 0.0f;
    float MaxDragPitch = 0.0f;
    float AccelCheatMul = 0.0f;
    float AccelCheatMulMul = 0.0f;
    float AccelCheatFallMul = 0.0f;
    float AccelCheatFallPitchRange[2] = {};
    float TurboMultiplier = 0.0f;
    float NewTravelSpeedMul = 0.0f;
    float DiveBombSlowMul = 0.0f;
    float TorpedoBombSlowMul = 0.0f;
    float DepthChargeSlowMul = 0.0f;
    float LevelBombSlowMul = 0.0f;
};

// Every value of the table; a plain record so that the key table can address its fields.
struct PlaneGlobalsRecord
{
    struct sDeathModeChances
    {
        float Explosion = 0.0f;
        float Explosion_delayed = 0.0f;
        float Spinning = 0.0f;
        float Powerloss = 0.0f;
        float Explodetoparts = 0.0f;
    };
    struct sSound
    {
        float WindVolMinSpdRatio = 0.0f;
        float WindVolMaxSpdRatio = 0.0f;
        float WindPitchMinSpdRatio = 0.0f;
        float WindPitchMaxSpdRatio = 0.0f;
        float WindPitchMin = 0.0f;
        float WindPitchMax = 0.0f;
        float FallVolMinSpdRatio = 0.0f;
        float FallVolMaxSpdRatio = 0.0f;
        float FallPitchMinSpdRatio = 0.0f;
        float FallPitchMaxSpdRatio = 0.0f;
        float FallPitchMin = 0.0f;
        float FallPitchMax = 0.0f;
    };
    struct sPlaneCamera
    {
        float ZRotMul = 0.0f;
        float ZRotSmoothRate = 0.0f;
        float XDistMul = 0.0f;
        float XDistSmoothRate = 0.0f;
        float YDistMul = 0.0f;
        float YDistSmoothRate = 0.0f;
        float YDistRollMul = 0.0f;
        float YDistRollSmoothRate = 0.0f;
        float ZDistMul = 0.0f;
        float ZDistSmoothRate = 0.0f;
        float ShipYardDist = 0.0f;
        float LookAroundSmoothRate = 0.0f;
        float CockpitFOVMul = 0.0f;
        float CockpitSmooth = 0.0f;
        float CockpitYawTurn = 0.0f;
        float CockpitPitchTurn = 0.0f;
        float CockpitRollTurn = 0.0f;
        float CockpitRollHTurn = 0.0f;
        float CockpitRollVTurn = 0.0f;
        float CockpitViewHMax = 0.0f;
        float CockpitViewVMax = 0.0f;
        float CockpitViewVMin = 0.0f;
        float CockpitMaxHeadMoveDist = 0.0f;
        float CockpitGunfireEffectSize = 0.0f;
        float CockpitGunfireEffectTime = 0.0f;
        float FOVMinSpeed = 0.0f;
        float FOVMaxSpeed = 0.0f;
        float FOVMinSpdMul = 0.0f;
        float FOVMaxSpdMul = 0.0f;
        float FOVMinAccel = 0.0f;
        float FOVMaxAccel = 0.0f;
        float FOVAccelMul = 0.0f;
        float TurboMotionBlurMinSpeed = 0.0f;
        float TurboMotionBlurMaxSpeed = 0.0f;
        float TurboMotionBlurMaxBlur = 0.0f;
    };
    struct sBombCamera
    {
        float MinCameraAlt = 0.0f;
        float CameraPosSmooth[2] = {};
        float CamVelBlenderAcceleration = 0.0f;
        float MaxCamVelBlender = 0.0f;
        float TorpedoNearAlt[2] = {};
        float TorpedoFollowDistNear = 0.0f;
        float TorpedoFollowDistFar = 0.0f;
        float RocketNearAlt[2] = {};
        float RocketFollowDistNear = 0.0f;
        float RocketFollowDistFar = 0.0f;
        float BombNearAlt[2] = {};
        float BombFollowDistNear = 0.0f;
        float BombFollowDistFar = 0.0f;
        float BulletNearAlt[2] = {};
        float BulletFollowDistNear = 0.0f;
        float BulletFollowDistFar = 0.0f;
        float FinalDist = 0.0f;
        float BombSubDistLimit = 0.0f;
        float BombSubDistMin = 0.0f;
        float BombSubDistMul = 0.0f;
        float TorpedoSubDist = 0.0f;
        float TorpedoSubDist2 = 0.0f;
        float TorpedoSubAngle = 0.0f;
        float TorpedoSubAngle2 = 0.0f;
    };
    struct sMultiPlayer
    {
        float SyncSendMul = 0.0f;
        float SyncUploadLimitKBitPerSec = 0.0f;
    };
    struct sRotor
    {
        float SpeedBase = 0.0f;
        float StillMultiplier = 0.0f;
        float SpeedRandom = 0.0f;
        float StillOnlySpeed = 0.0f;
        float BlurredOnlySpeed = 0.0f;
        float IdlePowerSpeed = 0.0f;
        float MaxPowerSpeed = 0.0f;
        float RotorSpeedChange = 0.0f;
    };
    struct sAirField
    {
        float TurnMultiplier = 0.0f;
        float MoveSpd = 0.0f;
        float MinTurnSpd = 0.0f;
        float PlayerControlSpd = 0.0f;
        float PlaneSendInterval = 0.0f;
    };
    struct sCameraShake
    {
        float RollPitchMult = 0.0f;
        float PowerMult = 0.0f;
        float SpeedMult = 0.0f;
        float Limit = 0.0f;
        float Ratio = 0.0f;
        float PauseLenMin = 0.0f;
        float PauseLenMax = 0.0f;
        float ShakeLenMin = 0.0f;
        float ShakeLenMax = 0.0f;
        float RandomLenFactor = 0.0f;
        float ForceShakeLimit = 0.0f;
    };
    struct sWanderer
    {
        float SpeedRange[2] = {};
        float RollChangeChance = 0.0f;
        float RollChangeMax = 0.0f;
        float RollChangeDecay = 0.0f;
        float RollChangeSpeed = 0.0f;
        float TimeRange[2] = {};
        float OffsetMax = 0.0f;
        float ChangeMul = 0.0f;
        float AccelMax = 0.0f;
        float SpeedMax = 0.0f;
        float AccelDecayTime = 0.0f;
        float SpeedDecayTime = 0.0f;
        float OffsetDecayTime = 0.0f;
        float SmallPlaneDecalMul = 0.0f;
        float SmallPlaneRollDecayMul = 0.0f;
        float SmallPlaneAccelMul = 0.0f;
        float SmallPlaneTimeMul = 0.0f;
        float SmallPlaneOffsetMul = 0.0f;
    };
    struct sRetreat
    {
        float ExitDist = 0.0f;
        float ExitTime = 0.0f;
        float WarningRepeatTime = 0.0f;
    };
    struct sParatrooperDrop
    {
        float MinAltitude = 0.0f;
        float MaxAltitude = 0.0f;
    };
    struct sMoveTo
    {
        float SmallPlaneTravelAlt = 0.0f;
        float LargePlaneTravelAlt = 0.0f;
        float TravelAltRandom = 0.0f;
        float FollowDist[2] = {};
        float ClosingDist = 0.0f;
        float SwitchNextPointTime = 0.0f;
        float CircleAltDiff = 0.0f;
        float ReferenceSpeed = 0.0f;
    };
    struct sFollow
    {
        float FollowedPointDist = 0.0f;
        float LeaderFollowAlt = 0.0f;
        float SafeAlt = 0.0f;
        float SmallPlaneTurnMul = 0.0f;
        float LargePlaneTurnMul = 0.0f;
        float GoodPositionDir = 0.0f;
        float GoodPositionDist = 0.0f;
        float GoodPositionSpdTreshold = 0.0f;
        float GoodPositionSpdDiff = 0.0f;
        float MaxFollowSpdTargetAngle = 0.0f;
        float MinFollowSpdTargetAngle = 0.0f;
        float DontWaitForHdgDiff = 0.0f;
        float WaitForHdgDiff = 0.0f;
        float NearbyDist = 0.0f;
        float TightTurn = 0.0f;
        float LeaderHeadingSpdTime[2] = {};
        float LeaderHeadingSpdDist[2] = {};
        float FollowTurboMultiplier = 0.0f;
        Orn::cVector3 SmallPlaneDisplacement;
        Orn::cVector3 BomberDisplacement;
        bool SymmetricalPosition = false;
        bool SymmetricalAltitude = false;
        float yf_hdg_rad = 0.0f;
        float yf_yawV_radPerSec = 0.0f;
        float yf_sidepos_meter = 0.0f;
        float yf_sidedir = 0.0f;
        float pf_pitch_rad = 0.0f;
        float pf_pitchV_radPerSec = 0.0f;
        float pf_vertpos_meter = 0.0f;
        float pf_vertdir = 0.0f;
        float rf_roll_rad = 0.0f;
        float rf_rollV_radPerSec = 0.0f;
        float rf_hdg_rad = 0.0f;
        float rf_hdgV_radPerSec = 0.0f;
        float pwr_back_meter = 0.0f;
        float pwr_spd_meterPerSec = 0.0f;
    };
    struct sCloseToShip
    {
        float CruisingAlt = 0.0f;
        float DropAlt = 0.0f;
        float ReferenceSpeed = 0.0f;
    };
    struct sTorpedo
    {
        float CruisingAlt = 0.0f;
        float AttackDist = 0.0f;
        float SafeDist = 0.0f;
        float MoveOnCruisingAlt = 0.0f;
        float ReferenceSpeed = 0.0f;
    };
    struct sLevelBomb
    {
        float CruisingAlt = 0.0f;
        float DropAlt = 0.0f;
        float AttackDist = 0.0f;
        float SafeDist = 0.0f;
        float MoveOnCruisingAlt = 0.0f;
        float ReferenceSpeed = 0.0f;
    };
    struct sRocketLike
    {
        float CruisingAlt = 0.0f;
        float DropDist = 0.0f;
        float AttackRange = 0.0f;
        float AttackAlt = 0.0f;
        float TurboRange = 0.0f;
        float TurboAngle = 0.0f;
        float ReferenceSpeed = 0.0f;
    };
    struct sFighterLike
    {
        float CruisingAlt = 0.0f;
        float DropDist = 0.0f;
        float AttackRange = 0.0f;
        float AttackAlt = 0.0f;
        float TurboRange = 0.0f;
        float TurboAngle = 0.0f;
        float ReferenceSpeed = 0.0f;
    };
    struct sDepthCharge
    {
        float AimAltRange[2] = {};
        float ManeuverAltRange[2] = {};
        float CruisingAlt = 0.0f;
        float FlyAboveDist = 0.0f;
        float AttackDist = 0.0f;
        float SafeDist = 0.0f;
        float MoveOnCruisingAlt = 0.0f;
        float ReferenceSpeed = 0.0f;
        float TargetLostTime = 0.0f;
    };
    struct sDiveBomb
    {
        float CruisingAlt = 0.0f;
        float AttackDist = 0.0f;
        float SafeDist = 0.0f;
        float BeginAltRange[2] = {};
        float MoveOnCruisingAlt = 0.0f;
        float ReferenceSpeed = 0.0f;
    };
    struct sTakeOff
    {
        float PrepareTime = 0.0f;
    };
    struct sLanding
    {
        float ApproachPitch = 0.0f;
        float ApproachAngle = 0.0f;
        float ParkVelocity = 0.0f;
        float ApproachDist = 0.0f;
        float PosBehind = 0.0f;
        float PosAlt = 0.0f;
        float CircleMultiplierMin = 0.0f;
        float CircleMultiplierMax = 0.0f;
        float StandbyDist = 0.0f;
        float FollowDistTime = 0.0f;
        float TakeoffDist = 0.0f;
        float TouchDownDist = 0.0f;
        float LiftDelay = 0.0f;
        float CruisingAlt = 0.0f;
        float WireRope = 0.0f;
        float MaxWireRope = 0.0f;
        float MinFreeRunwayLength = 0.0f;
        float RadiusChange[2] = {};
        float ReferenceSpeed = 0.0f;
    };
    struct sUnitAI
    {
        float StopClearSpeed = 0.0f;
        float StopClearAlt = 0.0f;
    };
    struct sGeneral
    {
        float WaggleLimit = 0.0f;
        float CruisingAlt = 0.0f;
        float MaxAltOffset = 0.0f;
        float ClimbDist = 0.0f;
        float DropDist = 0.0f;
        float MinTurnCircle = 0.0f;
        float LevelBombAngleMax = 0.0f;
        float DiveBombRollAngleMin = 0.0f;
        float DiveBombRollAngleMax = 0.0f;
        float DiveBombRollAngleMinPitch = 0.0f;
        float DiveBombRollAngleMaxPitch = 0.0f;
        float DiveBombPitchAngleMin = 0.0f;
        float DiveBombPitchAngleMax = 0.0f;
        float SoftHdgMul = 0.0f;
        float SoftHdgLimit = 0.0f;
        float SoftHdgZone = 0.0f;
        float SoftRollCtrl = 0.0f;
        float SoftRollMul = 0.0f;
        float SoftRollCtrlRest = 0.0f;
        float HdgDiffCalcLimit[2] = {};
        float HdgDiffCalcMinPitch = 0.0f;
        float HdgDiffCalcMinRoll = 0.0f;
        float GuardDist = 0.0f;
        float LeaveAlonePwr = 0.0f;
        float TurnRollLimitSmall = 0.0f;
        float TurnRollLimitLarge = 0.0f;
        float TurnRollPitchLimitPitch[2] = {};
        float TurnRollPitchLimitRoll[2] = {};
        float YawTurnRollRange[2] = {};
        float YawTurnMaxPitch = 0.0f;
        float PitchTurnMaxPitch = 0.0f;
        float PitchTurnHdgRange[2] = {};
        float WingmenWaitDist[2] = {};
        float YawCtrlSetTimeMul = 0.0f;
        float PitchCtrlSetTimeMul = 0.0f;
        float MoveCircleMinAngle = 0.0f;
        float MoveCircleMaxAngle = 0.0f;
        float MoveCircleFollowedDist = 0.0f;
        float TrgSpeedCorrMinPitch = 0.0f;
        float TrgSpeedCorrSpeedMul = 0.0f;
        float TrgSpeedCorrMulDecay = 0.0f;
        float DropAllEquipmentPercent = 0.0f;
    };
    struct sGunfire
    {
        float MaxWeight = 0.0f;
        float WeightInc = 0.0f;
        float WeightDec = 0.0f;
        float AvoidTime[2] = {};
        float WaitTime[2] = {};
        float BomberVSGunfire = 0.0f;
    };
    struct sVehicle
    {
        float MaxWeight = 0.0f;
        float WeightInc = 0.0f;
        float WeightDec = 0.0f;
        float MinCollTime = 0.0f;
        float AvoidSpdMul = 0.0f;
        float MinPlaneSpd = 0.0f;
        float UseRollStrength = 0.0f;
        float MaxDistMultiplier = 0.0f;
        float MinDistMultiplier = 0.0f;
        bool BomberVSSmallPlane = false;
    };
    struct sDogfight
    {
        float CruisingAlt = 0.0f;
        float AttackDist = 0.0f;
        float FighterAimMulVersusAI = 0.0f;
        float FighterAimMulVersusPlayer = 0.0f;
        float ReferenceSpeed = 0.0f;
    };
    struct sStrafe
    {
        float CruisingAlt = 0.0f;
        float AttackDist = 0.0f;
        float ReferenceSpeed = 0.0f;
    };
    struct sStrike
    {
        float CruisingAlt = 0.0f;
        float AttackDist = 0.0f;
        float ReferenceSpeed = 0.0f;
    };
    struct sAutoStrafeAngle
    {
        float Angle_Prepare = 0.0f;
        float Angle_MoveTo = 0.0f;
        float Angle_GoAway = 0.0f;
        float Angle_Strafe = 0.0f;
    };
    struct sPlaneGUI
    {
        float PitchYawZoomControlLimit = 0.0f;
        float RollZoomControlLimit = 0.0f;
        float AltimeterCeiling = 0.0f;
        float MouseInputMultiplier = 0.0f;
        float MouseInputDeadZoneMin = 0.0f;
        float MouseInputDeadZoneMax = 0.0f;
        float MouseInputSmoothTreshold = 0.0f;
        float MouseInputSmoothMultiplier = 0.0f;
        float MouseInputExponencialWeight = 0.0f;
        float SpeedDisplayMultiplier = 0.0f;
    };
    struct sEngineSound
    {
        float EnginePowerMultiplier = 0.0f;
        float EngineSpeedMultiplier = 0.0f;
        float IdleOffVolume = 0.0f;
        float EngineMinFreq = 0.0f;
        float EngineMaxFreq = 0.0f;
        float PitchChangeRate = 0.0f;
        float VolumeChangeRate = 0.0f;
        float IdleSafetyTime = 0.0f;
        float EngineFreqLimitSpdMul = 0.0f;
        float EngineFreqLimitMax = 0.0f;
        float IdleAndEngineVolMax = 0.0f;
    };

    float CloseToCameraDist = 0.0f;
    float MoveDetailLODError = 0.0f;
    float MoveDetailRadius = 0.0f;
    sDeathModeChances DeathModeChances;
    sSound Sound;
    sPlaneCamera PlaneCamera;
    sBombCamera BombCamera;
    sMultiPlayer MultiPlayer;
    sRotor Rotor;
    sAirField AirField;
    sCameraShake CameraShake;
    sWanderer Wanderer;
    PlaneGlobalsDynamics Dynamics;
    sRetreat Retreat;
    sParatrooperDrop ParatrooperDrop;
    sMoveTo MoveTo;
    sFollow Follow;
    sCloseToShip CloseToShip;
    sTorpedo Torpedo;
    sLevelBomb LevelBomb;
    sRocketLike RocketLike;
    sFighterLike FighterLike;
    sDepthCharge DepthCharge;
    sDiveBomb DiveBomb;
    sTakeOff TakeOff;
    sLanding Landing;
    sUnitAI UnitAI;
    sGeneral General;
    sGunfire Gunfire;
    sVehicle Vehicle;
    sDogfight Dogfight;
    sStrafe Strafe;
    sStrike Strike;
    sAutoStrafeAngle AutoStrafeAngle;
    sPlaneGUI PlaneGUI;
    sEngineSound EngineSound;
};

class PlaneGlobals : public Orn::tSingleton<PlaneGlobals>, public PlaneGlobalsRecord
{
public:
    // How a key's value is read.
    enum eKeyKind : uint8_t
    {
        kKey_NUMBER,          // a number (or a string Lua converts); anything else reads 0
        kKey_NUMBER_DEFAULT,  // only a Lua number counts; else the default
        kKey_INTEGER,         // a number cut toward zero
        kKey_BOOLEAN,         // false for nil and false only
        kKey_FLAG,            // a boolean stored as 1.0 or 0.0
        kKey_PAIR,            // elements 1 and 2
        kKey_PAIR_SWAPPED,    // elements 2 and 1
        kKey_VECTOR,          // elements 1, 2, 3
        kKey_BOTH,            // one number stored in both floats of a pair
        kKey_INV_SQUARE,      // 1 / (v * v)
        kKey_COSINE,          // cos(v)
        kKey_ARC_COSINE,      // the angle whose cosine v is: 0 above 1, pi below -1 or NaN
    };

    // One key: the dotted path of its table under PlaneGlobals ("" for the top level, else
    // e.g. "Dynamics.Water" or "Pilot.Kamikaze.RocketLike"), its name, kind, default and field.
    struct sKey
    {
        const char* m_Path;
        const char* m_Name;
        eKeyKind m_Kind;
        float m_Default;
        size_t m_Offset;  // into PlaneGlobalsRecord
    };

    static constexpr const char* kFileName = "Scripts\\datatables\\PlaneGlobals.lua";
    static constexpr const char* kInitFileName = "Scripts\\global\\luaTV_init.lua";

    // Builds the record from the data file and copies its dynamics block to the flight model.
    PlaneGlobals();
    ~PlaneGlobals() override;

    // Every key in reading order.
    static const sKey* Keys(size_t& count);
    // Reads every key from the global table PlaneGlobals of the state and derives the computed
    // values; gaps are logged and read as empty. Answers false when anything was missing.
    static bool ReadRecord(Orn::cLua& lua, PlaneGlobalsRecord& out);
};
