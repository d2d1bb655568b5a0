// The matchmaking wrappers: the query id of search filters, the session description from the
// server information, and the fixed answers of a platform without an online service.

#include "COptiMatchQuery.h"
#include "CSession.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(CSession, FindQueryIdMapsFilterLetters) {
    struct Case { uint64_t flags; uint64_t id; };
    const Case kCases[] = {
        {0x80, 3}, {0x10, 1}, {0x20, 2}, {0x40, 4}, {0x1, 5}, {0x8, 5}, {0xF, 5}, {0x90, 15}, {0x31, 18},
        {0xF1, 0}, {0, 0}, {0x100, 0}, {0x190, 15}, {0x70, 19}, {0x7F, 26}, {0xD1, 28}, {0xB0, 25},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(CSession::FindQueryId(c.flags), c.id) << std::hex << c.flags;
}

TEST(CSession, FillWithReadsTheServerRecord) {
    uint8_t info[136] = {};
    std::memcpy(info, "ABCDEFGHIJKLMNOPQRST", 20);
    info[39] = 8, info[40] = 5, info[41] = 2, info[42] = 1;
    info[44] = 20, info[45] = 1;
    info[48] = 7;
    info[48 + 13 * 4] = 9;
    info[112] = 0x11, info[119] = 0x22;
    info[120] = 3, info[124] = 0xFF, info[125] = 0xFF, info[126] = 0xFF, info[127] = 0xFF;
    CSession s;
    s.FillWith(*reinterpret_cast<const MServerInfo*>(info));
    EXPECT_EQ(s.m_Name, u"ABCDEFGHIJKLMNOP");
    EXPECT_EQ(s.m_MaxPlayers, 8);
    EXPECT_EQ(s.m_FilledPublic, 4);
    EXPECT_EQ(s.m_OpenPublic, 2);
    EXPECT_EQ(s.m_FilledPrivate, 1);
    EXPECT_EQ(s.m_OpenPrivate, 1);
    EXPECT_EQ(s.m_Options[0], 1);
    EXPECT_EQ(s.m_Options[1], 20);
    EXPECT_EQ(s.m_Settings[0], 7);
    EXPECT_EQ(s.m_Settings[13], 9);
    EXPECT_EQ(s.m_DropRate[0], 3);
    EXPECT_EQ(s.m_DropRate[1], -1);
    EXPECT_EQ(s.m_Value112, 0x2200000000000011ull);
    // Counts are signed bytes.
    info[39] = 0xFF;
    s.FillWith(*reinterpret_cast<const MServerInfo*>(info));
    EXPECT_EQ(s.m_MaxPlayers, -1);
}

TEST(CSession, FixedAnswersWithoutAService) {
    CSession s;
    struct Case { const char* name; int32_t answer; int32_t expected; };
    const Case kCases[] = {
        {"Create", s.Create(), 0},          {"Update idle", s.Update(), int32_t(0x8000FFFF)},
        {"SessionStart", s.SessionStart(), 1}, {"SessionEnd", s.SessionEnd(), 0},
        {"Arbitration", s.RegisterForArbitration(), 0}, {"Process", s.Process(), 0},
        {"Delete", s.Delete(), 0},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.answer, c.expected) << c.name;
    EXPECT_EQ(s.m_State, CSession::ST_IDLE);
    s.m_State = CSession::ST_STARTED;
    EXPECT_EQ(s.Update(), 0);
    EXPECT_EQ(s.m_State, CSession::ST_ACTIVE);
    s.m_State = 9;
    EXPECT_EQ(s.Process(), int32_t(0x8000FFFF));
}

TEST(MatchQueries, AttributeQueryFailsAndByIdNeverStarts) {
    COptiMatchQuery attributes;
    EXPECT_EQ(attributes.Query(0x90, 20, 1, 0x7FFFFFFFFFFFFFFFull, 0x7FFFFFFFFFFFFFFFull, 0x7FFFFFFFFFFFFFFFull),
              int32_t(0x8000FFFF));
    EXPECT_STREQ(attributes.m_LastQueryText, "CD");
    EXPECT_EQ(attributes.m_State, 0);
    EXPECT_EQ(attributes.Process(), 997);
    EXPECT_EQ(attributes.Probe(), int32_t(0x8000FFFF));
    CFindSessionByIDQuery byId;
    EXPECT_EQ(byId.Query(1234), 0);
    EXPECT_EQ(byId.m_State, 0);
    byId.m_State = 2;
    EXPECT_EQ(byId.Query(1234), int32_t(0x8000FFFF));
    byId.Cancel();
    EXPECT_EQ(byId.m_State, 0);
}

} // namespace
