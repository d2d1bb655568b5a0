PlayerProfile = {
	["level"] = 3,
	["name"] = "Pilot \"One\"\n",
	["ratio"] = 0.100000001,
	["alive"] = true,
	["pos"] = {1, -2.5, 3e+09},
	["medals"] = {
		[1] = "Wings",
		[2] = "Anchor",
	},
}
Checkpoint = 7
