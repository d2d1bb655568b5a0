// A game over real UDP sockets in one process: a server on 127.0.0.1 and a client on
// 127.0.0.2 on free ports, each with its own datagram layer and threads. The client finds the
// server by LAN search, joins, both exchange guaranteed messages, and the server drops the
// client once it falls silent.

#include "LoopbackPorts.h"
#include "NetTestSupport.h"

#include "MNetworkXLive.h"
#include "OiClientOnlineManager.h"
#include "cNetworkConsoleSend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

constexpr uint32_t kRealServerIp = cNetAddress::MakeIPv4(127, 0, 0, 1);
constexpr uint32_t kRealClientIp = cNetAddress::MakeIPv4(127, 0, 0, 2);

class RealSocketGame : public ::testing::Test {
protected:
    void SetUp() override {
        MPeerInfo::sPeerIDUsed = 0;
        SizedTestMsg::Register();
        online.SetOnlineState(OiClientOnlineManager::OS_LAN);
        onlineManager = &online;
        const uint16_t game = LoopbackPorts::Free({kRealServerIp, kRealClientIp});
        const uint16_t lan = LoopbackPorts::Free({kRealServerIp, kRealClientIp}, game);
        if (game == 0 || lan == 0)
            GTEST_SKIP() << "no free ports on 127.0.0.1 and 127.0.0.2";
        cNetworkConsole::Settings s;
        s.m_GamePort = game;
        s.m_BroadcastPort = lan;
        s.m_ReachabilityForced = true;
        s.m_BindAddress = kRealServerIp;
        s.m_BroadcastTarget = kRealClientIp;
        cNetworkConsole::sSettings = s;
        serverSend = std::make_unique<cNetworkConsoleSend>(nullptr, true);
        server = std::make_unique<MNetworkServerXLive>(serverHandler, serverSend.get());
        ASSERT_TRUE(server->Init());
        server->MNetworkServer::mClientState = MNetworkServer::SS_LOBBY;
        s.m_BindAddress = kRealClientIp;
        s.m_BroadcastTarget = kRealServerIp;
        cNetworkConsole::sSettings = s;
        clientSend = std::make_unique<cNetworkConsoleSend>(nullptr, true);
        client = std::make_unique<MNetworkClientXLive>(clientHandler, clientSend.get());
        ASSERT_TRUE(client->Init());
        ASSERT_GE(server->m_GameSocket, 0);
        ASSERT_GE(client->m_GameSocket, 0);
    }
    void TearDown() override {
        client.reset();
        server.reset();
        if (clientSend)
            clientSend->CloseThreads();
        if (serverSend)
            serverSend->CloseThreads();
        clientSend.reset();
        serverSend.reset();
        onlineManager = nullptr;
        cNetworkConsole::sSettings = cNetworkConsole::Settings();
        MMultiMsg::ClearFactories();
    }

    void Frame() {
        server->UpdateNetworkState(0.01f);
        server->DrainPeerLists();
        server->AddMsgs();
        server->FlushMsgs();
        client->UpdateNetworkState(0.01f);
        client->ProcEnumServers();
        client->AddMsgs();
        client->FlushMsgs();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    // Frames until the condition holds; false after 20 s.
    template <class F>
    bool FramesUntil(F done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            Frame();
        }
        return true;
    }

    OiClientOnlineManager online;
    RecordingHandler serverHandler, clientHandler;
    std::unique_ptr<cNetworkConsoleSend> serverSend, clientSend;
    std::unique_ptr<MNetworkServerXLive> server;
    std::unique_ptr<MNetworkClientXLive> client;
};

TEST_F(RealSocketGame, JoinExchangeAndDropOnSilence) {
    client->StartEnumServers(nullptr, 0);
    ASSERT_TRUE(FramesUntil([&] { return !client->m_ServerList.empty(); }));
    ASSERT_TRUE(client->MNetworkClient::ConnectToServer(0));
    ASSERT_TRUE(FramesUntil([&] { return client->MNetworkClient::mClientState == 7 && server->m_Peers.size() == 2; }));

    // 200 guaranteed messages each way arrive once each and in order.
    for (size_t i = 0; i < 200; ++i) {
        server->SendMsgToClients(SizedTestMsg(MMsg::SM_GUARANTEED, i % 50), nullptr);
        client->SendMsgToAll(SizedTestMsg(MMsg::SM_GUARANTEED, (i + 1) % 50));
        if (i % 10 == 9)
            Frame();
    }
    ASSERT_TRUE(FramesUntil([&] { return serverHandler.m_Added.size() >= 200 && clientHandler.m_Added.size() >= 200; }));
    std::vector<size_t> expectServer, expectClient;
    for (size_t i = 0; i < 200; ++i) {
        expectClient.push_back(i % 50);
        expectServer.push_back((i + 1) % 50);
    }
    EXPECT_EQ(clientHandler.m_Added, expectClient);
    EXPECT_EQ(serverHandler.m_Added, expectServer);

    // The client's machine falls silent: its threads stop and nothing arrives any more.
    clientSend->CloseThreads();
    ASSERT_TRUE(FramesUntil([&] {
        server->CheckClientsAlive(1.0f);
        return server->m_Peers.size() == 1;
    }));
    EXPECT_TRUE(server->m_Clients.empty());
}

} // namespace
