// The client and server roles of the game network layer, without a transport: liveness,
// kicking, the scene-end count and the merge of servers found.

#include "NetTestSupport.h"

#include "MNetworkClient.h"
#include "MNetworkServer.h"
#include "MPlayerInfo.h"

#include "System/InputBuffer.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// Silence per peer is set by the test; packets are recorded.
template <class Role>
class TestRole : public Role {
public:
    explicit TestRole(MNetworkHandler& handler) : Role(handler) {}
    float GetNetworkLatency(MPeerInfo*) override { return 0.0f; }
    int GetBufferOverflow(MPeerInfo*) override { return 0; }
    float GetSyncSendWeight(MPeerInfo*) override { return 1.0f; }
    void CalcStatsInner() override {}
    bool InitInner() override { return true; }
    float NoAnswerTime(MPeerInfo* peer) override { return m_Silence[peer]; }
    void SendBufferToInner(MPeerInfo& peer, OutputBuffer& buffer, MMsg::SendModeEnum mode) override {
        m_Sent.push_back({&peer, mode, {buffer.GetData(), buffer.GetData() + buffer.GetBytesUsed()}});
    }
    std::map<MPeerInfo*, float> m_Silence;
    std::vector<RecordingNetwork::Packet> m_Sent;
};

class TestServer : public TestRole<MNetworkServer> {
public:
    using TestRole::TestRole;
    void KickPeerInner(MPeerInfo* peer, void*, unsigned int) override { RemovePeer(peer); }
};

class TestClient : public TestRole<MNetworkClient> {
public:
    using TestRole::TestRole;
    void StartEnumServersInner(const char*, int) override {}
    void StopEnumServersInner() override {}
    // Entries describe the same server when their first info byte matches.
    bool ServerEnumInfoCmp(MServerEnumInfo* a, MServerEnumInfo* b) override {
        return a->m_ServerInfo.at(0) == b->m_ServerInfo.at(0);
    }
    const OrnSessionDescriptor* SessionDescriptor() const override { return nullptr; }
    void ForceConnectionLost() override { mClientState = CS_CONNECTION_LOST; }
    bool ConnectToServerInner(MServerEnumInfo&) override { return true; }
    bool ConnectToServerInner(const OrnSessionDescriptor*) override { return true; }
    void DisconnectFromServerInner() override {}
};

MServerEnumInfo* Entry(uint8_t server, uint8_t version) {
    auto* e = new MServerEnumInfo;
    uint8_t info[136] = {server, version};
    e->SetServerInfo(reinterpret_cast<const MServerInfo*>(info), 136);
    return e;
}

class NetworkRoles : public ::testing::Test {
protected:
    void SetUp() override {
        MPeerInfo::sPeerIDUsed = 0;
        for (int i = 0; i < 3; ++i) {
            peers[i] = new MPeerInfo(nullptr, 0);
            peers[i]->m_PlayerInfo = &players[i];
            server.AddPeer(peers[i]);
        }
        server.DrainPeerLists();
    }
    RecordingHandler handler;
    TestServer server{handler};
    MPlayerInfo players[3];
    MPeerInfo* peers[3] = {};
};

TEST_F(NetworkRoles, SilentClientsAreKickedWithFlagFalse) {
    server.m_Silence[peers[1]] = 8.5f;
    server.m_Silence[peers[2]] = 7.5f;
    server.m_Silence[peers[0]] = 100.0f;  // the server's own peer is never checked
    server.CheckClientsAlive(8.0f);
    ASSERT_EQ(server.m_PeersToRemove, std::vector<MPeerInfo*>{peers[1]});
    ASSERT_EQ(server.m_Sent.size(), 1u);
    EXPECT_EQ(server.m_Sent[0].m_Peer, peers[1]);
    EXPECT_EQ(server.m_Sent[0].m_Mode, 1);
    // 19-bit header, the id 20 and a clear flag.
    InputBuffer in(server.m_Sent[0].m_Bytes.data(), server.m_Sent[0].m_Bytes.size());
    in.Rewind(0);
    unsigned header = 0, type = 0;
    bool flag = true;
    in.ReadUInt(&header, 19);
    in.ReadUInt(&type, 8);
    in.ReadBool(&flag);
    EXPECT_EQ(type, 20u);
    EXPECT_FALSE(flag);
    EXPECT_EQ(server.m_GuaranteedPacketsSent, 1);
}

TEST_F(NetworkRoles, KickOfAnUnlistedPeerAndAServerAloneDoNothing) {
    MPeerInfo stranger(nullptr, 0);
    server.KickPeer(&stranger, true);
    EXPECT_TRUE(server.m_Sent.empty());
    RecordingHandler h;
    TestServer alone(h);
    alone.AddPeer(new MPeerInfo(nullptr, 0));
    alone.DrainPeerLists();
    alone.m_Silence[alone.m_Peers[0]] = 99.0f;
    alone.CheckClientsAlive(8.0f);
    EXPECT_TRUE(alone.m_PeersToRemove.empty());
}

TEST_F(NetworkRoles, SceneEndsWhenOnlyTheServersOwnFlagIsLeft) {
    struct Case { bool flags[3]; bool answer; bool ownAfter; };
    const Case kCases[] = {
        {{true, false, false}, true, false},
        {{true, true, false}, false, true},
        {{false, false, false}, false, false},
        {{false, true, false}, true, false},  // one flag, not the server's: still true
    };
    for (const Case& c : kCases) {
        for (int i = 0; i < 3; ++i)
            players[i].m_SceneTermPending = c.flags[i];
        EXPECT_EQ(server.LetsSceneTerm(), c.answer);
        EXPECT_EQ(players[0].m_SceneTermPending, c.ownAfter);
    }
}

TEST(MNetworkClientRole, AliveCheckOnlyWhileConnected) {
    struct Case { int state; float silence; bool warned; int stateAfter; };
    const Case kCases[] = {
        {6, 50.0f, false, 6}, {7, 1.0f, false, 7}, {7, 1.5f, true, 7}, {7, 9.0f, true, 4}, {8, 9.0f, true, 4},
    };
    static int s_warnings;
    MNetworkClient::sLatencyWarning = [] { ++s_warnings; };
    for (const Case& c : kCases) {
        s_warnings = 0;
        RecordingHandler handler;
        TestClient client(handler);
        auto* server = new MPeerInfo(nullptr, 0);
        client.AddServerPeer(server);
        client.mClientState = c.state;
        client.m_Silence[server] = c.silence;
        client.CheckAlive(8.0f);
        EXPECT_EQ(s_warnings == 1, c.warned) << c.state << " " << c.silence;
        EXPECT_EQ(client.mClientState, c.stateAfter);
    }
    MNetworkClient::sLatencyWarning = nullptr;
}

TEST(MNetworkClientRole, RepeatedServersKeepTheirPlaceWithNewerInfo) {
    RecordingHandler handler;
    TestClient client(handler);
    client.AddServerEnumInfo(Entry(1, 1));
    client.AddServerEnumInfo(Entry(2, 1));
    client.ProcEnumServers();
    client.AddServerEnumInfo(Entry(1, 2));
    client.AddServerEnumInfo(Entry(3, 1));
    client.ProcEnumServers();
    std::vector<std::pair<int, int>> listed;
    for (MServerEnumInfo* e : client.m_ServerList)
        listed.emplace_back(e->m_ServerInfo[0], e->m_ServerInfo[1]);
    EXPECT_EQ(listed, (std::vector<std::pair<int, int>>{{1, 2}, {2, 1}, {3, 1}}));
    EXPECT_TRUE(client.m_FoundList.empty());
    // A wrong size keeps no info; a new search empties the lists.
    MServerEnumInfo odd;
    uint8_t info[137] = {};
    odd.SetServerInfo(reinterpret_cast<const MServerInfo*>(info), 137);
    EXPECT_TRUE(odd.m_ServerInfo.empty());
    client.StartEnumServers(nullptr, 0);
    EXPECT_TRUE(client.m_ServerList.empty());
}

} // namespace
