-- The sound system's set-up: scalars, the mixing graph (channel groups), the listener
-- situations the game switches between, the categories and the sound types. This build's
-- sound system is silent; the names are those the game and the sample units ask for.

PlayerSoundBoost = 1.0
HRTFMinAngle = 90
HRTFMaxAngle = 180
HRTFFreq = 4000
-- Planes' engine pitch follows the Doppler shift towards the camera, held to these bounds.
DopplerConstant = 340
DopplerMin = -0.5
DopplerMax = 0.5
-- Distance classes of the 3D sounds, in metres.
SoundDistance1 = 800
SoundDistance2 = 1500
SoundDistance3 = 3000
SoundDistance4 = 6000
-- A plane passing within this distance, this long, plays its fly-by.
PassDistance = 150
PassTime = 2

Channelgroups = {
    System = {},
    World = { Volume = 1.0, Pitch = 1.0 },
    Muffled = { Volume = 0.6, Pitch = 0.9 },
    Cockpit = { Volume = 0.8, Pitch = 1.0 },
    Interface = { Volume = 1.0, Pitch = 1.0 },
}

-- The situations of the listener; the last is the one the game starts in.
Listeners = { "Underwater", "Cockpit", "Air" }

Categories = {
    { Name = "Effects", Volume = 1.0 },
    { Name = "Music", Volume = 0.8 },
    { Name = "Speech", Volume = 1.0 },
    { Name = "Interface", Volume = 1.0 },
}

-- Each type names, per listener situation, the channel group its sounds play in.
SoundTypes = {
    Engine = { Air = "World", Underwater = "Muffled", Cockpit = "Cockpit" },
    Gun = { Air = "World", Underwater = "Muffled", Cockpit = "Cockpit" },
    Explosion = { Air = "World", Underwater = "Muffled", Cockpit = "Cockpit" },
    Ambient = { Air = "World", Underwater = "Muffled", Cockpit = "World" },
    Interface = { Air = "Interface", Underwater = "Interface", Cockpit = "Interface" },
}
