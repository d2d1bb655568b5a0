#pragma once

// The matchmaking queries of the online service: by attributes (up to 25 results) and by one
// session id. No service exists on this platform: the attribute query always fails with
// 0x8000FFFF, the by-id query never starts, and neither ever leaves state 0.

#include <cstdint>

class COptiMatchQuery
{
public:
    static constexpr int32_t kUnexpected = static_cast<int32_t>(0x8000FFFFu);
    static constexpr int32_t kFailure = static_cast<int32_t>(0x80000008u);
    static constexpr int32_t kPending = 997;
    static constexpr int kMaxResults = 25;

    ~COptiMatchQuery() { Cancel(); }

    int32_t Query(uint64_t flags, uint64_t a, uint64_t b, uint64_t c, uint64_t d, uint64_t e);
    int32_t Probe();
    int32_t Process() { return kPending; }
    void Cancel();

    uint32_t m_ResultCount = 0;
    bool m_Pending = false;
    int32_t m_State = 0;
    int32_t m_Idle = 1;
    int32_t m_Words[7] = {};
    // The last query id looked up, for the debug output.
    const char* m_LastQueryText = "";
};

class CFindSessionByIDQuery
{
public:
    static constexpr int32_t kUnexpected = static_cast<int32_t>(0x8000FFFFu);
    static constexpr int32_t kFailure = static_cast<int32_t>(0x80000008u);

    ~CFindSessionByIDQuery() { Cancel(); }

    int32_t Query(uint64_t sessionId);
    int32_t Probe();
    int32_t Process() { return 0; }
    void Cancel();

    uint32_t m_ResultCount = 0;
    bool m_Pending = false;
    int32_t m_State = 0;
    int32_t m_Idle = 1;
};
