#pragma once

// The online client interface: the one global online manager (onlineManager) through which the
// game, the screens and the multiplayer session reach online services. This base keeps the
// state every implementation shares; pcClientOnlineManagerXenon answers the rest.

#include <cstdint>

class OiClientOnlineManager
{
public:
    enum eOnlineState : int32_t
    {
        OS_ONLINE = 0,
        OS_LAN = 1,
        OS_NONE = 2,
    };

    virtual ~OiClientOnlineManager() = default;

    bool IsOnline() const { return m_OnlineState == OS_ONLINE; }
    bool IsLAN() const { return m_OnlineState == OS_LAN; }
    void SetOnlineState(eOnlineState state) { m_OnlineState = state; }

    eOnlineState m_OnlineState = OS_NONE;
    // Set by the lobby when this machine's player declares ready; a server then refuses joins.
    bool m_JoinsClosed = false;
    bool m_JoinPending = false;
    bool m_RankedMatch = false;
    uint32_t m_LeaderboardId = 0;
};

// The global online manager; null while none exists.
extern OiClientOnlineManager* onlineManager;
