#pragma once

// The 4-bit packet type of every datagram on the game's UDP socket. Types 11 to 15 are never
// sent; if one arrives it is delivered like an unreliable packet.

#include <cstdint>

enum eConsoleNetPacketType : int32_t
{
    ConnectRequest = 0,
    ConnectAccepted = 1,
    ConnectRefused = 2,
    ConnectRefusedFull = 3,
    ConnectRefusedNoPublicSlot = 4,
    GameData = 5,
    GameDataReliable = 6,
    Disconnect = 7,
    Ack = 8,
    ConnectRefusedDlc = 9,
    ConnectRefusedRank = 10,
};
