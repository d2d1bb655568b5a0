-- What a squadron attacks when it chooses by itself: for each attack kind the entity types
-- it wants, most wanted first. Entries sit under the text keys "0" to "23"; an entry is a
-- type name (exact spelling) or a type value.
AttackLists = {
	DepthCharge = { ["0"] = "SUBMARINE" },
	Strike = {
		["0"] = "TORPEDOBOAT", ["1"] = "LANDINGSHIP", ["2"] = "DESTROYER", ["3"] = "CARGO",
		["4"] = "LANDVEHICLE", ["5"] = "LANDFORT", ["6"] = "CRUISER",
	},
	DiveBomb = {
		["0"] = "MOTHERSHIP", ["1"] = "BATTLESHIP", ["2"] = "CRUISER", ["3"] = "DESTROYER",
		["4"] = "CARGO", ["5"] = "LANDFORT", ["6"] = "COMMANDBUILDING", ["7"] = "AIRFIELD",
	},
	LevelBomb = {
		["0"] = "AIRFIELD", ["1"] = "SHIPYARD", ["2"] = "COMMANDBUILDING", ["3"] = "LANDFORT",
		["4"] = "MOTHERSHIP", ["5"] = "BATTLESHIP", ["6"] = "CARGO",
	},
	TorpedoBomb = {
		["0"] = "MOTHERSHIP", ["1"] = "BATTLESHIP", ["2"] = "CRUISER", ["3"] = "CARGO",
		["4"] = "DESTROYER",
	},
	NonFighterGun = {
		["0"] = "TORPEDOBOAT", ["1"] = "LANDVEHICLE", ["2"] = "RECONPLANE", ["3"] = "PLANE",
	},
	FighterGun = {
		["0"] = "KAMIKAZEPLANE", ["1"] = "TORPEDOBOMBER", ["2"] = "DIVEBOMBER", ["3"] = "LEVELBOMBER",
		["4"] = "RECONPLANE", ["5"] = "FIGHTER", ["6"] = "TORPEDOBOAT",
	},
	Kamikaze = {
		["0"] = "MOTHERSHIP", ["1"] = "BATTLESHIP", ["2"] = "CRUISER", ["3"] = "DESTROYER",
		["4"] = "CARGO",
	},
}
