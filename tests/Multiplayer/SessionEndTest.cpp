// Results and the session's end: the handshake waits for every present player, answers once,
// and takes from a client only what its own player says; unit selection, unlocked classes.
#include "MLobbyMsgs.h"
#include "MSessionEndMsgs.h"
#include "MMultiPlayer.h"

#include "GGame.h"
#include "NetTestSupport.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using nettest::BitImage;
using nettest::BitsOf;
using nettest::FakeNetwork;
using nettest::Peer;

std::vector<std::string>* g_Steps = nullptr;

class SessionEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Steps = &steps;
        sSessionEndHooks& hooks = MMultiPlayer::SessionEndHooks();
        hooks.SceneEnded = [] { g_Steps->push_back("scene ended"); };
        hooks.SendSceneScores = [] { g_Steps->push_back("scores"); };
        hooks.WriteStatsMulti = [] { g_Steps->push_back("stats"); };
        hooks.SessionEnd = [] { g_Steps->push_back("session end"); };
        hooks.SendSceneScoringUpdate = [] { g_Steps->push_back("score update"); };
        hooks.SelectUnit = [](uint16_t id) { g_Steps->push_back("select " + std::to_string(id)); };
        hooks.WriteStats = [](const cStatParams* r, size_t n) {
            g_Steps->push_back("write " + std::to_string(n) + " " + std::to_string(n > 0 ? r[0].mValues[5] : 0));
        };
        game = std::make_unique<GGame>("cachedload");
        network = nettest::UseFakeNetwork(Session(), MMultiPlayer::NM_SERVER);
        for (int i = 0; i <= 3; ++i)
        {
            MPlayerInfo* p = Session().GetPlayer(i);
            p->m_InUse = true;
            p->m_Peer = Peer(i);
        }
        Session().SetMyPlayerIndex(0);
        for (int i = 0; i < 8; ++i)
            Session().OfferSlot(i, 0, 0);
        Session().ServerSelectPlayerSlot(0, 0);
        network->sent.clear();
    }
    void TearDown() override
    {
        MMultiPlayer::SessionEndHooks() = sSessionEndHooks();
        g_Steps = nullptr;
    }
    MMultiPlayer& Session() { return game->m_MultiPlayer; }
    void Arrive(MMultiMsg* msg, int peer) { nettest::Arrive(Session(), msg, Peer(peer)); }
    std::vector<std::string> steps;
    std::unique_ptr<GGame> game;
    FakeNetwork* network = nullptr;
};

TEST_F(SessionEndTest, MessagesHaveTheirFixedBitLayout)
{
    MMultiSelectUnitMsg select;
    select.mSlot = 6;
    select.mEntityId = 4095;
    MPlayerUnlockUnitMsg unlock;
    unlock.m_PlayerSlot = 3;
    unlock.m_UnitClass = -1;
    MSessionManagerMsg state(4, 2);
    MSessionManagerMsg stats(3, 9);
    cStatParams record;
    record.mOnlineId = 77;
    record.mFirst[1] = -2;
    record.mFlag = true;
    record.mValues[5] = 500;
    stats.mStats.push_back(record);
    BitImage statsBits;
    statsBits.Put(228, 8).Put(3, 3).Put(1, 8).Put(77, 64).Put(0, 32).Put(0xfffffffeu, 32).Put(1, 1);
    for (int i = 0; i < 5; ++i)
        statsBits.Put(0, 32);
    statsBits.Put(500, 32);
    const std::pair<const MMultiMsg*, std::string> kCases[] = {
        {&select, BitImage().Put(77, 8).Put(6, 32).Put(4095, 12).Text()},
        {&unlock, BitImage().Put(221, 8).Put(3, 6).Put(0xffffffffu, 32).Text()},
        {&state, BitImage().Put(228, 8).Put(4, 3).Put(2, 4).Text()},
        {&stats, statsBits.Text()},
    };
    for (const auto& [msg, bits] : kCases)
    {
        EXPECT_EQ(BitsOf(*msg), bits) << MMultiMsg::TypeName(msg->GetType());
        EXPECT_EQ(nettest::RebuiltBits(*msg), bits) << MMultiMsg::TypeName(msg->GetType());
    }
    // A statistics count larger than the packet is refused before anything is made.
    const std::vector<uint8_t> bytes = nettest::BytesOf(BitImage().Put(228, 8).Put(3, 3).Put(200, 8).Put(0, 64).Text());
    InputBuffer in(bytes.data(), bytes.size());
    std::unique_ptr<MMultiMsg> refused(MMultiMsg::Create(in));
    EXPECT_EQ(refused, nullptr);
}

TEST_F(SessionEndTest, TheServerWaitsForEveryPresentPlayerAtEachStep)
{
    Arrive(new MSessionManagerMsg(2, 1), 1);
    EXPECT_TRUE(steps.empty()) << "players 2 and 3 have not answered";
    // Player 3 leaves before answering: he no longer counts.
    *Session().GetPlayer(3) = MPlayerInfo();
    Arrive(new MSessionManagerMsg(2, 2), 2);
    EXPECT_EQ(steps, (std::vector<std::string>{"scene ended", "scores", "stats"}));
    EXPECT_EQ(Session().GetPlayer(0)->m_SessionState, 4) << "the host's own record";
    EXPECT_GE(network->flushes, 1);

    steps.clear();
    Arrive(new MSessionManagerMsg(4, 1), 1);
    EXPECT_TRUE(steps.empty());
    network->sent.clear();
    Arrive(new MSessionManagerMsg(4, 2), 2);
    EXPECT_EQ(steps, std::vector<std::string>{"session end"});
    ASSERT_EQ(network->sent.size(), 1u);
    EXPECT_EQ(network->sent[0].bits, BitsOf(MSessionManagerMsg(5, 0)));
    EXPECT_EQ(network->sent[0].peer, nullptr);
}

TEST_F(SessionEndTest, AClientSpeaksOnlyForItsOwnPlayer)
{
    Arrive(new MSessionManagerMsg(2, 2), 1);
    EXPECT_EQ(Session().GetPlayer(2)->m_SessionState, 0);
    auto* unlock = new MPlayerUnlockUnitMsg;
    unlock->m_PlayerSlot = 2;
    unlock->m_UnitClass = 40;
    Arrive(unlock, 1);
    EXPECT_EQ(Session().GetPlayer(2)->m_UnlockedUnitClass, -1);
    unlock = new MPlayerUnlockUnitMsg;
    unlock->m_PlayerSlot = 1;
    unlock->m_UnitClass = 40;
    network->sent.clear();
    Arrive(unlock, 1);
    EXPECT_EQ(Session().GetPlayer(1)->m_UnlockedUnitClass, 40);
    ASSERT_EQ(network->sent.size(), 1u) << "relayed to every client";
    EXPECT_EQ(network->sent[0].type, MMultiMsg::MT_PLAYERUNLOCKUNIT);
    // A unit selection is the server's: a client cannot make the host select.
    auto* select = new MMultiSelectUnitMsg;
    select->mSlot = 0;
    select->mEntityId = 12;
    Arrive(select, 1);
    EXPECT_TRUE(steps.empty());
    Session().SendMultiSelectUnit(0, 12);
    Session().DelayedProcMsgs();
    ASSERT_FALSE(network->sent.empty());
    EXPECT_EQ(network->sent.back().type, MMultiMsg::MT_MULTISELECTUNIT);
}

TEST_F(SessionEndTest, AClientAnswersTheEndOnceAndSelectsOnlyForItsSlot)
{
    FakeNetwork* toServer = nettest::UseFakeNetwork(Session(), MMultiPlayer::NM_CLIENT);
    Session().SetMyPlayerIndex(2);
    Session().GetPlayer(2)->m_InUse = true;
    Arrive(new MSessionManagerMsg(1, 0), 0);
    Arrive(new MSessionManagerMsg(1, 0), 0);
    EXPECT_EQ(steps, std::vector<std::string>{"score update"});
    ASSERT_EQ(toServer->sent.size(), 1u);
    EXPECT_EQ(toServer->sent[0].bits, BitsOf(MSessionManagerMsg(2, 2)));
    EXPECT_GE(toServer->flushes, 1);

    auto* stats = new MSessionManagerMsg(3, 0);
    stats->mStats.resize(2);
    stats->mStats[0].mValues[5] = 321;
    Arrive(stats, 0);
    EXPECT_EQ(steps.back(), "write 2 321");
    Arrive(new MSessionManagerMsg(5, 0), 0);
    EXPECT_EQ(steps.back(), "session end");
    EXPECT_EQ(toServer->sent.back().bits, BitsOf(MSessionManagerMsg(5, 2)));

    // Seated in slot 4: only a selection for slot 4 reaches the unit selector.
    auto* seat = new MSelectPlayerSlotMsg;
    seat->mPlayerIndex = 2;
    seat->mSlot = 4;
    Arrive(seat, 0);
    steps.clear();
    for (uint32_t slot : {3u, 4u})
    {
        auto* select = new MMultiSelectUnitMsg;
        select->mSlot = slot;
        select->mEntityId = 12;
        Arrive(select, 0);
    }
    EXPECT_EQ(steps, std::vector<std::string>{"select 12"});
}

} // namespace
