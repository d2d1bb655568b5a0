#pragma once
// The map pings the local player can see: a player marks a point for his own party with an
// attack or defend ping, which lives 8 seconds of simulation time. One manager exists per
// mission scene; the session (which keeps it) hands it every arriving ping. The server relays
// every ping to every client; each machine keeps only its own party's. A player may ping once
// every 8 seconds.

#include "MMultiMsg.h"

#include "Math/cVector2.h"
#include "System/OrnString.h"

#include <cstdint>
#include <list>

enum ePingType : int32_t
{
    PING_ATTACK = 1,
    PING_DEFEND = 2,
};

// 36: player (3 bits), ping type (2 bits), the point as two raw floats.
class MPlayerPingMsg : public MGuaranteedMsg
{
public:
    MPlayerPingMsg();
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    uint32_t mPlayer = 0;
    uint32_t mPingType = PING_ATTACK;
    float mX = 0.0f;
    float mY = 0.0f;
};

class PingManager
{
public:
    struct Entry
    {
        int32_t player = 0;
        int32_t type = PING_ATTACK;
        float x = 0.0f;
        float y = 0.0f;
        float expiry = 0.0f;
    };
    enum eCue : int32_t
    {
        CUE_PING = 0,
        CUE_REFUSED = 1,
    };

    static constexpr float kLifeSeconds = 8.0f;
    // The simulation time before which the local player may not ping again.
    static float cooldownExpires;
    // The sound feedback's cues; unset, no sound.
    static void (*sPlayCue)(eCue cue);

    PingManager() = default;
    void Init();
    void SendPing(ePingType type, const Orn::cVector2& point);
    void ReceivePing(const MMultiMsg& msg);
    void SendPingFake4Tutorial(ePingType type, const Orn::cVector2& point);
    void ClearExpiredPings();
    const std::list<Entry>& GetPings() const { return m_Pings; }

    // The team chat's announcement of a ping: "<name> has pinged on <x,y> (attack)", the
    // coordinates in hundreds of world units, truncated.
    static Orn::tString<char> PingText(const char* name, ePingType type, const Orn::cVector2& point);

private:
    std::list<Entry> m_Pings;
};

void RegisterPingMsgs();
