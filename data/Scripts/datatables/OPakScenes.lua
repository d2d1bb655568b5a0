-- The missions and multiplayer modes the automatic mission walk visits ("auto opak scenes"):
-- per campaign, mission number = 1 to visit it; a multiplayer map may list its seven modes.
-- Modes holds the default of each multiplayer mode for maps given as a plain number.
OPakScenes = {
    us = {},
    japan = {},
    multi = {},
    training = { [0] = 1 },
    dlcjap = {},
    dlcusa = {},
    Modes = { [0] = 1, [1] = 1, [2] = 1, [3] = 1, [4] = 0, [5] = 0, [6] = 0 },
}
