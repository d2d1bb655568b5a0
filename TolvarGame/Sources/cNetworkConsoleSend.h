#pragma once

// The datagram layer under the console network: one instance for the run.
//
// Every packet on the game socket passes through it. SendTo frames a packet in its envelope
// and lists it with the peer's record; a send thread and a receive thread, each waking every
// 25 ms, do all socket I/O on the registered sockets: numbering, cumulative acknowledgement
// with a 24-packet selective mask, retransmission, in-order delivery, latency levels and
// removal of silent peers. RecvFrom hands delivered packets to the application.
//
// Rules:
// - Everything lives inside the object: 1000 send and 1000 receive buffers of 2048 bytes,
//   16 peer records, 12 sockets. Nothing is allocated after construction.
// - Lock order: a peer's lock above, then the data lock, then the statistics lock. The data
//   lock guards all state except the run and stop flags, which the thread lock guards alone;
//   the two are never held together.
// - Nothing from the wire is trusted: short or inconsistent datagrams, voice from unknown
//   hosts, reliable sequences beyond the receive window and acknowledgements of packets never
//   sent are dropped; a full peer table refuses newcomers without touching the peers it has.
// - CloseThreads stops and joins both threads (the destructor does it when nobody did); there
//   is no restart.

#include "cNetAddress.h"
#include "eConsoleNetPacketType.h"

#include "System/tSingleton.h"
#include "winapi/WinTypes.h"

#include <cstdint>

class cNetworkSocketCalls;

class cNetworkConsoleSend : public Orn::tSingletonDirect<cNetworkConsoleSend>
{
public:
    static constexpr int kLevelCount = 16;
    static constexpr int kMaxSockets = 12;
    static constexpr int kAddressCount = 16;
    static constexpr int kPoolSize = 1000;
    static constexpr uint32_t kBufferSize = 2048;
    // Reliable packets a sender may have in flight beyond what was acknowledged.
    static constexpr uint32_t kWindow = 24;

    struct LatencyLevel
    {
        float m_LatencyMax = 999.0f;
        float m_LatencyMin = 0.0f;
        float m_Middle = 499.5f;
        float m_PacketDrop = 0.0f;
        float m_SyncSendWeight = 1.0f;
    };

    // What a peer record reads of its owner: the level table and the server flag.
    struct LevelTable
    {
        LatencyLevel m_Level[kLevelCount];
        // Highest level index the multiplayer globals defined; -1 before any.
        int m_HighestDefined = -1;
        bool m_Server = false;
    };

    struct SendQ
    {
        SendQ* m_Next = nullptr;
        uint32_t m_Socket = 0;
        cNetAddress m_Destination;
        int32_t m_Type = 0;
        bool m_Voice = false;
        int32_t m_Length = 0;
        // A packet not yet sent holds its enqueue time minus 1000, so it is due at once.
        float m_LastSendTime = 0.0f;
        uint8_t m_Data[kBufferSize] = {};
        uint32_t m_Sequence = 0;
    };

    struct RecvQ
    {
        RecvQ* m_Next = nullptr;
        uint32_t m_Socket = 0;
        cNetAddress m_Source;
        int32_t m_Length = 0;
        uint32_t m_Sequence = 0;
        uint8_t m_Data[kBufferSize] = {};
    };

    template <class Q>
    struct List
    {
        Q* m_Head = nullptr;
        Q* m_Tail = nullptr;

        bool Empty() const { return m_Head == nullptr; }
        void Append(Q* q)
        {
            q->m_Next = nullptr;
            if (m_Tail != nullptr)
                m_Tail->m_Next = q;
            else
                m_Head = q;
            m_Tail = q;
        }
        // Unlinks q, whose predecessor is prev (null for the head).
        void Unlink(Q* prev, Q* q)
        {
            if (prev != nullptr)
                prev->m_Next = q->m_Next;
            else
                m_Head = q->m_Next;
            if (m_Tail == q)
                m_Tail = prev;
            q->m_Next = nullptr;
        }
        Q* PopHead()
        {
            Q* q = m_Head;
            if (q != nullptr)
                Unlink(nullptr, q);
            return q;
        }
    };

    // One remote peer, known by its IPv4 address. No I/O and no lock: the owner calls it under
    // its data lock and passes the time of its clock.
    class Address
    {
    public:
        enum eList : int
        {
            LIST_NONE = -1,
            LIST_RELIABLE = 1,
            LIST_UNRELIABLE = 2,
        };

        Address();

        void Attach(const LevelTable* table) { m_Table = table; }
        void Reset(float now);
        // Schedules removal; a later call may bring the time forward, never postpone it.
        void SetTimeout(float now, float delay);
        // Numbers and lists a packet whose payload is in place; false when the server thinned
        // it out (the caller frees it).
        bool AddPacket(float now, uint8_t* header, eConsoleNetPacketType type, SendQ* buffer);
        // The next buffer to transmit, or null. taken: unlinked, free it after sending;
        // old: already acknowledged, free it without sending.
        SendQ* GetPacket(bool& taken, bool& old, float now, float resendInterval);
        // Stamps this side's acknowledgement into an outgoing header.
        void UpdateInfo(uint8_t* header);
        // Processes the acknowledgement fields of an arriving header; the acknowledged send
        // buffers come back as a chain.
        SendQ* UpdateSequ(float now, const uint8_t* header);
        // Arrival of an enveloped datagram: list tells where to accept it (LIST_NONE: drop).
        SendQ* Recv(float now, const uint8_t* header, int& list, uint32_t& sequence);
        // Appends a filled receive buffer to the list Recv reported.
        void Accept(RecvQ* buffer, int list);
        // The next deliverable buffer of the socket, unlinked, or null.
        RecvQ* Get(uint32_t socket);
        float GetCurrentLatencyInSeconds(float now, uint32_t& level) const;

        // Moves every listed buffer to the two chains (the owner returns them to its pools).
        void TakeAllBuffers(SendQ*& sends, RecvQ*& receives);

        // True for the packet types that are numbered, acknowledged and resent.
        static const bool m_Resend[16];

        bool m_Free = true;
        cNetAddress m_Peer;
        uint32_t m_Socket = 0;
        bool m_KillPending = false;
        float m_KillTime = 0.0f;
        float m_LastRecvTime = 0.0f;
        float m_LastSuccessfulSendTime = -1.0f;
        bool m_AckMaskValid = true;
        uint32_t m_Contiguous = 0;
        uint32_t m_LastDelivered = 0;
        uint32_t m_RecvMask = 0;
        uint32_t m_HighestAcked = 0;
        uint32_t m_PeerAckMask = 0;
        uint32_t m_LastSent = 0;
        List<RecvQ> m_RecvReliable;
        List<RecvQ> m_RecvUnreliable;
        List<SendQ> m_SendReliable;
        List<SendQ> m_SendUnreliable;

        struct RoundTrip
        {
            bool m_Acked = false;
            uint32_t m_Sequence = 0;
            float m_SendTime = 0.0f;
            float m_RoundTrip = 0.0f;
        };
        static constexpr uint32_t kRingSize = 32;
        // Round trips are capped so that one stalled packet cannot dominate the estimate.
        static constexpr float kMaxRoundTrip = 1.8f;
        RoundTrip m_Ring[kRingSize];
        uint32_t m_RoundTripCount = 0;
        float m_RoundTripSum = 0.0f;
        uint32_t m_Level = 0;
        float m_DropAccumulator = 0.0f;

    private:
        const LatencyLevel& CurrentLevel() const;
        bool HoldsReliable(uint32_t sequence) const;

        const LevelTable* m_Table = nullptr;
    };

    // calls: the socket layer and clock, the platform's when null. startThreads false leaves
    // the cycles to the caller (SendCycle, RecvCycle), for stepping on a simulated clock.
    explicit cNetworkConsoleSend(cNetworkSocketCalls* calls = nullptr, bool startThreads = true);
    ~cNetworkConsoleSend() override;

    cNetworkConsoleSend(const cNetworkConsoleSend&) = delete;
    cNetworkConsoleSend& operator=(const cNetworkConsoleSend&) = delete;

    void InitLatencyLevel(int level, float latencyMax, float latencyMin, float packetDrop,
                          float syncSendWeight);
    void Reset(bool server);
    void Register(uint32_t socket, bool flag);
    void Kill(uint32_t socket, bool flag);
    void RegisterAddress(const cNetAddress& address);
    void KillAddress(const cNetAddress& address, float delay);
    void KillAddress(const cNetAddress& address);
    bool SendTo(uint32_t socket, const cNetAddress& to, eConsoleNetPacketType type,
                const void* payload, uint32_t length, bool voice);
    int RecvFrom(uint32_t socket, eConsoleNetPacketType* type, cNetAddress* from, void* buffer,
                 uint32_t size, bool voice);
    float GetCurrentLatencyInSeconds(const cNetAddress& address, uint32_t* level);
    float GetCurrentSyncSendWeight(const cNetAddress& address);
    int GetBufferOverflow(const cNetAddress& address);
    float GetNoAnswerTime(const cNetAddress& address);
    int SendTo_DIRECT(uint32_t socket, const void* data, uint32_t length, const cNetAddress& to);
    int RecvFrom_DIRECT(uint32_t socket, void* buffer, uint32_t size, cNetAddress* from);
    void CloseThreads();
    // Both threads have been joined (or were never started).
    bool ThreadsClosed();

    // One cycle of each thread without its sleep and stop check.
    void SendCycle();
    void RecvCycle();

    // Free buffers of each pool, for checks that nothing leaks.
    int FreeSendBuffers();
    int FreeRecvBuffers();
    // The socket calls the layer runs on; the console network opens its sockets through them.
    cNetworkSocketCalls* Calls() const { return m_Calls; }
    // The record of a peer, or null; for inspection under test.
    const Address* FindAddress(const cNetAddress& address);

private:
    static DWORD WINAPI SendThread(LPVOID self);
    static DWORD WINAPI RecvThread(LPVOID self);
    // Stop check at the top of a cycle: false when the thread must end.
    bool BeginCycle(bool& runs);

    int FindSlot(const cNetAddress& address) const;
    int FindSocket(uint32_t socket) const;
    SendQ* TakeSend();
    void FreeSend(SendQ* q);
    RecvQ* TakeRecv();
    void FreeRecv(RecvQ* q);
    void FreeSendChain(SendQ* chain);
    void ReleaseSlot(int slot);
    void ReceiveDatagram(uint32_t socket, const cNetAddress& from, const uint8_t* data, uint32_t length);

    LevelTable m_Levels;
    Orn::cCriticalSection* m_DataLock = nullptr;
    Orn::cCriticalSection* m_ThreadLock = nullptr;
    cNetworkSocketCalls* m_Calls = nullptr;
    HANDLE m_SendThread = nullptr;
    HANDLE m_RecvThread = nullptr;
    // Guarded by the thread lock.
    bool m_StopThreads = false;
    bool m_SendThreadRuns = false;
    bool m_RecvThreadRuns = false;
    bool m_ThreadsClosed = false;
    int m_SocketCount = 0;
    uint32_t m_Sockets[kMaxSockets] = {};
    Address m_Address[kAddressCount];
    int m_VoiceOutCount = 0;
    int m_VoiceInCount = 0;
    uint16_t m_VoiceOut[kPoolSize] = {};
    uint16_t m_VoiceIn[kPoolSize] = {};
    SendQ m_SendPool[kPoolSize];
    SendQ* m_SendFree = nullptr;
    RecvQ m_RecvPool[kPoolSize];
    RecvQ* m_RecvFree = nullptr;
    // Datagram scratch of the receive thread.
    uint8_t m_RecvScratch[kBufferSize] = {};
};
