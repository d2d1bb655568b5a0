-- Multiplayer tuning: latency grades of the datagram layer, server browser thresholds,
-- lobby setting options, drop-rate filter and the capture fallback.

-- Round-trip bounds in milliseconds; Packet_Drop is the share of large unreliable packets
-- the server thins out at that grade; Sync_Send_Weight scales entity sync sends.
LatencyLevel = {
    [1] = { Latency_Min = 0,   Latency_Max = 120, Packet_Drop = 0.0,  Sync_Send_Weight = 1.0 },
    [2] = { Latency_Min = 100, Latency_Max = 220, Packet_Drop = 0.1,  Sync_Send_Weight = 0.8 },
    [3] = { Latency_Min = 200, Latency_Max = 400, Packet_Drop = 0.25, Sync_Send_Weight = 0.6 },
    [4] = { Latency_Min = 380, Latency_Max = 999, Packet_Drop = 0.5,  Sync_Send_Weight = 0.4 },
}

-- Upstream bandwidth grades (kbit/s) of the server browser, levels 1..5.
BandwithLevels = { [1] = 64, [2] = 128, [3] = 256, [4] = 512, [5] = 1024 }

-- Ping grades (ms) of the server browser's signal bars, levels 1..5.
PingLevelsForLobby = { [1] = 60, [2] = 120, [3] = 200, [4] = 300, [5] = 450 }

-- Lobby settings by index; each option is a table: a text key with a text, or a number key
-- with a text; "Default" marks the setting's default, "MenuDIS" keeps it out of the menus.
-- Setting 1 (the map) is filled from the mission catalogue.
MultiLobbySettings = {
    [0] = { -- game mode
        [1] = { mode_duel = "globals.mp_mode_duel", Default = true },
        [2] = { mode_siege = "globals.mp_mode_siege" },
        [3] = { mode_test = "globals.mp_mode_test", MenuDIS = true },
    },
    [2] = { -- time limit in minutes
        [1] = { [15] = "15" },
        [2] = { [30] = "30", Default = true },
        [3] = { [60] = "60" },
    },
    [3] = { -- players per side
        [1] = { [1] = "1" },
        [2] = { [2] = "2" },
        [3] = { [4] = "4", Default = true },
    },
}

-- Server browser: a player with at least DropRatePlayedMinimum games, of which more than
-- HighDropRatePercent were left unfinished, is marked.
DropRateSettings = { DropRatePlayedMinimum = 10, HighDropRatePercent = 0.2 }

-- Capture power of a command building whose class names none.
CaptureSettings = { FallbackCapturePower = 25.0 }
