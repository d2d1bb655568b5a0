#pragma once

// The game network layer: one peer record per remote machine, per-peer packets per send mode,
// and the parse of received packets into messages.
//
// Game packet (bit order of the engine's bit buffer, least significant bit first):
//   16 bits  low 16 bits of the logic tick when the packet's first message was written
//    3 bits  kind: the send mode of the buffer (0 unguaranteed, 1 guaranteed, 2 voice)
//   then     messages back to back, each as its own Send writes it; no length, no count
//   0-7 bits padding of the last byte, never read
// A packet ends where its datagram ends and never exceeds 1124 bytes.
//
// Rules:
// - Lock order: a peer's lock, then the datagram layer's data lock, then the statistics lock.
//   The add-list, remove-list and message-queue locks are taken alone.
// - A packet's messages are built by the message factory; the first id that builds nothing
//   ends the packet (nothing carries a length, so the rest cannot be found), and the messages
//   taken before it stay.
// - A message still at send mode "unset" is refused (nothing is written).

#include "MMsg.h"

#include "System/OutputBuffer.h"

#include <cstdint>
#include <vector>

namespace Orn
{
class cCriticalSection;
}

class MConnectData;
class MServerInfo;

namespace Orn
{
template <class C>
class tString;
}

// A running sum over a fixed ring of samples.
class MSumAverage
{
public:
    MSumAverage(int count, float initial);

    void Reset();
    void Add(float sample);
    float Average() const { return m_Sum / static_cast<float>(m_Count); }
    float Sum() const { return m_Sum; }

private:
    int m_Count;
    float m_Initial;
    std::vector<float> m_Samples;
    int m_Position = 0;
    float m_Sum = 0.0f;
};

// One remote machine.
class MPeerInfo
{
public:
    static constexpr uint32_t kConnectDataSize = 124;
    static constexpr uint32_t kBufferSize = 1124;
    static constexpr int kModeCount = 3;
    static constexpr int kMaxPeerIds = 16;

    // data: the connect record this peer presented (copied, at most 124 bytes), or null.
    MPeerInfo(const MConnectData* data, uint32_t length);
    virtual ~MPeerInfo();

    MPeerInfo(const MPeerInfo&) = delete;
    MPeerInfo& operator=(const MPeerInfo&) = delete;

    virtual int GetInnerId() { return 0; }

    static void FreePeerID(int id);
    // Ids in use, one bit each (test isolation reads and clears it).
    static uint16_t sPeerIDUsed;

    // One sample of how far this peer's unguaranteed packets run from the local clocks.
    void HandleRcvdTickDiff(int tick);

    Orn::cCriticalSection* m_Lock = nullptr;
    // The presented connect record; empty for a peer made without one.
    std::vector<uint8_t> m_ConnectData;
    uint8_t m_BufferBytes[kModeCount][kBufferSize] = {};
    OutputBuffer m_Buffer[kModeCount];
    class MPlayerInfo* m_PlayerInfo = nullptr;
    MSumAverage m_TickDiff;
    int m_PeerId = -1;
};

// What the session answers to the network layer.
class MNetworkHandler
{
public:
    virtual void ReceiveMsg(MMsg* msg, MMsg::ListStateEnum& state) = 0;
    virtual void AddMsg(MMsg* msg) = 0;
    virtual void CreateServerEnumData(MServerInfo*& info, unsigned long& length) = 0;
    virtual void CreateClientConnectData(MConnectData*& data, unsigned long& length) = 0;
    virtual void CreateDLCFailMessage(MConnectData* data, unsigned long length,
                                      Orn::tString<unsigned short>& text) = 0;
    virtual int CheckConnectData(MConnectData* data, unsigned long length) = 0;
    virtual void HandleConnectAborted() = 0;
    virtual void SetLocalPlayerTalking(bool talking) = 0;
    virtual void SetRemotePlayerTalking(unsigned int player, bool talking) = 0;
    virtual ~MNetworkHandler() = default;
};

class MNetworkBase
{
public:
    static constexpr int kMaxPeers = 8;
    // A buffer past this many bytes is sent without waiting for the frame's flush.
    static constexpr uint32_t kSendAtBytes = 895;
    // The last usable bit of a buffer, less the 32 kept in reserve, bounds a packet.
    static constexpr uint32_t kLastBit = 8991;
    static constexpr uint32_t kReserveBits = 32;
    static constexpr uint32_t kHeaderBits = 19;
    // The largest single message.
    static constexpr uint32_t kMoveAreaBytes = 512;
    static constexpr float kRemovalGrace = 30.0f;

    explicit MNetworkBase(MNetworkHandler& handler);
    virtual ~MNetworkBase();

    MNetworkBase(const MNetworkBase&) = delete;
    MNetworkBase& operator=(const MNetworkBase&) = delete;

    virtual bool Init() = 0;
    virtual void RemovePeer(MPeerInfo* peer);
    virtual float GetNetworkLatency(MPeerInfo* peer) = 0;
    virtual int GetBufferOverflow(MPeerInfo* peer) = 0;
    virtual float GetSyncSendWeight(MPeerInfo* peer) = 0;
    virtual bool IsServer() { return false; }
    virtual void CalcStatsInner() = 0;
    virtual void SendBufferTo(MPeerInfo& peer, OutputBuffer& buffer, MMsg::SendModeEnum mode) = 0;
    virtual void SendBufferToInner(MPeerInfo& peer, OutputBuffer& buffer,
                                   MMsg::SendModeEnum mode) = 0;

    // The caller holds the peer's lock.
    void SendMsgTo(MPeerInfo& peer, const MMsg& msg);
    void SendMsgToPeer(MPeerInfo& peer, const MMsg& msg);
    void SendMsgToAll(const MMsg& msg);
    // Every peer after the first (the server's own, or on a client the server), but except.
    void SendMsgToClients(const MMsg& msg, const MPeerInfo* except);
    void FlushMsgs();
    void FlushPeerMsgs(MPeerInfo& peer);

    // One received packet of a peer; messages go to the handler or the queue.
    void ReceiveBuffer(MPeerInfo* peer, const void* data, int length);
    // Hands the queued messages whose peer is still listed to the handler.
    void AddMsgs();

    void AddPeer(MPeerInfo* peer);
    void IncPeerTimers(float dt);
    void CalcStats() { CalcStatsInner(); }

    bool HasPeer(const MPeerInfo* peer) const;
    // Moves the add list into the peer list and destroys the peers queued for removal: the
    // session's per-frame drain, for callers without a session.
    void DrainPeerLists();

    MNetworkHandler& m_Handler;
    std::vector<MPeerInfo*> m_Peers;
    std::vector<MPeerInfo*> m_PeersToRemove;
    Orn::cCriticalSection* m_RemoveLock = nullptr;
    std::vector<MPeerInfo*> m_PeersToAdd;
    Orn::cCriticalSection* m_AddLock = nullptr;
    std::vector<MMsg*> m_Received;
    Orn::cCriticalSection* m_QueueLock = nullptr;
    float m_RemovalGrace = 0.0f;

    // Guaranteed packets counted for the session's traffic figures.
    int m_GuaranteedPacketsReceived = 0;
    int m_GuaranteedPacketsSent = 0;
    // Packets whose parse stopped at an id that builds nothing.
    int m_UnparsedPackets = 0;

protected:
    static void ResetBuffer(OutputBuffer& buffer);
    static void WriteHeader(OutputBuffer& buffer, MMsg::SendModeEnum mode);
};

// Folds a tick difference into -32768..32768.
int32_t FoldTickDifference(int32_t difference);
