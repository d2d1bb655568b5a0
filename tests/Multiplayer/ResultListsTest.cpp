// The counters panel's message (35) and the debriefing's objective lists (22): their bit
// layouts and bad input, the server's routing of a counter to one player, the objective series
// a server sends and a client rebuilds, and the lists read from the mission's objective table.
#include "GICounters.h"
#include "GIRewards.h"
#include "MCounterMsg.h"
#include "MSceneObjectiveMsg.h"
#include "MMultiPlayer.h"

#include "GGame.h"
#include "NetTestSupport.h"
#include "PlayerSceneScore.h"
#include "Scoring.h"

#include "System/InputBuffer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using nettest::BitImage;
using nettest::BitsOf;

// Refused whole: the factory gives nothing for the bits.
bool Refused(const BitImage& bits)
{
    const std::vector<uint8_t> bytes = nettest::BytesOf(bits.Text());
    InputBuffer in(bytes.data(), bytes.size());
    std::unique_ptr<MMultiMsg> made(MMultiMsg::Create(in));
    return made == nullptr;
}

class ResultListsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SGameEntity::mEntIdCont.Reset();
        SGameEntity::mLocalIdCont.Reset();
        GIRewards::SetRewardsInfo();
    }
    void TearDown() override
    {
        GICounters::SetActive(nullptr);
        GIRewards::SetRewardsInfo();
    }
    void Start(int mode)
    {
        game = std::make_unique<GGame>("cachedload");
        network = nettest::UseFakeNetwork(Session(), mode);
        for (int i = 0; i <= 3; ++i)
        {
            MPlayerInfo* p = Session().GetPlayer(i);
            p->m_InUse = true;
            p->m_Peer = i == 3 ? nullptr : nettest::Peer(i);
        }
        Session().SetMyPlayerIndex(0);
        for (int i = 0; i < 8; ++i)
            Session().OfferSlot(i, i % 2, 0);
        for (int i = 0; i <= 3; ++i)
            Session().ServerSelectPlayerSlot(i, i);
        game->SetMyPlayerSlotIndex(0);
        network->sent.clear();
        GICounters::SetActive(&panel);
    }
    MMultiPlayer& Session() { return game->m_MultiPlayer; }
    void Lua(const char* text)
    {
        ASSERT_TRUE(game->m_Lua.GetState() != nullptr || game->m_Lua.InitDataState());
        ASSERT_TRUE(game->m_Lua.DoString(text)) << game->m_Lua.GetLastError();
    }
    static void Fill(int group, const std::string& text, bool result, int slot, const std::string& id)
    {
        const GIRewards::Group g = GIRewards::GetGroup(group);
        g.objectives.push_back(text);
        g.results.push_back(result);
        g.parties.push_back(slot);
        g.ids.push_back(id);
    }

    GICounters panel;
    std::unique_ptr<GGame> game;
    nettest::FakeNetwork* network = nullptr;
};

TEST_F(ResultListsTest, MessagesHaveTheirFixedBitLayout)
{
    MMultiMsg::RegisterGameMsgs();
    MCounterMsg hp;
    hp.mSlot = 5;
    hp.mUnits = {7, 4095};
    hp.mLabel = "ab";
    MCounterMsg hpHidden;
    hpHidden.mSlot = 2;
    hpHidden.mHide = true;
    hpHidden.mLabel = "not sent";
    MCounterMsg score;
    score.mKind = MCounterMsg::KIND_SCORE;
    score.mFrame = 200;
    score.mSlot = 7;
    score.mFirst = "x";
    score.mHasColours = true;
    score.mFirstColour = 3;
    score.mSecondColour = 6;
    MCounterMsg plain = score;
    plain.mHasColours = false;
    MSceneObjectiveMsg text;
    text.mKind = 4;
    text.mText = "id";
    MSceneObjectiveMsg lists;
    lists.mKind = MSceneObjectiveMsg::kListsKind;
    lists.mCounts[0] = 2;
    lists.mCounts[3] = 1;
    lists.mBytes = {1, 0, 0xff};
    MSceneObjectiveMsg empty;
    empty.mKind = MSceneObjectiveMsg::kListsKind;

    BitImage emptyBits;
    emptyBits.Put(22, 8).Put(6, 4);
    for (int i = 0; i < 6; ++i)
        emptyBits.Put(0, 8);
    const std::pair<const MMultiMsg*, std::string> kCases[] = {
        {&hp, BitImage().Put(35, 8).Put(0, 4).Put(5, 3).Put(0, 1).Put(2, 32).Put(7, 12).Put(4095, 12).PutText("ab").Text()},
        {&hpHidden, BitImage().Put(35, 8).Put(0, 4).Put(2, 3).Put(1, 1).Text()},
        {&score, BitImage().Put(35, 8).Put(1, 4).Put(200, 8).Put(7, 3).Put(0, 1).PutText("x").PutText("").Put(1, 1)
                     .Put(3, 3).Put(6, 3).Text()},
        {&plain, BitImage().Put(35, 8).Put(1, 4).Put(200, 8).Put(7, 3).Put(0, 1).PutText("x").PutText("").Put(0, 1).Text()},
        {&text, BitImage().Put(22, 8).Put(4, 4).PutText("id").Text()},
        {&lists, BitImage().Put(22, 8).Put(6, 4).Put(2, 8).Put(0, 8).Put(0, 8).Put(1, 8).Put(0, 8).Put(0, 8)
                     .Put(1, 8).Put(0, 8).Put(0xff, 8).Text()},
        {&empty, emptyBits.Text()},
    };
    for (const auto& [msg, bits] : kCases)
    {
        EXPECT_EQ(BitsOf(*msg), bits) << MMultiMsg::TypeName(msg->GetType());
        EXPECT_EQ(nettest::RebuiltBits(*msg), bits) << MMultiMsg::TypeName(msg->GetType());
    }
}

TEST_F(ResultListsTest, CountsThePacketCannotHoldAreRefused)
{
    MMultiMsg::RegisterGameMsgs();
    EXPECT_TRUE(Refused(BitImage().Put(35, 8).Put(0, 4).Put(1, 3).Put(0, 1).Put(1000000, 32).Put(0, 64)));
    EXPECT_FALSE(Refused(BitImage().Put(35, 8).Put(0, 4).Put(1, 3).Put(0, 1).Put(1, 32).Put(9, 12).PutText("")));
    // A negative count, a total above 256 and a total longer than the packet.
    EXPECT_TRUE(Refused(BitImage().Put(22, 8).Put(6, 4).Put(0xff, 8).Put(0, 40)));
    BitImage big;
    big.Put(22, 8).Put(6, 4);
    for (int i = 0; i < 3; ++i)
        big.Put(127, 8);
    big.Put(0, 24);
    for (int i = 0; i < 381; ++i)
        big.Put(1, 8);
    EXPECT_TRUE(Refused(big));
    EXPECT_TRUE(Refused(BitImage().Put(22, 8).Put(6, 4).Put(4, 8).Put(0, 40).Put(1, 8)));
}

TEST_F(ResultListsTest, ACounterReachesOnlyTheMachineOfItsSlot)
{
    Start(MMultiPlayer::NM_SERVER);
    MCounterMsg msg;
    msg.mKind = MCounterMsg::KIND_SCORE;
    msg.mFrame = 2;
    msg.mFirst = "10";
    msg.mSecond = "20";
    struct Case
    {
        uint32_t slot;
        MPeerInfo* sentTo;
        bool shownHere;
    };
    const Case kCases[] = {
        {0, nullptr, true},              // the server's own slot: shown, not sent
        {2, nettest::Peer(2), false},
        {3, nullptr, false},             // no peer: dropped
        {6, nullptr, false},             // nobody in the slot
    };
    for (const Case& c : kCases)
    {
        network->sent.clear();
        panel = GICounters();
        msg.mSlot = c.slot;
        Session().SendCounter(msg);
        ASSERT_EQ(network->sent.size(), c.sentTo != nullptr ? 1u : 0u) << "slot " << c.slot;
        if (c.sentTo != nullptr)
        {
            EXPECT_EQ(network->sent[0].peer, c.sentTo);
            EXPECT_EQ(network->sent[0].bits, BitsOf(msg));
        }
        EXPECT_EQ(panel.GetScoreFrame(2) != nullptr && panel.GetScoreFrame(2)->shown, c.shownHere) << "slot " << c.slot;
    }
    // A client never routes counters itself.
    Start(MMultiPlayer::NM_CLIENT);
    msg.mSlot = 0;
    Session().SendCounter(msg);
    EXPECT_TRUE(network->sent.empty());
    EXPECT_EQ(panel.GetScoreFrame(2), nullptr);
}

TEST_F(ResultListsTest, AClientsPanelTakesTheServersCounters)
{
    Start(MMultiPlayer::NM_CLIENT);
    auto unit = std::make_unique<nettest::TestEntity>();
    MCounterMsg hp;
    hp.mSlot = 1;
    hp.mUnits = {SGameEntity::WireId(unit->mId), 4000};
    hp.mLabel = "convoy";
    ASSERT_TRUE(nettest::Deliver(Session(), hp, nettest::Peer(0), 0));
    Session().NetworkProcMsgs();
    ASSERT_TRUE(panel.GetHPFrame().shown);
    EXPECT_EQ(panel.GetHPFrame().units, std::vector<uint16_t>{unit->mId}) << "a unit that is gone is skipped";
    EXPECT_EQ(panel.GetHPFrame().label, "convoy");

    MCounterMsg score;
    score.mKind = MCounterMsg::KIND_SCORE;
    score.mFrame = 1;
    score.mSlot = 1;
    score.mFirst = "a";
    score.mSecond = "b";
    score.mHasColours = true;
    score.mFirstColour = 2;
    score.mSecondColour = 5;
    ASSERT_TRUE(nettest::Deliver(Session(), score, nettest::Peer(0), 0));
    MCounterMsg hide = hp;
    hide.mHide = true;
    ASSERT_TRUE(nettest::Deliver(Session(), hide, nettest::Peer(0), 0));
    Session().NetworkProcMsgs();
    EXPECT_FALSE(panel.GetHPFrame().shown);
    ASSERT_NE(panel.GetScoreFrame(1), nullptr);
    EXPECT_TRUE(panel.GetScoreFrame(1)->shown);
    EXPECT_EQ(panel.GetScoreFrame(1)->second, "b");
    EXPECT_EQ(panel.GetScoreFrame(1)->secondColour, 5u);
    EXPECT_FALSE(panel.GetScoreFrame(0)->shown) << "frames below it exist, hidden";
}

TEST_F(ResultListsTest, TheServersObjectiveSeriesRebuildsTheListsOnAClient)
{
    Start(MMultiPlayer::NM_SERVER);
    Fill(0, "@sink", true, 1, "P1");
    Fill(0, "Asave", false, 2, "P2");
    Fill(1, "@scout", true, 1, "S1");
    Session().ServerSendSceneObjectives();
    // Texts by list, then ids, then the one lists message; no hidden objectives still ends it.
    std::vector<std::string> expected;
    for (const auto& [kind, text] : std::vector<std::pair<int, std::string>>{
             {0, "@sink"}, {0, "Asave"}, {1, "@scout"}, {3, "P1"}, {3, "P2"}, {4, "S1"}})
    {
        MSceneObjectiveMsg m;
        m.mKind = kind;
        m.mText = text;
        expected.push_back(BitsOf(m));
    }
    MSceneObjectiveMsg lists;
    lists.mKind = MSceneObjectiveMsg::kListsKind;
    const int32_t counts[6] = {2, 1, 0, 2, 1, 0};
    std::copy(counts, counts + 6, lists.mCounts);
    lists.mBytes = {1, 0, 1, 1, 2, 1};
    expected.push_back(BitsOf(lists));
    ASSERT_EQ(network->sent.size(), expected.size());
    std::vector<std::string> sentBits;
    for (const auto& s : network->sent)
    {
        EXPECT_EQ(s.peer, nullptr) << "to every client";
        sentBits.push_back(s.bits);
    }
    EXPECT_EQ(sentBits, expected);

    // The client, in slot 1 on party 0, takes the same series and its own records.
    std::vector<MSceneObjectiveMsg> series;
    for (const auto& [kind, text] : std::vector<std::pair<int, std::string>>{
             {0, "@sink"}, {0, "Asave"}, {1, "@scout"}, {3, "P1"}, {3, "P2"}, {4, "S1"}})
    {
        series.emplace_back();
        series.back().mKind = kind;
        series.back().mText = text;
    }
    series.push_back(lists);
    GIRewards::SetRewardsInfo();
    Start(MMultiPlayer::NM_CLIENT);
    game->m_Scoring->SetLocalPlayerIndex(1);
    PlayerSceneScore& mine = *game->m_Scoring->Record(1);
    mine.usedSlot = 1;
    mine.allied_party = 1;
    for (const MSceneObjectiveMsg& m : series)
        ASSERT_TRUE(nettest::Deliver(Session(), m, nettest::Peer(0), 0));
    Session().NetworkProcMsgs();
    EXPECT_EQ(GIRewards::primaryObjectives, (std::vector<std::string>{"@sink", "Asave"}));
    EXPECT_EQ(GIRewards::primaryResults, (std::vector<bool>{true, false}));
    EXPECT_EQ(GIRewards::primaryParties, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(GIRewards::secondaryID, std::vector<std::string>{"S1"});
    EXPECT_TRUE(GIRewards::hiddenObjectives.empty());
    ASSERT_EQ(mine.allied_primary_objectives.size(), 1u) << "slot 2's record is not this player's";
    EXPECT_EQ(mine.allied_primary_objectives["@sink"].id, "P1");
    EXPECT_EQ(mine.allied_primary_objectives["@sink"].result, 1);
    EXPECT_EQ(mine.allied_secondary_objectives["@scout"].id, "S1");
    EXPECT_TRUE(mine.japanese_primary_objectives.empty());
}

TEST_F(ResultListsTest, TheMissionsObjectiveTableGivesOneRecordPerSlot)
{
    Start(MMultiPlayer::NM_SERVER);
    Lua(R"(Mission = { Objectives = {
        primary = {
          [10] = { Active = true, Text = "c", ID = "p10", Success = true },
          [2] = { Active = true, Text = "a", ID = "p2" },
          [5] = { Active = false, Text = "skipped", ID = "p5" },
          [7] = { Active = true, Text = "b", ID = "p7", PlayerIndex = 2 },
          [8] = { Active = true, Text = "neg", ID = "p8", PlayerIndex = -1 },
        },
        secondary = {
          { Active = true, Text = "all", ID = "s1", Party = 1, Success = true },
          { Active = true, Text = "hidden", ID = "s2", HideFromRewards = false },
          { Text = "inactive", ID = "s3" },
        },
    } })");
    GIRewards::CollectAndSendRewardsData();
    EXPECT_EQ(GIRewards::primaryObjectives, (std::vector<std::string>{"@a", "Bb", "Dc"}));
    EXPECT_EQ(GIRewards::primaryParties, (std::vector<int32_t>{0, 2, 0}));
    EXPECT_EQ(GIRewards::primaryResults, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(GIRewards::primaryID, (std::vector<std::string>{"p2", "p7", "p10"}));
    // Party 1 holds slots 1 and 3 (players) and 5 and 7 (computer players): one record each.
    EXPECT_EQ(GIRewards::secondaryObjectives, (std::vector<std::string>{"Aall", "Call", "Eall", "Gall"}));
    EXPECT_EQ(GIRewards::secondaryParties, (std::vector<int32_t>{1, 3, 5, 7}));
    EXPECT_EQ(GIRewards::secondaryResults, (std::vector<bool>{true, true, true, true}));
    EXPECT_FALSE(network->sent.empty()) << "a server sends the lists";

    // A client keeps what the server sent; a server without a mission table sends empty lists.
    Start(MMultiPlayer::NM_CLIENT);
    Lua("Mission = nil");
    GIRewards::CollectAndSendRewardsData();
    EXPECT_EQ(GIRewards::primaryObjectives.size(), 3u);
    Start(MMultiPlayer::NM_SERVER);
    Lua("Mission = nil");
    GIRewards::CollectAndSendRewardsData();
    EXPECT_TRUE(GIRewards::primaryObjectives.empty());
    ASSERT_EQ(network->sent.size(), 1u);
    MSceneObjectiveMsg none;
    none.mKind = MSceneObjectiveMsg::kListsKind;
    EXPECT_EQ(network->sent[0].bits, BitsOf(none));
}

} // namespace
