-- Soldier tuning: paratroopers and the background soldiers of the scenery.
-- Distances in metres; the gradient in degrees.
SoldierGlobals = {
	ShadowClipDistance = 150,
	FireEfxClipDistance = 400,
	ClipDistance = 900,
	MaxParatrooperGradient = 30,
	ParachuteOpenAltitudeMin = 110,
	ParachuteOpenAltitudeMax = 160,
}
