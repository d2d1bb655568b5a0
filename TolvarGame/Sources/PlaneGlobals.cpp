#include "PlaneGlobals.h"

#include "LuaAPI/cLua.h"
#include "MPlaneDynamics.h"

#include <cmath>
#include <cstring>
#include <map>
#include <string>

namespace
{

using PlaneVar = Orn::cLua::cVariable;

// Lua type numbers of nil and boolean.
constexpr int kLuaNil = 0;
constexpr int kLuaBoolean = 1;

const PlaneGlobals::sKey kPlaneGlobalsKeys[] = {
    {"", "CloseToCameraDist", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, CloseToCameraDist)},
    {"", "MoveDetailLODError", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, MoveDetailLODError)},
    {"", "MoveDetailRadius", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, MoveDetailRadius)},
    {"Dynamics", "Ceiling", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.Ceiling)},
    {"Dynamics", "CeilingForce", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.CeilingForce)},
    {"Dynamics", "RotationLimit", PlaneGlobals::kKey_INTEGER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.RotationLimit)},
    {"Dynamics.RotationFactors", "A", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.A)},
    {"Dynamics.RotationFactors", "B", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.B)},
    {"Dynamics.RotationFactors", "C", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.C)},
    {"Dynamics", "DragFuncPower", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.DragFuncPower)},
    {"Dynamics.SpdMultipliers", "StallRangeMin", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.StallRangeMin)},
    {"Dynamics.SpdMultipliers", "StallRangeMax", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.StallRangeMax)},
    {"Dynamics.SpdMultipliers", "StallOffPitch", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.StallOffPitch)},
    {"Dynamics.SpdMultipliers", "StallOnPitch", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.StallOnPitch)},
    {"Dynamics.SpdMultipliers", "ControlRangeMin", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.ControlRangeMin)},
    {"Dynamics.SpdMultipliers", "ControlRangeMax", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.ControlRangeMax)},
    {"Dynamics.SpdMultipliers", "DragRangeMin", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.DragRangeMin)},
    {"Dynamics.SpdMultipliers", "DragRangeMax", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.DragRangeMax)},
    {"Dynamics.SpdMultipliers", "LevelFlight", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.LevelFlight)},
    {"Dynamics.DeadMeat", "RotationMin", PlaneGlobals::kKey_BOTH, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.RotationRange)},
    {"Dynamics.DeadMeat", "SpinRollSpd", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.SpinRollSpd)},
    {"Dynamics.DeadMeat", "RollMulTime", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.RollMulTime)},
    {"Dynamics.DeadMeat", "RollMul", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.RollMul)},
    {"Dynamics.DeadMeat", "LostDragTime", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.LostDragTime)},
    {"Dynamics.DeadMeat", "ExtraGravityMul", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.ExtraGravityMul)},
    {"Dynamics.DeadMeat", "SpinStallMul", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.SpinStallMul)},
    {"Dynamics.DeadMeat", "SpinStallMulTime", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.SpinStallMulTime)},
    {"Dynamics.DeadMeat", "SpinStallMulOnPitch", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.SpinStallMulOnPitch)},
    {"Dynamics.DeadMeat", "SpinStallMulOffPitch", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.SpinStallMulOffPitch)},
    {"Dynamics.DeadMeat", "StallMul", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.StallMul)},
    {"Dynamics.DeadMeat", "StallMulTime", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.StallMulTime)},
    {"Dynamics.DeadMeat", "StallMulOnPitch", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.StallMulOnPitch)},
    {"Dynamics.DeadMeat", "StallMulOffPitch", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.StallMulOffPitch)},
    {"Dynamics", "WheelFriction", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.WheelFriction)},
    {"Dynamics", "WheelFrictionSpeed", PlaneGlobals::kKey_PAIR, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.WheelFrictionSpeed)},
    {"Dynamics", "WheelFrictionAccel", PlaneGlobals::kKey_PAIR, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.WheelFrictionAccel)},
    {"Dynamics", "RunwaySmoothStrength", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.RunwaySmoothStrength)},
    {"Dynamics", "RunwayYawTurnSpdLimit", PlaneGlobals::kKey_PAIR, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.RunwayYawTurnSpdLimit)},
    {"Dynamics", "RunwayYawTurnSpdMul", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.RunwayYawTurnSpdMul)},
    {"Dynamics.Water", "MaxVSpd", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.MaxVSpd)},
    {"Dynamics.Water", "MaxDownPitch", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.MaxDownPitch)},
    {"Dynamics.Water", "MaxUpPitch", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.MaxUpPitch)},
    {"Dynamics.Water", "MaxRoll", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.MaxRoll)},
    {"Dynamics.Water", "YawControlFactor", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.YawControlFactor)},
    {"Dynamics.Water", "NormalYawControlSpd", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.NormalYawControlSpd)},
    {"Dynamics.Water", "MaxYawControlSpd", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.MaxYawControlSpd)},
    {"Dynamics.Water", "MaxYawControl", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.MaxYawControl)},
    {"Dynamics.Water", "MaxDepth", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.MaxDepth)},
    {"Dynamics.Water", "LiftDepthRatio", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.LiftDepthRatio)},
    {"Dynamics.Water", "LiftMax", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.LiftMax)},
    {"Dynamics.Water", "DecelSpeed", PlaneGlobals::kKey_INV_SQUARE, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.DecelSpeedInvSq)},
    {"Dynamics.Water", "SideDragRatio", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.SideDragRatio)},
    {"Dynamics.Water", "MaxSideDrag", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.MaxSideDrag)},
    {"Dynamics.Water", "MaxCtrlAngle", PlaneGlobals::kKey_COSINE, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.MaxCtrlAngleCos)},
    {"Dynamics.Water", "MinCtrlAngle", PlaneGlobals::kKey_COSINE, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.MinCtrlAngleCos)},
    {"Dynamics.Water", "TakeOffMaxLength", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.TakeOffMaxLength)},
    {"Dynamics.Water", "TakeOffMinLength", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.TakeOffMinLength)},
    {"Dynamics.Water", "MinDragSpd", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.MinDragSpd)},
    {"Dynamics.Water", "LiftBeginDiveMul", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.LiftBeginDiveMul)},
    {"Dynamics.Water", "LiftRotateMax", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.LiftRotateMax)},
    {"Dynamics.Water", "LiftRotateDepthRatio", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.LiftRotateDepthRatio)},
    {"Dynamics.Water", "LiftRotateAngleRatio", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.LiftRotateAngleRatio)},
    {"Dynamics", "MaxDragSpdMul", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.MaxDragSpdMul)},
    {"Dynamics", "MinDragSpdMul", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.MinDragSpdMul)},
    {"Dynamics", "MaxDragPitch", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.MaxDragPitch)},
    {"Dynamics", "AccelCheatMul", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.AccelCheatMul)},
    {"Dynamics", "AccelCheatMulMul", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.AccelCheatMulMul)},
    {"Dynamics", "AccelCheatFallMul", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.AccelCheatFallMul)},
    {"Dynamics", "AccelCheatFallPitchRange", PlaneGlobals::kKey_PAIR, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.AccelCheatFallPitchRange)},
    {"Dynamics.SpdMultipliers", "TurboMultiplier", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.TurboMultiplier)},
    {"Dynamics.SpdMultipliers", "NewTravelSpeedMul", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.NewTravelSpeedMul)},
    {"Dynamics.SpdMultipliers", "DiveBombSlowMul", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.DiveBombSlowMul)},
    {"Dynamics.SpdMultipliers", "TorpedoBombSlowMul", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.TorpedoBombSlowMul)},
    {"Dynamics.SpdMultipliers", "DepthChargeSlowMul", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.DepthChargeSlowMul)},
    {"Dynamics.SpdMultipliers", "LevelBombSlowMul", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dynamics.LevelBombSlowMul)},
    {"DeathModeChances", "Explosion", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, DeathModeChances.Explosion)},
    {"DeathModeChances", "Explosion_delayed", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, DeathModeChances.Explosion_delayed)},
    {"DeathModeChances", "Spinning", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, DeathModeChances.Spinning)},
    {"DeathModeChances", "Powerloss", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, DeathModeChances.Powerloss)},
    {"DeathModeChances", "Explodetoparts", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, DeathModeChances.Explodetoparts)},
    {"PlaneCamera", "ZRotMul", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, PlaneCamera.ZRotMul)},
    {"PlaneCamera", "ZRotSmoothRate", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, PlaneCamera.ZRotSmoothRate)},
    {"PlaneCamera", "XDistMul", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, PlaneCamera.XDistMul)},
    {"PlaneCamera", "XDistSmoothRate", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, PlaneCamera.XDistSmoothRate)},
    {"PlaneCamera", "YDistMul", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, PlaneCamera.YDistMul)},
    {"PlaneCamera", "YDistSmoothRate", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, PlaneCamera.YDistSmoothRate)},
    {"PlaneCamera", "YDistRollMul", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, PlaneCamera.YDistRollMul)},
    {"PlaneCamera", "YDistRollSmoothRate", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, PlaneCamera.YDistRollSmoothRate)},
    {"PlaneCamera", "ZDistMul", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, PlaneCamera.ZDistMul)},
    {"PlaneCamera", "ZDistSmoothRate", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, PlaneCamera.ZDistSmoothRate)},
    {"PlaneCamera", "ShipYardDist", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, PlaneCamera.ShipYardDist)},
    {"PlaneCamera", "LookAroundSmoothRate", PlaneGlobals::kKey_NUMBER_DEFAULT, 10.0f, offsetof(PlaneGlobalsRecord, PlaneCamera.LookAroundSmoothRate)},
    {"PlaneCamera", "CockpitFOVMul", PlaneGlobals::kKey_NUMBER_DEFAULT, 0.65f, offsetof(PlaneGlobalsRecord, PlaneCamera.CockpitFOVMul)},
    {"PlaneCamera", "CockpitSmooth", PlaneGlobals::kKey_NUMBER_DEFAULT, 0.5f, offsetof(PlaneGlobalsRecord, PlaneCamera.CockpitSmooth)},
    {"PlaneCamera", "CockpitYawTurn", PlaneGlobals::kKey_NUMBER_DEFAULT, 0.1f, offsetof(PlaneGlobalsRecord, PlaneCamera.CockpitYawTurn)},
    {"PlaneCamera", "CockpitPitchTurn", PlaneGlobals::kKey_NUMBER_DEFAULT, 0.1f, offsetof(PlaneGlobalsRecord, PlaneCamera.CockpitPitchTurn)},
    {"PlaneCamera", "CockpitRollTurn", PlaneGlobals::kKey_NUMBER_DEFAULT, 0.05f, offsetof(PlaneGlobalsRecord, PlaneCamera.CockpitRollTurn)},
    {"PlaneCamera", "CockpitRollHTurn", PlaneGlobals::kKey_NUMBER_DEFAULT, 0.05f, offsetof(PlaneGlobalsRecord, PlaneCamera.CockpitRollHTurn)},
    {"PlaneCamera", "CockpitRollVTurn", PlaneGlobals::kKey_NUMBER_DEFAULT, 0.05f, offsetof(PlaneGlobalsRecord, PlaneCamera.CockpitRollVTurn)},
    {"PlaneCamera", "CockpitViewHMax", PlaneGlobals::kKey_NUMBER_DEFAULT, 1.5f, offsetof(PlaneGlobalsRecord, PlaneCamera.CockpitViewHMax)},
    {"PlaneCamera", "CockpitViewVMax", PlaneGlobals::kKey_NUMBER_DEFAULT, 1.0f, offsetof(PlaneGlobalsRecord, PlaneCamera.CockpitViewVMax)},
    {"PlaneCamera", "CockpitViewVMin", PlaneGlobals::kKey_NUMBER_DEFAULT, 0.7f, offsetof(PlaneGlobalsRecord, PlaneCamera.CockpitViewVMin)},
    {"PlaneCamera", "CockpitMaxHeadMoveDist", PlaneGlobals::kKey_NUMBER_DEFAULT, 0.08f, offsetof(PlaneGlobalsRecord, PlaneCamera.CockpitMaxHeadMoveDist)},
    {"PlaneCamera", "CockpitGunfireEffectSize", PlaneGlobals::kKey_NUMBER_DEFAULT, 0.008f, offsetof(PlaneGlobalsRecord, PlaneCamera.CockpitGunfireEffectSize)},
    {"PlaneCamera", "CockpitGunfireEffectTime", PlaneGlobals::kKey_NUMBER_DEFAULT, 0.1f, offsetof(PlaneGlobalsRecord, PlaneCamera.CockpitGunfireEffectTime)},
    {"PlaneCamera", "FOVMinSpeed", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, PlaneCamera.FOVMinSpeed)},
    {"PlaneCamera", "FOVMaxSpeed", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, PlaneCamera.FOVMaxSpeed)},
    {"PlaneCamera", "FOVMinSpdMul", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, PlaneCamera.FOVMinSpdMul)},
    {"PlaneCamera", "FOVMaxSpdMul", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, PlaneCamera.FOVMaxSpdMul)},
    {"PlaneCamera", "FOVMinAccel", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, PlaneCamera.FOVMinAccel)},
    {"PlaneCamera", "FOVMaxAccel", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, PlaneCamera.FOVMaxAccel)},
    {"PlaneCamera", "FOVAccelMul", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, PlaneCamera.FOVAccelMul)},
    {"PlaneCamera", "TurboMotionBlurMinSpeed", PlaneGlobals::kKey_NUMBER_DEFAULT, 80.0f, offsetof(PlaneGlobalsRecord, PlaneCamera.TurboMotionBlurMinSpeed)},
    {"PlaneCamera", "TurboMotionBlurMaxSpeed", PlaneGlobals::kKey_NUMBER_DEFAULT, 100.0f, offsetof(PlaneGlobalsRecord, PlaneCamera.TurboMotionBlurMaxSpeed)},
    {"PlaneCamera", "TurboMotionBlurMaxBlur", PlaneGlobals::kKey_NUMBER_DEFAULT, 0.1f, offsetof(PlaneGlobalsRecord, PlaneCamera.TurboMotionBlurMaxBlur)},
    {"BombCamera", "MinCameraAlt", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, BombCamera.MinCameraAlt)},
    {"BombCamera", "CameraPosSmooth", PlaneGlobals::kKey_BOTH, 0.0f, offsetof(PlaneGlobalsRecord, BombCamera.CameraPosSmooth)},
    {"BombCamera", "CamVelBlenderAcceleration", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, BombCamera.CamVelBlenderAcceleration)},
    {"BombCamera", "MaxCamVelBlender", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, BombCamera.MaxCamVelBlender)},
    {"BombCamera", "TorpedoNearAlt", PlaneGlobals::kKey_PAIR_SWAPPED, 0.0f, offsetof(PlaneGlobalsRecord, BombCamera.TorpedoNearAlt)},
    {"BombCamera", "TorpedoFollowDistNear", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, BombCamera.TorpedoFollowDistNear)},
    {"BombCamera", "TorpedoFollowDistFar", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, BombCamera.TorpedoFollowDistFar)},
    {"BombCamera", "RocketNearAlt", PlaneGlobals::kKey_PAIR_SWAPPED, 0.0f, offsetof(PlaneGlobalsRecord, BombCamera.RocketNearAlt)},
    {"BombCamera", "RocketFollowDistNear", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, BombCamera.RocketFollowDistNear)},
    {"BombCamera", "RocketFollowDistFar", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, BombCamera.RocketFollowDistFar)},
    {"BombCamera", "BombNearAlt", PlaneGlobals::kKey_PAIR_SWAPPED, 0.0f, offsetof(PlaneGlobalsRecord, BombCamera.BombNearAlt)},
    {"BombCamera", "BombFollowDistNear", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, BombCamera.BombFollowDistNear)},
    {"BombCamera", "BombFollowDistFar", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, BombCamera.BombFollowDistFar)},
    {"BombCamera", "BulletNearAlt", PlaneGlobals::kKey_PAIR_SWAPPED, 0.0f, offsetof(PlaneGlobalsRecord, BombCamera.BulletNearAlt)},
    {"BombCamera", "BulletFollowDistNear", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, BombCamera.BulletFollowDistNear)},
    {"BombCamera", "BulletFollowDistFar", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, BombCamera.BulletFollowDistFar)},
    {"BombCamera", "FinalDist", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, BombCamera.FinalDist)},
    {"BombCamera", "BombSubDistLimit", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, BombCamera.BombSubDistLimit)},
    {"BombCamera", "BombSubDistMin", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, BombCamera.BombSubDistMin)},
    {"BombCamera", "BombSubDistMul", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, BombCamera.BombSubDistMul)},
    {"BombCamera", "TorpedoSubDist", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, BombCamera.TorpedoSubDist)},
    {"BombCamera", "TorpedoSubDist2", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, BombCamera.TorpedoSubDist2)},
    {"BombCamera", "TorpedoSubAngle", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, BombCamera.TorpedoSubAngle)},
    {"BombCamera", "TorpedoSubAngle2", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, BombCamera.TorpedoSubAngle2)},
    {"MultiPlayer", "SyncSendMul", PlaneGlobals::kKey_NUMBER_DEFAULT, 1.0f, offsetof(PlaneGlobalsRecord, MultiPlayer.SyncSendMul)},
    {"MultiPlayer", "SyncUploadLimitKBitPerSec", PlaneGlobals::kKey_NUMBER_DEFAULT, 1024.0f, offsetof(PlaneGlobalsRecord, MultiPlayer.SyncUploadLimitKBitPerSec)},
    {"CameraShake", "RollPitchMult", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, CameraShake.RollPitchMult)},
    {"CameraShake", "PowerMult", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, CameraShake.PowerMult)},
    {"CameraShake", "SpeedMult", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, CameraShake.SpeedMult)},
    {"CameraShake", "Limit", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, CameraShake.Limit)},
    {"CameraShake", "Ratio", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, CameraShake.Ratio)},
    {"CameraShake", "PauseLenMin", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, CameraShake.PauseLenMin)},
    {"CameraShake", "PauseLenMax", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, CameraShake.PauseLenMax)},
    {"CameraShake", "ShakeLenMin", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, CameraShake.ShakeLenMin)},
    {"CameraShake", "ShakeLenMax", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, CameraShake.ShakeLenMax)},
    {"CameraShake", "RandomLenFactor", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, CameraShake.RandomLenFactor)},
    {"CameraShake", "ForceShakeLimit", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, CameraShake.ForceShakeLimit)},
    {"Wanderer", "SpeedRange", PlaneGlobals::kKey_PAIR, 0.0f, offsetof(PlaneGlobalsRecord, Wanderer.SpeedRange)},
    {"Wanderer", "RollChangeChance", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Wanderer.RollChangeChance)},
    {"Wanderer", "RollChangeMax", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Wanderer.RollChangeMax)},
    {"Wanderer", "RollChangeDecay", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Wanderer.RollChangeDecay)},
    {"Wanderer", "RollChangeSpeed", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Wanderer.RollChangeSpeed)},
    {"Wanderer", "TimeRange", PlaneGlobals::kKey_PAIR, 0.0f, offsetof(PlaneGlobalsRecord, Wanderer.TimeRange)},
    {"Wanderer", "OffsetMax", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Wanderer.OffsetMax)},
    {"Wanderer", "ChangeMul", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Wanderer.ChangeMul)},
    {"Wanderer", "AccelMax", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Wanderer.AccelMax)},
    {"Wanderer", "SpeedMax", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Wanderer.SpeedMax)},
    {"Wanderer", "AccelDecayTime", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Wanderer.AccelDecayTime)},
    {"Wanderer", "SpeedDecayTime", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Wanderer.SpeedDecayTime)},
    {"Wanderer", "OffsetDecayTime", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Wanderer.OffsetDecayTime)},
    {"Wanderer", "SmallPlaneDecalMul", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Wanderer.SmallPlaneDecalMul)},
    {"Wanderer", "SmallPlaneRollDecayMul", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Wanderer.SmallPlaneRollDecayMul)},
    {"Wanderer", "SmallPlaneAccelMul", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Wanderer.SmallPlaneAccelMul)},
    {"Wanderer", "SmallPlaneTimeMul", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Wanderer.SmallPlaneTimeMul)},
    {"Wanderer", "SmallPlaneOffsetMul", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Wanderer.SmallPlaneOffsetMul)},
    {"Rotor", "SpeedBase", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Rotor.SpeedBase)},
    {"Rotor", "StillMultiplier", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Rotor.StillMultiplier)},
    {"Rotor", "SpeedRandom", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Rotor.SpeedRandom)},
    {"Rotor", "StillOnlySpeed", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Rotor.StillOnlySpeed)},
    {"Rotor", "BlurredOnlySpeed", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Rotor.BlurredOnlySpeed)},
    {"Rotor", "IdlePowerSpeed", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Rotor.IdlePowerSpeed)},
    {"Rotor", "MaxPowerSpeed", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Rotor.MaxPowerSpeed)},
    {"Rotor", "RotorSpeedChange", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Rotor.RotorSpeedChange)},
    {"AirField", "TurnMultiplier", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, AirField.TurnMultiplier)},
    {"AirField", "MoveSpd", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, AirField.MoveSpd)},
    {"AirField", "MinTurnSpd", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, AirField.MinTurnSpd)},
    {"AirField", "PlayerControlSpd", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, AirField.PlayerControlSpd)},
    {"AirField", "PlaneSendInterval", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, AirField.PlaneSendInterval)},
    {"PlaneGUI", "PitchYawZoomControlLimit", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, PlaneGUI.PitchYawZoomControlLimit)},
    {"PlaneGUI", "RollZoomControlLimit", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, PlaneGUI.RollZoomControlLimit)},
    {"PlaneGUI", "AltimeterCeiling", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, PlaneGUI.AltimeterCeiling)},
    {"PlaneGUI", "MouseInputMultiplier", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, PlaneGUI.MouseInputMultiplier)},
    {"PlaneGUI", "MouseInputDeadZoneMin", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, PlaneGUI.MouseInputDeadZoneMin)},
    {"PlaneGUI", "MouseInputDeadZoneMax", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, PlaneGUI.MouseInputDeadZoneMax)},
    {"PlaneGUI", "MouseInputSmoothTreshold", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, PlaneGUI.MouseInputSmoothTreshold)},
    {"PlaneGUI", "MouseInputSmoothMultiplier", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, PlaneGUI.MouseInputSmoothMultiplier)},
    {"PlaneGUI", "MouseInputExponencialWeight", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, PlaneGUI.MouseInputExponencialWeight)},
    {"PlaneGUI", "SpeedDisplayMultiplier", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, PlaneGUI.SpeedDisplayMultiplier)},
    {"Sound", "WindVolMinSpdRatio", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Sound.WindVolMinSpdRatio)},
    {"Sound", "WindVolMaxSpdRatio", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Sound.WindVolMaxSpdRatio)},
    {"Sound", "WindPitchMinSpdRatio", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Sound.WindPitchMinSpdRatio)},
    {"Sound", "WindPitchMaxSpdRatio", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Sound.WindPitchMaxSpdRatio)},
    {"Sound", "WindPitchMin", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Sound.WindPitchMin)},
    {"Sound", "WindPitchMax", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Sound.WindPitchMax)},
    {"Sound", "FallVolMinSpdRatio", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Sound.FallVolMinSpdRatio)},
    {"Sound", "FallVolMaxSpdRatio", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Sound.FallVolMaxSpdRatio)},
    {"Sound", "FallPitchMinSpdRatio", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Sound.FallPitchMinSpdRatio)},
    {"Sound", "FallPitchMaxSpdRatio", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Sound.FallPitchMaxSpdRatio)},
    {"Sound", "FallPitchMin", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Sound.FallPitchMin)},
    {"Sound", "FallPitchMax", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Sound.FallPitchMax)},
    {"Sound", "EnginePowerMultiplier", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, EngineSound.EnginePowerMultiplier)},
    {"Sound", "EngineSpeedMultiplier", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, EngineSound.EngineSpeedMultiplier)},
    {"Sound", "IdleOffVolume", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, EngineSound.IdleOffVolume)},
    {"Sound", "EngineMinFreq", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, EngineSound.EngineMinFreq)},
    {"Sound", "EngineMaxFreq", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, EngineSound.EngineMaxFreq)},
    {"Sound", "PitchChangeRate", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, EngineSound.PitchChangeRate)},
    {"Sound", "VolumeChangeRate", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, EngineSound.VolumeChangeRate)},
    {"Sound", "IdleSafetyTime", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, EngineSound.IdleSafetyTime)},
    {"Sound", "EngineFreqLimitSpdMul", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, EngineSound.EngineFreqLimitSpdMul)},
    {"Sound", "EngineFreqLimitMax", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, EngineSound.EngineFreqLimitMax)},
    {"Sound", "IdleAndEngineVolMax", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, EngineSound.IdleAndEngineVolMax)},
    {"UnitAI", "StopClearSpeed", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, UnitAI.StopClearSpeed)},
    {"UnitAI", "StopClearAlt", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, UnitAI.StopClearAlt)},
    {"Retreat", "ExitDist", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Retreat.ExitDist)},
    {"Retreat", "ExitTime", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Retreat.ExitTime)},
    {"Retreat", "WarningRepeatTime", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Retreat.WarningRepeatTime)},
    {"ParatrooperDrop", "MinAltitude", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, ParatrooperDrop.MinAltitude)},
    {"ParatrooperDrop", "MaxAltitude", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, ParatrooperDrop.MaxAltitude)},
    {"Pilot.General", "WaggleLimit", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, General.WaggleLimit)},
    {"Pilot.General", "CruisingAlt", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, General.CruisingAlt)},
    {"Pilot.General", "MaxAltOffset", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, General.MaxAltOffset)},
    {"Pilot.General", "ClimbDist", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, General.ClimbDist)},
    {"Pilot.General", "DropDist", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, General.DropDist)},
    {"Pilot.General", "MinTurnCircle", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, General.MinTurnCircle)},
    {"Pilot.General", "LevelBombAngleMax", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, General.LevelBombAngleMax)},
    {"Pilot.General", "DiveBombRollAngleMin", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, General.DiveBombRollAngleMin)},
    {"Pilot.General", "DiveBombRollAngleMax", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, General.DiveBombRollAngleMax)},
    {"Pilot.General", "DiveBombRollAngleMinPitch", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, General.DiveBombRollAngleMinPitch)},
    {"Pilot.General", "DiveBombRollAngleMaxPitch", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, General.DiveBombRollAngleMaxPitch)},
    {"Pilot.General", "DiveBombPitchAngleMin", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, General.DiveBombPitchAngleMin)},
    {"Pilot.General", "DiveBombPitchAngleMax", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, General.DiveBombPitchAngleMax)},
    {"Pilot.General", "SoftHdgMul", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, General.SoftHdgMul)},
    {"Pilot.General", "SoftHdgLimit", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, General.SoftHdgLimit)},
    {"Pilot.General", "SoftHdgZone", PlaneGlobals::kKey_NUMBER_DEFAULT, 0.01f, offsetof(PlaneGlobalsRecord, General.SoftHdgZone)},
    {"Pilot.General", "SoftRollCtrl", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, General.SoftRollCtrl)},
    {"Pilot.General", "SoftRollMul", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, General.SoftRollMul)},
    {"Pilot.General", "HdgDiffCalcLimit", PlaneGlobals::kKey_PAIR, 0.0f, offsetof(PlaneGlobalsRecord, General.HdgDiffCalcLimit)},
    {"Pilot.General", "HdgDiffCalcMinPitch", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, General.HdgDiffCalcMinPitch)},
    {"Pilot.General", "HdgDiffCalcMinRoll", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, General.HdgDiffCalcMinRoll)},
    {"Pilot.General", "GuardDist", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, General.GuardDist)},
    {"Pilot.General", "LeaveAlonePwr", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, General.LeaveAlonePwr)},
    {"Pilot.General", "TurnRollLimitSmall", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, General.TurnRollLimitSmall)},
    {"Pilot.General", "TurnRollLimitLarge", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, General.TurnRollLimitLarge)},
    {"Pilot.General", "TurnRollPitchLimitPitch", PlaneGlobals::kKey_PAIR, 0.0f, offsetof(PlaneGlobalsRecord, General.TurnRollPitchLimitPitch)},
    {"Pilot.General", "TurnRollPitchLimitRoll", PlaneGlobals::kKey_PAIR, 0.0f, offsetof(PlaneGlobalsRecord, General.TurnRollPitchLimitRoll)},
    {"Pilot.General", "YawTurnRollRange", PlaneGlobals::kKey_PAIR, 0.0f, offsetof(PlaneGlobalsRecord, General.YawTurnRollRange)},
    {"Pilot.General", "YawTurnMaxPitch", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, General.YawTurnMaxPitch)},
    {"Pilot.General", "PitchTurnMaxPitch", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, General.PitchTurnMaxPitch)},
    {"Pilot.General", "PitchTurnHdgRange", PlaneGlobals::kKey_PAIR, 0.0f, offsetof(PlaneGlobalsRecord, General.PitchTurnHdgRange)},
    {"Pilot.General", "WingmenWaitDist", PlaneGlobals::kKey_PAIR, 0.0f, offsetof(PlaneGlobalsRecord, General.WingmenWaitDist)},
    {"Pilot.General", "YawCtrlSetTimeMul", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, General.YawCtrlSetTimeMul)},
    {"Pilot.General", "PitchCtrlSetTimeMul", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, General.PitchCtrlSetTimeMul)},
    {"Pilot.General", "MoveCircleMinAngle", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, General.MoveCircleMinAngle)},
    {"Pilot.General", "MoveCircleMaxAngle", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, General.MoveCircleMaxAngle)},
    {"Pilot.General", "MoveCircleFollowedDist", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, General.MoveCircleFollowedDist)},
    {"Pilot.General", "TrgSpeedCorrMinPitch", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, General.TrgSpeedCorrMinPitch)},
    {"Pilot.General", "TrgSpeedCorrSpeedMul", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, General.TrgSpeedCorrSpeedMul)},
    {"Pilot.General", "TrgSpeedCorrMulDecay", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, General.TrgSpeedCorrMulDecay)},
    {"Pilot.General", "DropAllEquipmentPercent", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, General.DropAllEquipmentPercent)},
    {"Pilot.Avoidance.Gunfire", "MaxWeight", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Gunfire.MaxWeight)},
    {"Pilot.Avoidance.Gunfire", "WeightInc", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Gunfire.WeightInc)},
    {"Pilot.Avoidance.Gunfire", "WeightDec", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Gunfire.WeightDec)},
    {"Pilot.Avoidance.Gunfire", "AvoidTime", PlaneGlobals::kKey_PAIR, 0.0f, offsetof(PlaneGlobalsRecord, Gunfire.AvoidTime)},
    {"Pilot.Avoidance.Gunfire", "WaitTime", PlaneGlobals::kKey_PAIR, 0.0f, offsetof(PlaneGlobalsRecord, Gunfire.WaitTime)},
    {"Pilot.Avoidance.Gunfire", "BomberVSGunfire", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Gunfire.BomberVSGunfire)},
    {"Pilot.Avoidance.Vehicle", "MaxWeight", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Vehicle.MaxWeight)},
    {"Pilot.Avoidance.Vehicle", "WeightInc", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Vehicle.WeightInc)},
    {"Pilot.Avoidance.Vehicle", "WeightDec", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Vehicle.WeightDec)},
    {"Pilot.Avoidance.Vehicle", "MinCollTime", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Vehicle.MinCollTime)},
    {"Pilot.Avoidance.Vehicle", "AvoidSpdMul", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Vehicle.AvoidSpdMul)},
    {"Pilot.Avoidance.Vehicle", "MinPlaneSpd", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Vehicle.MinPlaneSpd)},
    {"Pilot.Avoidance.Vehicle", "UseRollStrength", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Vehicle.UseRollStrength)},
    {"Pilot.Avoidance.Vehicle", "MaxDistMultiplier", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Vehicle.MaxDistMultiplier)},
    {"Pilot.Avoidance.Vehicle", "MinDistMultiplier", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Vehicle.MinDistMultiplier)},
    {"Pilot.Avoidance.Vehicle", "BomberVSSmallPlane", PlaneGlobals::kKey_BOOLEAN, 0.0f, offsetof(PlaneGlobalsRecord, Vehicle.BomberVSSmallPlane)},
    {"Pilot.MoveTo", "SmallPlaneTravelAlt", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, MoveTo.SmallPlaneTravelAlt)},
    {"Pilot.MoveTo", "LargePlaneTravelAlt", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, MoveTo.LargePlaneTravelAlt)},
    {"Pilot.MoveTo", "TravelAltRandom", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, MoveTo.TravelAltRandom)},
    {"Pilot.MoveTo", "FollowDist", PlaneGlobals::kKey_PAIR, 0.0f, offsetof(PlaneGlobalsRecord, MoveTo.FollowDist)},
    {"Pilot.MoveTo", "ClosingDist", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, MoveTo.ClosingDist)},
    {"Pilot.MoveTo", "SwitchNextPointTime", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, MoveTo.SwitchNextPointTime)},
    {"Pilot.MoveTo", "CircleAltDiff", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, MoveTo.CircleAltDiff)},
    {"Pilot.MoveTo", "ReferenceSpeed", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, MoveTo.ReferenceSpeed)},
    {"Pilot.Follow", "FollowedPointDist", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Follow.FollowedPointDist)},
    {"Pilot.Follow", "LeaderFollowAlt", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Follow.LeaderFollowAlt)},
    {"Pilot.Follow", "SafeAlt", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Follow.SafeAlt)},
    {"Pilot.Follow", "SmallPlaneTurnMul", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Follow.SmallPlaneTurnMul)},
    {"Pilot.Follow", "LargePlaneTurnMul", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Follow.LargePlaneTurnMul)},
    {"Pilot.Follow", "GoodPositionDir", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Follow.GoodPositionDir)},
    {"Pilot.Follow", "GoodPositionDist", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Follow.GoodPositionDist)},
    {"Pilot.Follow", "GoodPositionSpdTreshold", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Follow.GoodPositionSpdTreshold)},
    {"Pilot.Follow", "GoodPositionSpdDiff", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Follow.GoodPositionSpdDiff)},
    {"Pilot.Follow", "MaxFollowSpdTargetDir", PlaneGlobals::kKey_ARC_COSINE, 0.0f, offsetof(PlaneGlobalsRecord, Follow.MaxFollowSpdTargetAngle)},
    {"Pilot.Follow", "MinFollowSpdTargetDir", PlaneGlobals::kKey_ARC_COSINE, 0.0f, offsetof(PlaneGlobalsRecord, Follow.MinFollowSpdTargetAngle)},
    {"Pilot.Follow", "DontWaitForHdgDiff", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Follow.DontWaitForHdgDiff)},
    {"Pilot.Follow", "WaitForHdgDiff", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Follow.WaitForHdgDiff)},
    {"Pilot.Follow", "NearbyDist", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Follow.NearbyDist)},
    {"Pilot.Follow", "TightTurn", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Follow.TightTurn)},
    {"Pilot.Follow", "LeaderHeadingSpdTime", PlaneGlobals::kKey_PAIR, 0.0f, offsetof(PlaneGlobalsRecord, Follow.LeaderHeadingSpdTime)},
    {"Pilot.Follow", "LeaderHeadingSpdDist", PlaneGlobals::kKey_PAIR, 0.0f, offsetof(PlaneGlobalsRecord, Follow.LeaderHeadingSpdDist)},
    {"Pilot.Follow", "SmallPlaneDisplacement", PlaneGlobals::kKey_VECTOR, 0.0f, offsetof(PlaneGlobalsRecord, Follow.SmallPlaneDisplacement)},
    {"Pilot.Follow", "BomberDisplacement", PlaneGlobals::kKey_VECTOR, 0.0f, offsetof(PlaneGlobalsRecord, Follow.BomberDisplacement)},
    {"Pilot.Follow", "SymmetricalPosition", PlaneGlobals::kKey_BOOLEAN, 0.0f, offsetof(PlaneGlobalsRecord, Follow.SymmetricalPosition)},
    {"Pilot.Follow", "SymmetricalAltitude", PlaneGlobals::kKey_BOOLEAN, 0.0f, offsetof(PlaneGlobalsRecord, Follow.SymmetricalAltitude)},
    {"Pilot.Follow", "yf_hdg_rad", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Follow.yf_hdg_rad)},
    {"Pilot.Follow", "yf_yawV_radPerSec", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Follow.yf_yawV_radPerSec)},
    {"Pilot.Follow", "yf_sidepos_meter", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Follow.yf_sidepos_meter)},
    {"Pilot.Follow", "yf_sidedir", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Follow.yf_sidedir)},
    {"Pilot.Follow", "pf_pitch_rad", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Follow.pf_pitch_rad)},
    {"Pilot.Follow", "pf_pitchV_radPerSec", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Follow.pf_pitchV_radPerSec)},
    {"Pilot.Follow", "pf_vertpos_meter", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Follow.pf_vertpos_meter)},
    {"Pilot.Follow", "pf_vertdir", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Follow.pf_vertdir)},
    {"Pilot.Follow", "rf_roll_rad", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Follow.rf_roll_rad)},
    {"Pilot.Follow", "rf_rollV_radPerSec", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Follow.rf_rollV_radPerSec)},
    {"Pilot.Follow", "rf_hdg_rad", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Follow.rf_hdg_rad)},
    {"Pilot.Follow", "rf_hdgV_radPerSec", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Follow.rf_hdgV_radPerSec)},
    {"Pilot.Follow", "pwr_back_meter", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Follow.pwr_back_meter)},
    {"Pilot.Follow", "pwr_spd_meterPerSec", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Follow.pwr_spd_meterPerSec)},
    {"Pilot.AutoStrafeAngle", "Angle_Prepare", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, AutoStrafeAngle.Angle_Prepare)},
    {"Pilot.AutoStrafeAngle", "Angle_MoveTo", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, AutoStrafeAngle.Angle_MoveTo)},
    {"Pilot.AutoStrafeAngle", "Angle_GoAway", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, AutoStrafeAngle.Angle_GoAway)},
    {"Pilot.AutoStrafeAngle", "Angle_Strafe", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, AutoStrafeAngle.Angle_Strafe)},
    {"Pilot.CloseToShip", "CruisingAlt", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, CloseToShip.CruisingAlt)},
    {"Pilot.CloseToShip", "DropAlt", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, CloseToShip.DropAlt)},
    {"Pilot.CloseToShip", "ReferenceSpeed", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, CloseToShip.ReferenceSpeed)},
    {"Pilot.Torpedo", "CruisingAlt", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Torpedo.CruisingAlt)},
    {"Pilot.Torpedo", "AttackDist", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Torpedo.AttackDist)},
    {"Pilot.Torpedo", "SafeDist", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Torpedo.SafeDist)},
    {"Pilot.Torpedo", "MoveOnCruisingAlt", PlaneGlobals::kKey_FLAG, 0.0f, offsetof(PlaneGlobalsRecord, Torpedo.MoveOnCruisingAlt)},
    {"Pilot.Torpedo", "ReferenceSpeed", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Torpedo.ReferenceSpeed)},
    {"Pilot.LevelBomb", "CruisingAlt", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, LevelBomb.CruisingAlt)},
    {"Pilot.LevelBomb", "DropAlt", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, LevelBomb.DropAlt)},
    {"Pilot.LevelBomb", "AttackDist", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, LevelBomb.AttackDist)},
    {"Pilot.LevelBomb", "SafeDist", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, LevelBomb.SafeDist)},
    {"Pilot.LevelBomb", "MoveOnCruisingAlt", PlaneGlobals::kKey_FLAG, 0.0f, offsetof(PlaneGlobalsRecord, LevelBomb.MoveOnCruisingAlt)},
    {"Pilot.LevelBomb", "ReferenceSpeed", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, LevelBomb.ReferenceSpeed)},
    {"Pilot.Kamikaze.RocketLike", "CruisingAlt", PlaneGlobals::kKey_NUMBER_DEFAULT, 1200.0f, offsetof(PlaneGlobalsRecord, RocketLike.CruisingAlt)},
    {"Pilot.Kamikaze.RocketLike", "DropDist", PlaneGlobals::kKey_NUMBER_DEFAULT, 2000.0f, offsetof(PlaneGlobalsRecord, RocketLike.DropDist)},
    {"Pilot.Kamikaze.RocketLike", "AttackRange", PlaneGlobals::kKey_NUMBER_DEFAULT, 1400.0f, offsetof(PlaneGlobalsRecord, RocketLike.AttackRange)},
    {"Pilot.Kamikaze.RocketLike", "AttackAlt", PlaneGlobals::kKey_NUMBER_DEFAULT, 500.0f, offsetof(PlaneGlobalsRecord, RocketLike.AttackAlt)},
    {"Pilot.Kamikaze.RocketLike", "TurboRange", PlaneGlobals::kKey_NUMBER_DEFAULT, 1000.0f, offsetof(PlaneGlobalsRecord, RocketLike.TurboRange)},
    {"Pilot.Kamikaze.RocketLike", "TurboAngle", PlaneGlobals::kKey_NUMBER_DEFAULT, 0.2f, offsetof(PlaneGlobalsRecord, RocketLike.TurboAngle)},
    {"Pilot.Kamikaze.RocketLike", "ReferenceSpeed", PlaneGlobals::kKey_NUMBER_DEFAULT, 180.0f, offsetof(PlaneGlobalsRecord, RocketLike.ReferenceSpeed)},
    {"Pilot.Kamikaze.FighterLike", "CruisingAlt", PlaneGlobals::kKey_NUMBER_DEFAULT, 1200.0f, offsetof(PlaneGlobalsRecord, FighterLike.CruisingAlt)},
    {"Pilot.Kamikaze.FighterLike", "DropDist", PlaneGlobals::kKey_NUMBER_DEFAULT, 1200.0f, offsetof(PlaneGlobalsRecord, FighterLike.DropDist)},
    {"Pilot.Kamikaze.FighterLike", "AttackRange", PlaneGlobals::kKey_NUMBER_DEFAULT, 1200.0f, offsetof(PlaneGlobalsRecord, FighterLike.AttackRange)},
    {"Pilot.Kamikaze.FighterLike", "AttackAlt", PlaneGlobals::kKey_NUMBER_DEFAULT, 600.0f, offsetof(PlaneGlobalsRecord, FighterLike.AttackAlt)},
    {"Pilot.Kamikaze.FighterLike", "TurboRange", PlaneGlobals::kKey_NUMBER_DEFAULT, 500.0f, offsetof(PlaneGlobalsRecord, FighterLike.TurboRange)},
    {"Pilot.Kamikaze.FighterLike", "TurboAngle", PlaneGlobals::kKey_NUMBER_DEFAULT, 0.0f, offsetof(PlaneGlobalsRecord, FighterLike.TurboAngle)},
    {"Pilot.Kamikaze.FighterLike", "ReferenceSpeed", PlaneGlobals::kKey_NUMBER_DEFAULT, 100.0f, offsetof(PlaneGlobalsRecord, FighterLike.ReferenceSpeed)},
    {"Pilot.DepthCharge", "AimAltRange", PlaneGlobals::kKey_PAIR, 0.0f, offsetof(PlaneGlobalsRecord, DepthCharge.AimAltRange)},
    {"Pilot.DepthCharge", "ManeuverAltRange", PlaneGlobals::kKey_PAIR, 0.0f, offsetof(PlaneGlobalsRecord, DepthCharge.ManeuverAltRange)},
    {"Pilot.DepthCharge", "CruisingAlt", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, DepthCharge.CruisingAlt)},
    {"Pilot.DepthCharge", "FlyAboveDist", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, DepthCharge.FlyAboveDist)},
    {"Pilot.DepthCharge", "AttackDist", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, DepthCharge.AttackDist)},
    {"Pilot.DepthCharge", "SafeDist", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, DepthCharge.SafeDist)},
    {"Pilot.DepthCharge", "MoveOnCruisingAlt", PlaneGlobals::kKey_FLAG, 0.0f, offsetof(PlaneGlobalsRecord, DepthCharge.MoveOnCruisingAlt)},
    {"Pilot.DepthCharge", "ReferenceSpeed", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, DepthCharge.ReferenceSpeed)},
    {"Pilot.DepthCharge", "TargetLostTime", PlaneGlobals::kKey_NUMBER_DEFAULT, 20.0f, offsetof(PlaneGlobalsRecord, DepthCharge.TargetLostTime)},
    {"Pilot.DiveBomb", "CruisingAlt", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, DiveBomb.CruisingAlt)},
    {"Pilot.DiveBomb", "AttackDist", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, DiveBomb.AttackDist)},
    {"Pilot.DiveBomb", "SafeDist", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, DiveBomb.SafeDist)},
    {"Pilot.DiveBomb", "BeginAltRange", PlaneGlobals::kKey_PAIR, 0.0f, offsetof(PlaneGlobalsRecord, DiveBomb.BeginAltRange)},
    {"Pilot.DiveBomb", "MoveOnCruisingAlt", PlaneGlobals::kKey_FLAG, 0.0f, offsetof(PlaneGlobalsRecord, DiveBomb.MoveOnCruisingAlt)},
    {"Pilot.DiveBomb", "ReferenceSpeed", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, DiveBomb.ReferenceSpeed)},
    {"Pilot.Landing", "ApproachPitch", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Landing.ApproachPitch)},
    {"Pilot.Landing", "ApproachAngle", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Landing.ApproachAngle)},
    {"Pilot.Landing", "ParkVelocity", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Landing.ParkVelocity)},
    {"Pilot.Landing", "ApproachDist", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Landing.ApproachDist)},
    {"Pilot.Landing", "PosBehind", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Landing.PosBehind)},
    {"Pilot.Landing", "PosAlt", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Landing.PosAlt)},
    {"Pilot.Landing", "CircleMultiplierMin", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Landing.CircleMultiplierMin)},
    {"Pilot.Landing", "CircleMultiplierMax", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Landing.CircleMultiplierMax)},
    {"Pilot.Landing", "StandbyDist", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Landing.StandbyDist)},
    {"Pilot.Landing", "FollowDistTime", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Landing.FollowDistTime)},
    {"Pilot.Landing", "TakeoffDist", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Landing.TakeoffDist)},
    {"Pilot.Landing", "TouchDownDist", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Landing.TouchDownDist)},
    {"Pilot.Landing", "LiftDelay", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Landing.LiftDelay)},
    {"Pilot.Landing", "CruisingAlt", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Landing.CruisingAlt)},
    {"Pilot.Landing", "WireRope", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Landing.WireRope)},
    {"Pilot.Landing", "MaxWireRope", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Landing.MaxWireRope)},
    {"Pilot.Landing", "MinFreeRunwayLength", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Landing.MinFreeRunwayLength)},
    {"Pilot.Landing", "RadiusChange", PlaneGlobals::kKey_PAIR, 0.0f, offsetof(PlaneGlobalsRecord, Landing.RadiusChange)},
    {"Pilot.Landing", "ReferenceSpeed", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Landing.ReferenceSpeed)},
    {"Pilot.TakeOff", "PrepareTime", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, TakeOff.PrepareTime)},
    {"Pilot.Dogfight", "CruisingAlt", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dogfight.CruisingAlt)},
    {"Pilot.Dogfight", "AttackDist", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dogfight.AttackDist)},
    {"Pilot.Dogfight", "FighterAimMulVersusAI", PlaneGlobals::kKey_NUMBER_DEFAULT, 1.8f, offsetof(PlaneGlobalsRecord, Dogfight.FighterAimMulVersusAI)},
    {"Pilot.Dogfight", "FighterAimMulVersusPlayer", PlaneGlobals::kKey_NUMBER_DEFAULT, 1.2f, offsetof(PlaneGlobalsRecord, Dogfight.FighterAimMulVersusPlayer)},
    {"Pilot.Dogfight", "ReferenceSpeed", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Dogfight.ReferenceSpeed)},
    {"Pilot.Strafe", "CruisingAlt", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Strafe.CruisingAlt)},
    {"Pilot.Strafe", "AttackDist", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Strafe.AttackDist)},
    {"Pilot.Strafe", "ReferenceSpeed", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Strafe.ReferenceSpeed)},
    {"Pilot.Strike", "CruisingAlt", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Strike.CruisingAlt)},
    {"Pilot.Strike", "AttackDist", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Strike.AttackDist)},
    {"Pilot.Strike", "ReferenceSpeed", PlaneGlobals::kKey_NUMBER, 0.0f, offsetof(PlaneGlobalsRecord, Strike.ReferenceSpeed)},
};

// Lua's truth: only nil and false are false.
bool LuaTruth(const PlaneVar& v)
{
    const int type = v.GetType();
    if (type == kLuaNil || type < 0)
        return false;
    return type != kLuaBoolean || v.GetBool();
}

int32_t TruncateToInt(float f)
{
    if (!(f == f))
        return 0;
    if (f >= 2147483520.0f)
        return INT32_MAX;
    if (f <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(f);
}

// The angle whose cosine v is; values beyond 1 give 0, below -1 (or NaN) give pi.
float ArcCosine(float v)
{
    if (v > 1.0f)
        return 0.0f;
    if (!(v >= -1.0f))
        return 3.14159265f;
    return std::acos(v);
}

// Looks up the tables of the dotted paths, each once, logging every one that is missing.
class PathTables
{
public:
    PathTables(const PlaneVar& root, bool& complete)
        : m_Root(root)
        , m_Complete(complete)
    {
    }

    // The table at the path; a nil variable (read as empty) when it or a table on the way lacks.
    const PlaneVar& Get(const char* path)
    {
        auto it = m_Tables.find(path);
        if (it != m_Tables.end())
            return it->second;
        PlaneVar table;
        const char* dot = std::strrchr(path, '.');
        if (path[0] == '\0')
            table = m_Root;
        else
        {
            const std::string parentPath = dot != nullptr ? std::string(path, dot) : std::string();
            const char* name = dot != nullptr ? dot + 1 : path;
            const PlaneVar& parent = Get(parentPath.c_str());
            if (parent.IsTable())
                table = parent.GetVariable(name);
            if (parent.IsTable() && !table.IsTable())
            {
                Orn::cLua::Log("PlaneGlobals: table PlaneGlobals.%s missing or not a table; its keys read as empty",
                               path);
                m_Complete = false;
            }
        }
        return m_Tables.emplace(path, table).first->second;
    }

private:
    PlaneVar m_Root;
    bool& m_Complete;
    std::map<std::string, PlaneVar> m_Tables;
};

// Reads one key into its field.
void ReadKey(const PlaneGlobals::sKey& key, const PlaneVar& table, unsigned char* record, bool& complete)
{
    float* f = reinterpret_cast<float*>(record + key.m_Offset);
    PlaneVar v;
    if (table.IsTable())
        v = table.GetVariable(key.m_Name);
    switch (key.m_Kind)
    {
    case PlaneGlobals::kKey_NUMBER:
        *f = v.GetFloat();
        return;
    case PlaneGlobals::kKey_NUMBER_DEFAULT:
        *f = v.IsFloat() ? v.GetFloat() : key.m_Default;
        return;
    case PlaneGlobals::kKey_INTEGER:
        *reinterpret_cast<int32_t*>(record + key.m_Offset) = TruncateToInt(v.GetFloat());
        return;
    case PlaneGlobals::kKey_BOOLEAN:
        *reinterpret_cast<bool*>(record + key.m_Offset) = LuaTruth(v);
        return;
    case PlaneGlobals::kKey_FLAG:
        *f = LuaTruth(v) ? 1.0f : 0.0f;
        return;
    case PlaneGlobals::kKey_BOTH:
        f[0] = f[1] = v.GetFloat();
        return;
    case PlaneGlobals::kKey_INV_SQUARE:
    {
        // A zero value stands as infinity: the water step only multiplies it by positive terms.
        const float d = v.GetFloat();
        *f = 1.0f / (d * d);
        return;
    }
    case PlaneGlobals::kKey_COSINE:
        *f = std::cos(v.GetFloat());
        return;
    case PlaneGlobals::kKey_ARC_COSINE:
        *f = ArcCosine(v.GetFloat());
        return;
    case PlaneGlobals::kKey_PAIR:
    case PlaneGlobals::kKey_PAIR_SWAPPED:
    case PlaneGlobals::kKey_VECTOR:
    {
        const int n = key.m_Kind == PlaneGlobals::kKey_VECTOR ? 3 : 2;
        if (table.IsTable() && !v.IsTable())
        {
            Orn::cLua::Log("PlaneGlobals: %s%s%s is not a table of %d numbers; read as zeros", key.m_Path,
                           key.m_Path[0] != '\0' ? "." : "", key.m_Name, n);
            complete = false;
        }
        for (int i = 0; i < n; ++i)
        {
            const int slot = key.m_Kind == PlaneGlobals::kKey_PAIR_SWAPPED ? 1 - i : i;
            f[slot] = v.IsTable() ? v.GetVariable(i + 1).GetFloat() : 0.0f;
        }
        return;
    }
    }
}

// SafeControlSpdMul: the point 85 % into the control range, at least 1.25 × the stall end and
// 0.9 × the level-flight multiplier, at most the level-flight multiplier.
float SafeControlSpdMul(const PlaneGlobalsDynamics& d)
{
    const float c = (d.ControlRangeMax - d.ControlRangeMin) * 0.85f + d.ControlRangeMin;
    float s = std::fmax(c, d.StallRangeMax * 1.25f);
    s = std::fmax(s, d.LevelFlight * 0.9f);
    return std::fmin(s, d.LevelFlight);
}

// The pilots divide by these; a value given at or below 0 is logged here, and each use falls
// back to a safe figure.
void CheckPilotDivisor(const PlaneGlobals::sKey& key, const PlaneVar& table, const unsigned char* record)
{
    const bool pilot = std::strncmp(key.m_Path, "Pilot", 5) == 0;
    const bool general = std::strcmp(key.m_Path, "Pilot.General") == 0;
    const bool divisor = std::strcmp(key.m_Name, "ReferenceSpeed") == 0 ||
                         (general && (std::strcmp(key.m_Name, "ClimbDist") == 0 || std::strcmp(key.m_Name, "DropDist") == 0));
    if (!pilot || !divisor || !table.IsTable() || !table.GetVariable(key.m_Name).IsFloat())
        return;
    const float v = *reinterpret_cast<const float*>(record + key.m_Offset);
    if (!(v > 0.0f) || !std::isfinite(v))
        Orn::cLua::Log("PlaneGlobals: PlaneGlobals.%s.%s is %g, which cannot divide; the pilots fall back where they "
                       "divide by it",
                       key.m_Path, key.m_Name, static_cast<double>(v));
}

} // namespace

PlaneGlobals::PlaneGlobals()
{
    Orn::cLua lua;
    if (!lua.InitDataState())
        Orn::cLua::Log("PlaneGlobals: no script state; every value reads as empty");
    else
    {
        lua.DoFile(kInitFileName, false);
        if (!lua.DoFile(kFileName, false))
            Orn::cLua::Log("PlaneGlobals: %s did not run: %s", kFileName,
                           lua.GetLastError()[0] != '\0' ? lua.GetLastError() : "missing or empty");
    }
    ReadRecord(lua, *this);
    MPlaneDynamics::sPGD = Dynamics;
    lua.TermState();
}

PlaneGlobals::~PlaneGlobals() = default;

const PlaneGlobals::sKey* PlaneGlobals::Keys(size_t& count)
{
    count = sizeof kPlaneGlobalsKeys / sizeof kPlaneGlobalsKeys[0];
    return kPlaneGlobalsKeys;
}

bool PlaneGlobals::ReadRecord(Orn::cLua& lua, PlaneGlobalsRecord& out)
{
    bool complete = true;
    PlaneVar root;
    if (lua.GetState() != nullptr)
        root = lua.GetGlobalTable().GetVariable("PlaneGlobals");
    if (!root.IsTable())
    {
        Orn::cLua::Log("PlaneGlobals: global table PlaneGlobals missing; every value reads as empty");
        complete = false;
    }
    unsigned char* record = reinterpret_cast<unsigned char*>(&out);
    {
        PathTables tables(root, complete);
        for (const sKey& key : kPlaneGlobalsKeys)
        {
            const PlaneVar& table = tables.Get(key.m_Path);
            ReadKey(key, table, record, complete);
            CheckPilotDivisor(key, table, record);
        }
    }
    out.Dynamics.SafeControlSpdMul = SafeControlSpdMul(out.Dynamics);
    out.General.SoftRollCtrlRest = (1.0f - out.General.SoftRollMul) * out.General.SoftRollCtrl;
    out.Follow.FollowTurboMultiplier = out.Dynamics.TurboMultiplier;
    return complete;
}
