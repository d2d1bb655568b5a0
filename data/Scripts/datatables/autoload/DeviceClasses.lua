-- Device classes by class id. "Type" picks the gun kind, "Function" its role; turn speeds in
-- rad/s; each fire mode names a projectile type of Bullets by id.

DeviceClass = DeviceClass or {}

-- The sample destroyer's turrets.
DeviceClass[10] = {
    Type = "Single_Turning_Gun", Name = "Turret127", Function = "MEDIUMARTILLERY", HP = 200, Armour = 2,
    HorzRotSpeed = 0.35, VertRotSpeed = 0.2,
    BarrelRecoil = { BackSpeedStart = -0.05, BackSpeedFact = 0.6, DistMax = -0.4, FrontSpeedStart = 0.01 },
    Bullet = { { Bullet = 4, Throw = 0.004, ReloadTime = { 4, 5 }, BarrelDelayTime = 0.3, Ammo = 200, FireEfx = 31 } },
}

-- Its torpedo tubes; ordnance types take the Bullets ids from 40 on.
DeviceClass[11] = {
    Type = "Single_Turning_Gun", Name = "TorpedoTubes", Function = "TORPEDO", HP = 150,
    HorzRotSpeed = 0.3, VertRotSpeed = 0.3,
    Bullet = { { Bullet = 40, Throw = 0.2, ReloadTime = 30 } },
}

-- The sample fighter's wing guns: fixed, converging ahead.
DeviceClass[20] = {
    Type = "Rapid_Fixed_Slave_Gun", Name = "WingGuns", Function = "PLANEGUN", HP = 50,
    Bullet = { { Bullet = 1, Throw = 0.01, ReloadTime = 0.08, TracerRatio = 4, ContFireEfx = 32 } },
}

DeviceClass[21] = {
    Type = "Rapid_Turning_Gun", Name = "AAMG", Function = "AAMACHINEGUN", HP = 80,
    HorzRotSpeed = 1.5, VertRotSpeed = 1.2,
    Bullet = { { Bullet = 3, Throw = 0.01, ReloadTime = 0.1, TracerRatio = 5 } },
}
-- A turret with a model of its own: two barrels whose fronts recoil.
DeviceClass[22] = {
    Type = "Single_Turning_Gun", Name = "Turret76", Function = "LIGHTARTILLERY", HP = 150,
    Mesh = "models/sample/gun.omod",
    BarrelRecoil = { BackSpeedStart = -0.08, BackSpeedFact = 0.7, DistMax = -0.5, FrontSpeedStart = 0.02 },
    HorzRotSpeed = 0.5, VertRotSpeed = 0.3,
    Bullet = { { Bullet = 4, Throw = 0.005, ReloadTime = 3 } },
}
DeviceClass[23] = {
    Type = "Single_Turning_Gun", Name = "Turret203", Function = "MEDIUMARTILLERY", HP = 300,
    HorzRotSpeed = 0.25, VertRotSpeed = 0.15,
    Bullet = { { Bullet = 5, Throw = 0.004, ReloadTime = { 8, 9 } } },
}
DeviceClass[24] = {
    Type = "Single_Turning_Gun", Name = "Turret406", Function = "HEAVYARTILLERY", HP = 500,
    HorzRotSpeed = 0.12, VertRotSpeed = 0.08,
    Bullet = { { Bullet = 6, Throw = 0.003, ReloadTime = { 25, 30 } } },
}
DeviceClass[25] = {
    Type = "Single_Turning_Gun", Name = "Flak88", Function = "FLAK", HP = 120,
    HorzRotSpeed = 0.8, VertRotSpeed = 0.8,
    Bullet = { { Bullet = 7, Throw = 0.006, ReloadTime = 2 } },
}
-- Dual purpose: shells at ships, flak at planes (fire mode 1).
DeviceClass[26] = {
    Type = "Single_Turning_Gun", Name = "DualPurpose", Function = "LIGHTARTILLERYFLAK", HP = 180,
    HorzRotSpeed = 0.6, VertRotSpeed = 0.5,
    Bullet = { { Bullet = 4, ReloadTime = 3 }, { Bullet = 7, ReloadTime = 3 } },
}
DeviceClass[27] = {
    Type = "Single_Turning_Gun", Name = "DepthChargeRack", Function = "DEPTHCHARGE", HP = 60,
    HorzRotSpeed = 1, VertRotSpeed = 1,
    Bullet = { { Bullet = 41, ReloadTime = 8 } },
}
DeviceClass[28] = {
    Type = "Single_Turning_Gun", Name = "DepthChargeThrower", Function = "DEPTHCHARGELAUNCHER", HP = 60,
    HorzRotSpeed = 1, VertRotSpeed = 1, OneTimeBulletAmount = 3, MultiBulletConeAngle = 0.2,
    Bullet = { { Bullet = 41, ReloadTime = 10 } },
    OverHeat = { HeatUpTime = 10, CoolDownTime = 20 },
}

-- The sample dive bomber's bay: one bomb hangs at a time, the next as soon as it falls.
DeviceClass[30] = {
    Type = "BombPlatform", Name = "BombBay", Function = "BOMBPLATFORM", HP = 50,
    Bullet = { { Bullet = 45, ReloadTime = 60 } },
}
