-- Effect definitions by id: what the units, guns and projectiles of the sample data name, and
-- the ids and names the game looks up itself. This build records effects instead of showing
-- them, so each entry holds its "Name" and a note; elements (particles, sounds, lights) join
-- with the renderer and the sound system.

Effects = Effects or {}

-- Projectile hits and trails (Bullets.lua).
Effects[11] = { Name = "SmallWaterHit", Comment = "small-calibre splash" }
Effects[12] = { Name = "SmallGroundHit", Comment = "small-calibre dust" }
Effects[13] = { Name = "SmallArmorHit", Comment = "small-calibre sparks on armour" }
Effects[14] = { Name = "LightArmorHit", Comment = "a hit on light plating" }
Effects[15] = { Name = "ShellWaterHit", Comment = "shell splash column" }
Effects[16] = { Name = "ShellGroundHit", Comment = "shell burst on land" }
Effects[17] = { Name = "ShellArmorHit", Comment = "shell burst on armour" }
Effects[18] = { Name = "DeepUnderWaterHit", Comment = "a torpedo or bomb bursting under a hull" }
Effects[19] = { Name = "FlakBurst", Comment = "an anti-aircraft shell bursting in the air" }
Effects[21] = { Name = "TracerSmall", Comment = "small-calibre tracer; also light damage smoke" }
Effects[22] = { Name = "TracerLarge", Comment = "large-calibre tracer; also heavy damage smoke" }
Effects[23] = { Name = "StructuralDamage", Comment = "plating torn by a hit" }
Effects[24] = { Name = "FunnelSmoke", Comment = "a ship's funnel smoke" }

-- Gun fire (DeviceClasses.lua).
Effects[31] = { Name = "TurretMuzzleFlash", Comment = "a turret's muzzle flash" }
Effects[32] = { Name = "MachineGunFire", Comment = "continuous machine-gun fire" }

-- Looked up by id by the ship types.
Effects[61] = { Name = "ShipEmitter", Comment = "a ship's wake and bow wave" }
Effects[74] = { Name = "DeadMeatFire", Comment = "a wrecked ship burning" }
Effects[154] = { Name = "ShipBreakUp", Comment = "a hull breaking in two" }

-- Looked up by name: ship globals, the game's preload list and the planes' dying sounds.
Effects[201] = { Name = "ShipCollision", Comment = "hulls grinding" }
Effects[202] = { Name = "ShipSink", Comment = "a ship going under" }
Effects[203] = { Name = "BurningOil", Comment = "oil burning on the water" }
Effects[204] = { Name = "explosion_big", Comment = "preloaded: a large explosion" }
Effects[205] = { Name = "smoke_trail", Comment = "preloaded: a smoke trail" }
Effects[206] = { Name = "DyingSmallPlane", Comment = "a small plane's engine dying" }
Effects[207] = { Name = "DyingBigPlane", Comment = "a big plane's engines dying" }
Effects[208] = { Name = "FallingSmallPlane", Comment = "a small plane diving too fast" }
Effects[209] = { Name = "FallingBigPlane", Comment = "a big plane diving too fast" }
