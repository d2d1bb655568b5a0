-- Background wreck classes by name: what a destroyed plane or land unit leaves behind. Times
-- in seconds; a wreck burns (fire and smoke), then smokes, then its remains stay a while.
-- Effects by their "Effects" ids.

WreckClass = WreckClass or {}

-- The sample dive bomber's wreck: a burning hulk that sinks out of sight.
WreckClass["SamplePlaneWreck"] = {
    Mesh = "models/sample/sample_plane.omod",
    Fire = { Chance = 0.6, EmitterEfx = 74, TimeMin = 10, TimeMax = 20 },
    Smoke = { Chance = 0.8, EmitterEfx = 24, TimeMin = 20, TimeMax = 40 },
    Remain = { TimeMin = 30, TimeMax = 60 },
}

-- A ship's debris left on the water.
WreckClass["SampleShipDebris"] = {
    Mesh = "models/sample/boxhull.omod",
    Smoke = { Chance = 0.5, EmitterEfx = 24, TimeMin = 30, TimeMax = 60 },
    Remain = { TimeMin = 60, TimeMax = 120 },
}
