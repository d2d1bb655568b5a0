#pragma once

// The connection quality tester: a rating from 0 (bad) to 1 (good) per player slot. The server
// measures each client's latency and backlog of unacknowledged reliable packets every 0.2 s,
// loads each connection with test traffic scaled by its rating while the lobby is open, and
// reports the measurements to all clients every third measurement; every machine smooths them
// into its own ratings.

#include "MMultiMsg.h"

#include <cstdint>

class MNetworkBase;
class MPeerInfo;

class MNetworkConnTester
{
public:
    static constexpr int kSlots = 8;
    static constexpr float sNetworkStatsRefreshFreq = 0.2f;
    static constexpr float sNetworkStatsSendFreq = 0.5f;
    // Rearranging slots restarts after every swap; two peers claiming one player index would
    // swap for ever, so a step makes at most this many swaps.
    static constexpr int kMaxSwaps = kSlots * kSlots;

    struct MConnStat
    {
        float m_Latency = 0.0f;
        float m_Backlog = 0.0f;
        float m_Rating = 1.0f;

        // Stores both parts clamped to 0..1 and moves the rating toward 1 - their sum.
        void SetConnTester(float latency, float backlog);
    };

    struct MPeerConnInfo
    {
        static constexpr float sSendGFreq = 0.09f;
        static constexpr float sSendNGFreq = 0.09f;

        MPeerInfo* m_Peer = nullptr;
        MConnStat m_Stat;
        bool m_SendTest = false;
        float m_GuaranteedClock = 0.0f;
        float m_UnguaranteedClock = 0.0f;

        void Reset() { *this = MPeerConnInfo(); }
        void Move(float dt, MNetworkBase* network);
        void RefreshConnStat(MNetworkBase* network);
    };

    // Type 15: test traffic, n filler bytes of '!'.
    class MConnTestMsg : public MMultiMsg
    {
    public:
        MConnTestMsg() : MMultiMsg(MT_CONNTEST) {}
        explicit MConnTestMsg(bool guaranteed);
        void Send(OutputBuffer& out) const override;
        void Receive(InputBuffer& in) override;
        uint16_t m_Filler = 0;
    };

    // Type 16: the latency and backlog parts of the eight slots, 10 bits each.
    class MConnStateMsg : public MMultiMsg
    {
    public:
        MConnStateMsg();
        void Send(OutputBuffer& out) const override;
        void Receive(InputBuffer& in) override;
        MConnStat m_Stat[kSlots];
    };

    MNetworkConnTester() { Init(false); }

    static void RegisterMsgs();

    // network: the object whose peers are measured and which carries the messages.
    void Init(bool enabled, MNetworkBase* network = nullptr);
    void AddPeer(MPeerInfo* peer);
    void RemovePeer(MPeerInfo* peer);
    void TurnPacketSenderOn();
    void TurnPacketSenderOff();
    void Move(float dt);
    float GetConnLevel(int slot) const;
    float GetOverallConnLevel() const;

    MPeerConnInfo m_Slot[kSlots];
    bool m_Enabled = false;
    bool m_TestSenderOn = false;
    float m_RefreshClock = 0.2f;
    float m_ReportClock = 0.0f;
    MNetworkBase* m_Network = nullptr;
    // Steps whose rearranging ran into the swap bound.
    int m_SwapLimitHits = 0;

private:
    void ArrangeSlots();
};
