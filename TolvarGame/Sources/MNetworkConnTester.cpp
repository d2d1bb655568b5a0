#include "MNetworkConnTester.h"

#include "MNetwork.h"
#include "MPlayerInfo.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <algorithm>
#include <utility>

namespace
{

float Clamp01(float v)
{
    if (!(v > 0.0f))
        return 0.0f;  // NaN too
    return v > 1.0f ? 1.0f : v;
}

} // namespace

void MNetworkConnTester::MConnStat::SetConnTester(float latency, float backlog)
{
    m_Latency = Clamp01(latency);
    m_Backlog = Clamp01(backlog);
    const float target = std::max(0.0f, 1.0f - (m_Latency + m_Backlog));
    if (target >= m_Rating)
        m_Rating = m_Rating * 0.96f + target * 0.04f;
    else
        m_Rating = m_Rating * 0.92f + target * 0.08f;
}

MNetworkConnTester::MConnTestMsg::MConnTestMsg(bool guaranteed)
    : MMultiMsg(MT_CONNTEST)
    , m_Filler(guaranteed ? 75 : 140)
{
    mSendMode = guaranteed ? SM_GUARANTEED : SM_UNGUARANTEED;
}

void MNetworkConnTester::MConnTestMsg::Send(OutputBuffer& out) const
{
    out.WriteUInt(mType, 8);
    out.WriteUInt(m_Filler, 16);
    for (uint16_t i = 0; i < m_Filler; ++i)
        out.WriteUInt('!', 8);
}

void MNetworkConnTester::MConnTestMsg::Receive(InputBuffer& in)
{
    unsigned type = 0;
    unsigned count = 0;
    in.ReadUInt(&type, 8);
    in.ReadUInt(&count, 16);
    m_Filler = static_cast<uint16_t>(count);
    // A count beyond the packet is an over-read: the rest of the packet is dropped.
    if (static_cast<size_t>(count) * 8 > in.GetRemainingBits())
    {
        while (!in.HasError())
            in.ReadUInt(&type, 32);
        return;
    }
    for (unsigned i = 0; i < count; ++i)
        in.ReadUInt(&type, 8);
}

MNetworkConnTester::MConnStateMsg::MConnStateMsg()
    : MMultiMsg(MT_CONNSTATE)
{
    mSendMode = SM_UNGUARANTEED;
}

void MNetworkConnTester::MConnStateMsg::Send(OutputBuffer& out) const
{
    out.WriteUInt(mType, 8);
    for (const MConnStat& s : m_Stat)
    {
        out.WriteFloat(s.m_Latency, false, false, 1.0f, 10);
        out.WriteFloat(s.m_Backlog, false, false, 1.0f, 10);
    }
}

void MNetworkConnTester::MConnStateMsg::Receive(InputBuffer& in)
{
    unsigned type = 0;
    in.ReadUInt(&type, 8);
    for (MConnStat& s : m_Stat)
    {
        in.ReadFloat(&s.m_Latency, false, false, 1.0f, 10);
        in.ReadFloat(&s.m_Backlog, false, false, 1.0f, 10);
    }
}

void MNetworkConnTester::RegisterMsgs()
{
    MMultiMsg::RegisterFactory(MMultiMsg::MT_CONNTEST, [](MMultiMsg::MsgTypeEnum) -> MMultiMsg* {
        return new MConnTestMsg;
    });
    MMultiMsg::RegisterFactory(MMultiMsg::MT_CONNSTATE, [](MMultiMsg::MsgTypeEnum) -> MMultiMsg* {
        return new MConnStateMsg;
    });
}

void MNetworkConnTester::MPeerConnInfo::Move(float dt, MNetworkBase* network)
{
    if (!m_SendTest || m_Peer == nullptr || m_Peer->m_PlayerInfo == nullptr || network == nullptr)
        return;
    const float s = dt * m_Stat.m_Rating;
    m_GuaranteedClock += s;
    while (m_GuaranteedClock >= sSendGFreq)
    {
        m_GuaranteedClock -= sSendGFreq;
        network->SendMsgToPeer(*m_Peer, MConnTestMsg(true));
    }
    m_UnguaranteedClock += s;
    while (m_UnguaranteedClock >= sSendNGFreq)
    {
        m_UnguaranteedClock -= sSendNGFreq;
        network->SendMsgToPeer(*m_Peer, MConnTestMsg(false));
    }
}

void MNetworkConnTester::MPeerConnInfo::RefreshConnStat(MNetworkBase* network)
{
    if (m_Peer == nullptr || network == nullptr)
        return;
    const float latency = (network->GetNetworkLatency(m_Peer) - 0.15f) * 2.222222f;
    const float backlog = static_cast<float>(network->GetBufferOverflow(m_Peer) - 8) * 0.125f;
    m_Stat.SetConnTester(latency, backlog);
}

void MNetworkConnTester::Init(bool enabled, MNetworkBase* network)
{
    m_Enabled = enabled;
    m_TestSenderOn = false;
    m_RefreshClock = sNetworkStatsRefreshFreq;
    m_ReportClock = 0.0f;
    if (network != nullptr)
        m_Network = network;
    for (MPeerConnInfo& slot : m_Slot)
        slot.Reset();
}

void MNetworkConnTester::AddPeer(MPeerInfo* peer)
{
    if (peer == nullptr || !m_Enabled)
        return;
    for (const MPeerConnInfo& slot : m_Slot)
        if (slot.m_Peer == peer)
            return;
    for (int i = 0; i < kSlots; ++i)
    {
        if (m_Slot[i].m_Peer != nullptr)
            continue;
        m_Slot[i].Reset();
        m_Slot[i].m_Peer = peer;
        m_Slot[i].m_SendTest = m_TestSenderOn && i != 0;
        m_RefreshClock = 0.0f;
        m_ReportClock = sNetworkStatsSendFreq;
        return;
    }
}

void MNetworkConnTester::RemovePeer(MPeerInfo* peer)
{
    if (peer == nullptr || !m_Enabled)
        return;
    for (int i = 0; i < kSlots; ++i)
    {
        if (m_Slot[i].m_Peer != peer)
            continue;
        if (i == 0)
            Init(true);
        else
            m_Slot[i].m_Peer = nullptr;
        m_RefreshClock = 0.0f;
        return;
    }
}

void MNetworkConnTester::TurnPacketSenderOn()
{
    if (m_TestSenderOn)
        return;
    m_TestSenderOn = true;
    for (int i = 1; i < kSlots; ++i)
        m_Slot[i].m_SendTest = true;
}

void MNetworkConnTester::TurnPacketSenderOff()
{
    if (!m_TestSenderOn)
        return;
    m_TestSenderOn = false;
    for (int i = 1; i < kSlots; ++i)
        m_Slot[i].m_SendTest = false;
}

void MNetworkConnTester::ArrangeSlots()
{
    int swaps = 0;
    for (int i = 0; i < kSlots; ++i)
    {
        MPeerInfo* peer = m_Slot[i].m_Peer;
        if (peer == nullptr || peer->m_PlayerInfo == nullptr)
            continue;
        const int j = peer->m_PlayerInfo->m_PlayerIndex;
        if (j < 0 || j >= kSlots || j == i)
            continue;
        if (m_Slot[j].m_Peer == nullptr)
        {
            m_Slot[j] = m_Slot[i];
            m_Slot[i].Reset();
            continue;
        }
        if (++swaps > kMaxSwaps)
        {
            ++m_SwapLimitHits;
            return;
        }
        std::swap(m_Slot[i], m_Slot[j]);
        i = -1;  // start over
    }
}

void MNetworkConnTester::Move(float dt)
{
    if (!m_Enabled)
        return;
    dt = std::min(dt, 0.1f);
    ArrangeSlots();
    for (MPeerConnInfo& slot : m_Slot)
        slot.Move(dt, m_Network);
    m_RefreshClock -= dt;
    if (m_RefreshClock > 0.0f)
        return;
    m_RefreshClock = sNetworkStatsRefreshFreq;
    m_ReportClock += sNetworkStatsRefreshFreq;
    for (int i = 1; i < kSlots; ++i)
        m_Slot[i].RefreshConnStat(m_Network);
    if (m_ReportClock >= sNetworkStatsSendFreq)
    {
        m_ReportClock = 0.0f;
        if (m_Network != nullptr)
        {
            MConnStateMsg report;
            for (int i = 0; i < kSlots; ++i)
            {
                report.m_Stat[i].m_Latency = m_Slot[i].m_Stat.m_Latency;
                report.m_Stat[i].m_Backlog = m_Slot[i].m_Stat.m_Backlog;
            }
            m_Network->SendMsgToClients(report, nullptr);
        }
    }
}

float MNetworkConnTester::GetConnLevel(int slot) const
{
    if (slot < 0 || slot >= kSlots)
        return 0.0f;
    return m_Slot[slot].m_Stat.m_Rating;
}

float MNetworkConnTester::GetOverallConnLevel() const
{
    float sum = 0.0f;
    int count = 0;
    for (int i = 1; i < kSlots; ++i)
        if (m_Slot[i].m_Peer != nullptr)
        {
            sum += m_Slot[i].m_Stat.m_Rating;
            ++count;
        }
    return count == 0 ? 1.0f : sum / static_cast<float>(count);
}
