-- Projectile types by id (0..1023). "Type" picks the kind; speeds in m/s, ranges in metres,
-- times in seconds, effects by their "Effects" ids. An artillery row's V0 is its muzzle speed
-- as drawn; the game derives the speed that carries a 45-degree shot to Range and scales the
-- shell's time instead.

Bullets = Bullets or {}

-- Rifle-calibre rounds of plane guns.
Bullets[1] = {
    Type = "Bullet", Name = "PlaneMG", V0 = 850, Range = 700,
    DamageMin = 4, DamageMax = 6, TravelEfx = 21,
    ExplWaterEfx = 11, ExplGroundEfx = 12, ExplArmorEfx = 13, ExplLightArmorEfx = 14,
}

-- A ship's machine gun.
Bullets[2] = {
    Type = "Bullet", Name = "ShipMG", V0 = 800, Range = 900,
    DamageMin = 5, DamageMax = 8, TravelEfx = 21,
    ExplWaterEfx = 11, ExplGroundEfx = 12, ExplArmorEfx = 13, ExplLightArmorEfx = 14,
}

-- Anti-aircraft rounds ("AA" in the name makes them the anti-aircraft kind).
Bullets[3] = {
    Type = "Bullet", Name = "AA25mm", V0 = 900, Range = 1500,
    DamageMin = 8, DamageMax = 12, TravelEfx = 22,
    ExplWaterEfx = 11, ExplGroundEfx = 12, ExplArmorEfx = 13, ExplLightArmorEfx = 14,
}

-- Shells: the largest of DamageMin and BlastDamageMin picks light, medium or heavy.
Bullets[4] = {
    Type = "Artillery", Name = "Shell127", V0 = 300, Range = 9000, FlyTime = 60,
    DamageMin = 40, DamageMax = 60, Blast = { BlastRange = 6, BlastDamageMin = 20, BlastDamageMax = 30 },
    ExplWaterEfx = 15, ExplGroundEfx = 16, ExplArmorEfx = 17, ExplLightArmorEfx = 14,
    Decals = { Landscape = "crater", Other = "scorch" },
}
Bullets[5] = {
    Type = "Artillery", Name = "Shell203", V0 = 420, Range = 16000, FlyTime = 90,
    DamageMin = 90, DamageMax = 130, Blast = { BlastRange = 10, BlastDamageMin = 40 },
    ExplWaterEfx = 15, ExplGroundEfx = 16, ExplArmorEfx = 17, ExplLightArmorEfx = 14,
}
Bullets[6] = {
    Type = "Artillery", Name = "Shell406", V0 = 480, Range = 25000, FlyTime = 120,
    DamageMin = 200, DamageMax = 280, Blast = { BlastRange = 16, BlastDamageMin = 80 },
    ExplWaterEfx = 15, ExplGroundEfx = 16, ExplArmorEfx = 17, ExplLightArmorEfx = 14, ExplDeepUnderWaterArmorEfx = 18,
}

-- Flak bursts near planes once it has flown MinRange.
Bullets[7] = {
    Type = "Flak", Name = "Flak88", V0 = 820, Range = 4000, MinRange = 400,
    DamageMin = 10, DamageMax = 10, Blast = { BlastRange = 12, BlastDamageMin = 30, BlastDamageMax = 45 },
    ExplAirEfx = 19, ExplWaterEfx = 11, ExplGroundEfx = 12, ExplArmorEfx = 13, ExplLightArmorEfx = 14,
}

-- The crash of a kamikaze plane: values only.
Bullets[8] = {
    Type = "Kamikaze", Name = "KamikazeCrash",
    DamageMin = 400, DamageMax = 500, Blast = { BlastRange = 20, BlastDamageMin = 150 },
    ExplWaterEfx = 15, ExplGroundEfx = 16, ExplArmorEfx = 17, ExplLightArmorEfx = 14,
}

-- A dive bomber's bomb: it leaves the bay with its carrier's velocity and bursts where it hits.
Bullets[45] = {
    Type = "Bomb", Name = "Bomb250", V0 = 0, FlyTime = 60,
    DamageMin = 300, DamageMax = 400, Blast = { BlastRange = 15, BlastDamageMin = 120, BlastDamageMax = 200 },
    ExplWaterEfx = 15, ExplGroundEfx = 16, ExplArmorEfx = 17, ExplLightArmorEfx = 14,
}
