// Map pings: the cooldown, the team filter, the server's relay, the chat announcement and
// expiry on the simulation clock.
#include "PingManager.h"

#include "GGame.h"
#include "MChatMsgs.h"
#include "MMultiPlayer.h"
#include "NetTestSupport.h"
#include "TvExtrapolated.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

using nettest::BitImage;
using nettest::BitsOf;
using nettest::FakeNetwork;
using nettest::Peer;

std::vector<int>* g_Cues = nullptr;
std::vector<std::string>* g_Lines = nullptr;

class PingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Cues = &cues;
        g_Lines = &lines;
        PingManager::sPlayCue = [](PingManager::eCue cue) { g_Cues->push_back(cue); };
        MMultiPlayer::LobbyHooks().ReceiveChat = [](const MChatMsg& m) { g_Lines->push_back(m.mFirst.GetText()); };
        TvExtrapolated::CalcTimeSum = 100.0f;
        game = std::make_unique<GGame>("cachedload");
        network = nettest::UseFakeNetwork(Session(), MMultiPlayer::NM_SERVER);
        const int parties[] = {0, 0, 1};
        for (int i = 0; i < 3; ++i)
        {
            MPlayerInfo* p = Session().GetPlayer(i);
            p->m_InUse = true;
            p->m_Peer = Peer(i);
            p->m_Party = parties[i];
        }
        Session().GetPlayer(0)->m_Name = "Fletcher";
        Session().SetMyPlayerIndex(0);
        Session().StartPings();
    }
    void TearDown() override
    {
        PingManager::sPlayCue = nullptr;
        MMultiPlayer::LobbyHooks() = sLobbyHooks();
        TvExtrapolated::CalcTimeSum = 0.0f;
    }
    MMultiPlayer& Session() { return game->m_MultiPlayer; }
    PingManager& Pings() { return *Session().m_PingManager; }
    static MPlayerPingMsg* Ping(int player, int type)
    {
        auto* m = new MPlayerPingMsg;
        m->mPlayer = static_cast<uint32_t>(player);
        m->mPingType = static_cast<uint32_t>(type);
        m->mX = 10.0f;
        return m;
    }
    void Arrive(MMultiMsg* msg, int peer) { nettest::Arrive(Session(), msg, Peer(peer)); }
    std::vector<int> cues;
    std::vector<std::string> lines;
    std::unique_ptr<GGame> game;
    FakeNetwork* network = nullptr;
};

TEST_F(PingTest, TheMessageAndTheChatTextHaveTheirFixedForm)
{
    MPlayerPingMsg msg;
    msg.mPlayer = 5;
    msg.mPingType = 2;
    msg.mX = 1.0f;
    msg.mY = -2.0f;
    EXPECT_EQ(BitsOf(msg), BitImage().Put(36, 8).Put(5, 3).Put(2, 2).Put(0x3f800000u, 32).Put(0xc0000000u, 32).Text());
    struct Case { int type; float x; float y; const char* text; };
    const Case kCases[] = {
        {1, 12345.0f, -678.0f, "Ann has pinged on <123,-6> (attack)"},
        {2, 99.0f, 100.0f, "Ann has pinged on <0,1> (defend)"},
        {0, -150.0f, 0.0f, "Ann has pinged on <-1,0>"},
        {3, 0.0f, 0.0f, "Ann has pinged on <0,0>"},
    };
    for (const Case& c : kCases)
        EXPECT_STREQ(PingManager::PingText("Ann", static_cast<ePingType>(c.type), {c.x, c.y}).GetText(), c.text);
}

TEST_F(PingTest, AServerPingIsShownToItsTeamRelayedAndAnnouncedOncePerCooldown)
{
    Pings().SendPing(PING_ATTACK, {12345.0f, -678.0f});
    ASSERT_EQ(Pings().GetPings().size(), 1u);
    EXPECT_EQ(Pings().GetPings().front().player, 0);
    EXPECT_FLOAT_EQ(Pings().GetPings().front().expiry, 108.0f);
    EXPECT_EQ(cues, std::vector<int>{PingManager::CUE_PING});
    EXPECT_EQ(lines, std::vector<std::string>{"Fletcher has pinged on <123,-6> (attack)"});
    std::vector<int> types;
    std::vector<MPeerInfo*> to;
    for (const FakeNetwork::Sent& s : network->sent)
    {
        types.push_back(s.type);
        to.push_back(s.peer);
    }
    // The ping to every client, then the chat line to party 0's clients only.
    EXPECT_EQ(types, (std::vector<int>{MMultiMsg::MT_PLAYER_PING, MMultiMsg::MT_CHAT}));
    EXPECT_EQ(to, (std::vector<MPeerInfo*>{nullptr, Peer(1)}));

    network->sent.clear();
    TvExtrapolated::CalcTimeSum = 107.9f;
    Pings().SendPing(PING_DEFEND, {0.0f, 0.0f});
    EXPECT_TRUE(network->sent.empty()) << "within the cooldown nothing is sent";
    EXPECT_EQ(cues.back(), PingManager::CUE_REFUSED);
    EXPECT_EQ(Pings().GetPings().size(), 1u);
    TvExtrapolated::CalcTimeSum = 108.0f;
    Pings().ClearExpiredPings();
    EXPECT_TRUE(Pings().GetPings().empty()) << "expiry equal to now is gone";
}

TEST_F(PingTest, ClientPingsReachTheirTeamOnlyAndSpeakForTheirSenderOnly)
{
    Arrive(Ping(2, 1), 2);
    EXPECT_TRUE(Pings().GetPings().empty()) << "the other team's ping is not kept";
    ASSERT_EQ(network->sent.size(), 1u) << "but relayed to every client";
    Arrive(Ping(1, 2), 1);
    ASSERT_EQ(Pings().GetPings().size(), 1u);
    EXPECT_EQ(Pings().GetPings().front().type, 2);
    network->sent.clear();
    Arrive(Ping(1, 1), 2);
    EXPECT_TRUE(network->sent.empty()) << "peer 2 may not ping as player 1";
    EXPECT_EQ(Pings().GetPings().size(), 1u);

    // Outside a mission scene pings go nowhere.
    Session().EndPings();
    Arrive(Ping(1, 1), 1);
    EXPECT_EQ(Session().m_PingManager, nullptr);
}

} // namespace
