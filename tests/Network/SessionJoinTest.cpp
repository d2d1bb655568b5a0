// Two sessions on the simulated network, each with the network objects its mode change makes:
// the client finds the server by LAN search and joins; both end with the same player records.
// The server's session is the game object's; the client's stands alone (the dispatch only needs
// a game object to exist).

#include "FakeNetwork.h"

#include "GGame.h"
#include "MMultiPlayer.h"
#include "MNetEntity.h"
#include "MNetworkClient.h"
#include "MNetworkServer.h"
#include "MNetworkSession.h"
#include "OiClientOnlineManager.h"
#include "SGameEntity.h"
#include "TvExtrapolated.h"
#include "cNetworkConsole.h"
#include "cNetworkConsoleSend.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

constexpr uint32_t kHostIp = cNetAddress::MakeIPv4(127, 0, 0, 1);
constexpr uint32_t kGuestIp = cNetAddress::MakeIPv4(127, 0, 0, 2);
constexpr uint16_t kJoinGamePort = 41100;
constexpr uint16_t kJoinLanPort = 41101;

float FakeRealClock();
float sFakeRealSeconds = 0.0f;
float FakeRealClock() { return sFakeRealSeconds; }

class SessionJoin : public ::testing::Test {
protected:
    void SetUp() override {
        MPeerInfo::sPeerIDUsed = 0;
        MNetEntity::ResetStatics();
        online.SetOnlineState(OiClientOnlineManager::OS_LAN);
        onlineManager = &online;
        sFakeRealSeconds = 0.0f;
        MMultiPlayer::sLastDisconnectCheckTime = -1.0f;
        MMultiPlayer::sRealClock = &FakeRealClock;
        MNetworkSession::Install();
        game = std::make_unique<GGame>("cachedload");
        game->m_State = GGame::GS_MULTIMENU;
        guest = std::make_unique<MMultiPlayer>();
        hostSend = MakeMachine(kHostIp);
        Host().mLocalConnectData = Named("Host");
        Host().SetNetworkMode(MMultiPlayer::NM_SERVER);
        guestSend = MakeMachine(kGuestIp);
        guest->mLocalConnectData = Named("Guest");
        guest->SetNetworkMode(MMultiPlayer::NM_CLIENT);
    }
    void TearDown() override {
        guest.reset();
        game.reset();
        Retire(guestSend);
        Retire(hostSend);
        MMultiPlayer::SetNetworkFactory(nullptr);
        MMultiPlayer::sRealClock = saved;
        MMultiPlayer::sLastDisconnectCheckTime = -1.0f;
        cNetworkConsole::sSettings = cNetworkConsole::Settings();
        onlineManager = nullptr;
        MNetEntity::ResetStatics();
    }

    // One machine's datagram layer; the network object made next binds to its address.
    std::unique_ptr<cNetworkConsoleSend> MakeMachine(uint32_t bind) {
        cNetworkConsole::Settings s;
        s.m_BindAddress = bind;
        s.m_GamePort = kJoinGamePort;
        s.m_BroadcastPort = kJoinLanPort;
        s.m_BroadcastTarget = bind == kHostIp ? kGuestIp : kHostIp;
        s.m_ReachabilityForced = true;
        cNetworkConsole::sSettings = s;
        auto send = std::make_unique<cNetworkConsoleSend>(&net, false);
        cNetworkConsoleSend::s_InstanceDirect = send.get();
        return send;
    }
    // A datagram layer leaves the singleton registry only while it is the current instance.
    static void Retire(std::unique_ptr<cNetworkConsoleSend>& send) {
        if (send == nullptr)
            return;
        cNetworkConsoleSend::s_InstanceDirect = send.get();
        send.reset();
    }
    static MConnectData Named(const char* name) {
        MConnectData data;
        std::strncpy(data.playerName, name, sizeof(data.playerName) - 1);
        data.rank = 3;
        return data;
    }
    MMultiPlayer& Host() { return game->m_MultiPlayer; }

    // One 50 ms frame of both machines, as the game object runs it outside a battle.
    void Frame() {
        net.Advance(0.05f);
        sFakeRealSeconds += 0.05f;
        for (cNetworkConsoleSend* send : {hostSend.get(), guestSend.get()}) {
            if (send == nullptr)
                continue;
            send->SendCycle();
            send->RecvCycle();
        }
        Host().NetworkProcFake(0.05f);
        if (guest != nullptr)
            guest->NetworkProcFake(0.05f);
    }
    // Runs frames until `done` holds; false when 200 frames (10 s of game time) pass first.
    template <class Done>
    bool FramesUntil(Done done) {
        for (int i = 0; i < 200; ++i) {
            if (done())
                return true;
            Frame();
        }
        return done();
    }
    bool Join() {
        guest->ClientStartEnumServers();
        if (!FramesUntil([&] { return guest->GetClient()->GetFoundServerCount() > 0; }))
            return false;
        if (!guest->ConnectToServer(0))
            return false;
        return FramesUntil([&] {
            return guest->GetMyPlayerIndex() >= 0 && guest->GetPlayer(0)->m_InUse && guest->mServerInfo.usedSlots == 2;
        });
    }

    FakeNetwork net{11};
    OiClientOnlineManager online;
    std::unique_ptr<cNetworkConsoleSend> hostSend;
    std::unique_ptr<cNetworkConsoleSend> guestSend;
    std::unique_ptr<GGame> game;
    std::unique_ptr<MMultiPlayer> guest;
    MMultiPlayer::RealClock saved = MMultiPlayer::sRealClock;
};

TEST_F(SessionJoin, ModeChangesMakeTheNetworkObjectsAndTheHostTakesPlayerZero) {
    ASSERT_NE(Host().GetServer(), nullptr);
    ASSERT_NE(guest->GetClient(), nullptr);
    EXPECT_EQ(Host().GetServer()->GetState(), MNetworkServer::SS_LOBBY);
    EXPECT_EQ(guest->GetClient()->GetState(), MNetworkClient::CS_INITIALISED);
    Frame();
    // The server's own peer became player 0, this machine's player.
    EXPECT_EQ(Host().GetMyPlayerIndex(), 0);
    const MPlayerInfo* host = Host().GetPlayer(0);
    EXPECT_TRUE(host->m_InUse);
    EXPECT_FALSE(host->m_NetworkPlayer);
    EXPECT_STREQ(host->m_Name.GetText(), "Host");
    EXPECT_EQ(host->m_Peer, Host().GetServer()->GetFirstPeer());
    EXPECT_EQ(Host().mServerInfo.usedSlots, 1);
    EXPECT_TRUE(Host().mConnTester.m_Enabled);
    EXPECT_FALSE(guest->mConnTester.m_Enabled);
}

TEST_F(SessionJoin, AGuestFindsJoinsAndBothSidesAgreeOnThePlayers) {
    ASSERT_TRUE(Join());
    EXPECT_EQ(guest->GetClient()->GetState(), MNetworkClient::CS_CONNECTED);
    EXPECT_EQ(guest->GetMyPlayerIndex(), 1);
    for (MMultiPlayer* side : {&Host(), guest.get()}) {
        SCOPED_TRACE(side == guest.get() ? "guest" : "host");
        EXPECT_STREQ(side->GetPlayer(0)->m_Name.GetText(), "Host");
        EXPECT_STREQ(side->GetPlayer(1)->m_Name.GetText(), "Guest");
        EXPECT_EQ(side->GetPlayer(1)->m_Rank, 3);
        EXPECT_FALSE(side->GetPlayer(2)->m_InUse);
        EXPECT_EQ(side->mServerInfo.usedSlots, 2);
    }
    // The guest's record on the host speaks through the guest's peer; the join is no longer
    // pending; the guest reaches the host's player through its server peer.
    MPeerInfo* guestPeer = Host().GetPlayer(1)->m_Peer;
    ASSERT_NE(guestPeer, nullptr);
    EXPECT_NE(guestPeer, Host().GetServer()->GetFirstPeer());
    EXPECT_EQ(guestPeer->m_PlayerInfo, Host().GetPlayer(1));
    EXPECT_TRUE(Host().GetPlayer(1)->m_NetworkPlayer);
    EXPECT_EQ(Host().mServerInfo.pendingJoins, 0);
    EXPECT_EQ(guest->GetPlayer(0)->m_Peer, guest->GetClient()->GetFirstPeer());
    EXPECT_EQ(Host().mConnTester.m_Slot[1].m_Peer, guestPeer);
}

TEST_F(SessionJoin, LeavingFreesThePlayerOnTheHost) {
    ASSERT_TRUE(Join());
    guest->SetNetworkMode(MMultiPlayer::NM_NONE);
    ASSERT_TRUE(FramesUntil([&] { return !Host().GetPlayer(1)->m_InUse; }));
    EXPECT_EQ(Host().mServerInfo.usedSlots, 1);
    EXPECT_TRUE(Host().GetPlayer(0)->m_InUse);
    EXPECT_EQ(Host().mConnTester.m_Slot[1].m_Peer, nullptr);
}

TEST_F(SessionJoin, TheHostsKickReachesTheGuest) {
    ASSERT_TRUE(Join());
    Host().KickPlayer(Host().GetPlayer(1));
    ASSERT_TRUE(FramesUntil([&] { return guest->GetClient()->GetState() == MNetworkClient::CS_KICKED; }));
    ASSERT_TRUE(FramesUntil([&] { return !Host().GetPlayer(1)->m_InUse; }));
    EXPECT_EQ(Host().mServerInfo.usedSlots, 1);
}

TEST_F(SessionJoin, ASilentGuestIsDroppedByTheLivenessCheck) {
    ASSERT_TRUE(Join());
    // The guest's machine stops: only the host's frames run.
    guest.reset();
    Retire(guestSend);
    ASSERT_TRUE(FramesUntil([&] { return !Host().GetPlayer(1)->m_InUse; }));
    EXPECT_EQ(Host().mServerInfo.usedSlots, 1);
}

} // namespace
