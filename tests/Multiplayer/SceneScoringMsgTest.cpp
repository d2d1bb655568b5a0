// Message 21: one piece of a scene score at its bit widths, applied by a client whatever it
// carries and by a server only for the sender's own map use and counters; awards and end texts
// of remote players travel to their machines.
#include "MSceneScoringMsg.h"
#include "MMultiPlayer.h"

#include "GGame.h"
#include "NetTestSupport.h"
#include "Scoring.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

using nettest::BitImage;
using nettest::BitsOf;

MSceneScoringMsg ScoringMsg(int slot, int32_t kind)
{
    MSceneScoringMsg msg;
    msg.slot = slot;
    msg.kind = kind;
    return msg;
}

class SceneScoringWire : public ::testing::Test
{
protected:
    void SetUp() override { MMultiMsg::RegisterGameMsgs(); }
};

class SceneScoringMsgTest : public ::testing::Test
{
protected:
    void Start(int mode)
    {
        game = std::make_unique<GGame>("cachedload");
        network = nettest::UseFakeNetwork(Session(), mode);
        for (int i = 0; i <= 3; ++i)
        {
            MPlayerInfo* p = Session().GetPlayer(i);
            p->m_InUse = true;
            p->m_Peer = nettest::Peer(i);
        }
        Session().SetMyPlayerIndex(0);
        for (int i = 0; i < 8; ++i)
            Session().OfferSlot(i, 0, 0);
        for (int i = 0; i <= 3; ++i)
            Session().ServerSelectPlayerSlot(i, i);
        network->sent.clear();
    }
    MMultiPlayer& Session() { return game->m_MultiPlayer; }
    PlayerSceneScore& Record(int slot) { return *game->m_Scoring->Record(slot); }
    void Arrive(const MSceneScoringMsg& msg, int peer)
    {
        ASSERT_TRUE(nettest::Deliver(Session(), msg, nettest::Peer(peer), 0));
    }

    std::unique_ptr<GGame> game;
    nettest::FakeNetwork* network = nullptr;
};

} // namespace

TEST_F(SceneScoringWire, PiecesHaveTheirFixedBitLayout)
{
    MSceneScoringMsg award = ScoringMsg(3, MSceneScoringMsg::KIND_ACHIEVEMENT);
    award.text = "ab";
    award.value = 5;
    MSceneScoringMsg total = ScoringMsg(-1, MSceneScoringMsg::KIND_TOTAL);
    total.totals[6] = -2;
    MSceneScoringMsg kill = ScoringMsg(7, MSceneScoringMsg::KIND_PLAYER_KILL);
    kill.category = 10;
    kill.relation = 1;
    kill.category2 = 19;
    kill.value = 4;
    MSceneScoringMsg suicide = ScoringMsg(0, MSceneScoringMsg::KIND_UNIT_SUICIDE);
    suicide.category = 12;
    suicide.value = 3;
    MSceneScoringMsg odd = ScoringMsg(2, 40);
    odd.text = "ignored";
    const std::pair<const MSceneScoringMsg*, std::string> kCases[] = {
        {&award, BitImage().Put(21, 8).Put(3, 6).Put(20, 8).Put(2, 8).Put('a', 8).Put('b', 8).Put(5, 32).Text()},
        {&total, BitImage().Put(21, 8).Put(63, 6).Put(18, 8).Put(0xfffffffeu, 32).Text()},
        {&kill, BitImage().Put(21, 8).Put(7, 6).Put(11, 8).Put(10, 6).Put(1, 3).Put(19, 6).Put(4, 32).Text()},
        {&suicide, BitImage().Put(21, 8).Put(0, 6).Put(17, 8).Put(12, 6).Put(3, 32).Text()},
        {&odd, BitImage().Put(21, 8).Put(2, 6).Put(40, 8).Text()},
    };
    for (const auto& [msg, bits] : kCases)
    {
        EXPECT_EQ(BitsOf(*msg), bits) << msg->kind;
        EXPECT_EQ(nettest::RebuiltBits(*msg), bits) << msg->kind;
    }
}

TEST_F(SceneScoringWire, EveryKindSurvivesTheWire)
{
    PlayerSceneScore record;
    record.mission_completed = 1;
    record.ranking = 3;
    record.difficulty = 2;
    record.usedSlot = 5;
    record.total = {1, -2, 3, 4, 5, 6, 17};
    record.map_usage = 12.5f;
    record.play_time = 600.25f;
    record.winnerMode = 1 << 7;
    record.multiWins = 1;
    for (int32_t kind = 0; kind <= 23; ++kind)
    {
        MSceneScoringMsg msg = ScoringMsg(5, kind);
        if (kind == 0)
            msg.SetSummary(record);
        msg.text = std::string(300, 'x');  // cut at 255 on the wire
        msg.value = -7;
        msg.floatValue = 0.5f;
        msg.category = 13;
        msg.category2 = 2;
        msg.relation = 3;
        msg.map_usage = 3.5f;
        msg.totals[6] = 99;
        const std::string bits = BitsOf(msg);
        EXPECT_EQ(nettest::RebuiltBits(msg), bits) << kind;
        OutputBuffer out(2048);
        msg.Send(out);
        InputBuffer in(out.GetData(), out.GetBytesUsed());
        std::unique_ptr<MMultiMsg> back(MMultiMsg::Create(in));
        ASSERT_NE(back, nullptr) << kind;
        const auto& got = static_cast<const MSceneScoringMsg&>(*back);
        EXPECT_EQ(got.kind, kind);
        EXPECT_EQ(got.slot, 5);
        if (kind == 0)
        {
            EXPECT_EQ(got.totals[1], -2);
            EXPECT_EQ(got.play_time, 600.25f);
            EXPECT_EQ(got.winnerMode, 128);
            EXPECT_EQ(got.usedSlot, 5);
        }
        if ((kind >= 2 && kind <= 10) || kind >= 19)
        {
            EXPECT_EQ(got.text.size(), 255u) << kind;
        }
    }
}

TEST_F(SceneScoringWire, TruncatedPacketsAreDropped)
{
    MSceneScoringMsg msg = ScoringMsg(1, MSceneScoringMsg::KIND_SUMMARY);
    const std::string bits = BitsOf(msg);
    for (size_t cut : {size_t{8}, size_t{20}, bits.size() - 9})
    {
        const std::vector<uint8_t> bytes = nettest::BytesOf(bits.substr(0, cut));
        InputBuffer in(bytes.data(), bytes.size());
        std::unique_ptr<MMultiMsg> back(MMultiMsg::Create(in));
        EXPECT_EQ(back, nullptr) << cut;
    }
}

TEST_F(SceneScoringMsgTest, AClientAppliesWhatTheServerSendsAndAssignsRatherThanAdds)
{
    Start(MMultiPlayer::NM_CLIENT);
    MSceneScoringMsg score = ScoringMsg(2, MSceneScoringMsg::KIND_MISSION_SCORE);
    score.text = "convoy";
    score.value = 40;
    Arrive(score, 0);
    Arrive(score, 0);
    EXPECT_EQ(Record(2).missionScoreMap.at("convoy"), 40);

    Record(2).total = {1, 2, 3, 4, 5, 6, 21};
    MSceneScoringMsg total = ScoringMsg(2, MSceneScoringMsg::KIND_TOTAL);
    total.totals[6] = 500;
    Arrive(total, 0);
    EXPECT_EQ(Record(2).total.total, 500);
    EXPECT_EQ(Record(2).total.ship, 3);

    MSceneScoringMsg text = ScoringMsg(2, MSceneScoringMsg::KIND_IJN_VICTORY);
    text.text = "Midway taken";
    Arrive(text, 0);
    EXPECT_EQ(Record(2).ijnVictoryText, "Midway taken");

    MSceneScoringMsg damage = ScoringMsg(2, MSceneScoringMsg::KIND_PARTY_DAMAGE);
    damage.category = 10;
    damage.relation = 1;
    damage.category2 = 1;
    damage.value = 80;
    Arrive(damage, 0);
    EXPECT_EQ(Record(2).party_damages.at(10).at(1).at(1), 80);
    // Keys outside the record's ranges and slots outside the table change nothing.
    damage.category = -3;
    Arrive(damage, 0);
    EXPECT_EQ(Record(2).party_damages.count(-3), 0u);
    MSceneScoringMsg far = ScoringMsg(-4, MSceneScoringMsg::KIND_MAP_USAGE);
    far.map_usage = 9.0f;
    Arrive(far, 0);
    for (int slot = 0; slot < Scoring::kSlotCount; ++slot)
    {
        EXPECT_EQ(Record(slot).map_usage, 0.0f);
    }
}

TEST_F(SceneScoringMsgTest, AServerTakesOnlyMapUseAndCountersForTheSendersOwnSlot)
{
    Start(MMultiPlayer::NM_SERVER);
    MSceneScoringMsg own = ScoringMsg(2, MSceneScoringMsg::KIND_MAP_USAGE);
    own.map_usage = 30.0f;
    Arrive(own, 2);
    EXPECT_EQ(Record(2).map_usage, 30.0f);

    MSceneScoringMsg other = ScoringMsg(3, MSceneScoringMsg::KIND_MAP_USAGE);
    other.map_usage = 99.0f;
    Arrive(other, 2);
    EXPECT_EQ(Record(3).map_usage, 0.0f);

    MSceneScoringMsg counter = ScoringMsg(2, MSceneScoringMsg::KIND_ACHIEVEMENT_COUNTER);
    counter.text = "Counter_GA_PL";
    counter.value = 4;
    Arrive(counter, 2);
    EXPECT_EQ(Record(2).achievements.at("Counter_GA_PL"), 4);

    MSceneScoringMsg forged = ScoringMsg(2, MSceneScoringMsg::KIND_MISSION_SCORE);
    forged.text = "free";
    forged.value = 1000;
    Arrive(forged, 2);
    EXPECT_TRUE(Record(2).missionScoreMap.empty());
}

TEST_F(SceneScoringMsgTest, AServerSendsARemotePlayersAwardsToItsMachineDuringABattle)
{
    Start(MMultiPlayer::NM_SERVER);
    game->SetMyPlayerSlotIndex(0);
    std::vector<std::string> medals;
    game->m_Scoring->Hooks().ShowMedal = [&medals](const std::string& name) { medals.push_back(name); };
    game->m_Scoring->SetAchievement(2, "BU_DM", 1, false);
    EXPECT_TRUE(network->sent.empty()) << "outside a battle nothing is sent";
    EXPECT_EQ(medals, (std::vector<std::string>{"BU_DM"}));

    game->m_State = GGame::GS_BATTLE;
    game->m_Scoring->SetAchievement(2, "GA_AE", 3, false);
    ASSERT_EQ(network->sent.size(), 1u);
    EXPECT_EQ(network->sent[0].type, MMultiMsg::MT_SCENESCORING);
    EXPECT_EQ(network->sent[0].peer, Session().GetPlayer(2)->m_Peer);
    EXPECT_EQ(network->sent[0].bits,
              BitImage().Put(21, 8).Put(2, 6).Put(20, 8).Put(5, 8).Put('G', 8).Put('A', 8).Put('_', 8)
                  .Put('A', 8).Put('E', 8).Put(3, 32).Text());
    EXPECT_EQ(Record(2).achievements.at("GA_AE"), 3);
    // The own slot's awards stay here.
    game->m_Scoring->SetAchievement(0, "BO_SC", 1, false);
    EXPECT_EQ(network->sent.size(), 1u);
    EXPECT_EQ(medals.back(), "BO_SC");
}
