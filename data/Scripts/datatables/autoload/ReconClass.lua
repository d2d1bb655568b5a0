-- Recon classes by id: for each observer kind, what each subject kind is seen at. "Dist" in
-- metres, "Gain" the recon value gained per two seconds in reach (half of it per second),
-- "MaxLevel" 1 detects without identifying, "Angle" the half-width of a sector about the
-- heading (absent: all round), "RawType" the sensor kind (0 eyes, 1 radar, 2 binoculars,
-- 3 sonar). "GUIRange" lists the ranges the map draws.

ReconClass = ReconClass or {}

-- 1: surface ships: lookouts on ships and low planes, a radar that detects farther.
ReconClass[1] = {
    Details = {
        ObserverSurface = {
            SubjectSurface = {
                { Dist = 9000, Gain = 0.5, RawType = 0 },
                { Dist = 14000, Gain = 0.3, MaxLevel = 1, RawType = 1 },
            },
            SubjectAir = {
                { Dist = 7000, Gain = 0.5, RawType = 0 },
            },
            SubjectPeriscopeOut = {
                { Dist = 2000, Gain = 0.3, RawType = 2 },
            },
            GUIRange = {
                { Range = 9000, Color = { 0.4, 0.8, 1.0, 0.5 }, RawType = 0 },
                { Range = 14000, Color = { 0.2, 0.5, 0.8, 0.3 }, RawType = 1 },
            },
        },
    },
}

-- 2: planes: a wide view of the sea below, a closer one of other planes.
ReconClass[2] = {
    Details = {
        ObserverAir = {
            SubjectSurface = {
                { Dist = 12000, Gain = 0.6, RawType = 0 },
            },
            SubjectAir = {
                { Dist = 5000, Gain = 0.6, RawType = 0 },
            },
            GUIRange = {
                { Range = 12000, Color = { 0.4, 0.8, 1.0, 0.5 }, RawType = 0 },
            },
        },
    },
}
