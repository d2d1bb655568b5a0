// LAN search and the connect handshake of the console network, both ends on the simulated
// network: servers on 127.0.0.1 and 127.0.0.3, the client on 127.0.0.2, each machine with its
// own datagram layer stepped by hand.

#include "FakeNetwork.h"
#include "NetTestSupport.h"

#include "MNetworkXLive.h"
#include "OiClientOnlineManager.h"
#include "cNetworkConsoleSend.h"

#include "System/OrnString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

constexpr uint32_t kServerIp = cNetAddress::MakeIPv4(127, 0, 0, 1);
constexpr uint32_t kClientIp = cNetAddress::MakeIPv4(127, 0, 0, 2);
constexpr uint32_t kSecondServerIp = cNetAddress::MakeIPv4(127, 0, 0, 3);
constexpr uint16_t kGamePort = 41000;
constexpr uint16_t kLanPort = 41001;

class DlcHandler : public RecordingHandler {
public:
    void CreateDLCFailMessage(MConnectData*, unsigned long, Orn::tString<unsigned short>& text) override {
        text = u"Pack";
        ++m_DlcTexts;
    }
};

// One machine: its datagram layer and its console object.
struct Machine {
    std::unique_ptr<cNetworkConsoleSend> send;
    DlcHandler handler;
};

class ConsoleHandshake : public ::testing::Test {
protected:
    void SetUp() override {
        MPeerInfo::sPeerIDUsed = 0;
        SizedTestMsg::Register();
        online.SetOnlineState(OiClientOnlineManager::OS_LAN);
        onlineManager = &online;
        cNetworkClient::sRefusalCode = 0;
        cNetworkClient::sRefusalText.clear();
    }
    void TearDown() override {
        clients.clear();
        servers.clear();
        machines.clear();
        onlineManager = nullptr;
        cNetworkConsole::sSettings = cNetworkConsole::Settings();
        MMultiMsg::ClearFactories();
    }

    Machine& NewMachine(uint32_t bind) {
        cNetworkConsole::Settings s;
        s.m_BindAddress = bind;
        s.m_GamePort = kGamePort;
        s.m_BroadcastPort = kLanPort;
        s.m_BroadcastTarget = 0xFFFFFFFFu;
        s.m_ReachabilityForced = true;
        cNetworkConsole::sSettings = s;
        machines.push_back(std::make_unique<Machine>());
        machines.back()->send = std::make_unique<cNetworkConsoleSend>(&net, false);
        return *machines.back();
    }

    MNetworkServerXLive& NewServer(uint32_t bind) {
        Machine& m = NewMachine(bind);
        servers.push_back(std::make_unique<MNetworkServerXLive>(m.handler, m.send.get()));
        MNetworkServerXLive& server = *servers.back();
        EXPECT_TRUE(server.Init());
        server.DrainPeerLists();
        server.MNetworkServer::mClientState = MNetworkServer::SS_LOBBY;
        return server;
    }

    MNetworkClientXLive& NewClient(uint32_t bind) {
        Machine& m = NewMachine(bind);
        clients.push_back(std::make_unique<MNetworkClientXLive>(m.handler, m.send.get()));
        MNetworkClientXLive& client = *clients.back();
        EXPECT_TRUE(client.Init());
        return client;
    }

    DlcHandler& HandlerOf(size_t machine) { return machines[machine]->handler; }

    // One frame: the layers' threads run, then every object takes its per-frame step.
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            net.Advance(0.05f);
            for (auto& m : machines) {
                m->send->SendCycle();
                m->send->RecvCycle();
            }
            for (auto& s : servers) {
                s->UpdateNetworkState(0.05f);
                s->DrainPeerLists();
                s->FlushMsgs();
            }
            for (auto& c : clients) {
                c->UpdateNetworkState(0.05f);
                c->ProcEnumServers();
                c->FlushMsgs();
            }
        }
    }

    // Datagrams the client sent to the LAN port.
    int SearchRequestsSent() {
        int n = 0;
        for (const auto& d : net.Sent())
            if (d.m_From.m_IPv4 == kClientIp && d.m_To.m_Port == kLanPort)
                ++n;
        return n;
    }

    // Connects the client to the first listed server.
    void SearchAndConnect(MNetworkClientXLive& client) {
        client.StartEnumServers(nullptr, 0);
        Frame(2);
        ASSERT_FALSE(client.m_ServerList.empty());
        ASSERT_TRUE(client.MNetworkClient::ConnectToServer(0));
        Frame(4);
    }

    FakeNetwork net{7};
    OiClientOnlineManager online;
    std::vector<std::unique_ptr<Machine>> machines;
    std::vector<std::unique_ptr<MNetworkServerXLive>> servers;
    std::vector<std::unique_ptr<MNetworkClientXLive>> clients;
};

TEST_F(ConsoleHandshake, SearchListsEachServerOnceAndBroadcastsOnTenFrames) {
    NewServer(kServerIp);
    NewServer(kSecondServerIp);
    MNetworkClientXLive& client = NewClient(kClientIp);
    client.StartEnumServers("ignored", 1);
    Frame(12);
    // Two servers, many replies each: one entry per server, in the order first heard.
    ASSERT_EQ(client.m_ServerList.size(), 2u);
    std::vector<uint32_t> addresses;
    for (MServerEnumInfo* e : client.m_ServerList) {
        addresses.push_back(static_cast<MServerEnumInfoXLive*>(e)->m_Address.IPv4());
        EXPECT_EQ(e->m_ServerInfo, HandlerOf(0).m_ServerInfo);
    }
    EXPECT_EQ(addresses, (std::vector<uint32_t>{kServerIp, kSecondServerIp}));
    EXPECT_EQ(SearchRequestsSent(), 10);
}

TEST_F(ConsoleHandshake, ForgedRepliesAreIgnored) {
    MNetworkClientXLive& client = NewClient(kClientIp);
    client.StartEnumServers(nullptr, 0);
    // The search's own ten requests come back on the broadcast port; one datagram is read a
    // frame, so these frames consume them.
    Frame(12);
    // A well-formed reply to this client's request, then variations of it.
    std::vector<uint8_t> good(308, 0);
    good[0] = 0x99;
    std::memcpy(&good[66], client.m_SearchRequest + 1, 8);
    good[74] = 127, good[77] = 9;
    good[304] = 136;
    struct Case { const char* name; int offset; int value; size_t size; bool listed; };
    const Case kCases[] = {
        {"length field 137", 304, 137, 308, false},
        {"foreign echo", 66, good[66] ^ 1, 308, false},
        {"marker", 0, 0x98, 308, false},
        {"short", -1, 0, 307, false},
        {"long", -1, 0, 309, false},
        {"good", -1, 0, 308, true},
    };
    const uint32_t socket = uint32_t(client.m_BroadcastSocket);
    for (const Case& c : kCases) {
        std::vector<uint8_t> reply = good;
        reply.resize(c.size);
        if (c.offset >= 0)
            reply[size_t(c.offset)] = uint8_t(c.value);
        net.Inject(socket, cNetAddress{kSecondServerIp, kLanPort}, reply);
        Frame();
        EXPECT_EQ(client.m_ServerList.size(), c.listed ? 1u : 0u) << c.name;
    }
    // The record named another loopback machine: reached where the reply came from.
    ASSERT_EQ(client.m_ServerList.size(), 1u);
    EXPECT_EQ(static_cast<MServerEnumInfoXLive*>(client.m_ServerList[0])->m_Address.IPv4(), kSecondServerIp);
}

TEST_F(ConsoleHandshake, JoinResultsGiveTheirAnswers) {
    struct Case { int join; bool joinsClosed; int state; int refusal; size_t listed; };
    const Case kCases[] = {
        {0, false, 7, 0, 1}, {1, false, 5, 1, 0}, {2, false, 5, 2, 0}, {3, false, 5, 3, 0},
        {4, false, 5, 4, 0}, {5, false, 5, 5, 0}, {9, false, 5, 1, 0}, {0, true, 5, 1, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "join " << c.join << " closed " << c.joinsClosed);
        TearDown();
        SetUp();
        MNetworkServerXLive& server = NewServer(kServerIp);
        HandlerOf(0).m_JoinResult = c.join;
        MNetworkClientXLive& client = NewClient(kClientIp);
        online.m_JoinsClosed = c.joinsClosed;
        SearchAndConnect(client);
        EXPECT_EQ(client.MNetworkClient::mClientState, c.state);
        EXPECT_EQ(cNetworkClient::sRefusalCode, c.refusal);
        EXPECT_EQ(server.m_Clients.size(), c.listed);
        EXPECT_EQ(server.m_Peers.size(), 1 + c.listed);
        if (c.join == 4) {
            EXPECT_EQ(cNetworkClient::sRefusalText, u"Pack");
        }
        // A refused sender's address is forgotten 2 seconds later.
        const cNetAddress clientAddress{kClientIp, kGamePort};
        Frame(50);
        EXPECT_EQ(machines[0]->send->FindAddress(clientAddress) != nullptr, c.listed == 1);
    }
}

TEST_F(ConsoleHandshake, ConnectDataMustBeAWholeRecordWithTerminatedTexts) {
    struct Case { const char* name; size_t length; int unterminated; int state; };
    const Case kCases[] = {
        {"whole", 124, -1, 7}, {"short", 123, -1, 5}, {"long", 125, -1, 5}, {"empty", 0, -1, 5},
        {"name", 124, 0, 5}, {"clan", 124, 32, 5},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        MNetworkServerXLive& server = NewServer(kServerIp);
        MNetworkClientXLive& client = NewClient(kClientIp);
        client.StartEnumServers(nullptr, 0);
        Frame(2);
        ASSERT_EQ(client.m_ServerList.size(), 1u);
        client.m_Connecting = true;
        client.StopEnumServers();
        client.SetServerAddr(client.GameAddress(kServerIp));
        std::vector<uint8_t> record(c.length, 0);
        if (c.unterminated >= 0)
            std::memset(&record[size_t(c.unterminated)], 'x', c.unterminated == 0 ? 32 : 8);
        client.cNetworkClient::ConnectToServer(reinterpret_cast<const MConnectData*>(record.data()), c.length);
        Frame(4);
        EXPECT_EQ(client.MNetworkClient::mClientState, c.state);
        EXPECT_EQ(server.m_MalformedRequests, c.state == 7 ? 0 : 1);
        EXPECT_EQ(HandlerOf(0).m_CheckedLengths.size(), c.state == 7 ? 1u : 0u);
    }
}

TEST_F(ConsoleHandshake, GamePacketsTravelBothWaysAfterTheHandshake) {
    MNetworkServerXLive& server = NewServer(kServerIp);
    MNetworkClientXLive& client = NewClient(kClientIp);
    SearchAndConnect(client);
    ASSERT_EQ(client.MNetworkClient::mClientState, 7);
    ASSERT_EQ(server.m_Peers.size(), 2u);
    // The newcomer's peer keeps its connect record.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(server.m_Peers[1]->m_ConnectData.data())), "client");

    struct Case { MMsg::SendModeEnum mode; size_t bytes; };
    const Case kCases[] = {{MMsg::SM_GUARANTEED, 40}, {MMsg::SM_UNGUARANTEED, 7}, {MMsg::SM_VOICE, 3}};
    for (const Case& c : kCases) {
        HandlerOf(0).m_Added.clear();
        HandlerOf(1).m_Added.clear();
        server.SendMsgToClients(SizedTestMsg(c.mode, c.bytes), nullptr);
        client.SendMsgToAll(SizedTestMsg(c.mode, c.bytes + 1));
        Frame(3);
        server.AddMsgs();
        client.AddMsgs();
        EXPECT_EQ(HandlerOf(1).m_Added, std::vector<size_t>{c.bytes}) << int(c.mode);
        EXPECT_EQ(HandlerOf(0).m_Added, std::vector<size_t>{c.bytes + 1}) << int(c.mode);
    }
    EXPECT_GT(server.m_GuaranteedPacketsReceived, 0);
    EXPECT_GT(client.m_GuaranteedPacketsSent, 0);
}

TEST_F(ConsoleHandshake, DisconnectsAndSilenceEndTheConnection) {
    MNetworkServerXLive& server = NewServer(kServerIp);
    MNetworkClientXLive& client = NewClient(kClientIp);
    SearchAndConnect(client);
    ASSERT_EQ(server.m_Clients.size(), 1u);
    // The client leaves: the server queues it for removal.
    client.MNetworkClient::DisconnectFromServer();
    EXPECT_EQ(client.MNetworkClient::mClientState, 2);
    Frame(3);
    EXPECT_TRUE(server.m_Clients.empty());
    EXPECT_EQ(server.m_Peers.size(), 1u);
}

TEST_F(ConsoleHandshake, ServerDisconnectAndKickReachTheClient) {
    MNetworkServerXLive& server = NewServer(kServerIp);
    MNetworkClientXLive& client = NewClient(kClientIp);
    SearchAndConnect(client);
    ASSERT_EQ(server.m_Peers.size(), 2u);
    // A kick sends one guaranteed packet holding the kicked message, then queues the removal.
    MMultiMsg::RegisterFactory(MMultiMsg::MT_KICKED, MKickedMsg::Create);
    HandlerOf(1).m_State = MMsg::LS_KEEP;
    server.KickPeer(server.m_Peers[1], true);
    EXPECT_EQ(server.m_PeersToRemove.size(), 1u);
    Frame(3);
    EXPECT_EQ(server.m_Peers.size(), 1u);
    EXPECT_EQ(HandlerOf(1).m_Offered.size(), 1u);
    // Closing the sockets drops what is still queued for them: a server destroyed between two
    // send cycles leaves its closing notice unsent and the client learns it from silence.
    servers.clear();
    Frame(3);
    EXPECT_EQ(client.MNetworkClient::mClientState, 7);
}

TEST_F(ConsoleHandshake, ServerDisconnectNoticeLosesTheConnection) {
    MNetworkServerXLive& server = NewServer(kServerIp);
    MNetworkClientXLive& client = NewClient(kClientIp);
    SearchAndConnect(client);
    ASSERT_EQ(server.m_Clients.size(), 1u);
    server.Send(Disconnect, server.m_Clients[0], nullptr, 0);
    Frame(3);
    EXPECT_EQ(client.MNetworkClient::mClientState, 4);
    EXPECT_FALSE(client.m_Connecting);
}

TEST_F(ConsoleHandshake, SilentServerWarnsThenLosesTheConnection) {
    static int s_warnings;
    s_warnings = 0;
    MNetworkClient::sLatencyWarning = [] { ++s_warnings; };
    NewServer(kServerIp);
    MNetworkClientXLive& client = NewClient(kClientIp);
    SearchAndConnect(client);
    ASSERT_EQ(client.MNetworkClient::mClientState, 7);
    client.CheckAlive(8.0f);
    EXPECT_EQ(s_warnings, 0);
    net.SetSendsFail(true);  // the server falls silent
    Frame(30);  // 1.5 s
    client.CheckAlive(8.0f);
    EXPECT_EQ(s_warnings, 1);
    EXPECT_EQ(client.MNetworkClient::mClientState, 7);
    Frame(150);
    client.CheckAlive(8.0f);
    EXPECT_EQ(client.MNetworkClient::mClientState, 4);
    MNetworkClient::sLatencyWarning = nullptr;
}

TEST_F(ConsoleHandshake, WithoutAConnectionNoSocketOpens) {
    cNetworkConsole::Settings s;
    s.m_ReachabilityForced = false;
    cNetworkConsole::sSettings = s;
    machines.push_back(std::make_unique<Machine>());
    machines.back()->send = std::make_unique<cNetworkConsoleSend>(&net, false);
    net.m_InterfaceUp = false;
    MNetworkServerXLive server(machines.back()->handler, machines.back()->send.get());
    EXPECT_FALSE(server.Init());
    EXPECT_EQ(net.OpenSockets(), 0);
    // A skirmish server still lists its own peer.
    server.DrainPeerLists();
    EXPECT_EQ(server.m_Peers.size(), 1u);
    net.m_InterfaceUp = true;
    MNetworkServerXLive up(machines.back()->handler, machines.back()->send.get());
    EXPECT_TRUE(up.Init());
    EXPECT_EQ(net.OpenSockets(), 2);
}

} // namespace
