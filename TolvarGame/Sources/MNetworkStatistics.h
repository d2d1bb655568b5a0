#pragma once

// Packet statistics of the console network, a developer tool: while logging is on, every game
// datagram the datagram layer sends or receives is counted per 0.1 s slot, per direction and
// per message type (messages and bits), and written in blocks of 250 slots (25 s) to two CSV
// files, "ns_" + log name + role + "_send_"/"_recv_" + month-day-hour-minute-second + ".csv".
//
// Rules:
// - The log name is limited to [A-Za-z0-9_-] (it becomes part of a file name); any other
//   name is refused and the old one kept.
// - The datagram threads count under the statistics lock, the last in the lock order.
// - Open files are flushed and closed when logging stops and at destruction.

#include "System/tSingleton.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace Orn
{
class cCriticalSection;
}

class MPeerInfo;

class MNetworkStatistics : public Orn::tSingletonDirect<MNetworkStatistics>
{
public:
    static constexpr int kSlots = 1000;
    static constexpr float kSlotLength = 0.1f;
    static constexpr int kWindow = 250;
    static constexpr int kTypes = 235;  // 0..233 and the total at 234
    static constexpr int kTotal = 234;
    static constexpr uint32_t kEnvelope = 8;

    struct Record
    {
        uint32_t m_Count = 0;
        uint32_t m_Bits = 0;
    };
    struct Slot
    {
        Record m_Type[kTypes];
        uint16_t m_LowTick = 20000;
        uint16_t m_HighTick = 0;
    };
    struct GraphTotal
    {
        uint32_t m_Count = 0;
        uint32_t m_Bits = 0;
        int16_t m_LargestBits = 0;
        int m_LargestType = 0;
    };

    using Clock = float (*)();

    // clock: seconds of the engine timer when null. folder: where the files go ("" = here).
    explicit MNetworkStatistics(Clock clock = nullptr, std::string folder = "");
    ~MNetworkStatistics() override;

    MNetworkStatistics(const MNetworkStatistics&) = delete;
    MNetworkStatistics& operator=(const MNetworkStatistics&) = delete;

    // The game layer's hooks; the traffic is counted where the datagrams are framed.
    static void AddSendPacket(MPeerInfo*, const void*, int) {}
    static void AddRecvPacket(MPeerInfo*, const void*, int) {}

    // One enveloped game datagram of the datagram layer; the peer slot is not used.
    void AddSendPacketL(int slot, const void* datagram, int length);
    void AddRecvPacketL(int slot, const void* datagram, int length);
    void ProcessSendedPacket2stat(const void* payload, int length, bool sent);
    // Switches logging; the new state.
    bool Logging();
    void WriteFilePacketstat();
    void DrawGraph();

    // False (the name unchanged) for a name with characters outside [A-Za-z0-9_-].
    bool SetLogName(const std::string& name);
    static bool IsValidLogName(const std::string& name);

    bool IsLogging() const { return m_Logging; }
    const std::string& SendFileName() const { return m_SendName; }
    const std::string& RecvFileName() const { return m_RecvName; }
    const Slot& GetSlot(bool sent, int index) const { return m_Slots[sent ? 0 : 1][static_cast<size_t>(index)]; }
    const GraphTotal& GetGraphTotal(bool sent, int index) const
    {
        return m_Graph[sent ? 0 : 1][static_cast<size_t>(index)];
    }

    // Set by the session: the files are named for the server role.
    bool m_ServerRole = false;
    bool m_DrawGraph = true;
    float m_LineAlpha = 0.7f;
    float m_Scale = 8192.0f;

private:
    float Now() const;
    void CloseFiles();

    Clock m_Clock;
    std::string m_Folder;
    Orn::cCriticalSection* m_Lock = nullptr;
    std::vector<Slot> m_Slots[2];
    std::vector<GraphTotal> m_Graph[2];
    std::vector<float> m_Series[2];
    int64_t m_StartSecond = 0;
    uint32_t m_LapStart = 0;
    uint32_t m_LapEnd = kSlots;
    uint32_t m_First = 0;
    uint32_t m_WindowEnd = kWindow;
    bool m_FlushPending = false;
    float m_BlockStart = 0.0f;
    float m_BlockEnd = 0.0f;
    bool m_Logging = false;
    std::string m_LogName;
    std::string m_SendName;
    std::string m_RecvName;
    FILE* m_Files[2] = {nullptr, nullptr};
    int m_FrameCounter = 10;
};
