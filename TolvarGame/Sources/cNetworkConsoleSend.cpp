#include "cNetworkConsoleSend.h"

#include "MNetworkStatistics.h"

#include "cNetworkConsoleEnvelope.h"
#include "cNetworkSocketCallsX.h"

#include "System/cCriticalSection.h"
#include "winapi/System/HandleAPI.h"
#include "winapi/Threads/SyncAPI.h"
#include "winapi/Threads/ThreadAPI.h"

#include <algorithm>
#include <cstring>

using Envelope = cNetworkConsoleEnvelope;

namespace
{

// Both threads wake this often.
constexpr DWORD kCycleMilliseconds = 25;
// More unacknowledged reliable packets than this mark a peer that stopped answering.
constexpr uint32_t kMaxUnacknowledged = 168;
// Seconds of failed sends after the last success before the peer is dropped.
constexpr float kSendErrorLimit = 6.0f;
// Silence on a link after which the send thread sends an acknowledgement of its own.
constexpr float kKeepAliveInterval = 0.5f;
// A flood cannot hold the data lock for ever: one receive cycle reads at most this many.
constexpr int kMaxDatagramsPerCycle = cNetworkConsoleSend::kPoolSize;

} // namespace

// ---------------------------------------------------------------------------------------------
// Address

const bool cNetworkConsoleSend::Address::m_Resend[16] = {
    true,  true, true, true, true, false, true,  true,
    false, true, true, false, false, false, false, false,
};

cNetworkConsoleSend::Address::Address()
{
    Reset(0.0f);
}

void cNetworkConsoleSend::Address::Reset(float now)
{
    m_Free = true;
    m_Peer = cNetAddress();
    m_KillPending = false;
    m_KillTime = 0.0f;
    m_LastRecvTime = now;
    m_AckMaskValid = true;
    m_Contiguous = 0;
    m_LastDelivered = 0;
    m_RecvMask = 0;
    m_HighestAcked = 0;
    m_PeerAckMask = 0;
    m_LastSent = 0;
    m_RecvReliable = {};
    m_RecvUnreliable = {};
    m_SendReliable = {};
    m_SendUnreliable = {};
    for (RoundTrip& entry : m_Ring)
        entry = RoundTrip();
    m_RoundTripCount = 0;
    m_RoundTripSum = 0.0f;
    m_Level = 0;
    m_DropAccumulator = 0.0f;
    m_Socket = 0;
    m_LastSuccessfulSendTime = -1.0f;
}

void cNetworkConsoleSend::Address::SetTimeout(float now, float delay)
{
    const float at = now + delay;
    if (!m_KillPending)
    {
        m_KillPending = true;
        m_KillTime = at;
    }
    else
        m_KillTime = std::min(m_KillTime, at);
}

const cNetworkConsoleSend::LatencyLevel& cNetworkConsoleSend::Address::CurrentLevel() const
{
    static const LatencyLevel s_Default;
    if (m_Table == nullptr || m_Level >= uint32_t(kLevelCount))
        return s_Default;
    return m_Table->m_Level[m_Level];
}

bool cNetworkConsoleSend::Address::AddPacket(float now, uint8_t* header, eConsoleNetPacketType type,
                                             SendQ* buffer)
{
    m_Socket = buffer->m_Socket;
    uint32_t level = 0;
    const float latency = GetCurrentLatencyInSeconds(now, level);
    const int highest = m_Table != nullptr ? m_Table->m_HighestDefined : -1;
    if (latency > CurrentLevel().m_LatencyMax)
    {
        if (int(m_Level) < highest)
            ++m_Level;
    }
    else if (m_Level > 0 && latency < CurrentLevel().m_LatencyMin)
        --m_Level;

    const uint32_t typeBits = uint32_t(type) & 0x0Fu;
    header[2] = uint8_t((header[2] & 0xF0u) | typeBits);
    buffer->m_Type = int32_t(typeBits);
    if (m_Resend[typeBits])
    {
        buffer->m_Sequence = ++m_LastSent;
        Envelope::WriteSequence(header, buffer->m_Sequence);
        buffer->m_LastSendTime = now - 1000.0f;
        m_SendReliable.Append(buffer);
        RoundTrip& entry = m_Ring[buffer->m_Sequence % kRingSize];
        if (entry.m_Acked)
        {
            m_RoundTripSum -= entry.m_RoundTrip;
            --m_RoundTripCount;
        }
        entry.m_Acked = false;
        entry.m_Sequence = buffer->m_Sequence;
        entry.m_SendTime = now;
        return true;
    }

    m_DropAccumulator += CurrentLevel().m_PacketDrop;
    if (m_DropAccumulator >= 1.0f)
    {
        m_DropAccumulator -= 1.0f;
        // Only the server thins, and only packets large enough to be worth it.
        if (m_Table != nullptr && m_Table->m_Server && buffer->m_Length > 32)
            return false;
    }
    header[3] = 0;
    header[2] &= 0x3Fu;
    buffer->m_Sequence = 0;
    buffer->m_LastSendTime = now - 1000.0f;
    m_SendUnreliable.Append(buffer);
    return true;
}

float cNetworkConsoleSend::Address::GetCurrentLatencyInSeconds(float now, uint32_t& level) const
{
    level = m_Level;
    if (m_LastSent == 0)
        return 0.1f;
    const uint32_t unacknowledged = m_LastSent - m_HighestAcked;
    uint32_t n = unacknowledged <= 3 ? std::min<uint32_t>(4, m_LastSent)
                                     : std::min(unacknowledged, m_LastSent);
    // Past four visits of every ring entry the four largest samples no longer change.
    n = std::min<uint32_t>(n, 4 * kRingSize);

    float top[4] = {-1e30f, -1e30f, -1e30f, -1e30f};
    uint32_t index = m_LastSent % kRingSize;
    for (uint32_t i = 0; i < n; ++i)
    {
        const RoundTrip& entry = m_Ring[index];
        float sample = entry.m_Acked ? entry.m_RoundTrip : now - entry.m_SendTime;
        for (float& slot : top)
            if (sample > slot)
                std::swap(sample, slot);
        index = index == 0 ? kRingSize - 1 : index - 1;
    }
    const uint32_t used = std::min<uint32_t>(n, 4);
    float sum = 0.0f;
    for (uint32_t i = 0; i < used; ++i)
        sum += top[i];
    static const float kFactor[5] = {0.0f, 1.0f, 0.5f, 1.0f / 3.0f, 0.25f};
    return used == 1 ? top[0] : sum * kFactor[used];
}

cNetworkConsoleSend::SendQ* cNetworkConsoleSend::Address::UpdateSequ(float now, const uint8_t* header)
{
    const uint32_t ack = Envelope::RebuildAckSequence(Envelope::WireAckSequence(header), m_LastSent);
    const uint32_t mask = Envelope::AckMask(header);
    // An acknowledgement of packets never sent is forged or stale: ignore it.
    if (ack > m_LastSent)
        return nullptr;
    if (ack < m_HighestAcked || (ack == m_HighestAcked && (mask & ~m_PeerAckMask) == 0))
        return nullptr;
    m_HighestAcked = ack;
    m_PeerAckMask = mask;

    List<SendQ> acknowledged;
    SendQ* prev = nullptr;
    SendQ* q = m_SendReliable.m_Head;
    while (q != nullptr)
    {
        SendQ* const next = q->m_Next;
        const uint32_t s = q->m_Sequence;
        const bool done = s <= ack || (s - ack - 1 < kWindow && (mask >> (s - ack - 1)) & 1u);
        if (!done)
        {
            prev = q;
            q = next;
            continue;
        }
        RoundTrip& entry = m_Ring[s % kRingSize];
        if (entry.m_Sequence == s && !entry.m_Acked)
        {
            entry.m_Acked = true;
            entry.m_RoundTrip = std::min(now - entry.m_SendTime, kMaxRoundTrip);
            m_RoundTripSum += entry.m_RoundTrip;
            ++m_RoundTripCount;
        }
        m_SendReliable.Unlink(prev, q);
        acknowledged.Append(q);
        q = next;
    }
    return acknowledged.m_Head;
}

void cNetworkConsoleSend::Address::UpdateInfo(uint8_t* header)
{
    if (!m_AckMaskValid)
    {
        m_RecvMask = 0;
        for (const RecvQ* q = m_RecvReliable.m_Head; q != nullptr; q = q->m_Next)
        {
            const uint32_t ahead = q->m_Sequence - m_Contiguous;
            if (q->m_Sequence > m_Contiguous && ahead <= kWindow)
                m_RecvMask |= 1u << (ahead - 1);
        }
        m_AckMaskValid = true;
    }
    Envelope::WriteAck(header, m_Contiguous, m_RecvMask);
}

bool cNetworkConsoleSend::Address::HoldsReliable(uint32_t sequence) const
{
    for (const RecvQ* q = m_RecvReliable.m_Head; q != nullptr; q = q->m_Next)
        if (q->m_Sequence == sequence)
            return true;
    return false;
}

cNetworkConsoleSend::SendQ* cNetworkConsoleSend::Address::Recv(float now, const uint8_t* header,
                                                               int& list, uint32_t& sequence)
{
    m_LastRecvTime = now;
    SendQ* const chain = UpdateSequ(now, header);
    sequence = 0;
    const uint32_t type = Envelope::Type(header);
    if (m_Resend[type])
    {
        sequence = Envelope::RebuildSequence(Envelope::WireSequence(header), m_Contiguous);
        // Beyond the window no honest sender can be; holding it would let one peer fill the
        // receive pool.
        if (sequence <= m_Contiguous || sequence - m_Contiguous > kWindow || HoldsReliable(sequence))
            list = LIST_NONE;
        else
        {
            m_AckMaskValid = false;
            list = LIST_RELIABLE;
        }
    }
    else if (type == Ack)
        list = LIST_NONE;
    else
        list = LIST_UNRELIABLE;
    return chain;
}

void cNetworkConsoleSend::Address::Accept(RecvQ* buffer, int list)
{
    if (list == LIST_UNRELIABLE)
    {
        m_RecvUnreliable.Append(buffer);
        return;
    }
    m_RecvReliable.Append(buffer);
    if (buffer->m_Sequence != m_Contiguous + 1)
        return;
    bool advanced = true;
    while (advanced)
    {
        advanced = false;
        for (const RecvQ* q = m_RecvReliable.m_Head; q != nullptr; q = q->m_Next)
            if (q->m_Sequence == m_Contiguous + 1)
            {
                ++m_Contiguous;
                advanced = true;
            }
    }
}

cNetworkConsoleSend::RecvQ* cNetworkConsoleSend::Address::Get(uint32_t socket)
{
    RecvQ* prev = nullptr;
    for (RecvQ* q = m_RecvReliable.m_Head; q != nullptr; prev = q, q = q->m_Next)
        if (q->m_Socket == socket && q->m_Sequence == m_LastDelivered + 1)
        {
            m_RecvReliable.Unlink(prev, q);
            ++m_LastDelivered;
            return q;
        }
    prev = nullptr;
    for (RecvQ* q = m_RecvUnreliable.m_Head; q != nullptr; prev = q, q = q->m_Next)
        if (q->m_Socket == socket)
        {
            m_RecvUnreliable.Unlink(prev, q);
            return q;
        }
    return nullptr;
}

cNetworkConsoleSend::SendQ* cNetworkConsoleSend::Address::GetPacket(bool& taken, bool& old, float now,
                                                                    float resendInterval)
{
    taken = false;
    old = false;
    SendQ* chosen = nullptr;
    if (m_KillPending)
    {
        // Flushing before removal: everything goes out once, reliable first.
        chosen = m_SendReliable.PopHead();
        if (chosen == nullptr)
            chosen = m_SendUnreliable.PopHead();
        taken = chosen != nullptr;
    }
    else
    {
        SendQ* prev = nullptr;
        for (SendQ* q = m_SendReliable.m_Head; q != nullptr; prev = q, q = q->m_Next)
        {
            if (q->m_Sequence < m_HighestAcked)
            {
                m_SendReliable.Unlink(prev, q);
                old = true;
                chosen = q;
                break;
            }
            if (q->m_Sequence <= m_HighestAcked + kWindow && now - q->m_LastSendTime >= resendInterval)
            {
                // Pending retransmissions take turns.
                m_SendReliable.Unlink(prev, q);
                m_SendReliable.Append(q);
                chosen = q;
                break;
            }
        }
        if (chosen == nullptr)
        {
            chosen = m_SendUnreliable.PopHead();
            taken = chosen != nullptr;
        }
    }
    if (chosen != nullptr)
        chosen->m_LastSendTime = now;
    return chosen;
}

void cNetworkConsoleSend::Address::TakeAllBuffers(SendQ*& sends, RecvQ*& receives)
{
    List<SendQ> s;
    List<RecvQ> r;
    for (List<SendQ>* list : {&m_SendReliable, &m_SendUnreliable})
        while (SendQ* q = list->PopHead())
            s.Append(q);
    for (List<RecvQ>* list : {&m_RecvReliable, &m_RecvUnreliable})
        while (RecvQ* q = list->PopHead())
            r.Append(q);
    sends = s.m_Head;
    receives = r.m_Head;
}

// ---------------------------------------------------------------------------------------------
// The layer

cNetworkConsoleSend::cNetworkConsoleSend(cNetworkSocketCalls* calls, bool startThreads)
    : m_Calls(calls != nullptr ? calls : &cNetworkSocketCallsX::Default())
{
    const float now = m_Calls->Now();
    for (Address& address : m_Address)
    {
        address.Attach(&m_Levels);
        address.Reset(now);
    }
    for (int i = 0; i < kPoolSize; ++i)
    {
        m_SendPool[i].m_Next = i + 1 < kPoolSize ? &m_SendPool[i + 1] : nullptr;
        m_RecvPool[i].m_Next = i + 1 < kPoolSize ? &m_RecvPool[i + 1] : nullptr;
    }
    m_SendFree = &m_SendPool[0];
    m_RecvFree = &m_RecvPool[0];
    m_DataLock = Orn::cCriticalSection::Create();
    m_ThreadLock = Orn::cCriticalSection::Create();
    if (startThreads)
    {
        m_SendThread = CreateThread(nullptr, 0, SendThread, this, 0, nullptr);
        SetThreadPriority(m_SendThread, 1);
        m_RecvThread = CreateThread(nullptr, 0, RecvThread, this, 0, nullptr);
        SetThreadPriority(m_RecvThread, 1);
    }
    else
        m_ThreadsClosed = true;
}

cNetworkConsoleSend::~cNetworkConsoleSend()
{
    // Threads still running would touch a dead object.
    CloseThreads();
    Orn::DestroyCriticalSection(m_DataLock);
    Orn::DestroyCriticalSection(m_ThreadLock);
}

void cNetworkConsoleSend::InitLatencyLevel(int level, float latencyMax, float latencyMin,
                                           float packetDrop, float syncSendWeight)
{
    Orn::cCriticalSectionLocker lock(m_DataLock);
    if (level < 0 || level >= kLevelCount)
        return;
    LatencyLevel& entry = m_Levels.m_Level[level];
    entry.m_LatencyMax = latencyMax;
    entry.m_LatencyMin = latencyMin;
    entry.m_Middle = (latencyMin + latencyMax) / 2.0f;
    entry.m_PacketDrop = packetDrop;
    entry.m_SyncSendWeight = syncSendWeight;
    m_Levels.m_HighestDefined = std::max(m_Levels.m_HighestDefined, level);
}

void cNetworkConsoleSend::Reset(bool server)
{
    Orn::cCriticalSectionLocker lock(m_DataLock);
    m_Levels.m_Server = server;
}

int cNetworkConsoleSend::FindSocket(uint32_t socket) const
{
    for (int i = 0; i < m_SocketCount; ++i)
        if (m_Sockets[i] == socket)
            return i;
    return -1;
}

void cNetworkConsoleSend::Register(uint32_t socket, bool)
{
    Orn::cCriticalSectionLocker lock(m_DataLock);
    if (FindSocket(socket) >= 0 || m_SocketCount >= kMaxSockets)
        return;
    m_Sockets[m_SocketCount++] = socket;
}

void cNetworkConsoleSend::Kill(uint32_t socket, bool)
{
    Orn::cCriticalSectionLocker lock(m_DataLock);
    const int index = FindSocket(socket);
    if (index < 0)
        return;
    int kept = 0;
    for (int i = 0; i < m_VoiceOutCount; ++i)
    {
        SendQ* q = &m_SendPool[m_VoiceOut[i]];
        if (q->m_Socket == socket)
            FreeSend(q);
        else
            m_VoiceOut[kept++] = m_VoiceOut[i];
    }
    m_VoiceOutCount = kept;
    kept = 0;
    for (int i = 0; i < m_VoiceInCount; ++i)
    {
        RecvQ* q = &m_RecvPool[m_VoiceIn[i]];
        if (q->m_Socket == socket)
            FreeRecv(q);
        else
            m_VoiceIn[kept++] = m_VoiceIn[i];
    }
    m_VoiceInCount = kept;
    for (int i = index; i + 1 < m_SocketCount; ++i)
        m_Sockets[i] = m_Sockets[i + 1];
    --m_SocketCount;
    if (m_SocketCount == 0)
        for (int slot = 0; slot < kAddressCount; ++slot)
            ReleaseSlot(slot);
}

int cNetworkConsoleSend::FindSlot(const cNetAddress& address) const
{
    for (int i = 0; i < kAddressCount; ++i)
        if (!m_Address[i].m_Free && m_Address[i].m_Peer.SameHost(address))
            return i;
    return -1;
}

void cNetworkConsoleSend::RegisterAddress(const cNetAddress& address)
{
    Orn::cCriticalSectionLocker lock(m_DataLock);
    for (Address& slot : m_Address)
        if (slot.m_Free)
        {
            slot.m_Free = false;
            slot.m_Peer = address;
            return;
        }
}

void cNetworkConsoleSend::KillAddress(const cNetAddress& address, float delay)
{
    Orn::cCriticalSectionLocker lock(m_DataLock);
    const int slot = FindSlot(address);
    if (slot >= 0)
        m_Address[slot].SetTimeout(m_Calls->Now(), delay);
}

void cNetworkConsoleSend::KillAddress(const cNetAddress& address)
{
    Orn::cCriticalSectionLocker lock(m_DataLock);
    const int slot = FindSlot(address);
    if (slot >= 0)
        ReleaseSlot(slot);
}

void cNetworkConsoleSend::ReleaseSlot(int slot)
{
    SendQ* sends = nullptr;
    RecvQ* receives = nullptr;
    m_Address[slot].TakeAllBuffers(sends, receives);
    FreeSendChain(sends);
    while (receives != nullptr)
    {
        RecvQ* const next = receives->m_Next;
        FreeRecv(receives);
        receives = next;
    }
    m_Address[slot].Reset(m_Calls->Now());
}

namespace {

// Both pools are intrusive singly linked free lists.
template <class Q>
Q* TakeFromPool(Q*& free)
{
    Q* q = free;
    if (q != nullptr)
    {
        free = q->m_Next;
        q->m_Next = nullptr;
    }
    return q;
}

template <class Q>
void ReturnToPool(Q*& free, Q* q)
{
    q->m_Next = free;
    free = q;
}

} // namespace

cNetworkConsoleSend::SendQ* cNetworkConsoleSend::TakeSend() { return TakeFromPool(m_SendFree); }

void cNetworkConsoleSend::FreeSend(SendQ* q) { ReturnToPool(m_SendFree, q); }

void cNetworkConsoleSend::FreeSendChain(SendQ* chain)
{
    while (chain != nullptr)
    {
        SendQ* const next = chain->m_Next;
        FreeSend(chain);
        chain = next;
    }
}

cNetworkConsoleSend::RecvQ* cNetworkConsoleSend::TakeRecv() { return TakeFromPool(m_RecvFree); }

void cNetworkConsoleSend::FreeRecv(RecvQ* q) { ReturnToPool(m_RecvFree, q); }

bool cNetworkConsoleSend::SendTo(uint32_t socket, const cNetAddress& to, eConsoleNetPacketType type,
                                 const void* payload, uint32_t length, bool voice)
{
    Orn::cCriticalSectionLocker lock(m_DataLock);
    if (m_SocketCount == 0 || FindSocket(socket) < 0)
        return false;
    // A payload that does not fit a buffer is refused like an exhausted pool.
    if (length > (voice ? Envelope::kMaxVoicePayload : Envelope::kMaxPayload) ||
        (length > 0 && payload == nullptr))
        return false;
    SendQ* q = TakeSend();
    if (q == nullptr)
        return false;
    q->m_Socket = socket;
    q->m_Destination = to;
    q->m_Type = int32_t(uint32_t(type) & 0x0Fu);
    q->m_Voice = voice;
    q->m_Sequence = 0;
    if (voice)
    {
        Envelope::WriteVoiceHeader(q->m_Data, uint32_t(type));
        if (length > 0)
            std::memcpy(q->m_Data + Envelope::kVoiceHeaderSize, payload, length);
        q->m_Length = int32_t(length + Envelope::kVoiceHeaderSize);
        m_VoiceOut[m_VoiceOutCount++] = uint16_t(q - m_SendPool);
        return true;
    }
    const int slot = FindSlot(to);
    if (slot < 0)
    {
        FreeSend(q);
        return true;
    }
    Envelope::WriteHeader(q->m_Data, uint32_t(type), length);
    if (length > 0)
        std::memcpy(q->m_Data + Envelope::kHeaderSize, payload, length);
    q->m_Length = int32_t(length + Envelope::kHeaderSize);
    if (!m_Address[slot].AddPacket(m_Calls->Now(), q->m_Data, type, q))
        FreeSend(q);
    return true;
}

int cNetworkConsoleSend::RecvFrom(uint32_t socket, eConsoleNetPacketType* type, cNetAddress* from,
                                  void* buffer, uint32_t size, bool voice)
{
    Orn::cCriticalSectionLocker lock(m_DataLock);
    if (voice)
    {
        for (int i = 0; i < m_VoiceInCount; ++i)
        {
            RecvQ* q = &m_RecvPool[m_VoiceIn[i]];
            if (q->m_Socket != socket)
                continue;
            for (int j = i; j + 1 < m_VoiceInCount; ++j)
                m_VoiceIn[j] = m_VoiceIn[j + 1];
            --m_VoiceInCount;
            const uint32_t length =
                std::min(uint32_t(q->m_Length) - Envelope::kVoiceHeaderSize, size);
            if (from != nullptr)
                *from = q->m_Source;
            if (type != nullptr)
                *type = eConsoleNetPacketType(Envelope::Type(q->m_Data));
            if (buffer != nullptr && length > 0)
                std::memcpy(buffer, q->m_Data + Envelope::kVoiceHeaderSize, length);
            FreeRecv(q);
            return buffer != nullptr ? int(length) : 0;
        }
        return -1;
    }
    for (Address& address : m_Address)
    {
        if (address.m_Free)
            continue;
        RecvQ* q = address.Get(socket);
        if (q == nullptr)
            continue;
        const uint32_t length = std::min(uint32_t(q->m_Length) - Envelope::kHeaderSize, size);
        if (from != nullptr)
            *from = q->m_Source;
        if (type != nullptr)
            *type = eConsoleNetPacketType(Envelope::Type(q->m_Data));
        if (buffer != nullptr && length > 0)
            std::memcpy(buffer, q->m_Data + Envelope::kHeaderSize, length);
        FreeRecv(q);
        return buffer != nullptr ? int(length) : 0;
    }
    return -1;
}

float cNetworkConsoleSend::GetCurrentLatencyInSeconds(const cNetAddress& address, uint32_t* level)
{
    Orn::cCriticalSectionLocker lock(m_DataLock);
    const int slot = FindSlot(address);
    if (slot < 0)
        return 1.0f;
    uint32_t current = 0;
    const float latency = m_Address[slot].GetCurrentLatencyInSeconds(m_Calls->Now(), current);
    if (level != nullptr)
        *level = current;
    return latency;
}

float cNetworkConsoleSend::GetCurrentSyncSendWeight(const cNetAddress& address)
{
    Orn::cCriticalSectionLocker lock(m_DataLock);
    const int slot = FindSlot(address);
    if (slot < 0)
        return 1.0f;
    return m_Levels.m_Level[m_Address[slot].m_Level].m_SyncSendWeight;
}

int cNetworkConsoleSend::GetBufferOverflow(const cNetAddress& address)
{
    Orn::cCriticalSectionLocker lock(m_DataLock);
    const int slot = FindSlot(address);
    if (slot < 0)
        return 1;
    return int(m_Address[slot].m_LastSent - m_Address[slot].m_HighestAcked);
}

float cNetworkConsoleSend::GetNoAnswerTime(const cNetAddress& address)
{
    Orn::cCriticalSectionLocker lock(m_DataLock);
    const int slot = FindSlot(address);
    if (slot < 0)
        return 666.0f;
    const float last = m_Address[slot].m_LastRecvTime;
    return last > 0.0f ? m_Calls->Now() - last : 0.0f;
}

int cNetworkConsoleSend::SendTo_DIRECT(uint32_t socket, const void* data, uint32_t length,
                                       const cNetAddress& to)
{
    Orn::cCriticalSectionLocker lock(m_DataLock);
    return m_Calls->SendTo(socket, static_cast<const uint8_t*>(data), length, to);
}

int cNetworkConsoleSend::RecvFrom_DIRECT(uint32_t socket, void* buffer, uint32_t size, cNetAddress* from)
{
    Orn::cCriticalSectionLocker lock(m_DataLock);
    cNetAddress source;
    const int received = m_Calls->RecvFrom(socket, static_cast<uint8_t*>(buffer), size, source);
    if (received >= 0 && from != nullptr)
        *from = source;
    return received;
}

int cNetworkConsoleSend::FreeSendBuffers()
{
    Orn::cCriticalSectionLocker lock(m_DataLock);
    int count = 0;
    for (const SendQ* q = m_SendFree; q != nullptr; q = q->m_Next)
        ++count;
    return count;
}

int cNetworkConsoleSend::FreeRecvBuffers()
{
    Orn::cCriticalSectionLocker lock(m_DataLock);
    int count = 0;
    for (const RecvQ* q = m_RecvFree; q != nullptr; q = q->m_Next)
        ++count;
    return count;
}

const cNetworkConsoleSend::Address* cNetworkConsoleSend::FindAddress(const cNetAddress& address)
{
    Orn::cCriticalSectionLocker lock(m_DataLock);
    const int slot = FindSlot(address);
    return slot >= 0 ? &m_Address[slot] : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Threads

bool cNetworkConsoleSend::BeginCycle(bool& runs)
{
    {
        Orn::cCriticalSectionLocker lock(m_ThreadLock);
        if (m_StopThreads)
        {
            runs = false;
            return false;
        }
        runs = true;
    }
    Carapace::Sleep(kCycleMilliseconds);
    return true;
}

DWORD WINAPI cNetworkConsoleSend::SendThread(LPVOID self)
{
    Carapace::SetCurrentThreadName("NetConsoleSend");
    auto* layer = static_cast<cNetworkConsoleSend*>(self);
    while (layer->BeginCycle(layer->m_SendThreadRuns))
        layer->SendCycle();
    return 0;
}

DWORD WINAPI cNetworkConsoleSend::RecvThread(LPVOID self)
{
    Carapace::SetCurrentThreadName("NetConsoleRecv");
    auto* layer = static_cast<cNetworkConsoleSend*>(self);
    while (layer->BeginCycle(layer->m_RecvThreadRuns))
        layer->RecvCycle();
    return 0;
}

void cNetworkConsoleSend::SendCycle()
{
    {
        Orn::cCriticalSectionLocker lock(m_DataLock);
        for (int slot = 0; slot < kAddressCount; ++slot)
        {
            Address& address = m_Address[slot];
            if (address.m_Free)
                continue;
            const float now = m_Calls->Now();
            if (address.m_KillPending)
            {
                if (now >= address.m_KillTime)
                    ReleaseSlot(slot);
            }
            else if (address.m_LastSent - address.m_HighestAcked > kMaxUnacknowledged)
                address.SetTimeout(now, 1.0f);
        }
    }

    Orn::cCriticalSectionLocker lock(m_DataLock);
    for (int i = 0; i < m_VoiceOutCount; ++i)
    {
        SendQ* q = &m_SendPool[m_VoiceOut[i]];
        if (q->m_Destination.m_IPv4 != 0)
            m_Calls->SendTo(q->m_Socket, q->m_Data, uint32_t(q->m_Length), q->m_Destination);
        FreeSend(q);
    }
    m_VoiceOutCount = 0;

    const float now = m_Calls->Now();
    bool traffic = true;
    for (int pass = 1; traffic; ++pass)
    {
        traffic = false;
        for (int slot = 0; slot < kAddressCount; ++slot)
        {
            Address& address = m_Address[slot];
            if (address.m_Free)
                continue;
            float base = 0.1f;
            if (address.m_RoundTripCount >= 1 && address.m_RoundTripCount <= 4)
                base = std::min(m_Levels.m_Level[address.m_Level].m_Middle, 0.45f);
            else if (address.m_RoundTripCount > 4)
                base = std::min(address.m_RoundTripSum / float(address.m_RoundTripCount), 0.45f);
            const float interval = base + 0.05f + 0.06f * float(pass);

            bool taken = false;
            bool old = false;
            SendQ* q = address.GetPacket(taken, old, now, interval);
            if (q != nullptr)
            {
                address.UpdateInfo(q->m_Data);
                if (!old)
                {
                    if (m_Calls->SendTo(q->m_Socket, q->m_Data, uint32_t(q->m_Length), q->m_Destination) >= 0)
                    {
                        if (q->m_Type == GameData || q->m_Type == GameDataReliable)
                            if (MNetworkStatistics* statistics = MNetworkStatistics::s_InstanceDirect)
                                statistics->AddSendPacketL(slot, q->m_Data, q->m_Length);
                        address.m_LastSuccessfulSendTime = now;
                        traffic = true;
                    }
                    else
                    {
                        m_Calls->LastError();
                        if (!address.m_KillPending && address.m_LastSuccessfulSendTime > 0.0f &&
                            now - address.m_LastSuccessfulSendTime > kSendErrorLimit)
                            address.SetTimeout(now, 0.0f);
                    }
                }
                else
                    traffic = true;
                if (taken || old)
                    FreeSend(q);
            }
            else if (!address.m_KillPending && address.m_Socket != 0 &&
                     now > address.m_LastSuccessfulSendTime + kKeepAliveInterval)
            {
                if (!SendTo(address.m_Socket, address.m_Peer, Ack, nullptr, 0, false))
                    address.m_Socket = 0;
            }
        }
    }
}

void cNetworkConsoleSend::RecvCycle()
{
    Orn::cCriticalSectionLocker lock(m_DataLock);
    int budget = kMaxDatagramsPerCycle;
    bool arrived = true;
    while (arrived && budget > 0 && m_SocketCount > 0)
    {
        arrived = false;
        for (int i = 0; i < m_SocketCount && budget > 0; ++i)
        {
            const uint32_t socket = m_Sockets[i];
            cNetAddress from;
            const int received = m_Calls->RecvFrom(socket, m_RecvScratch, kBufferSize, from);
            if (received < 0)
                continue;
            arrived = true;
            --budget;
            ReceiveDatagram(socket, from, m_RecvScratch, uint32_t(received));
            // The socket list may have changed under a nested call; stay within it.
            if (i >= m_SocketCount)
                break;
        }
    }
}

void cNetworkConsoleSend::ReceiveDatagram(uint32_t socket, const cNetAddress& from, const uint8_t* data,
                                          uint32_t length)
{
    if (Envelope::ClaimsVoice(data, length))
    {
        // Voice comes only from registered peers and must hold its envelope.
        if (!Envelope::IsVoice(data, length) || FindSlot(from) < 0 || m_VoiceInCount >= kPoolSize)
            return;
        RecvQ* q = TakeRecv();
        if (q == nullptr)
            return;
        q->m_Socket = socket;
        q->m_Source = from;
        q->m_Length = int32_t(length);
        q->m_Sequence = 0;
        std::memcpy(q->m_Data, data, length);
        m_VoiceIn[m_VoiceInCount++] = uint16_t(q - m_RecvPool);
        return;
    }
    Envelope::Fields fields;
    if (!Envelope::Read(data, length, fields))
        return;
    int slot = FindSlot(from);
    if (slot < 0 && m_Levels.m_Server && fields.m_Type == ConnectRequest)
    {
        RegisterAddress(from);
        slot = FindSlot(from);
    }
    if (slot < 0)
        return;
    Address& address = m_Address[slot];
    int list = Address::LIST_NONE;
    uint32_t sequence = 0;
    FreeSendChain(address.Recv(m_Calls->Now(), data, list, sequence));
    if (list == Address::LIST_NONE)
        return;
    RecvQ* q = TakeRecv();
    if (q == nullptr)
        return;
    q->m_Socket = socket;
    q->m_Source = from;
    q->m_Length = int32_t(length);
    q->m_Sequence = sequence;
    std::memcpy(q->m_Data, data, length);
    address.Accept(q, list);
    const uint32_t type = cNetworkConsoleEnvelope::Type(data);
    if (type == GameData || type == GameDataReliable)
        if (MNetworkStatistics* statistics = MNetworkStatistics::s_InstanceDirect)
            statistics->AddRecvPacketL(slot, data, int(length));
}

bool cNetworkConsoleSend::ThreadsClosed()
{
    Orn::cCriticalSectionLocker lock(m_ThreadLock);
    return m_ThreadsClosed;
}

void cNetworkConsoleSend::CloseThreads()
{
    {
        Orn::cCriticalSectionLocker lock(m_ThreadLock);
        if (m_ThreadsClosed)
            return;
        m_StopThreads = true;
    }
    for (;;)
    {
        {
            Orn::cCriticalSectionLocker lock(m_ThreadLock);
            if (!m_SendThreadRuns && !m_RecvThreadRuns)
                break;
        }
        Carapace::Sleep(10);
    }
    // The run flags start false, so a thread that never began a cycle is joined here.
    for (HANDLE* thread : {&m_SendThread, &m_RecvThread})
    {
        if (*thread == nullptr)
            continue;
        WaitForSingleObject(*thread, INFINITE);
        CloseHandle(*thread);
        *thread = nullptr;
    }
    Orn::cCriticalSectionLocker lock(m_ThreadLock);
    m_ThreadsClosed = true;
}
