-- Game-wide tuning values, read once at start-up. Colours are {red, green, blue, alpha}, 0 to
-- 255. MapMarkerColors and ChatColors are read from key 0 up, so they name their keys.
Globals = {
	UnitCameraSpeedMul = 1.0,
	LimboMinTime = 5.0,
	ExtraEffects = { "explosion_big", "smoke_trail" },

	-- One entry per difficulty level, easy first. HP and player-cheat values divide damage.
	Difficulty = {
		HPMultipliers = { 1.5, 1.0, 0.75 },
		ScoreMultipliers = { 0.5, 1.0, 1.5 },
		LockRadiusMultipliers = { 1.5, 1.0, 0.8 },
		PlayerCheatMultipliers = { 2.0, 1.0, 1.0 },
		LockRadiusZoomModifier = 0.8,
	},

	Damage = { Yellow = 0.5, Red = 0.25, MalfunctionRepairTreshold = 0.3 },
	Minimap = { MinimapRange = 3000, VisibilityRange = 6000 },
	CameraShake = { GlobalMultiplier = 1.0, StrengthMax = 2.0, Decay = 3.0 },
	WarningScrollSpeeds = { actual = 60, history = 120 },
	WeaponSystems = { WeaponDirectorThinkTime = 0.5, SafeToFireCacheTimeOut = 1.0 },

	LineOfSight = {
		VisibleTimeOut = 2.0,
		InvisibleTimeOut = 1.0,
		TargetHeightAdd = 5,
		ViewerHeightAdd = 5,
		TargetHeightMul = 0.5,
		ViewerHeightMul = 0.5,
	},

	KillReasonMessages = {
		harm = "limbo.killed",
		landed = "limbo.landed",
		soft = "limbo.soft_landing",
		exited = "limbo.exited",
		captured = "limbo.captured",
		sold = "limbo.sold",
		other = "limbo.lost",
	},

	BlackoutDefaultTime = 2.0,
	TargetMarkers = { MarkTargetsRadius = 2000, NormalSizeDist = 500, MinIconZoom = 0.5, MaxIconZoom = 1.5 },
	FOVs = { Ship = 40, Plane = 50 },
	UnitSellTime = 10,
	UnitSellTimeSingle = 5,

	MapUnitColors = {
		us = { 64, 128, 255, 255 },
		usAI = { 96, 160, 255, 255 },
		jap = { 255, 64, 64, 255 },
		japAI = { 255, 112, 96, 255 },
		neutral = { 200, 200, 200, 255 },
		selected = { 255, 255, 0, 255 },
		target = { 255, 128, 0, 255 },
		usTarget = { 128, 192, 255, 255 },
		japTarget = { 255, 160, 160, 255 },
		dead = { 96, 96, 96, 160 },
	},
	MapMarkerColors = {
		[0] = { 255, 255, 255, 255 },
		[1] = { 255, 255, 0, 255 },
		[2] = { 0, 255, 0, 255 },
		[3] = { 255, 0, 0, 255 },
		[4] = { 0, 192, 255, 255 },
		[5] = { 255, 128, 255, 255 },
	},
	ChatColors = {
		[0] = { 255, 255, 255, 255 },
		[1] = { 128, 192, 255, 255 },
		[2] = { 255, 128, 128, 255 },
		[3] = { 255, 255, 128, 255 },
		[4] = { 128, 255, 128, 255 },
		[5] = { 192, 192, 192, 255 },
		[6] = { 255, 192, 0, 255 },
		[7] = { 0, 255, 255, 255 },
		[8] = { 255, 0, 255, 255 },
		[9] = { 160, 160, 255, 255 },
		[10] = { 255, 64, 64, 255 },
	},

	-- New objective, objective completed, objective failed.
	ObjectiveSounds = { "gui/objective_new", "gui/objective_completed", "gui/objective_failed" },

	MapZoomTime = 0.5,
	MapGlobalScale = 1.0,
	SpawnAttemptDelay = 0.8,
	SpawnPlaneDelayRange = 300,
	SpawnPlaneDelayDistance = 300,
}
