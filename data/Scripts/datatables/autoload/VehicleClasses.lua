-- Unit classes by class id (0..2047). "Type" picks the unit kind; the other keys are those
-- every kind reads. Angles are radians; traverse is positive towards the left (port).

VehicleClass = VehicleClass or {}

VehicleClass[1] = {
    Type = "Destroyer",
    Name = "SampleDestroyer",
    Comment = "sample destroyer",
    Race = 0,
    Mesh = "models/sample/sample_ship.omod",
    HP = 1200,
    Armour = 4,
    ExplosionType = 1,
    Damage = {
        Sections = {
            { MshCategory = "body", Index = 0, FireEfx = 0, FailureChance = 10, FailureDamageThreshold = 50 },
            { MshCategory = "underwater", Index = 0, FailureChance = 25 },
            { MshCategory = "engineroom", Index = 0, FailureChance = 15, FailureDamageThreshold = 80 },
        },
    },
    FakeExplosionEffects = {
        ["0"] = { 0.5, 1, 0, 0 },
        ["1"] = { 0.25, 2, 1, 0 },
    },
    Emberkek = { [1] = "Sailor", [2] = "Sailor" },
    SMIcon = "gui\\units\\destroyer.tga",
    Width = 11,
    Length = 114,
    Height = 9,
    TotalHeight = 24,
    Mass = 2100,
    Cost = 150,
    NumEngines = 2,
    -- Ship keys: top speed in m/s, turn rate in rad/s and its change per second.
    MaxSpeed = 16, MaxAccel = 1.6, Retardation = 2.5,
    MaxRotAngle = 0.16, MaxRotAngleChangeRatio = 0.12,
    Hull = { WaterLineRatio = 0.35, Segments = 5 },
    MaxTorpedoStock = 8,
    SoundEfx = { EngineSoundEfx = 0, OrrHullamEfx = 0 },
    Platforms = {
        [0] = {
            Name = "forward gun",
            MainPlatform = true,
            Gun = { 10 },
            Windows = {
                { MinHorzAngle = -2.4, MaxHorzAngle = 2.4, MinVertAngle = -0.1, MaxVertAngle = 0.8 },
            },
            RestAngles = { 0 },
        },
        [1] = {
            Name = "aft gun",
            Gun = { 10 },
            Windows = {
                { MinHorzAngle = 0.7, MaxHorzAngle = 3.1415, MinVertAngle = -0.1, MaxVertAngle = 0.8 },
                { MinHorzAngle = -3.1415, MaxHorzAngle = -0.7, MinVertAngle = -0.1, MaxVertAngle = 0.8 },
            },
            RestAngles = { 3.1415 },
        },
        [2] = {
            Name = "torpedoes",
            Gun = { 11 },
            Windows = {
                { MinHorzAngle = 0.5, MaxHorzAngle = 2.6, MinVertAngle = 0, MaxVertAngle = 0 },
                { MinHorzAngle = -2.6, MaxHorzAngle = -0.5, MinVertAngle = 0, MaxVertAngle = 0 },
            },
        },
    },
    GunDelayGroups = { { 0, 1 } },
    DefaultEquipment = 1,
    Equipments = {
        { [0] = 10, [1] = 10, [2] = { 11, 4, 45 } },
        { [0] = 10, [1] = { Platform = 10, Ammo = 1, ReloadTime = 20 } },
    },
    ReconModifier = 1,
    Repair = true,
    Flags = { [1] = { SizeHorizontal = 2.5, SizeVertical = 1.5 } },
    MovieCameraPositions = {
        Positions = {
            [1] = { Name = "bridge", MinHorzAngle = -1.5, MaxHorzAngle = 1.5 },
            [2] = { PureSnitt = true },
        },
        SnittPositions = { bow = { [1] = 2 } },
    },
}

VehicleClass[2] = {
    Type = "Fighter",
    Name = "SampleFighter",
    Comment = "sample fighter",
    Race = 0,
    Mesh = "planes/sample_fighter.omod",
    HP = 60,
    Armour = 1,
    Damage = {
        Sections = {
            { MshCategory = "lwing", Index = 0, FailureChance = 20 },
            { MshCategory = "rwing", Index = 0, FailureChance = 20 },
            { MshCategory = "engine", Index = 0, FailureChance = 30, FailureDamageThreshold = 10 },
        },
    },
    SMIcon = "gui\\units\\fighter.tga",
    Width = 11,
    Length = 9,
    Height = 3,
    Mass = 3,
    Cost = 40,
    NumEngines = 1,
    CockpitMesh = "planes/sample_fighter_cockpit.omod",
    CockpitCameraPos = { 0, 0.9, -0.4 },
    SpecRole = "FlyingControll",
    SoundEfx = { EngineSoundEfx = 0 },
    Platforms = {
        [0] = {
            Name = "wing guns",
            PilotFires = true,
            ForwardAim = 300,
            Gun = { 20 },
        },
    },
    DefaultEquipment = 1,
    Equipments = {
        { [0] = { Platform = 20, Ammo = 400, ReloadTime = 30 } },
    },
    ReconModifier = 1,
    Repair = false,
}

-- The other surface ship kinds share the sample hull model.
VehicleClass[3] = {
    Type = "Cruiser",
    Name = "SampleHeavyCruiser",
    Comment = "sample heavy cruiser",
    Race = 0,
    Mesh = "models/sample/sample_ship.omod",
    HP = 2600,
    Armour = 8,
    Width = 11,
    Length = 114,
    Height = 10,
    Mass = 9800,
    Cost = 300,
    NumEngines = 4,
    HeavyCruiser = true,
    MaxSpeed = 15, MaxAccel = 1.1, Retardation = 2,
    MaxRotAngle = 0.1, MaxRotAngleChangeRatio = 0.08,
    Hull = { WaterLineRatio = 0.4, Segments = 7 },
    DamageThreshold = 150,
    HoD = { [0] = { Smoke = { 1 } }, [10] = { Smoke = { 2 } } },
}

VehicleClass[4] = {
    Type = "BattleShip",
    Name = "SampleBattleship",
    Comment = "sample battleship",
    Race = 1,
    Mesh = "models/sample/sample_ship.omod",
    HP = 6000,
    Armour = 14,
    Width = 11,
    Length = 114,
    Height = 12,
    Mass = 36000,
    Cost = 600,
    NumEngines = 4,
    MaxSpeed = 13, MaxAccel = 0.7, Retardation = 1.5,
    MaxRotAngle = 0.07, MaxRotAngleChangeRatio = 0.05,
    Hull = { WaterLineRatio = 0.45, Segments = 9 },
    UnderwaterArmour = 12,
}

VehicleClass[5] = {
    Type = "TorpedoBoat",
    Name = "SampleTorpedoBoat",
    Comment = "sample torpedo boat",
    Race = 0,
    Mesh = "models/sample/sample_ship.omod",
    HP = 150,
    Armour = 1,
    Width = 11,
    Length = 114,
    Height = 4,
    Mass = 90,
    Cost = 60,
    NumEngines = 2,
    MaxSpeed = 20, MaxAccel = 4, Retardation = 5,
    MaxRotAngle = 0.35, MaxRotAngleChangeRatio = 0.5,
    Hull = { WaterLineRatio = 0.3, Segments = 3 },
    MaxTorpedoStock = 4,
    TurboTime = 6, TurboStrength = 1.5, TurboRechargingTime = 12,
}

-- The unit a dropped dummy target opens into: it brakes its fall and is destroyed by any hit.
VehicleClass[20] = {
    Type = "DummyTargetVehicle",
    Name = "Dummy target",
    Mesh = "models/sample/sample_ship.omod",
    HP = 1,
    Armour = 1,
    Width = 4,
    Length = 6,
    Height = 2,
    Mass = 1,
    Cost = 0,
    ExplosionEfx = 0,
    OpenTime = 1.5,
    SlowingFactor = 2,
}
