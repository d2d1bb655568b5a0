// The datagram layer on the simulated network, its cycles stepped by hand on the simulated
// clock: both ends live in one layer (client socket on 127.0.0.2, server socket on 127.0.0.1),
// since peers are keyed by IPv4 address alone.

#include "FakeNetwork.h"

#include "cNetworkConsoleEnvelope.h"
#include "cNetworkConsoleSend.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Envelope = cNetworkConsoleEnvelope;

const cNetAddress kServer{cNetAddress::MakeIPv4(127, 0, 0, 1), 40001};
const cNetAddress kClient{cNetAddress::MakeIPv4(127, 0, 0, 2), 40002};

class NetworkConsoleSend : public ::testing::Test {
protected:
    explicit NetworkConsoleSend(uint32_t seed = 1) : net(seed) {}

    void SetUp() override {
        layer = std::make_unique<cNetworkConsoleSend>(&net, false);
        server = net.Open(kServer);
        client = net.Open(kClient);
        layer->Reset(true);
        layer->Register(server, false);
        layer->Register(client, false);
    }

    void Cycle(int n = 1) {
        for (int i = 0; i < n; ++i) {
            net.Advance(0.025f);
            layer->SendCycle();
            layer->RecvCycle();
        }
    }

    // Every packet waiting on the socket: (type, payload).
    std::vector<std::pair<int, std::string>> Drain(uint32_t socket, bool voice = false) {
        std::vector<std::pair<int, std::string>> out;
        char buffer[2048];
        eConsoleNetPacketType type;
        cNetAddress from;
        for (int length; (length = layer->RecvFrom(socket, &type, &from, buffer, sizeof(buffer), voice)) >= 0;)
            out.emplace_back(int(type), std::string(buffer, size_t(length)));
        return out;
    }

    // The client asks to join; the server registers it from its connect request.
    void Connect() {
        layer->RegisterAddress(kServer);
        ASSERT_TRUE(layer->SendTo(client, kServer, ConnectRequest, "hello", 5, false));
        Cycle();
        ASSERT_EQ(Drain(server), (std::vector<std::pair<int, std::string>>{{ConnectRequest, "hello"}}));
    }

    FakeNetwork net;
    std::unique_ptr<cNetworkConsoleSend> layer;
    uint32_t server = 0;
    uint32_t client = 0;
};

TEST_F(NetworkConsoleSend, ConnectRequestRegistersTheClientAndBothSidesExchange) {
    Connect();
    ASSERT_NE(layer->FindAddress(kClient), nullptr);
    ASSERT_TRUE(layer->SendTo(server, kClient, ConnectAccepted, nullptr, 0, false));
    ASSERT_TRUE(layer->SendTo(server, kClient, GameData, "u", 1, false));
    Cycle();
    EXPECT_EQ(Drain(client), (std::vector<std::pair<int, std::string>>{{ConnectAccepted, ""}, {GameData, "u"}}));
    Cycle(40); // acknowledgements settle
    EXPECT_EQ(layer->GetBufferOverflow(kClient), 0);
    EXPECT_EQ(layer->GetBufferOverflow(kServer), 0);
    EXPECT_TRUE(Drain(client).empty()); // keep-alives are never delivered
    EXPECT_TRUE(Drain(server).empty());
}

TEST_F(NetworkConsoleSend, UnknownSendersAreDroppedAndAClientRegistersNobody) {
    std::vector<uint8_t> request(8);
    Envelope::WriteHeader(request.data(), ConnectRequest, 0);
    Envelope::WriteSequence(request.data(), 1);
    layer->Reset(false);
    const cNetAddress stranger{cNetAddress::MakeIPv4(127, 0, 0, 9), 5};
    net.Inject(server, stranger, request);
    Cycle();
    EXPECT_EQ(layer->FindAddress(stranger), nullptr);
    EXPECT_TRUE(Drain(server).empty());
    EXPECT_EQ(layer->FreeRecvBuffers(), cNetworkConsoleSend::kPoolSize);
}

TEST_F(NetworkConsoleSend, FullAddressTableRefusesNewcomersAndLeavesItsPeersAlone) {
    std::vector<cNetAddress> peers;
    for (uint8_t i = 0; i < cNetworkConsoleSend::kAddressCount; ++i) {
        peers.push_back({cNetAddress::MakeIPv4(127, 0, 1, i), 7000});
        layer->RegisterAddress(peers.back());
        layer->SendTo(server, peers.back(), GameDataReliable, "x", 1, false);
    }
    std::vector<uint8_t> request(8);
    Envelope::WriteHeader(request.data(), ConnectRequest, 0);
    Envelope::WriteSequence(request.data(), 1);
    const cNetAddress newcomer{cNetAddress::MakeIPv4(127, 0, 2, 1), 7000};
    net.Inject(server, newcomer, request);
    Cycle();
    EXPECT_EQ(layer->FindAddress(newcomer), nullptr);
    EXPECT_TRUE(Drain(server).empty());
    for (const cNetAddress& peer : peers) {
        const cNetworkConsoleSend::Address* record = layer->FindAddress(peer);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->m_LastSent, 1u);
        EXPECT_EQ(layer->GetBufferOverflow(peer), 1);
    }
}

TEST_F(NetworkConsoleSend, MalformedDatagramsAreDroppedWithoutTrace) {
    Connect();
    std::vector<uint8_t> mismatched(20, 0);
    Envelope::WriteHeader(mismatched.data(), GameData, 30);
    std::vector<uint8_t> forgedAck(8);
    Envelope::WriteHeader(forgedAck.data(), GameData, 0);
    Envelope::WriteAck(forgedAck.data(), 900, 0xFFFFFF);
    const std::vector<std::vector<uint8_t>> kBad = {
        {}, {6}, {6, 0, 5}, {6, 0, 5, 0, 0, 0, 0}, {3, 0}, mismatched, std::vector<uint8_t>(2048, 0xFF),
    };
    const size_t before = net.Sent().size();
    for (const std::vector<uint8_t>& bytes : kBad)
        net.Inject(server, kClient, bytes);
    // Voice from a host nobody registered.
    net.Inject(server, {cNetAddress::MakeIPv4(127, 0, 0, 77), 1}, {3, 0, 5, 1, 2});
    net.Inject(server, kClient, forgedAck); // acknowledges what was never sent: ignored
    Cycle();
    const auto delivered = Drain(server);
    ASSERT_EQ(delivered.size(), 1u); // only the well-formed unreliable packet
    EXPECT_EQ(delivered[0].first, GameData);
    EXPECT_TRUE(Drain(server, true).empty());
    EXPECT_EQ(layer->FindAddress(kClient)->m_HighestAcked, 0u);
    EXPECT_GE(net.Sent().size(), before);
    EXPECT_EQ(layer->FreeRecvBuffers(), cNetworkConsoleSend::kPoolSize);
}

TEST_F(NetworkConsoleSend, QueriesAboutUnknownPeersGiveTheirFixedAnswers) {
    const cNetAddress unknown{cNetAddress::MakeIPv4(127, 0, 0, 50), 1};
    uint32_t level = 77;
    EXPECT_FLOAT_EQ(layer->GetNoAnswerTime(unknown), 666.0f);
    EXPECT_FLOAT_EQ(layer->GetCurrentLatencyInSeconds(unknown, &level), 1.0f);
    EXPECT_EQ(level, 77u);
    EXPECT_FLOAT_EQ(layer->GetCurrentSyncSendWeight(unknown), 1.0f);
    EXPECT_EQ(layer->GetBufferOverflow(unknown), 1);
    EXPECT_TRUE(layer->SendTo(server, unknown, GameData, "x", 1, false)); // discarded
    EXPECT_FALSE(layer->SendTo(999, kServer, GameData, "x", 1, false));    // socket not registered
    EXPECT_EQ(layer->FreeSendBuffers(), cNetworkConsoleSend::kPoolSize);
}

TEST_F(NetworkConsoleSend, IdleLinkCarriesEightByteKeepAlivesAboutEveryHalfSecond) {
    Connect();
    ASSERT_TRUE(layer->SendTo(server, kClient, ConnectAccepted, nullptr, 0, false));
    Cycle(4);
    Drain(client);
    net.ClearSent();
    Cycle(120); // 3 s
    int keepAlives = 0;
    for (const FakeNetwork::Datagram& d : net.Sent())
        if (d.m_From.m_IPv4 == kClient.m_IPv4) {
            ASSERT_EQ(d.m_Bytes.size(), 8u);
            EXPECT_EQ(d.m_Bytes[0], 6);
            EXPECT_EQ(Envelope::Type(d.m_Bytes.data()), uint32_t(Ack));
            ++keepAlives;
        }
    EXPECT_GE(keepAlives, 4);
    EXPECT_LE(keepAlives, 6);
}

TEST_F(NetworkConsoleSend, PendingKillFlushesOnceThenFreesAtTheKillTime) {
    Connect();
    for (int i = 0; i < 5; ++i)
        layer->SendTo(server, kClient, GameDataReliable, "r", 1, false);
    layer->KillAddress(kClient, 2.0f);
    layer->KillAddress(kClient, 9.0f); // never postpones
    net.ClearSent();
    float waited = 0.0f;
    while (layer->FindAddress(kClient) != nullptr && waited < 5.0f) {
        Cycle();
        waited += 0.025f;
    }
    EXPECT_NEAR(waited, 2.0f, 0.03f);
    int flushed = 0;
    for (const FakeNetwork::Datagram& d : net.Sent())
        if (d.m_From.m_IPv4 == kServer.m_IPv4)
            ++flushed;
    EXPECT_EQ(flushed, 5);
    Drain(client);
    Drain(server);
    layer->KillAddress(kServer);
    EXPECT_EQ(layer->FreeSendBuffers(), cNetworkConsoleSend::kPoolSize);
    EXPECT_EQ(layer->FreeRecvBuffers(), cNetworkConsoleSend::kPoolSize);
}

TEST_F(NetworkConsoleSend, PeerThatNeverAcknowledgesIsRemovedAboutASecondAfter168) {
    const cNetAddress silent{cNetAddress::MakeIPv4(127, 0, 0, 66), 1}; // nobody bound there
    layer->RegisterAddress(silent);
    for (int i = 0; i < 169; ++i)
        ASSERT_TRUE(layer->SendTo(server, silent, GameDataReliable, "r", 1, false));
    float waited = 0.0f;
    while (layer->FindAddress(silent) != nullptr && waited < 5.0f) {
        Cycle();
        waited += 0.025f;
    }
    EXPECT_GE(waited, 1.0f);
    EXPECT_LE(waited, 1.1f);
    EXPECT_EQ(layer->FreeSendBuffers(), cNetworkConsoleSend::kPoolSize);
}

TEST_F(NetworkConsoleSend, VoiceDatagramsBypassNumberingAndArriveOnlyAsVoice) {
    Connect();
    net.ClearSent();
    ASSERT_TRUE(layer->SendTo(client, kServer, GameData, nullptr, 0, true));
    ASSERT_TRUE(layer->SendTo(client, kServer, GameData, "vv", 2, true));
    Cycle();
    std::vector<std::vector<uint8_t>> voice;
    for (const FakeNetwork::Datagram& d : net.Sent())
        if (Envelope::ClaimsVoice(d.m_Bytes.data(), uint32_t(d.m_Bytes.size())))
            voice.push_back(d.m_Bytes);
    EXPECT_EQ(voice, (std::vector<std::vector<uint8_t>>{{3, 0, 5}, {3, 0, 5, 'v', 'v'}}));
    EXPECT_TRUE(Drain(server).empty());
    EXPECT_EQ(Drain(server, true), (std::vector<std::pair<int, std::string>>{{GameData, ""}, {GameData, "vv"}}));
}

// Reliable streams both ways across loss, reordering, duplication and delay, stepped on the
// simulated clock: every packet delivered once and in order, no buffer lost.
class NetworkConsoleSendImpaired : public NetworkConsoleSend,
                                   public ::testing::WithParamInterface<uint32_t> {
protected:
    NetworkConsoleSendImpaired() : NetworkConsoleSend(GetParam()) {}
};

TEST_P(NetworkConsoleSendImpaired, ReliableStreamsArriveOnceAndInOrder) {
    Connect();
    FakeNetwork::Impairments impairments;
    impairments.m_Loss = 0.1;
    impairments.m_Duplicate = 0.02;
    impairments.m_Reorder = 0.2;
    impairments.m_ReorderDelay = 0.1f;
    impairments.m_Delay = 0.01f;
    net.SetImpairments(impairments);
    constexpr int kCount = 600;
    int sentToClient = 0, sentToServer = 0;
    std::vector<int> atClient, atServer;
    for (int step = 0; step < 20000 && (int(atClient.size()) < kCount || int(atServer.size()) < kCount); ++step) {
        // A few packets per frame, as the game sends, while the window leaves room.
        if (sentToClient < kCount && layer->GetBufferOverflow(kClient) < 20) {
            const std::string n = std::to_string(sentToClient++);
            layer->SendTo(server, kClient, GameDataReliable, n.data(), uint32_t(n.size()), false);
            layer->SendTo(server, kClient, GameData, "u", 1, false);
        }
        if (sentToServer < kCount && layer->GetBufferOverflow(kServer) < 20) {
            const std::string n = std::to_string(sentToServer++);
            layer->SendTo(client, kServer, GameDataReliable, n.data(), uint32_t(n.size()), false);
        }
        Cycle();
        for (const auto& [type, payload] : Drain(client))
            if (type == GameDataReliable)
                atClient.push_back(std::stoi(payload));
        for (const auto& [type, payload] : Drain(server))
            if (type == GameDataReliable)
                atServer.push_back(std::stoi(payload));
    }
    ASSERT_EQ(atClient.size(), size_t(kCount)) << "seed " << GetParam();
    ASSERT_EQ(atServer.size(), size_t(kCount)) << "seed " << GetParam();
    for (int i = 0; i < kCount; ++i) {
        ASSERT_EQ(atClient[size_t(i)], i) << "seed " << GetParam();
        ASSERT_EQ(atServer[size_t(i)], i) << "seed " << GetParam();
    }
    // Removing both peers returns whatever they still list: every buffer comes home.
    layer->KillAddress(kClient);
    layer->KillAddress(kServer);
    EXPECT_EQ(layer->FreeSendBuffers(), cNetworkConsoleSend::kPoolSize) << "seed " << GetParam();
    EXPECT_EQ(layer->FreeRecvBuffers(), cNetworkConsoleSend::kPoolSize) << "seed " << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Seeds, NetworkConsoleSendImpaired, ::testing::Values(1u, 7u, 2024u));

} // namespace
