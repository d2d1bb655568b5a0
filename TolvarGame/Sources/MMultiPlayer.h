#pragma once
// The multiplayer session manager. The command line's multiplayer start values live here. The
// session as the game object's frame and state changes drive it is null: no network game
// exists, so the network mode stays as set (0 none, 1 server, 2 client); every frame time is
// enabled unless the players are marked as not all started; the network steps and the
// server's scene-end messages are counted for their callers. Routing and the lobby are added
// by the session's own work.

#include "MPlayerInfo.h"

#include <cstdint>

class MMultiPlayer
{
public:
    enum eNetworkMode : int32_t
    {
        NETWORK_NONE = 0,
        NETWORK_SERVER = 1,
        NETWORK_CLIENT = 2,
    };

    // Room for the address text and its terminating zero byte.
    static constexpr uint32_t kConnectIPSize = 256;

    // The "ip:" address; empty when none was given.
    static char ConnectIP[kConnectIPSize];
    // The port this machine's network opens; 0 lets the network choose.
    static int32_t LocalPort;
    static int32_t ConnectPort;

    int32_t GetNetworkMode() const { return m_NetworkMode; }
    void SetNetworkMode(int32_t mode) { m_NetworkMode = mode; }
    bool IsSkirmish() const { return m_Skirmish; }

    // The player records of the eight slots; null outside 0..7.
    MPlayerInfo* GetPlayer(int index) { return index >= 0 && index < MPlayerInfo::kPlayerCount ? &m_Players[index] : nullptr; }
    // This machine's slot: 0..7, or -1 before the local player has one.
    int32_t GetMyPlayerIndex() const { return m_MyPlayerIndex; }
    void SetMyPlayerIndex(int32_t index) { m_MyPlayerIndex = index; }

    // The frame time the session lets the battle run: 0 while the players have not all started.
    float GetEnabledDT(float seconds) const { return m_AllStarted ? seconds : 0.0f; }
    void NetworkProcFake(float seconds)
    {
        m_LastProcSeconds = seconds;
        ++m_ProcFakeCalls;
    }
    void NetworkProcAddRemPeers() { ++m_AddRemPeersCalls; }
    void ServerSendQuit(bool abort)
    {
        (void)abort;
        ++m_QuitsSent;
    }
    void ServerSendSceneTerm(bool abort)
    {
        (void)abort;
        m_SceneTermSent = true;
        ++m_SceneTermsSent;
    }
    // Set when the server has sent the scene termination; leaving the battle clears it.
    bool m_SceneTermSent = false;

    int32_t m_NetworkMode = NETWORK_NONE;
    MPlayerInfo m_Players[MPlayerInfo::kPlayerCount];
    int32_t m_MyPlayerIndex = -1;
    bool m_Skirmish = false;
    bool m_AllStarted = true;
    int m_ProcFakeCalls = 0;
    float m_LastProcSeconds = 0.0f;
    int m_AddRemPeersCalls = 0;
    int m_QuitsSent = 0;
    int m_SceneTermsSent = 0;
};
