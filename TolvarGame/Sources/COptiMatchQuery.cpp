#include "COptiMatchQuery.h"

#include "CSession.h"

#include <cstring>

int32_t COptiMatchQuery::Query(uint64_t flags, uint64_t, uint64_t, uint64_t, uint64_t, uint64_t)
{
    const uint64_t id = CSession::FindQueryId(flags);
    for (const CSession::QueryRow& row : CSession::mQueryTable)
        if (row.m_Id == id)
        {
            m_LastQueryText = row.m_Text;
            break;
        }
    if (m_State != 0)
    {
        m_Pending = false;
        m_ResultCount = 0;
        m_State = 0;
    }
    std::memset(m_Words, 0, sizeof(m_Words));
    return kUnexpected;
}

int32_t COptiMatchQuery::Probe()
{
    if (m_State != 4)
        return kUnexpected;
    m_Pending = false;
    // No service to ask for the sessions' QoS.
    return m_ResultCount == 0 ? 0 : kFailure;
}

void COptiMatchQuery::Cancel()
{
    if (m_State == 1 || m_State == 2 || m_State == 4 || m_State == 12)
    {
        m_Pending = false;
        m_ResultCount = 0;
        m_State = 0;
        m_Idle = 1;
    }
}

int32_t CFindSessionByIDQuery::Query(uint64_t)
{
    if (m_State == 4)
    {
        m_Pending = false;
        m_State = 0;
        m_ResultCount = 0;
        return 0;
    }
    return m_State == 0 ? 0 : kUnexpected;
}

int32_t CFindSessionByIDQuery::Probe()
{
    if (m_State != 4)
        return kUnexpected;
    m_Pending = false;
    return m_ResultCount == 0 ? 0 : kFailure;
}

void CFindSessionByIDQuery::Cancel()
{
    if (m_State >= 1 && m_State <= 4)
    {
        m_Pending = false;
        m_ResultCount = 0;
        m_State = 0;
        m_Idle = 1;
    }
}
