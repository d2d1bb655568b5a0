#include "MConnectData.h"
#include "MMultiPlayer.h"
#include "MServerInfo.h"
#include "MSessionMsgs.h"

#include "GGame.h"
#include "NetTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{

using nettest::BitsOf;
using nettest::FakeNetwork;
using nettest::Peer;

class JoinTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        game = std::make_unique<GGame>("cachedload");
        Session().SetNetworkMode(MMultiPlayer::NM_SERVER);
        auto net = std::make_unique<FakeNetwork>(Peer(0));
        network = net.get();
        network->state = 3;  // the lobby
        Session().AttachServer(std::move(net));
    }
    MMultiPlayer& Session() { return game->m_MultiPlayer; }
    static std::vector<uint8_t> Bytes(const MConnectData& data)
    {
        uint8_t out[MConnectData::kSize];
        data.ToBytes(out);
        return std::vector<uint8_t>(out, out + sizeof out);
    }
    int Check(const MConnectData& data)
    {
        const std::vector<uint8_t> bytes = Bytes(data);
        return Session().CheckConnectData(bytes.data(), bytes.size());
    }
    std::unique_ptr<GGame> game;
    FakeNetwork* network = nullptr;
};

TEST_F(JoinTest, JoinCheckCodes)
{
    struct Case
    {
        const char* name;
        int serverState;
        int used, pending, maxSlots, maxPrivate, usedPrivate;
        uint64_t serverMask, clientMask;
        uint8_t rank;
        bool invited;
        uint16_t version;
        int expected;
    };
    const Case kCases[] = {
        {"accepted", 3, 2, 0, 8, 0, 0, 0, 0, 5, false, kProtocolVersion, 0},
        {"not in the lobby", 4, 2, 0, 8, 0, 0, 0, 0, 5, false, kProtocolVersion, 1},
        {"full counting a pending join", 3, 7, 1, 8, 0, 0, 0, 0, 5, false, kProtocolVersion, 2},
        {"public slots taken", 3, 6, 0, 8, 2, 0, 0, 0, 5, false, kProtocolVersion, 3},
        {"invited takes a private slot", 3, 6, 0, 8, 2, 0, 0, 0, 5, true, kProtocolVersion, 0},
        {"missing content", 3, 1, 0, 8, 0, 0, 0x7, 0x3, 5, false, kProtocolVersion, 4},
        {"more content is fine", 3, 1, 0, 8, 0, 0, 0x3, 0x7, 5, false, kProtocolVersion, 0},
        {"rank above", 3, 1, 0, 8, 0, 0, 0, 0, 21, false, kProtocolVersion, 5},
        {"rank below", 3, 1, 0, 8, 0, 0, 0, 0, 0, false, kProtocolVersion, 5},
        {"another protocol", 3, 1, 0, 8, 0, 0, 0, 0, 5, false, kProtocolVersion + 1, 6},
    };
    for (const Case& c : kCases)
    {
        network->state = c.serverState;
        MServerInfo& info = Session().mServerInfo;
        info.usedSlots = static_cast<int8_t>(c.used);
        info.pendingJoins = static_cast<int8_t>(c.pending);
        info.maxSlots = static_cast<int8_t>(c.maxSlots);
        info.maxPrivateSlots = static_cast<int8_t>(c.maxPrivate);
        info.usedPrivateSlots = static_cast<int8_t>(c.usedPrivate);
        info.dlcMask = c.serverMask;
        info.minRank = 1;
        info.maxRank = 20;
        MConnectData data;
        data.dlcMask = c.clientMask;
        data.rank = c.rank;
        data.invited = c.invited ? 1 : 0;
        data.protocolVersion = c.version;
        EXPECT_EQ(Check(data), c.expected) << c.name;
        EXPECT_EQ(info.pendingJoins, c.pending + (c.expected == 0 ? 1 : 0)) << c.name;
    }
}

TEST_F(JoinTest, PendingJoinsRiseAndFall)
{
    MConnectData data;
    data.rank = 3;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Check(data), 0);
    EXPECT_EQ(Session().mServerInfo.pendingJoins, 3);
    Session().HandleConnectAborted();
    EXPECT_EQ(Session().mServerInfo.pendingJoins, 2);
}

TEST_F(JoinTest, ConnectRecordLayout)
{
    MConnectData data;
    std::strcpy(data.playerName, "Kurita");
    std::strcpy(data.clanText, "IJN");
    data.onlineId = 0x0102030405060708ull;
    data.rank = 7;
    std::memcpy(data.language, "englishenglishxx", 16);
    data.dlcMask = 0x8000000000000001ull;
    data.dropRate[1] = 0xaabbccdd;
    data.invited = 1;
    data.address[35] = 0x5a;
    const std::vector<uint8_t> bytes = Bytes(data);
    ASSERT_EQ(bytes.size(), 124u);
    struct Field { size_t offset; uint8_t value; };
    const Field kFields[] = {
        {0, 'K'}, {6, 0}, {32, 'I'}, {40, 0x08}, {47, 0x01}, {49, 7}, {50, 'e'}, {65, 'x'},
        {68, 0x01}, {75, 0x80}, {80, 0xdd}, {83, 0xaa}, {84, 1}, {121, 0x5a},
        {122, static_cast<uint8_t>(kProtocolVersion & 0xff)}, {123, static_cast<uint8_t>(kProtocolVersion >> 8)},
    };
    for (const Field& f : kFields)
        EXPECT_EQ(bytes[f.offset], f.value) << "offset " << f.offset;
    MConnectData back;
    ASSERT_TRUE(back.FromBytes(bytes.data(), bytes.size()));
    EXPECT_EQ(Bytes(back), bytes);
    EXPECT_FALSE(back.FromBytes(bytes.data(), 123)) << "a short record is refused";
    EXPECT_EQ(Session().CheckConnectData(bytes.data(), 100), MMultiPlayer::JOIN_WRONG_PROTOCOL);
}

TEST_F(JoinTest, ServerInfoRecordLayout)
{
    MServerInfo info;
    info.SetName("A name longer than thirty-two characters in all");
    info.maxSlots = 6;
    info.settings[13] = 0x11223344;
    info.serverConnLevel = 0.5f;
    info.dlcMask = 0x0102000000000003ull;
    uint8_t bytes[MServerInfo::kSize];
    info.ToBytes(bytes);
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(bytes)), 32u);
    EXPECT_EQ(bytes[37], 255);
    EXPECT_EQ(bytes[39], 6);
    EXPECT_EQ(bytes[44], 20);
    EXPECT_EQ(bytes[45], 1);
    EXPECT_EQ(bytes[48 + 4 * 13], 0x44);
    EXPECT_EQ(bytes[48 + 4 * 13 + 3], 0x11);
    EXPECT_EQ(bytes[106], 1);
    EXPECT_EQ(bytes[111], 0x3f);  // 0.5f is 0x3f000000
    EXPECT_EQ(bytes[112], 0x03);
    EXPECT_EQ(bytes[119], 0x01);
    MServerInfo back;
    ASSERT_TRUE(back.FromBytes(bytes, sizeof bytes));
    uint8_t again[MServerInfo::kSize];
    back.ToBytes(again);
    EXPECT_EQ(std::memcmp(bytes, again, sizeof bytes), 0);
}

TEST_F(JoinTest, ServerInfoMessageCarriesThirteenSettings)
{
    MServerInfo server;
    server.SetName("Host");
    for (int i = 0; i < MServerInfo::kSettingCount; ++i)
        server.settings[i] = i + 1;
    server.dlcMask = 0xfedcba9876543210ull;
    MServerInfoMsg msg;
    msg.FillFrom(server, 0.5f);
    OutputBuffer out(512);
    msg.Send(out);
    InputBuffer in(out.GetData(), out.GetBytesUsed());
    std::unique_ptr<MMultiMsg> back(MMultiMsg::Create(in));
    ASSERT_NE(back, nullptr);
    MServerInfo client;
    client.settings[13] = 99;
    static_cast<MServerInfoMsg&>(*back).CopyTo(client);
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(client.settings[i], i + 1) << i;
    EXPECT_EQ(client.settings[13], 99) << "the fourteenth keeps its value";
    EXPECT_EQ(client.dlcMask, server.dlcMask);
    EXPECT_STREQ(client.name, "Host");
    EXPECT_NEAR(client.serverConnLevel, 0.5f, 1.0f / 255.0f);
}

TEST_F(JoinTest, SessionMessagesActForTheirSenderOnly)
{
    for (int i = 1; i <= 2; ++i)
    {
        Session().GetPlayer(i)->m_InUse = true;
        Session().GetPlayer(i)->m_Peer = Peer(i);
    }
    auto from = [](MMultiMsg* m, int peer) {
        m->mSourcePeer = Peer(peer);
        return m;
    };
    Session().AddMsg(from(new MSceneLoadedMsg, 2));
    Session().AddMsg(from(new MCreatedMsg, 1));
    auto* check = new MCheckSceneLoadMsg;
    check->mFlag = true;
    Session().AddMsg(from(check, 1));
    Session().AddMsg(from(new MQuitMsg, 2));
    // A client may not tell the server who joined.
    Session().AddMsg(from(new MAddPlayerMsg, 1));
    Session().NetworkProcMsgs();
    EXPECT_TRUE(Session().GetPlayer(2)->m_SceneLoaded);
    EXPECT_FALSE(Session().GetPlayer(1)->m_SceneLoaded);
    EXPECT_TRUE(Session().GetPlayer(1)->IsSceneLoadEnabled());
    ASSERT_EQ(network->created.size(), 1u);
    EXPECT_EQ(network->created[0], Peer(1));
    ASSERT_EQ(network->kicked.size(), 1u);
    EXPECT_EQ(network->kicked[0].first, Peer(2));
    EXPECT_FALSE(network->kicked[0].second) << "no kicked message for a leaving client";
    EXPECT_EQ(Session().GetRefusedOrigin(), 1u);
    EXPECT_EQ(Session().GetMsgCount(), 0u);
}

TEST_F(JoinTest, ClientTakesPlayersFromItsServer)
{
    Session().SetNetworkMode(MMultiPlayer::NM_NONE);
    Session().SetNetworkMode(MMultiPlayer::NM_CLIENT);
    Session().AttachClient(std::make_unique<FakeNetwork>(Peer(0)));
    auto* add = new MAddPlayerMsg;
    add->mPlayerIndex = 3;
    add->mName = "Ozawa";
    add->mRank = 12;
    add->mSourcePeer = Peer(0);
    auto* mine = new MMyPlayerInfoIndexMsg;
    mine->mPlayerIndex = 3;
    mine->mSessionNonce = 0x1122334455667788ull;
    mine->mSourcePeer = Peer(0);
    auto* forged = new MRemovePlayerMsg;
    forged->mPlayerIndex = 3;
    forged->mSourcePeer = Peer(4);  // not the server
    Session().AddMsg(add);
    Session().AddMsg(mine);
    Session().AddMsg(forged);
    Session().NetworkProcMsgs();
    const MPlayerInfo* record = Session().GetPlayer(3);
    EXPECT_TRUE(record->m_InUse);
    EXPECT_STREQ(record->m_Name.GetText(), "Ozawa");
    EXPECT_EQ(record->m_Rank, 12);
    EXPECT_EQ(Session().GetMyPlayerIndex(), 3);
    EXPECT_EQ(Session().m_SessionNonce, 0x1122334455667788ull);
}

} // namespace
