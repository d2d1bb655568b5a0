#include "MNetwork.h"

#include "MMultiMsg.h"
#include "MNetworkStatistics.h"
#include "TvExtrapolated.h"

#include "System/InputBuffer.h"
#include "System/ScriptValue.h"
#include "System/cCriticalSection.h"

#include <algorithm>
#include <cstring>

int32_t FoldTickDifference(int32_t difference)
{
    if (difference > 32768)
        return difference - 65536;
    if (difference < -32768)
        return difference + 65536;
    return difference;
}

MSumAverage::MSumAverage(int count, float initial)
    : m_Count(count > 0 ? count : 1)
    , m_Initial(initial)
    , m_Samples(static_cast<size_t>(m_Count), initial)
{
    Reset();
}

void MSumAverage::Reset()
{
    std::fill(m_Samples.begin(), m_Samples.end(), m_Initial);
    m_Sum = static_cast<float>(m_Count) * m_Initial;
    m_Position = 0;
}

void MSumAverage::Add(float sample)
{
    m_Sum -= m_Samples[static_cast<size_t>(m_Position)];
    m_Samples[static_cast<size_t>(m_Position)] = sample;
    m_Sum += sample;
    if (++m_Position >= m_Count)
        m_Position = 0;
}

uint16_t MPeerInfo::sPeerIDUsed = 0;

MPeerInfo::MPeerInfo(const MConnectData* data, uint32_t length)
    : m_Lock(Orn::cCriticalSection::Create())
    , m_Buffer{OutputBuffer(m_BufferBytes[0], kBufferSize), OutputBuffer(m_BufferBytes[1], kBufferSize),
               OutputBuffer(m_BufferBytes[2], kBufferSize)}
    , m_TickDiff(50, 0.0f)
{
    if (data != nullptr)
    {
        const uint32_t kept = std::min(length, kConnectDataSize);
        const auto* bytes = reinterpret_cast<const uint8_t*>(data);
        m_ConnectData.assign(bytes, bytes + kept);
    }
    for (int id = 0; id < kMaxPeerIds; ++id)
    {
        if ((sPeerIDUsed & (1u << id)) == 0)
        {
            sPeerIDUsed = static_cast<uint16_t>(sPeerIDUsed | (1u << id));
            m_PeerId = id;
            break;
        }
    }
}

MPeerInfo::~MPeerInfo()
{
    FreePeerID(m_PeerId);
    Orn::DestroyCriticalSection(m_Lock);
}

void MPeerInfo::FreePeerID(int id)
{
    if (id >= 0 && id < kMaxPeerIds)
        sPeerIDUsed = static_cast<uint16_t>(sPeerIDUsed & ~(1u << id));
}

void MPeerInfo::HandleRcvdTickDiff(int tick)
{
    const int32_t now = TvExtrapolated::CalcTimeTick;
    if (now <= 9)
    {
        m_TickDiff.Reset();
        return;
    }
    const int32_t behind = FoldTickDifference((now & 0xffff) - tick);
    const int32_t gameTick =
        SaturatingFloatToInt(TvExtrapolated::GameTimeSum / TvExtrapolated::DefTimeSlice) & 0xffff;
    const int32_t ahead = FoldTickDifference(tick - gameTick);
    float sample = 0.0f;
    if (behind > 0)
        sample = static_cast<float>(-behind);
    else if (ahead > 0)
        sample = static_cast<float>(ahead);
    m_TickDiff.Add(sample);
}

MNetworkBase::MNetworkBase(MNetworkHandler& handler)
    : m_Handler(handler)
    , m_RemoveLock(Orn::cCriticalSection::Create())
    , m_AddLock(Orn::cCriticalSection::Create())
    , m_QueueLock(Orn::cCriticalSection::Create())
{
    m_Peers.reserve(kMaxPeers);
}

MNetworkBase::~MNetworkBase()
{
    for (MPeerInfo* peer : m_Peers)
        delete peer;
    m_Peers.clear();
    for (MPeerInfo* peer : m_PeersToAdd)
        delete peer;
    m_PeersToAdd.clear();
    m_PeersToRemove.clear();
    for (MMsg* msg : m_Received)
        delete msg;
    m_Received.clear();
    Orn::DestroyCriticalSection(m_RemoveLock);
    Orn::DestroyCriticalSection(m_AddLock);
    Orn::DestroyCriticalSection(m_QueueLock);
}

void MNetworkBase::ResetBuffer(OutputBuffer& buffer)
{
    buffer.Reset();
    if (buffer.GetCapacityBytes() > 0)
        buffer.GetData()[0] = 0;
}

void MNetworkBase::WriteHeader(OutputBuffer& buffer, MMsg::SendModeEnum mode)
{
    buffer.WriteUInt(static_cast<uint32_t>(TvExtrapolated::CalcTimeTick) & 0xffffu, 16);
    buffer.WriteUInt(static_cast<uint32_t>(mode), 3);
}

namespace
{

// Clears the padding bits of the last byte so that a packet's bytes depend on its contents
// alone, not on what an earlier packet left in the buffer.
void ClearPadding(OutputBuffer& buffer)
{
    const size_t bits = buffer.GetBitsUsed();
    if ((bits & 7) != 0)
        buffer.GetData()[bits >> 3] &= static_cast<uint8_t>((1u << (bits & 7)) - 1);
}

} // namespace

void MNetworkBase::SendMsgTo(MPeerInfo& peer, const MMsg& msg)
{
    const MMsg::SendModeEnum mode = msg.mSendMode;
    if (mode < MMsg::SM_UNGUARANTEED || mode > MMsg::SM_VOICE)
        return;
    OutputBuffer& buffer = peer.m_Buffer[mode];
    if (buffer.GetBitsUsed() == 0)
        WriteHeader(buffer, mode);

    const size_t start = buffer.GetBitsUsed();
    msg.Send(buffer);
    const size_t end = buffer.GetBitsUsed();
    const bool overran = buffer.HasError();

    if (overran || end + kReserveBits > kLastBit)
    {
        // Too long for this packet: the packet leaves without it and the message opens the
        // next one. A message that overran the buffer is written afresh, one that fit is
        // moved bit for bit.
        uint8_t move[kMoveAreaBytes];
        const size_t length = end - start;
        const bool movable = !overran && length <= kMoveAreaBytes * 8 &&
                             buffer.CopyDataFrom(move, static_cast<unsigned>(start), static_cast<unsigned>(length));
        if (overran)
        {
            // The error flag stays until a reset: keep the packet's bits across one.
            uint8_t kept[MPeerInfo::kBufferSize];
            buffer.CopyDataFrom(kept, 0, static_cast<unsigned>(start));
            buffer.Reset();
            buffer.CopyDataTo(kept, static_cast<unsigned>(start));
        }
        else
        {
            buffer.Rewind(static_cast<unsigned>(end - start));
        }
        if (start > kHeaderBits)
        {
            ClearPadding(buffer);
            SendBufferTo(peer, buffer, mode);
        }
        ResetBuffer(buffer);
        WriteHeader(buffer, mode);
        if (movable)
        {
            buffer.CopyDataTo(move, static_cast<unsigned>(length));
        }
        else
        {
            msg.Send(buffer);
            if (buffer.HasError() || buffer.GetBitsUsed() - kHeaderBits > kMoveAreaBytes * 8)
            {
                // Larger than any packet may carry: dropped.
                ResetBuffer(buffer);
                return;
            }
        }
    }

    if (mode == MMsg::SM_VOICE || buffer.GetBytesUsed() > kSendAtBytes)
    {
        ClearPadding(buffer);
        SendBufferTo(peer, buffer, mode);
        ResetBuffer(buffer);
    }
}

void MNetworkBase::SendMsgToPeer(MPeerInfo& peer, const MMsg& msg)
{
    Orn::cCriticalSectionLocker lock(peer.m_Lock);
    SendMsgTo(peer, msg);
}

void MNetworkBase::SendMsgToAll(const MMsg& msg)
{
    for (MPeerInfo* peer : m_Peers)
        SendMsgToPeer(*peer, msg);
}

void MNetworkBase::SendMsgToClients(const MMsg& msg, const MPeerInfo* except)
{
    for (size_t i = 1; i < m_Peers.size(); ++i)
        if (m_Peers[i] != except)
            SendMsgToPeer(*m_Peers[i], msg);
}

void MNetworkBase::FlushPeerMsgs(MPeerInfo& peer)
{
    Orn::cCriticalSectionLocker lock(peer.m_Lock);
    for (int mode = 0; mode < MPeerInfo::kModeCount; ++mode)
    {
        OutputBuffer& buffer = peer.m_Buffer[mode];
        if (buffer.GetBytesUsed() == 0)
            continue;
        ClearPadding(buffer);
        SendBufferTo(peer, buffer, static_cast<MMsg::SendModeEnum>(mode));
        ResetBuffer(buffer);
    }
}

void MNetworkBase::FlushMsgs()
{
    for (MPeerInfo* peer : m_Peers)
        FlushPeerMsgs(*peer);
}

bool MNetworkBase::HasPeer(const MPeerInfo* peer) const
{
    return peer != nullptr && std::find(m_Peers.begin(), m_Peers.end(), peer) != m_Peers.end();
}

void MNetworkBase::ReceiveBuffer(MPeerInfo* peer, const void* data, int length)
{
    if (!HasPeer(peer) || data == nullptr || length <= 0)
        return;
    MNetworkStatistics::AddRecvPacket(peer, data, length);

    InputBuffer in(data, static_cast<size_t>(length));
    unsigned int tick = 0;
    unsigned int kind = 0;
    in.ReadUInt(&tick, 16);
    in.ReadUInt(&kind, 3);
    if (in.HasError())
        return;
    if (kind == MMsg::SM_UNGUARANTEED)
        peer->HandleRcvdTickDiff(static_cast<int>(tick));
    else if (kind == MMsg::SM_GUARANTEED)
        ++m_GuaranteedPacketsReceived;

    const size_t totalBits = static_cast<size_t>(length) * 8;
    while (in.GetBitsUsed() + 7 < totalBits)
    {
        MMultiMsg* msg = MMultiMsg::Create(in);
        if (msg == nullptr)
        {
            ++m_UnparsedPackets;
            return;
        }
        if (m_RemovalGrace > 0.0f && !HasPeer(peer))
        {
            delete msg;
            continue;
        }
        const int32_t now = TvExtrapolated::CalcTimeTick;
        msg->mSourcePeer = peer;
        msg->SetTimeTick(now + FoldTickDifference(static_cast<int32_t>(tick) - (now & 0xffff)));
        MMsg::ListStateEnum state = MMsg::LS_KEEP;
        m_Handler.ReceiveMsg(msg, state);
        if (state == MMsg::LS_DONE)
        {
            delete msg;
        }
        else if (state == MMsg::LS_KEEP)
        {
            Orn::cCriticalSectionLocker lock(m_QueueLock);
            m_Received.push_back(msg);
        }
    }
}

void MNetworkBase::AddMsgs()
{
    Orn::cCriticalSectionLocker lock(m_QueueLock);
    MPeerInfo* snapshot[kMaxPeers] = {};
    const size_t count = std::min(m_Peers.size(), static_cast<size_t>(kMaxPeers));
    std::copy_n(m_Peers.begin(), count, snapshot);
    for (MMsg* msg : m_Received)
    {
        if (std::find(snapshot, snapshot + count, msg->mSourcePeer) != snapshot + count)
            m_Handler.AddMsg(msg);
        else
            delete msg;
    }
    m_Received.clear();
}

void MNetworkBase::AddPeer(MPeerInfo* peer)
{
    if (peer == nullptr)
        return;
    Orn::cCriticalSectionLocker lock(m_AddLock);
    m_PeersToAdd.push_back(peer);
}

void MNetworkBase::RemovePeer(MPeerInfo* peer)
{
    if (!HasPeer(peer))
        return;
    Orn::cCriticalSectionLocker lock(m_RemoveLock);
    if (std::find(m_PeersToRemove.begin(), m_PeersToRemove.end(), peer) != m_PeersToRemove.end())
        return;
    m_PeersToRemove.push_back(peer);
    m_RemovalGrace = kRemovalGrace;
}

void MNetworkBase::IncPeerTimers(float dt)
{
    if (m_RemovalGrace > -1.0f)
        m_RemovalGrace -= dt;
}

void MNetworkBase::DrainPeerLists()
{
    {
        Orn::cCriticalSectionLocker lock(m_AddLock);
        for (MPeerInfo* peer : m_PeersToAdd)
        {
            if (m_Peers.size() < kMaxPeers)
                m_Peers.push_back(peer);
            else
                delete peer;
        }
        m_PeersToAdd.clear();
    }
    Orn::cCriticalSectionLocker lock(m_RemoveLock);
    for (MPeerInfo* peer : m_PeersToRemove)
    {
        const auto it = std::find(m_Peers.begin(), m_Peers.end(), peer);
        if (it != m_Peers.end())
        {
            m_Peers.erase(it);
            delete peer;
        }
    }
    m_PeersToRemove.clear();
}
