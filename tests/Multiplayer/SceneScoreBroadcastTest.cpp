// The final broadcast of the scene scores: each record goes out as a series of message-21
// pieces in a fixed kind order, and a client that applies them holds the server's record.
#include "MSceneScoringMsg.h"
#include "MMultiPlayer.h"

#include "GGame.h"
#include "NetTestSupport.h"
#include "Scoring.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

// A record with one or two entries in every table the broadcast carries.
PlayerSceneScore FilledRecord(int slot)
{
    PlayerSceneScore r;
    r.usedSlot = slot;
    r.mission_completed = 1;
    r.play_time = 321.5f;
    r.total = {10, 20, 30, 40, 50, 60, 210};
    r.missionScoreMap["Convoy"] = 100;
    r.missionScoreMap["Bridge"] = -5;
    r.actionScoreMap["Rescue"] = 7;
    r.shipScoreMap["Kongo"] = 3;
    r.planeScoreMap["Zero"] = 4;
    r.commandScoreMap["Lead"] = 5;
    r.missionMedals["Star"] = 1;
    r.actionMedals["Heart"] = 2;
    r.achievements["Ace"] = 9;
    r.allied_losses["PT"] = 2;
    r.japanese_losses["Zero"] = 6;
    r.unit_usage[3] = 42.25f;
    r.player_kills[1][4][5] = 11;  // relation, category, category2
    r.party_kills[0][2][2] = 12;
    r.party_damages[6][2][1] = 13;  // category, relation, category2
    r.player_damages[7][1][0] = 14;
    r.unit_remaining[2][8] = 15;  // relation, category
    r.unit_suicide[9] = 16;
    return r;
}

// Every piece of the record, each sent and read back over the wire.
std::vector<std::unique_ptr<MMultiMsg>> Pieces(const PlayerSceneScore& record)
{
    std::vector<std::unique_ptr<MMultiMsg>> out;
    MSceneScoringMsg::ForEachOfRecord(record, [&out](const MSceneScoringMsg& msg) {
        OutputBuffer buffer(2048);
        msg.Send(buffer);
        InputBuffer in(buffer.GetData(), buffer.GetBytesUsed());
        out.emplace_back(MMultiMsg::Create(in));
    });
    return out;
}

class SceneScoreBroadcastTest : public ::testing::Test
{
protected:
    void SetUp() override { MMultiMsg::RegisterGameMsgs(); }
    void TearDown() override { MMultiPlayer::SessionEndHooks() = sSessionEndHooks(); }
};

} // namespace

TEST_F(SceneScoreBroadcastTest, PiecesFollowTheKindOrderAndRebuildTheRecord)
{
    const PlayerSceneScore sent = FilledRecord(5);
    const auto pieces = Pieces(sent);
    std::vector<int> kinds;
    Scoring client;
    for (const auto& piece : pieces)
    {
        ASSERT_NE(piece, nullptr);
        const auto& msg = static_cast<const MSceneScoringMsg&>(*piece);
        EXPECT_EQ(msg.slot, 5);
        if (kinds.empty() || kinds.back() != msg.kind)
            kinds.push_back(msg.kind);
        EXPECT_TRUE(msg.Process(client, false, 0)) << msg.kind;
    }
    EXPECT_EQ(kinds, (std::vector<int>{0, 2, 3, 4, 5, 6, 7, 8, 19, 9, 10, 15, 11, 13, 14, 12, 16, 17}));
    EXPECT_EQ(pieces.size(), 19u);
    const PlayerSceneScore& got = *client.Record(5);
    EXPECT_EQ(got.mission_completed, 1);
    EXPECT_FLOAT_EQ(got.play_time, 321.5f);
    EXPECT_EQ(got.total.total, 210);
    EXPECT_EQ(got.missionScoreMap, sent.missionScoreMap);
    EXPECT_EQ(got.actionScoreMap, sent.actionScoreMap);
    EXPECT_EQ(got.shipScoreMap, sent.shipScoreMap);
    EXPECT_EQ(got.planeScoreMap, sent.planeScoreMap);
    EXPECT_EQ(got.commandScoreMap, sent.commandScoreMap);
    EXPECT_EQ(got.missionMedals, sent.missionMedals);
    EXPECT_EQ(got.actionMedals, sent.actionMedals);
    EXPECT_EQ(got.achievements, sent.achievements);
    EXPECT_EQ(got.allied_losses, sent.allied_losses);
    EXPECT_EQ(got.japanese_losses, sent.japanese_losses);
    EXPECT_EQ(got.unit_usage, sent.unit_usage);
    EXPECT_EQ(got.player_kills, sent.player_kills);
    EXPECT_EQ(got.party_kills, sent.party_kills);
    EXPECT_EQ(got.party_damages, sent.party_damages);
    EXPECT_EQ(got.player_damages, sent.player_damages);
    EXPECT_EQ(got.unit_remaining, sent.unit_remaining);
    EXPECT_EQ(got.unit_suicide, sent.unit_suicide);
}

TEST_F(SceneScoreBroadcastTest, AnEmptyRecordIsOneSummary)
{
    PlayerSceneScore empty;
    empty.usedSlot = 2;
    const auto pieces = Pieces(empty);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(static_cast<const MSceneScoringMsg&>(*pieces[0]).kind, MSceneScoringMsg::KIND_SUMMARY);
}

TEST_F(SceneScoreBroadcastTest, OnlyAServerOfAMissionGameSendsTheEightRecords)
{
    auto game = std::make_unique<GGame>("cachedload");
    MMultiPlayer& session = game->m_MultiPlayer;
    *game->m_Scoring->Record(3) = FilledRecord(3);
    struct Case { int mode; bool skirmish; size_t sent; };
    const Case cases[] = {{MMultiPlayer::NM_SERVER, false, 7 + 19},  // seven empty records and the filled one
                          {MMultiPlayer::NM_SERVER, true, 0},
                          {MMultiPlayer::NM_CLIENT, false, 0}};
    for (const Case& c : cases)
    {
        nettest::FakeNetwork* network = nettest::UseFakeNetwork(session, c.mode);
        session.m_Skirmish = c.skirmish;
        MMultiMsg::RegisterGameMsgs();
        session.ServerSendSceneScoring();
        size_t scoring = 0;
        for (const auto& s : network->sent)
            scoring += s.type == MMultiMsg::MT_SCENESCORING ? 1 : 0;
        EXPECT_EQ(scoring, c.sent) << c.mode << " " << c.skirmish;
        EXPECT_EQ(scoring, network->sent.size());
    }
    session.m_Skirmish = false;
    session.SetNetworkMode(MMultiPlayer::NM_NONE);
}
