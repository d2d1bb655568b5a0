#pragma once
// The script functions of the game's function table, by group; LuaTV_Funcs registers them.
struct lua_State;

// Entity lookup, script objects, think and wait.
int luaTV_SetThink(lua_State*);
int luaTV_SetWait(lua_State*);
int luaTV_ClearWait(lua_State*);
int luaTV_ClearThink(lua_State*);
int luaTV_InitAll(lua_State*);
int luaTV_CreateScript(lua_State*);
int luaTV_DeleteScript(lua_State*);
int luaTV_Message(lua_State*);
int luaTV_FindEntity(lua_State*);
int luaTV_FindEntityByID(lua_State*);
int luaTV_DoVector3(lua_State*);
int luaTV_TrulyDead(lua_State*);

// Orders and fire control.
int luaTV_Order(lua_State*);
int luaTV_SetFireTarget(lua_State*);
int luaTV_GetFireTarget(lua_State*);
int luaTV_UnitGetAttackTarget(lua_State*);
int luaTV_UnitSetFireStance(lua_State*);
int luaTV_UnitGetFireStance(lua_State*);
int luaTV_UnitFreeAttack(lua_State*);
int luaTV_UnitFreeFire(lua_State*);
int luaTV_UnitHoldFire(lua_State*);
int luaTV_ArtilleryEnable(lua_State*);
int luaTV_AAEnable(lua_State*);
int luaTV_TorpedoEnable(lua_State*);
int luaTV_DCEnable(lua_State*);
int luaTV_UnitSetPlayerCommandsEnabled(lua_State*);
int luaTV_ForceFireDepthCharge(lua_State*);
int luaTV_KillTorpedoesFromUnit(lua_State*);
int luaTV_ForceEquippedOrdnanceType(lua_State*);

// Ships, leaks and submarines.
int luaTV_SetShipMaxSpeed(lua_State*);
int luaTV_GetShipMaxSpeed(lua_State*);
int luaTV_SetShipSpeed(lua_State*);
int luaTV_GetShipSpeed(lua_State*);
int luaTV_SetForceSellableUnits(lua_State*);
int luaTV_EnableEngineSound(lua_State*);
int luaTV_DisablePhysics(lua_State*);
int luaTV_BreakShip(lua_State*);
int luaTV_GetWaterLoad(lua_State*);
int luaTV_GetLeaks(lua_State*);
int luaTV_ShipSink(lua_State*);
int luaTV_HitTarget(lua_State*);
int luaTV_SetPump(lua_State*);
int luaTV_AddWaterLoad(lua_State*);
int luaTV_GetDraught(lua_State*);
int luaTV_GetFirepower(lua_State*);
int luaTV_ShipSetTorpedoStock(lua_State*);
int luaTV_GetSubmarineAirSupply(lua_State*);
int luaTV_SetSubmarineAirSupply(lua_State*);
int luaTV_SetUnlimitedAirSupply(lua_State*);
int luaTV_ForceSubmarinePeriscope(lua_State*);
int luaTV_SetSubmarineDepthLevel(lua_State*);
int luaTV_GetSubmarineDepthLevel(lua_State*);
int luaTV_GetSubmarineOnSurface(lua_State*);
int luaTV_SetSubmarineAttack(lua_State*);

// Ship navigators.
int luaTV_NavigatorDirectMoveToRange(lua_State*);
int luaTV_NavigatorMoveToRange(lua_State*);
int luaTV_NavigatorMoveToPos(lua_State*);
int luaTV_NavigatorMoveOnPath(lua_State*);
int luaTV_NavigatorForceMoveCloseToTarget(lua_State*);
int luaTV_NavigatorForceTorpedo(lua_State*);
int luaTV_NavigatorStop(lua_State*);
int luaTV_NavigatorCruise(lua_State*);
int luaTV_NavigatorSetAvoidShipCollision(lua_State*);
int luaTV_NavigatorSetAvoidLandCollision(lua_State*);
int luaTV_NavigatorSetAvoidAllShipCollision(lua_State*);
int luaTV_NavigatorSetTorpedoEvasion(lua_State*);
int luaTV_NavigatorAttackMove(lua_State*);
int luaTV_NavigatorAllowMaxDepth(lua_State*);
int luaTV_NavigatorLandAttackerStop(lua_State*);
int luaTV_NavigatorEnable(lua_State*);

// Squadron and pilot orders.
int luaTV_PilotMoveTo(lua_State*);
int luaTV_PilotMoveToRange(lua_State*);
int luaTV_PilotMoveOnPath(lua_State*);
int luaTV_PilotRetreat(lua_State*);
int luaTV_PilotLand(lua_State*);
int luaTV_PilotCloseToShip(lua_State*);
int luaTV_PilotCloseToShip_Drop(lua_State*);
int luaTV_PilotSetTarget(lua_State*);
int luaTV_PilotBomb(lua_State*);
int luaTV_PilotTorpedo(lua_State*);
int luaTV_PilotGunFire(lua_State*);
int luaTV_PilotStartAttackRun(lua_State*);
int luaTV_PilotStop(lua_State*);
int luaTV_PilotClearOrders(lua_State*);
int luaTV_PlaneBombFallingTime(lua_State*);
// The fall time of a bomb released at the height with the plane's vertical speed.
float BombFallingTime(float height, float verticalSpeed);

// Position, direction, closing speed and turning.
int luaTV_GetPosition(lua_State*);
int luaTV_GetDirection(lua_State*);
int luaTV_GetRotation(lua_State*);
int luaTV_RelativePosition(lua_State*);
int luaTV_GetRelativeSpeed(lua_State*);
int luaTV_GetETA(lua_State*);
int luaTV_SetVisibility(lua_State*);
int luaTV_EntityTurnToEntity(lua_State*);
int luaTV_EntityTurnToPosition(lua_State*);

// Spawning: spawn requests and hidden objects of the scene.
int luaTV_SpawnNew(lua_State*);
int luaTV_SpawnNewIDIsRequested(lua_State*);
int luaTV_SpawnNewIDRemove(lua_State*);
int luaTV_Spawn(lua_State*);
int luaTV_GenerateObject(lua_State*);
int luaTV_SpawnLight(lua_State*);

// Scoring control, totals, score values and medals.
int luaTV_Scoring_SetFinalScoringFunctionName(lua_State*);
int luaTV_Scoring_RealPlayTimeRunning(lua_State*);
int luaTV_Scoring_GetRealPlayTime(lua_State*);
int luaTV_Scoring_SetMissionCompleted(lua_State*);
int luaTV_Scoring_SetRanking(lua_State*);
int luaTV_Scoring_ForceRefreshScoringTable(lua_State*);
int luaTV_Scoring_GetTotalMissionScore(lua_State*);
int luaTV_Scoring_ClearAllMissionsScore(lua_State*);
int luaTV_Scoring_ClearPlayerScore(lua_State*);
int luaTV_Scoring_IgnorePlayersPartyLosses(lua_State*);
int luaTV_Scoring_SetMissionScore(lua_State*);
int luaTV_Scoring_GetMissionScore(lua_State*);
int luaTV_Scoring_AddMissionScore(lua_State*);
int luaTV_Scoring_SetMissionMedal(lua_State*);
int luaTV_Scoring_SetActionScore(lua_State*);
int luaTV_Scoring_GetActionScore(lua_State*);
int luaTV_Scoring_AddActionScore(lua_State*);
int luaTV_Scoring_SetShipScore(lua_State*);
int luaTV_Scoring_GetShipScore(lua_State*);
int luaTV_Scoring_AddShipScore(lua_State*);
int luaTV_Scoring_SetPlaneScore(lua_State*);
int luaTV_Scoring_GetPlaneScore(lua_State*);
int luaTV_Scoring_AddPlaneScore(lua_State*);
int luaTV_Scoring_SetCommandScore(lua_State*);
int luaTV_Scoring_GetCommandScore(lua_State*);
int luaTV_Scoring_AddCommandScore(lua_State*);
int luaTV_Scoring_SetActionMedal(lua_State*);

// End messages and achievements.
int luaTV_Scoring_SetConditionMessage(lua_State*);
int luaTV_Scoring_SetVictoryMessage(lua_State*);
int luaTV_SetAchievements(lua_State*);
int luaTV_Scoring_GrantUnlock(lua_State*);
int luaTV_Scoring_IsUnlocked(lua_State*);
// Temporary background actors and the inert names.
int luaTV_TempAddFloatsam(lua_State*);
int luaTV_TempAddAnim(lua_State*);
int luaTV_RemoveTempAddedStuff(lua_State*);
int luaTV_DorviAction(lua_State*);
int luaTV_TSetCamMode(lua_State*);
int luaTV_TAddCamPos(lua_State*);
int luaTV_TAddLookatPos(lua_State*);
// Timing sections, measurements and debugging aids.
int luaTV_PerfTimingStart(lua_State*);
int luaTV_PerfTimingEnd(lua_State*);
int luaTV_StartMeasure(lua_State*);
int luaTV_StopMeasure(lua_State*);
int luaTV_MemoryStatus(lua_State*);
int luaTV_Region(lua_State*);
int luaTV_dprintf(lua_State*);
int luaTV_TerminateExecution(lua_State*);
int luaTV_debugtrap(lua_State*);
// Device switches, devices by mount place and torpedo reloads.
int luaTV_SetDeviceReloadEnabled(lua_State*);
int luaTV_SetDeviceReloadTimeMul(lua_State*);
int luaTV_SetRocketAirGroundTypeDifferent(lua_State*);
int luaTV_GetDevice(lua_State*);
int luaTV_ReloadTorpedoes(lua_State*);
int luaTV_CheatMaxRepair(lua_State*);
int luaTV_CheatRemoveWater(lua_State*);

// Kill tallies and player details.
int luaTV_Scoring_GetUnitTypeShotDown(lua_State*);
int luaTV_Scoring_GetPlayerShotDown(lua_State*);
int luaTV_Multi_GetPlayers(lua_State*);
int luaTV_GetPlayerDetails(lua_State*);

// Mission objectives per player slot.
int luaTV_Objectives_Add(lua_State*);
int luaTV_Objectives_Completed(lua_State*);
int luaTV_Objectives_Failed(lua_State*);
int luaTV_Objectives_AddUnit(lua_State*);
int luaTV_Objectives_RemoveUnit(lua_State*);

// Logical inputs and control options.
int luaTV_ForceEnableInput(lua_State*);
int luaTV_GetInputOn(lua_State*);
int luaTV_HackPressInput(lua_State*);
int luaTV_SetInputModifiers(lua_State*);
int luaTV_GetInputModifiers(lua_State*);

// Mission switches and handles.
int luaTV_Hack_DisableBoatFormations(lua_State*);
int luaTV_Hack_ForceColumnFormationNearIslands(lua_State*);
int luaTV_SetRoleHack(lua_State*);
int luaTV_SetMouseExclusiveRepairCategory(lua_State*);
int luaTV_FakePing(lua_State*);
int luaTV_WipeEntityType(lua_State*);
int luaTV_StartVehicleAnim(lua_State*);
int luaTV_StopVehicleAnim(lua_State*);
// Party, race, ownership and names; roles and player slots.
int luaTV_SetRace(lua_State*);
int luaTV_SetParty(lua_State*);
int luaTV_SetPartyID(lua_State*);
int luaTV_SetCommandBuildingOwnerPlayer(lua_State*);
int luaTV_SetGuiName(lua_State*);
int luaTV_SetAiControl(lua_State*);
int luaTV_SetRoleAvailable(lua_State*);
int luaTV_GetRoleAvailable(lua_State*);
int luaTV_GetRoleOwner(lua_State*);
int luaTV_GetPlayerIndexBySlot(lua_State*);
int luaTV_GetValidPlayerInSlot(lua_State*);

// Input, pause and scene end.
int luaTV_EnableInput(lua_State*);
int luaTV_Pause(lua_State*);
int luaTV_ForceMultiScoreSend(lua_State*);
int luaTV_EndSCore(lua_State*);
int luaTV_TraingingGroundEndScene(lua_State*);
// A completed mission (or any multiplayer game) ends at once; otherwise the player is asked
// whether to restart, and the answer arrives at RestartRequestCallback.
int luaTV_EndScene(lua_State*);
// The answer to the restart request: 1 restart, 3 restart from the start (the checkpoint is
// deleted), anything else leaves the scene for the menus. The scene ends in every case.
void RestartRequestCallback(int result);
// Installed by the checkpoint store: deletes the active checkpoint. Unset, nothing is deleted.
void SetRestartCheckpointDeleter(void (*deleteActCheckpoint)());

// Game time, order targets, effects and hidden objects.
int luaTV_GameTime(lua_State*);
int luaTV_GetPrimaryTarget(lua_State*);
int luaTV_Effect(lua_State*);
int luaTV_DestroyEffect(lua_State*);
int luaTV_StopEffect(lua_State*);
int luaTV_FindHiddenEntity(lua_State*);

// Placement of units.
int luaTV_PutTo(lua_State*);
int luaTV_PutFormationTo(lua_State*);
int luaTV_PutRelTo(lua_State*);
int luaTV_AddMatrixInterpolator(lua_State*);

// Recon and selection, untouchable units, kills, checkpoints, fire and repair.
int luaTV_SetForcedReconLevel(lua_State*);
int luaTV_ClearForcedReconLevel(lua_State*);
int luaTV_ForceRecon(lua_State*);
int luaTV_ForceSelectUnit(lua_State*);
int luaTV_GetSelectedUnit(lua_State*);
int luaTV_SetSelectedUnit(lua_State*);
int luaTV_MultiSelectUnit(lua_State*);
int luaTV_IsUnitSelectable(lua_State*);
int luaTV_IsLimboGuiActive(lua_State*);
int luaTV_AddUntouchableUnit(lua_State*);
int luaTV_RemoveUntouchableUnit(lua_State*);
int luaTV_IsUnitUntouchable(lua_State*);
int luaTV_Kill(lua_State*);
int luaTV_SetDeadMeat(lua_State*);
int luaTV_Save(lua_State*);
int luaTV_LoadCheckpoint(lua_State*);
int luaTV_SaveCheckpoint(lua_State*);
int luaTV_AddFire(lua_State*);
int luaTV_GetFire(lua_State*);
int luaTV_SetRepairLevel(lua_State*);
int luaTV_GetRepairLevel(lua_State*);
int luaTV_RepairEnable(lua_State*);
int luaTV_FailureRepairEnable(lua_State*);
int luaTV_SetRepairPriority(lua_State*);
int luaTV_SetRepairEffectivity(lua_State*);
int luaTV_RepairAddTimeDelay(lua_State*);

// World switches, border zones, detection, movie skipping and visibility.
int luaTV_GetDifficulty(lua_State*);
int luaTV_KillStationaries(lua_State*);
int luaTV_KillBullets(lua_State*);
int luaTV_SetCloudVisibility(lua_State*);
int luaTV_GetAirbaseOrders(lua_State*);
int luaTV_SetAirbaseOrders(lua_State*);
int luaTV_GetBorderZone(lua_State*);
int luaTV_SetBorderZoneParty(lua_State*);
int luaTV_IsInBorderZone(lua_State*);
int luaTV_GetClosestBorderZone(lua_State*);
int luaTV_GetBorderCross(lua_State*);
int luaTV_SetSimplifiedReconMultiplier(lua_State*);
int luaTV_GetSimplifiedReconMultiplier(lua_State*);
int luaTV_SetSimplifiedSonarMultiplier(lua_State*);
int luaTV_GetSimplifiedSonarMultiplier(lua_State*);
int luaTV_SetSkipMovie(lua_State*);
int luaTV_Force3dVisibility(lua_State*);

// Dialogues, narrative titles, the countdown, day time and weather.
int luaTV_StartDialog(lua_State*);
int luaTV_BreakDialog(lua_State*);
int luaTV_KillDialog(lua_State*);
int luaTV_GetActDialogIDs(lua_State*);
int luaTV_MissionNarrativeSize(lua_State*);
int luaTV_MissionNarrativeEnqueue(lua_State*);
int luaTV_MissionNarrativeUrgent(lua_State*);
int luaTV_MissionNarrativeOverride(lua_State*);
int luaTV_MissionNarrativeParty(lua_State*);
int luaTV_MissionNarrativePlayer(lua_State*);
int luaTV_MissionNarrativeClear(lua_State*);
int luaTV_Countdown(lua_State*);
int luaTV_CountdownCancel(lua_State*);
int luaTV_CountdownTimeLeft(lua_State*);
int luaTV_SetDayTime(lua_State*);
int luaTV_GetDayTime(lua_State*);
int luaTV_SetWeather(lua_State*);

// The cinematic cameras, the camera pose and shake.
int luaTV_MovCam_HandMode_Targeted(lua_State*);
int luaTV_MovCam_HandMode_Deck(lua_State*);
int luaTV_MovCam_HandMode_Overview(lua_State*);
int luaTV_MovCam_RefPos(lua_State*);
int luaTV_MovCam_RefPos_Polar(lua_State*);
int luaTV_MovCam_RefPos_Radius(lua_State*);
int luaTV_MovCam_PathWalk(lua_State*);
int luaTV_MovCam_PathWalkPathPointPropertyPotlekokkal(lua_State*);
int luaTV_MovCam_ZelkorMode(lua_State*);
int luaTV_MovCam_DorviModeWeak(lua_State*);
int luaTV_MovCam_DorviMode(lua_State*);
int luaTV_MovCam_SetSecondaryTarget(lua_State*);
int luaTV_MovCam_SetZoom(lua_State*);
int luaTV_MovCam_AddInterpolator(lua_State*);
int luaTV_MovCam_PickSnittDeckPosition(lua_State*);
int luaTV_MovCam_SetSpeedLimits(lua_State*);
int luaTV_MovCam_ResetSpeedLimits(lua_State*);
int luaTV_MovCam_SetAccelTime(lua_State*);
int luaTV_MovCam_ResetAccelTime(lua_State*);
int luaTV_MovCam_SetDeviationFactor(lua_State*);
int luaTV_MovCam_ResetDeviationFactor(lua_State*);
int luaTV_MovCam_SetOverviewHeight(lua_State*);
int luaTV_MovCam_ResetOverviewHeight(lua_State*);
int luaTV_MovCamNew_AddPositions(lua_State*);
int luaTV_MovCamNew_AddPosition(lua_State*);
int luaTV_MovCamNew_SetFOV(lua_State*);
int luaTV_GetCameraPosRot(lua_State*);
int luaTV_Camera_Shake(lua_State*);
int luaTV_Camera_SetShakeMax(lua_State*);
int luaTV_Camera_SetShakeBase(lua_State*);
int luaTV_Camera_SetShakeDecay(lua_State*);

// Script triggers on units.
int luaTV_AddProximityTrigger(lua_State*);
int luaTV_AddLineOfSightTrigger(lua_State*);
int luaTV_AddSquadOrdnanceDroppedTrigger(lua_State*);
int luaTV_RemoveTrigger(lua_State*);

// Kill and loss scoring, the counter timer and the stick option.
int luaTV_Scoring_IgnoreEntityKill(lua_State*);
int luaTV_Scoring_AddPartyLoss(lua_State*);
int luaTV_Counters_SetCounterTimer(lua_State*);
int luaTV_IsSwapSticksEnabled(lua_State*);

// Fades, black bars, game over and the please-wait screen.
int luaTV_Blackout(lua_State*);
int luaTV_SoundFade(lua_State*);
int luaTV_MusicFade(lua_State*);
int luaTV_BlackBars(lua_State*);
int luaTV_GameOver(lua_State*);
int luaTV_Loading_Start(lua_State*);
int luaTV_Loading_Progress(lua_State*);
int luaTV_Loading_Finish(lua_State*);

// Message maps, radio messages and event listeners.
int luaTV_LoadMessageMap(lua_State*);
int luaTV_UnloadMessageMap(lua_State*);
int luaTV_EnableMessages(lua_State*);
int luaTV_AddListener(lua_State*);
int luaTV_RemoveListener(lua_State*);
int luaTV_IsListenerActive(lua_State*);
int luaTV_DisplayMessage(lua_State*);
int luaTV_OverrideMessage(lua_State*);

// The scene's light, sky and shallow water.
int luaTV_SetLight(lua_State*);
int luaTV_SetSky(lua_State*);
int luaTV_SetShallowWater(lua_State*);

// Weapon queries and forced fire.
int luaTV_GetPlayerActWeapon(lua_State*);
int luaTV_GunForceFire(lua_State*);
int luaTV_GunForceFireWithAngle(lua_State*);
int luaTV_HasFired(lua_State*);
int luaTV_GetPlaneEquipment(lua_State*);
int luaTV_GetPlaneIsReloading(lua_State*);
int luaTV_GetPayloads(lua_State*);
int luaTV_GetPayload(lua_State*);
int luaTV_GetShipTorpedoes(lua_State*);
int luaTV_GetSquadTorpedoes(lua_State*);
int luaTV_GetGuns(lua_State*);

// Hit points and the HUD's HP and score frames.
int luaTV_SetHP(lua_State*);
int luaTV_OverrideHP(lua_State*);
int luaTV_DisplayUnitHP(lua_State*);
int luaTV_HideUnitHP(lua_State*);
int luaTV_DisplayScores(lua_State*);
int luaTV_HideScoreDisplay(lua_State*);

// Interface highlights and the tactical map.
int luaTV_IsGUIActive(lua_State*);
int luaTV_SetGUIHighlight(lua_State*);
int luaTV_GetMapCursorPos(lua_State*);
int luaTV_ForceMapCursorPos(lua_State*);
int luaTV_GetMapZoom(lua_State*);
int luaTV_MapHideNodeByName(lua_State*);
int luaTV_ForceArrows(lua_State*);
int luaTV_MapUnitHighlight(lua_State*);
int luaTV_SetVisibilityTerrainNode(lua_State*);
int luaTV_GetVisibilityTerrainNode(lua_State*);

// The game camera relative to units, the crosshair and unit speed.
int luaTV_GetCameraRelPosW(lua_State*);
int luaTV_GetCameraRelPosL(lua_State*);
int luaTV_GetCameraState(lua_State*);
int luaTV_MovCam_SetPosRotZoom(lua_State*);
int luaTV_GetDistFromCrosshair(lua_State*);
int luaTV_GetEntitySpeed(lua_State*);

int luaTV_GetKamikazeByDummy(lua_State*);

// Music, localisation data, unit type preparation, pak blocks and the safe-zone screen.
int luaTV_Music_Control_SetLevel(lua_State*);
int luaTV_Music_Control_Suspend(lua_State*);
int luaTV_AddLockitPathToSelection(lua_State*);
int luaTV_LoadSelectedPaths(lua_State*);
int luaTV_PrepareClass(lua_State*);
int luaTV_IsClassChanged(lua_State*);
int luaTV_Opak(lua_State*);
int luaTV_ShowSafeZone(lua_State*);

// The objectives panel and the clients' debriefing objectives; rain, old clouds; loading every
// unit type once.
int luaTV_ActivateObjectives(lua_State*);
int luaTV_EnableObjectivesToggle(lua_State*);
int luaTV_Objectives_ClientRefresh(lua_State*);
int luaTV_SetRainDropNumPercent(lua_State*);
int luaTV_SetOldCloudAlpha(lua_State*);
int luaTV_class_enumeration(lua_State*);

// Sensitive units, fish schools, the target panel's unit, raw interface texts and formation slots.
int luaTV_HackSensitiveUnit(lua_State*);
int luaTV_InsertFishSchool(lua_State*);
int luaTV_GetTargetInfoTarget(lua_State*);
int luaTV_GetRawText(lua_State*);
int luaTV_GetFormationPositions(lua_State*);

// Logging and assertions (inert), random numbers, the distance unit, script watches, the network
// statistics log and running a script file from every package.
int luaTV_Log(lua_State*);
int luaTV_LogToFile(lua_State*);
int luaTV_LogToConsole(lua_State*);
int luaTV_SETLOG(lua_State*);
int luaTV_Assert(lua_State*);
int luaTV_UnlockAllMission(lua_State*);
int luaTV_random(lua_State*);
int luaTV_GetMeasure(lua_State*);
int luaTV_AddWatch(lua_State*);
int luaTV_RemoveWatch(lua_State*);
int luaTV_NetworkLog(lua_State*);
int luaTV_DoFileOutsideOPAK(lua_State*);

// Formations, landing gear and landing state, hull numbers, invincibility, the inferior failure
// and a path's points.
int luaTV_SetNumbering(lua_State*);
int luaTV_SetFormationShape(lua_State*);
int luaTV_GetFormationShape(lua_State*);
int luaTV_SetPlaneGears(lua_State*);
int luaTV_ForcePlaneGears(lua_State*);
int luaTV_GetPlaneSurelyLanded(lua_State*);
int luaTV_GetPlaneLandingAborted(lua_State*);
int luaTV_SetInvincible(lua_State*);
int luaTV_IsInvincible(lua_State*);
int luaTV_InferiorIsDisabled(lua_State*);
int luaTV_IsInFormation(lua_State*);
int luaTV_IsFormationLeader(lua_State*);
int luaTV_IsFormationFollower(lua_State*);
int luaTV_GetFormationLeader(lua_State*);
int luaTV_JoinFormation(lua_State*);
int luaTV_LeaveFormation(lua_State*);
int luaTV_DisbandFormation(lua_State*);
int luaTV_FillPathPoints(lua_State*);

// Display names, hit points and damage, named failures, control factors and the damaged look.
int luaTV_GetGuiName(lua_State*);
int luaTV_AddDamage(lua_State*);
int luaTV_GetHpPercentage(lua_State*);
int luaTV_SetFailure(lua_State*);
int luaTV_GetFailure(lua_State*);
int luaTV_ClearFailure(lua_State*);
int luaTV_SetControlFactor(lua_State*);
int luaTV_GetControlFactor(lua_State*);
int luaTV_SetDamagedGFXLevel(lua_State*);
int luaTV_GetDamagedGFXLevel(lua_State*);

// Profile bonuses, a unit's guns by order or mount place, and the game camera's look-to.
int luaTV_Scoring_GrantBonus(lua_State*);
int luaTV_GetGun(lua_State*);
int luaTV_GameCameraLookAtTarget(lua_State*);
