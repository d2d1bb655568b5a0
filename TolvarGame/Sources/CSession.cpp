#include "CSession.h"

#include <cstring>

const std::u16string CSession::m_QoSString;

const CSession::QueryRow CSession::mQueryTable[32] = {
    {"CDESI", 0}, {"C", 3},     {"D", 1},     {"E", 2},     {"S", 4},     {"I", 5},      {"DE", 6},
    {"ES", 7},    {"SI", 8},    {"EI", 9},    {"DI", 10},   {"DS", 11},   {"CE", 12},    {"CS", 13},
    {"CI", 14},   {"CD", 15},   {"ESI", 16},  {"DSI", 17},  {"DEI", 18},  {"DES", 19},   {"CSI", 20},
    {"CEI", 21},  {"CES", 22},  {"CDI", 23},  {"CDS", 24},  {"CDE", 25},  {"DESI", 26},  {"CESI", 27},
    {"CDSI", 28}, {"CDEI", 29}, {"CDES", 30}, {"SessID", 32},
};

namespace
{

int32_t ReadLE32(const uint8_t* p)
{
    return static_cast<int32_t>(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) |
                                (uint32_t(p[3]) << 24));
}

uint64_t ReadLE64(const uint8_t* p)
{
    return uint64_t(uint32_t(ReadLE32(p))) | (uint64_t(uint32_t(ReadLE32(p + 4))) << 32);
}

} // namespace

void CSession::FillWith(const MServerInfo& info)
{
    const auto* b = reinterpret_cast<const uint8_t*>(&info);
    m_Name.clear();
    // The name field is 37 bytes; a name without its zero ends with the field.
    for (uint32_t i = 0; i < 37 && b[i] != 0 && m_Name.size() < kMaxName; ++i)
        m_Name.push_back(static_cast<char16_t>(b[i]));
    const int32_t maxSlots = static_cast<int8_t>(b[39]);
    const int32_t used = static_cast<int8_t>(b[40]);
    const int32_t privateSlots = static_cast<int8_t>(b[41]);
    const int32_t usedPrivate = static_cast<int8_t>(b[42]);
    m_MaxPlayers = maxSlots;
    m_FilledPublic = used - usedPrivate;
    m_OpenPublic = maxSlots + usedPrivate - privateSlots - used;
    m_FilledPrivate = usedPrivate;
    m_OpenPrivate = privateSlots - usedPrivate;
    m_Options[0] = static_cast<int8_t>(b[45]);
    m_Options[1] = static_cast<int8_t>(b[44]);
    m_DropRate[0] = ReadLE32(b + 120);
    m_DropRate[1] = ReadLE32(b + 124);
    m_Value112 = ReadLE64(b + 112);
    m_Value128 = ReadLE64(b + 128);
    for (int i = 0; i < 14; ++i)
        m_Settings[i] = ReadLE32(b + 48 + 4 * i);
}

int32_t CSession::Create()
{
    if (m_State != ST_IDLE)
    {
        m_State = ST_IDLE;
        m_UpdatePending = false;
    }
    std::memset(m_Results, 0, sizeof(m_Results));
    return 0;
}

int32_t CSession::Delete()
{
    if (m_State >= ST_CREATING && m_State <= ST_DELETED)
    {
        m_State = ST_IDLE;
        m_UpdatePending = false;
    }
    if (m_State >= ST_CREATING && m_State <= ST_STARTED)
    {
        m_Flag = false;
        std::memset(m_Results, 0, sizeof(m_Results));
        if (m_Flags[1] == 0)
            m_State = ST_DELETED;
    }
    return 0;
}

void CSession::Reset()
{
    m_State = ST_IDLE;
    m_UpdatePending = false;
    StopQoSListener();
    m_Flag = false;
}

int32_t CSession::Process()
{
    if (m_State == ST_DELETED && m_QoSListening)
        StopQoSListener();
    return m_State >= ST_IDLE && m_State <= ST_STARTED ? 0 : kUnexpected;
}

int32_t CSession::Update()
{
    if (m_State == ST_CREATING || m_State == ST_ACTIVE)
    {
        m_UpdatePending = true;
        return 0;
    }
    if (m_State == ST_STARTED)
    {
        m_State = ST_ACTIVE;
        return 0;
    }
    return kUnexpected;
}

int32_t CSession::StartQoSListener(const void*, uint32_t, uint32_t)
{
    // No service to publish to: the listener stays off.
    return 0;
}

int32_t CSession::StopQoSListener()
{
    m_QoSListening = false;
    return 0;
}

uint64_t CSession::FindQueryId(uint64_t flags)
{
    if (flags == 0)
        return 0;
    std::string letters;
    if (flags & 0x80)
        letters += 'C';
    if (flags & 0x10)
        letters += 'D';
    if (flags & 0x20)
        letters += 'E';
    if (flags & 0x40)
        letters += 'S';
    if (flags & 0x0F)
        letters += 'I';
    if (letters.empty() || letters.size() == 5)
        return 0;
    for (int row = 1; row <= 30; ++row)
        if (letters == mQueryTable[row].m_Text)
            return mQueryTable[row].m_Id;
    return 0;
}
