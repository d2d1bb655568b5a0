#pragma once

// The online session of a hosted game. No online service exists on this platform: a session
// is never created (its state stays 0, idle) and the start, end, arbitration and player calls
// answer fixed values. What it computes is the session description (FillWith) and the query id
// of a set of search filters (FindQueryId).

#include <cstdint>
#include <string>

class MServerInfo;

class CSession
{
public:
    static constexpr int32_t kUnexpected = static_cast<int32_t>(0x8000FFFFu);
    static constexpr uint32_t kMaxName = 16;

    enum eState : int32_t
    {
        ST_IDLE = 0,
        ST_CREATING = 1,
        ST_ACTIVE = 2,
        ST_DELETED = 3,
        ST_STARTED = 4,
    };

    struct QueryRow
    {
        const char* m_Text;
        uint64_t m_Id;
    };
    static const QueryRow mQueryTable[32];
    // The QoS data a host publishes: empty.
    static const std::u16string m_QoSString;

    CSession() = default;
    ~CSession() { Reset(); }

    // info: the 136-byte server information record.
    void FillWith(const MServerInfo& info);
    int32_t Create();
    int32_t Delete();
    void Reset();
    int32_t Process();
    int32_t Update();
    int32_t SessionStart() { return 1; }
    int32_t SessionEnd() { return 0; }
    int32_t RegisterForArbitration() { return 0; }
    int32_t JoinRemotePlayer(uint64_t, bool) { return 0; }
    int32_t RemoveRemotePlayer(uint64_t) { return 0; }
    void SetServerMapID(int) {}
    void SetServerSettings(const unsigned int*, int, int, unsigned long long, unsigned long, unsigned long) {}
    int32_t StartQoSListener(const void* data, uint32_t size, uint32_t flags);
    int32_t StopQoSListener();

    static uint64_t FindQueryId(uint64_t flags);

    std::u16string m_Name;
    int64_t m_MaxPlayers = 0;
    int32_t m_FilledPublic = 0;
    int32_t m_OpenPublic = 0;
    int32_t m_FilledPrivate = 0;
    int32_t m_OpenPrivate = 0;
    int32_t m_Options[2] = {};
    int32_t m_DropRate[2] = {};
    int32_t m_Settings[14] = {};
    uint64_t m_Value112 = 0;
    uint64_t m_Value128 = 0;
    int32_t m_Word = 0;
    uint8_t m_Flags[3] = {};
    int32_t m_Results[7] = {};
    uint32_t m_Handle = 0;
    bool m_QoSListening = false;
    int32_t m_State = ST_IDLE;
    bool m_Flag = false;
    bool m_UpdatePending = false;
};
