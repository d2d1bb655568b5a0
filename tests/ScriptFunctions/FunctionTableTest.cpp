// The script function table: every entry names a function of the mission scripts' library once,
// and every name is one the library's script names include.
#include "LuaTV_Funcs.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{

// The script names of the game's function library, the spawn and narrative functions included.
// A registered name outside it is a misspelling.
const char* const kLibraryNames[] = {
    "AAEnable", "ActivateObjectives", "ActivateSpawnpoint", "AddAnimatedPartEffect", "AddDamage", "AddFire",
    "AddLineOfSightTrigger", "AddListener", "AddLockitPathToSelection", "AddMatrixInterpolator",
    "AddProximityTrigger", "AddShipyardStock", "AddSquadOrdnanceDroppedTrigger", "AddStoredHint",
    "AddUntouchableUnit", "AddWatch", "AddWaterLoad", "ArtilleryEnable", "Assert", "AvoidZoneDebugLayer",
    "BannSupportmanager", "BlackBars", "Blackout", "BreakDialog", "BreakShip", "Camera_SetShakeBase",
    "Camera_SetShakeDecay", "Camera_SetShakeMax", "Camera_Shake", "CheatMaxRepair", "CheatRemoveWater",
    "ClearAllShipFailure", "ClearFailure", "ClearForcedReconLevel", "ClearPlayerScore", "ClearThink",
    "ClearWait", "Countdown", "CountdownCancel", "CountdownTimeLeft", "CreateScript", "DCEnable",
    "DeactivateSpawnpoint", "DeleteScript", "DestroyEffect", "DisablePhysics", "DisbandFormation",
    "DisplayMessage", "DisplayScores", "DisplayUnitHP", "DoFileOutsideOPAK", "DoVector3", "DorviAction",
    "Effect", "EnableEngineSound", "EnableInput", "EnableMessages", "EnableObjectivesToggle", "EndSCore",
    "EndScene", "EnterPlayerToRole", "EntityTurnToEntity", "EntityTurnToPosition", "ExplodeToParts",
    "FailureRepairEnable", "FakePing", "FillPathPoints", "FindEntity", "FindEntityByID", "FindHiddenEntity",
    "Force3dVisibility", "ForceArrows", "ForceEnableInput", "ForceEquippedOrdnanceType",
    "ForceFireDepthCharge", "ForceMapCursorPos", "ForceMultiScoreSend", "ForcePlaneGears", "ForceRecon",
    "ForceSelectUnit", "ForceSubmarinePeriscope", "FreeCameraGetPos", "FreeCameraSetPos",
    "GameCameraLookAtTarget", "GameOver", "GameTime", "GenerateObject", "GetActDialogIDs",
    "GetAirBasePlaneLimit", "GetAirBaseSlotStatus", "GetAirBaseStatus", "GetAirbaseOrders", "GetBorderCross",
    "GetBorderZone", "GetBounding", "GetCameraPosRot", "GetCameraRelPosL", "GetCameraRelPosW",
    "GetCameraState", "GetCapturePercentage", "GetCatapultStock", "GetClosestBorderZone",
    "GetCommandBuildingLevel", "GetConfiguredInput", "GetControlFactor", "GetCrewLevel", "GetDamagedGFXLevel",
    "GetDayTime", "GetDevice", "GetDifficulty", "GetDirection", "GetDistFromCrosshair", "GetDraught",
    "GetETA", "GetEntitySpeed", "GetFailure", "GetFire", "GetFireTarget", "GetFirepower",
    "GetFormationLeader", "GetFormationPositions", "GetFormationShape", "GetGuiName", "GetGun", "GetGuns",
    "GetHpPercentage", "GetInputModifiers", "GetInputOn", "GetKamikazeByDummy", "GetLastCatapulted",
    "GetLeaks", "GetMapCursorPos", "GetMapZoom", "GetMeasure", "GetNumCatapulted", "GetPayload",
    "GetPayloads", "GetPlaneEquipment", "GetPlaneIsReloading", "GetPlaneLandingAborted", "GetPlaneSquadron",
    "GetPlaneSurelyLanded", "GetPlayerActWeapon", "GetPlayerDetails", "GetPlayerIndexBySlot", "GetPosition",
    "GetPrimaryTarget", "GetProperty", "GetRawText", "GetRelativeSpeed", "GetRepairLevel", "GetRoleAvailable",
    "GetRoleOwner", "GetRotation", "GetSelectedUnit", "GetShipMaxSpeed", "GetShipSpeed", "GetShipTorpedoes",
    "GetSimplifiedReconMultiplier", "GetSimplifiedSonarMultiplier", "GetSkillLevel", "GetSquadFlyTime",
    "GetSquadTorpedoes", "GetSquadronLanded", "GetSquadronLandedBase", "GetSquadronPlane",
    "GetSquadronPlanes", "GetSubmarineAirSupply", "GetSubmarineDepthLevel", "GetSubmarineOnSurface",
    "GetTargetInfoTarget", "GetValidPlayerInSlot", "GetVisibilityTerrainNode", "GetWaterLoad", "GunForceFire",
    "GunForceFireWithAngle", "HackPressInput", "HackSensitiveUnit", "Hack_DisableBoatFormations",
    "Hack_ForceColumnFormationNearIslands", "HasFired", "HideHint", "HideScoreDisplay", "HideUnitHP",
    "HitTarget", "InferiorIsDisabled", "InitAll", "InsertFishSchool", "IsAreaEmpty", "IsClassChanged",
    "IsFormationFollower", "IsFormationLeader", "IsGUIActive", "IsHintActive", "IsHintCritical",
    "IsHintStored", "IsInBorderZone", "IsInFormation", "IsInPosition", "IsInvincible",
    "IsLandingTrafficActive", "IsLandscape", "IsLimboGuiActive", "IsListenerActive", "IsPlayerControlled",
    "IsReadyToSendPlanes", "IsSMVisible", "IsShip", "IsSwapSticksEnabled", "IsUnitSelectable",
    "IsUnitUntouchable", "JoinFormation", "Kill", "KillBullets", "KillDialog", "KillStationaries",
    "KillTorpedoesFromUnit", "LandConvoySetPath", "LandConvoySetSpeed", "LandConvoyStart", "LandConvoyStop",
    "LaunchAirBaseSlot", "LaunchSquadron", "LeaveFormation", "LoadCheckpoint", "LoadMessageMap",
    "LoadSelectedPaths", "Loading_Finish", "Loading_Progress", "Loading_Start", "Log", "LogToConsole",
    "LogToFile", "MapHideNodeByName", "MapUnitHighlight", "MemoryStatus", "Message", "MissionNarrative",
    "MissionNarrativeClear", "MissionNarrativeEnqueue", "MissionNarrativeOverride", "MissionNarrativeParty",
    "MissionNarrativePlayer", "MissionNarrativeSize", "MissionNarrativeUrgent", "MovCamNew_AddPosition",
    "MovCamNew_AddPositions", "MovCamNew_SetFOV", "MovCam_AddInterpolator", "MovCam_DorviMode",
    "MovCam_DorviModeWeak", "MovCam_HandMode_Deck", "MovCam_HandMode_Overview", "MovCam_HandMode_Targeted",
    "MovCam_PathWalk", "MovCam_PathWalkPathPointPropertyPotlekokkal", "MovCam_PickSnittDeckPosition",
    "MovCam_RefPos", "MovCam_RefPos_Polar", "MovCam_RefPos_Radius", "MovCam_ResetAccelTime",
    "MovCam_ResetDeviationFactor", "MovCam_ResetOverviewHeight", "MovCam_ResetSpeedLimits",
    "MovCam_SetAccelTime", "MovCam_SetDeviationFactor", "MovCam_SetOverviewHeight", "MovCam_SetPosRotZoom",
    "MovCam_SetSecondaryTarget", "MovCam_SetSpeedLimits", "MovCam_SetZoom", "MovCam_ZelkorMode",
    "MultiSelectUnit", "Multi_GetPlayers", "MusicFade", "Music_Control_SetLevel", "Music_Control_Suspend",
    "NavigatorAllowMaxDepth", "NavigatorAttackMove", "NavigatorCruise", "NavigatorDirectMoveToRange",
    "NavigatorEnable", "NavigatorForceMoveCloseToTarget", "NavigatorForceTorpedo",
    "NavigatorLandAttackerStop", "NavigatorMoveOnPath", "NavigatorMoveToPos", "NavigatorMoveToRange",
    "NavigatorSetAvoidAllShipCollision", "NavigatorSetAvoidLandCollision", "NavigatorSetAvoidShipCollision",
    "NavigatorSetTorpedoEvasion", "NavigatorStop", "NetworkLog", "Objectives_Add", "Objectives_AddUnit",
    "Objectives_ClientRefresh", "Objectives_Completed", "Objectives_Failed", "Objectives_RemoveUnit", "Opak",
    "Order", "OverrideHP", "OverrideMessage", "Pause", "PerfTimingEnd", "PerfTimingStart",
    "PermitSupportmanager", "PilotBomb", "PilotClearOrders", "PilotCloseToShip", "PilotCloseToShipDrop",
    "PilotGunFire", "PilotLand", "PilotMoveOnPath", "PilotMoveTo", "PilotMoveToRange", "PilotRetreat",
    "PilotSetTarget", "PilotStartAttackRun", "PilotStop", "PilotTorpedo", "PlaneBombFallingTime",
    "PlaneChangeAmmoType", "PlaneForceRelease", "PlaneReloadBombPlatforms", "PlaneSetGunfire",
    "PlaneSetPitchCtrl", "PlaneSetPowerCtrl", "PlaneSetRollCtrl", "PlaneSetTargetPitch", "PlaneSetTargetRoll",
    "PlaneSetYawCtrl", "PlayBinkMovie", "PlayerSetBomberView", "PrepareClass", "PutFormationTo", "PutRelTo",
    "PutTo", "Region", "RelativePosition", "ReloadTorpedoes", "RemoveAirBasePlanes", "RemoveAllAirBasePlanes",
    "RemoveListener", "RemoveShipyardStock", "RemoveStoredHint", "RemoveTempAddedStuff", "RemoveTrigger",
    "RemoveUntouchableUnit", "RemoveWatch", "RemoveWrecks", "RepairAddTimeDelay", "RepairEnable",
    "ReplaceDeviceWithEntity", "ReplaceSceneBorder", "RestartRequestCallback", "SETLOG", "Save",
    "SaveCheckpoint", "Scoring_AddActionScore", "Scoring_AddCommandScore", "Scoring_AddMissionScore",
    "Scoring_AddPartyLoss", "Scoring_AddPlaneScore", "Scoring_AddShipScore", "Scoring_ClearAllMissionsScore",
    "Scoring_ForceRefreshScoringTable", "Scoring_GetActionScore", "Scoring_GetCommandScore",
    "Scoring_GetMissionScore", "Scoring_GetPlaneScore", "Scoring_GetPlayerShotDown",
    "Scoring_GetRealPlayTime", "Scoring_GetShipScore", "Scoring_GetTotalMissionScore",
    "Scoring_GetUnitTypeShotDown", "Scoring_GrantBonus", "Scoring_GrantUnlock", "Scoring_IgnoreEntityKill",
    "Scoring_IgnorePlayersPartyLosses", "Scoring_IsUnlocked", "Scoring_RealPlayTimeRunning",
    "Scoring_SetActionMedal", "Scoring_SetActionScore", "Scoring_SetCommandScore",
    "Scoring_SetConditionMessage", "Scoring_SetFinalScoringFunctionName", "Scoring_SetMissionCompleted",
    "Scoring_SetMissionMedal", "Scoring_SetMissionScore", "Scoring_SetPlaneScore", "Scoring_SetRanking",
    "Scoring_SetShipScore", "Scoring_SetVictoryMessage", "SetAchievements", "SetAiControl",
    "SetAirBasePlaneLimit", "SetAirBaseSlot", "SetAirBaseSlotCount", "SetAirBaseSlotReady",
    "SetAirbaseOrders", "SetAirbaseSmallPlanes", "SetBeachFight", "SetBorderZoneParty", "SetCaptureValue",
    "SetCatapultStock", "SetCheatTurbo", "SetCloudVisibility", "SetCommandBuildingLevel",
    "SetCommandBuildingOwnerPlayer", "SetControlFactor", "SetCounterTimer", "SetCrewLevel", "SetDOF",
    "SetDamagedGFXLevel", "SetDayTime", "SetDeadMeat", "SetDeviceReloadEnabled", "SetDeviceReloadTimeMul",
    "SetFailure", "SetFireDamage", "SetFireTarget", "SetForceSellableUnits", "SetForcedReconLevel",
    "SetFormationShape", "SetGUIHighlight", "SetGuiName", "SetHP", "SetInputModifiers", "SetInvincible",
    "SetLight", "SetMouseExclusiveRepairCategory", "SetNumbering", "SetOldCloudAlpha", "SetParty",
    "SetPartyID", "SetPlaneGears", "SetPlayerControl", "SetPump", "SetRace", "SetRainDropNumPercent",
    "SetRepairEffectivity", "SetRepairLevel", "SetRepairPriority", "SetRocketAirGroundTypeDifferent",
    "SetRoleAvailable", "SetRoleHack", "SetSelectedUnit", "SetShallowWater", "SetShipDebugFilter",
    "SetShipMaxSpeed", "SetShipSpeed", "SetSimplifiedReconMultiplier", "SetSimplifiedSonarMultiplier",
    "SetSingleThread", "SetSkillLevel", "SetSkipMovie", "SetSky", "SetSquadSpecialHack",
    "SetSubmarineAirSupply", "SetSubmarineDepthLevel", "SetThink", "SetTipEffect", "SetUnlimitedAirSupply",
    "SetVisibility", "SetVisibilityTerrainNode", "SetWait", "SetWaterDamage", "SetWeaponDirectorTargetEnable",
    "SetWeather", "ShipSetTorpedoStock", "ShipUseCatapult", "ShowHideSupportManager", "ShowHint",
    "ShowHintForced", "ShowSafeZone", "Sink", "SoundFade", "Spawn", "SpawnLight", "SpawnNew",
    "SpawnNewIDIsRequested", "SpawnNewIDRemove", "SquadronDisablePlayerTakeoff",
    "SquadronEnableGunfireAvoidance", "SquadronEnablePlayerTakeoff", "SquadronEnableTerrainAvoidance",
    "SquadronEnableVehicleAvoidance", "SquadronForceGunnerMode", "SquadronForceRelease",
    "SquadronLandAndKill", "SquadronRestoreTravelSpeed", "SquadronSetAIRetreatEnabled",
    "SquadronSetAttackAlt", "SquadronSetBaseUnsupported", "SquadronSetDropAllBombPercent",
    "SquadronSetForceRelease", "SquadronSetHomeBase", "SquadronSetOldStyleBombing", "SquadronSetReleaseAlt",
    "SquadronSetSpeed", "SquadronSetTravelAlt", "SquadronSetTravelSpeed", "SquadronSetWandererEnabled",
    "SquadronSetWandererMul", "StartDialog", "StartLanding2", "StartMeasure", "StartVehicleAnim",
    "StopEffect", "StopMeasure", "StopVehicleAnim", "SubmarineAttack", "SupportManagerEnable", "TAddCamPos",
    "TAddLookatPos", "TSetCamMode", "TempAddAnim", "TempAddFloatsam", "TerminateExecution", "TorpedoEnable",
    "TorpedoSetSwimDepth", "TraingingGroundEndScene", "TrulyDead", "UnitFreeAttack", "UnitFreeFire",
    "UnitGetAttackTarget", "UnitGetFireStance", "UnitHoldFire", "UnitSetFireStance",
    "UnitSetPlayerCommandsEnabled", "UnloadClass", "UnloadMessageMap", "UnlockAllMission", "WipeEntityType",
    "alfazdel", "class_enumeration", "debugtrap", "dprintf", "random",
};

// The whole library's size; the table holds it once every function has landed.
constexpr size_t kLibrarySize = 560;

} // namespace

TEST(FunctionTable, EveryNameIsRegisteredOnceAndBelongsToTheLibrary)
{
    const std::set<std::string> library(std::begin(kLibraryNames), std::end(kLibraryNames));
    ASSERT_EQ(library.size(), std::size(kLibraryNames)) << "the library list holds a name twice";
    std::set<std::string> seen;
    size_t count = 0;
    const LuaTV_Func* f = LuaTV_Funcs;
    for (; f->m_Func != nullptr; ++f, ++count)
    {
        ASSERT_NE(f->m_Name, nullptr);
        const std::string name(f->m_Name);
        EXPECT_TRUE(seen.insert(name).second) << name << " is registered twice";
        EXPECT_EQ(library.count(name), 1u) << name << " is no script name of the library";
    }
    // The terminator: an empty name with no function.
    ASSERT_NE(f->m_Name, nullptr);
    EXPECT_STREQ(f->m_Name, "");
    EXPECT_LE(count, kLibrarySize);
    EXPECT_EQ(seen.size(), count);
}
