#include "MNetworkStatistics.h"

#include "MMultiMsg.h"

#include "System/InputBuffer.h"
#include "System/cCriticalSection.h"
#include "System/cTimer.h"
#include "winapi/Time/TimeAPI.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{

float EngineSeconds()
{
    if (Orn::cTimer* timer = Orn::cTimer::s_InstanceDirect)
        return timer->GetAsyncTime().Seconds();
    LARGE_INTEGER counter;
    LARGE_INTEGER frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return Orn::cTimeValue{counter.QuadPart, frequency.QuadPart}.Seconds();
}

} // namespace

MNetworkStatistics::MNetworkStatistics(Clock clock, std::string folder)
    : m_Clock(clock != nullptr ? clock : EngineSeconds)
    , m_Folder(std::move(folder))
    , m_Lock(Orn::cCriticalSection::Create())
{
    for (int d = 0; d < 2; ++d)
    {
        m_Slots[d].resize(kSlots);
        m_Graph[d].resize(kSlots);
        m_Series[d].resize(kSlots, 0.0f);
    }
}

MNetworkStatistics::~MNetworkStatistics()
{
    CloseFiles();
    Orn::DestroyCriticalSection(m_Lock);
}

float MNetworkStatistics::Now() const
{
    return m_Clock();
}

bool MNetworkStatistics::IsValidLogName(const std::string& name)
{
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

bool MNetworkStatistics::SetLogName(const std::string& name)
{
    if (!IsValidLogName(name))
        return false;
    m_LogName = name;
    return true;
}

void MNetworkStatistics::AddSendPacketL(int, const void* datagram, int length)
{
    if (!m_Logging || datagram == nullptr || length < static_cast<int>(kEnvelope))
        return;
    Orn::cCriticalSectionLocker lock(m_Lock);
    ProcessSendedPacket2stat(static_cast<const uint8_t*>(datagram) + kEnvelope, length - static_cast<int>(kEnvelope),
                             true);
}

void MNetworkStatistics::AddRecvPacketL(int, const void* datagram, int length)
{
    if (!m_Logging || datagram == nullptr || length < static_cast<int>(kEnvelope))
        return;
    Orn::cCriticalSectionLocker lock(m_Lock);
    ProcessSendedPacket2stat(static_cast<const uint8_t*>(datagram) + kEnvelope, length - static_cast<int>(kEnvelope),
                             false);
}

void MNetworkStatistics::ProcessSendedPacket2stat(const void* payload, int length, bool sent)
{
    if (payload == nullptr || length <= 0)
        return;
    const float t = std::max(0.0f, (Now() - static_cast<float>(m_StartSecond)) / kSlotLength);
    const auto slotNumber = static_cast<uint32_t>(std::min(t, 4.0e9f));
    if (slotNumber >= m_First + kWindow)
        m_FlushPending = true;
    if (slotNumber >= m_LapEnd)
    {
        m_LapStart += kSlots;
        m_LapEnd += kSlots;
    }
    else if (slotNumber < m_LapStart)
    {
        return;  // from a lap already written
    }
    Slot& slot = m_Slots[sent ? 0 : 1][slotNumber % kSlots];

    InputBuffer in(payload, static_cast<size_t>(length));
    unsigned tick = 0;
    unsigned kind = 0;
    in.ReadUInt(&tick, 16);
    in.ReadUInt(&kind, 3);
    const size_t totalBits = static_cast<size_t>(length) * 8;
    while (!in.HasError() && totalBits - in.GetBitsUsed() >= 8)
    {
        const size_t before = in.GetBitsUsed();
        std::unique_ptr<MMultiMsg> msg(MMultiMsg::Create(in));
        slot.m_LowTick = std::min(slot.m_LowTick, static_cast<uint16_t>(tick));
        slot.m_HighTick = std::max(slot.m_HighTick, static_cast<uint16_t>(tick));
        if (!msg)
            break;
        Record& r = slot.m_Type[msg->GetType() < kTypes ? msg->GetType() : 0];
        ++r.m_Count;
        r.m_Bits += static_cast<uint32_t>(in.GetBitsUsed() - before);
    }
}

bool MNetworkStatistics::Logging()
{
    if (m_Logging)
    {
        WriteFilePacketstat();
        CloseFiles();
        m_Logging = false;
        return false;
    }
    const float now = Now();
    m_StartSecond = static_cast<int64_t>(std::floor(now));
    SYSTEMTIME wall{};
    GetSystemTime(&wall);
    const std::string role = m_ServerRole ? "_server" : "_client";
    char stamp[64];
    std::snprintf(stamp, sizeof(stamp), "%u-%u-%u-%u-%u", wall.wMonth, wall.wDay, wall.wHour, wall.wMinute,
                  wall.wSecond);
    const std::string prefix = (m_Folder.empty() ? std::string() : m_Folder + "/") + "ns_" + m_LogName + role;
    m_SendName = prefix + "_send_" + stamp + ".csv";
    m_RecvName = prefix + "_recv_" + stamp + ".csv";
    CloseFiles();
    m_Files[0] = std::fopen(m_SendName.c_str(), "wb");
    m_Files[1] = std::fopen(m_RecvName.c_str(), "wb");
    {
        Orn::cCriticalSectionLocker lock(m_Lock);
        for (int d = 0; d < 2; ++d)
            std::fill(m_Graph[d].begin(), m_Graph[d].end(), GraphTotal());
        m_LapStart = 0;
        m_LapEnd = kSlots;
        m_First = 0;
        m_WindowEnd = kWindow;
        m_BlockStart = now;
        m_BlockEnd = now;
        m_FlushPending = false;
    }
    m_Logging = true;
    return true;
}

void MNetworkStatistics::WriteFilePacketstat()
{
    Orn::cCriticalSectionLocker lock(m_Lock);
    m_BlockEnd = Now();
    for (FILE* f : m_Files)
        if (f != nullptr)
            std::fprintf(f, "Time;%f;%f\n", m_BlockStart, m_BlockEnd);
    for (uint32_t n = m_First; n < m_First + kWindow; ++n)
    {
        for (int d = 0; d < 2; ++d)
        {
            Slot& slot = m_Slots[d][n % kSlots];
            slot.m_Type[0] = Record();
            Record total;
            for (int type = 1; type < kTotal; ++type)
            {
                total.m_Count += slot.m_Type[type].m_Count;
                total.m_Bits += slot.m_Type[type].m_Bits;
            }
            slot.m_Type[kTotal] = total;
            if (total.m_Count != 0 && m_Files[d] != nullptr)
            {
                std::fprintf(m_Files[d], "%u-%u;%u;%u;", unsigned(slot.m_LowTick), unsigned(slot.m_HighTick),
                             total.m_Bits, total.m_Bits / total.m_Count);
                for (int type = 1; type <= kTotal; ++type)
                {
                    const Record& r = slot.m_Type[type];
                    if (r.m_Count != 0 && r.m_Bits != 0)
                        std::fprintf(m_Files[d], ";%s;%d;%d", MMultiMsg::mMsgTypeStr[type], int(r.m_Count),
                                     int(r.m_Bits));
                }
                std::fputc('\n', m_Files[d]);
            }
            for (int type = 1; type < kTypes; ++type)
                slot.m_Type[type] = Record();
            slot.m_LowTick = 20000;
            slot.m_HighTick = 0;
        }
    }
    // A block is complete on disk once written, so a run that dies keeps what it measured.
    for (FILE* f : m_Files)
        if (f != nullptr)
            std::fflush(f);
    m_First += kWindow;
    m_WindowEnd += kWindow;
    m_BlockStart = m_BlockEnd;
    m_FlushPending = false;
}

void MNetworkStatistics::DrawGraph()
{
    if (!m_Logging)
        return;
    if (m_FrameCounter++ % 5 == 0)
    {
        Orn::cCriticalSectionLocker lock(m_Lock);
        for (int d = 0; d < 2; ++d)
        {
            for (int s = 0; s < kSlots; ++s)
            {
                GraphTotal g;
                uint32_t largest = 0;
                const Slot& slot = m_Slots[d][static_cast<size_t>(s)];
                for (int type = 1; type < kTotal; ++type)
                {
                    g.m_Count += slot.m_Type[type].m_Count;
                    g.m_Bits += slot.m_Type[type].m_Bits;
                    if (slot.m_Type[type].m_Bits > largest)
                    {
                        largest = slot.m_Type[type].m_Bits;
                        g.m_LargestType = type;
                    }
                }
                g.m_LargestBits = static_cast<int16_t>(std::min<uint32_t>(largest, 32767));
                m_Graph[d][static_cast<size_t>(s)] = g;
            }
            for (int s = 10; s < kSlots; s += 10)
            {
                const GraphTotal& g = m_Graph[d][static_cast<size_t>(s)];
                const float value = g.m_Count != 0 ? static_cast<float>(g.m_Bits) * 10.0f / 8.0f : 0.0f;
                m_Series[d][static_cast<size_t>(s)] = value;
                m_Series[d][static_cast<size_t>(s - 5)] = value;
            }
        }
    }
    if (m_FlushPending)
        WriteFilePacketstat();
    // The bars grow the scale so that the tallest stays under 0.3 of the height.
    for (int s = 0; s < kSlots && m_DrawGraph; ++s)
    {
        const float bits = static_cast<float>(std::max(m_Graph[0][static_cast<size_t>(s)].m_Bits,
                                                       m_Graph[1][static_cast<size_t>(s)].m_Bits));
        while (0.3f * m_Scale < bits / m_Scale)
            m_Scale += 1024.0f;
    }
}

void MNetworkStatistics::CloseFiles()
{
    for (FILE*& f : m_Files)
    {
        if (f != nullptr)
        {
            std::fflush(f);
            std::fclose(f);
            f = nullptr;
        }
    }
}
