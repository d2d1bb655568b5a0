// The datagram layer with its own threads over real UDP sockets on loopback: server socket on
// 127.0.0.1, client socket on 127.0.0.2, free ports. Every send passes a guard that fails the
// test for any destination outside 127.0.0.0/8, and seeded impairments for the soak.

#include "cNetworkConsoleSend.h"
#include "cNetworkSocketCallsX.h"

#include "winapi/WinXLive/XSocket.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// Real socket calls behind a loopback guard, with seeded loss, duplication and reordering.
class GuardedCalls : public cNetworkSocketCalls {
public:
    GuardedCalls(uint32_t seed, double loss, double duplicate, double reorder)
        : m_Random(seed), m_Loss(loss), m_Duplicate(duplicate), m_Reorder(reorder) {}

    int SendTo(uint32_t socket, const uint8_t* data, uint32_t length, const cNetAddress& to) override {
        if ((to.m_IPv4 >> 24) != 127) {
            ADD_FAILURE() << "datagram to a non-loopback address " << std::hex << to.m_IPv4;
            return -1;
        }
        std::lock_guard<std::mutex> lock(m_Lock);
        std::uniform_real_distribution<double> chance(0.0, 1.0);
        if (chance(m_Random) < m_Loss)
            return int(length);
        if (chance(m_Random) < m_Reorder && m_Held.size() < 4) {
            // Held back and sent after a later datagram.
            m_Held.push_back({socket, to, std::vector<uint8_t>(data, data + length)});
            return int(length);
        }
        const int sent = Real().SendTo(socket, data, length, to);
        if (chance(m_Random) < m_Duplicate)
            Real().SendTo(socket, data, length, to);
        while (!m_Held.empty()) {
            const Held& h = m_Held.front();
            Real().SendTo(h.socket, h.bytes.data(), uint32_t(h.bytes.size()), h.to);
            m_Held.pop_front();
        }
        return sent;
    }
    int RecvFrom(uint32_t socket, uint8_t* buffer, uint32_t size, cNetAddress& from) override {
        return Real().RecvFrom(socket, buffer, size, from);
    }
    int LastError() override { return Real().LastError(); }
    bool IsWouldBlock(int error) const override { return Real().IsWouldBlock(error); }
    float Now() override { return Real().Now(); }

private:
    struct Held {
        uint32_t socket;
        cNetAddress to;
        std::vector<uint8_t> bytes;
    };
    static cNetworkSocketCallsX& Real() { return cNetworkSocketCallsX::Default(); }

    std::mutex m_Lock;
    std::mt19937 m_Random;
    double m_Loss, m_Duplicate, m_Reorder;
    std::deque<Held> m_Held;
};

// A non-blocking UDP socket on the loopback address and a free port; -1 when the host has none.
SOCKET OpenLoopback(uint8_t last, cNetAddress& bound) {
    const SOCKET s = XSocketCreate(AF_INET, SOCK_DGRAM, IPPROTO_VDP);
    if (s == INVALID_SOCKET)
        return s;
    sockaddr_in address;
    std::memset(&address, 0, sizeof(address));
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(cNetAddress::MakeIPv4(127, 0, 0, last));
    ULONG nonBlocking = 1;
    socklen_t length = sizeof(address);
    if (XSocketBind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        XSocketIOCTLSocket(s, FIONBIO, &nonBlocking) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        XSocketClose(s);
        return INVALID_SOCKET;
    }
    bound = {ntohl(address.sin_addr.s_addr), ntohs(address.sin_port)};
    return s;
}

class NetworkConsoleSendSockets : public ::testing::Test {
public:
    void Start(uint32_t seed, double loss, double duplicate, double reorder) {
        serverSocket = OpenLoopback(1, serverAddress);
        clientSocket = OpenLoopback(2, clientAddress);
        if (serverSocket == INVALID_SOCKET || clientSocket == INVALID_SOCKET)
            GTEST_SKIP() << "no loopback sockets on 127.0.0.1 and 127.0.0.2";
        calls = std::make_unique<GuardedCalls>(seed, loss, duplicate, reorder);
        layer = std::make_unique<cNetworkConsoleSend>(calls.get(), true);
        layer->Reset(true);
        layer->Register(uint32_t(serverSocket), false);
        layer->Register(uint32_t(clientSocket), false);
        layer->RegisterAddress(serverAddress);
    }

    // The client's connect request registers it with the server.
    void Join() {
        ASSERT_TRUE(layer->SendTo(uint32_t(clientSocket), serverAddress, ConnectRequest, "join", 4, false));
        std::vector<std::string> atServer;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (atServer.empty() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            Collect(serverSocket, atServer);
        }
        ASSERT_EQ(atServer, std::vector<std::string>{"join"});
        ASSERT_NE(layer->FindAddress(clientAddress), nullptr);
    }

    void TearDown() override {
        if (layer) {
            layer->CloseThreads();
            layer.reset();
        }
        if (serverSocket != INVALID_SOCKET)
            XSocketClose(serverSocket);
        if (clientSocket != INVALID_SOCKET)
            XSocketClose(clientSocket);
    }

    // Reliable payloads that arrived on the socket, in delivery order.
    void Collect(SOCKET socket, std::vector<std::string>& reliable) {
        char buffer[2048];
        eConsoleNetPacketType type;
        for (int n; (n = layer->RecvFrom(uint32_t(socket), &type, nullptr, buffer, sizeof(buffer), false)) >= 0;)
            if (type == GameDataReliable || type == ConnectRequest || type == ConnectAccepted)
                reliable.emplace_back(buffer, size_t(n));
    }

    SOCKET serverSocket = INVALID_SOCKET;
    SOCKET clientSocket = INVALID_SOCKET;
    cNetAddress serverAddress, clientAddress;
    std::unique_ptr<GuardedCalls> calls;
    std::unique_ptr<cNetworkConsoleSend> layer;
};

// Sends count reliable packets each way (with unreliable ones beside them) and waits, within
// the budget, until both sides have them all.
void Exchange(NetworkConsoleSendSockets& t, cNetworkConsoleSend& layer, SOCKET server, SOCKET client,
              const cNetAddress& serverAddress, const cNetAddress& clientAddress, int count,
              std::chrono::seconds budget, std::vector<std::string>& atServer,
              std::vector<std::string>& atClient, void (NetworkConsoleSendSockets::*collect)(SOCKET, std::vector<std::string>&)) {
    int toServer = 0, toClient = 0;
    const auto deadline = std::chrono::steady_clock::now() + budget;
    while ((int(atServer.size()) < count || int(atClient.size()) < count) &&
           std::chrono::steady_clock::now() < deadline) {
        // The application's own pacing: keep the send pool well inside its bounds.
        while (toServer < count && layer.GetBufferOverflow(serverAddress) < 48) {
            const std::string n = std::to_string(toServer++);
            ASSERT_TRUE(layer.SendTo(uint32_t(client), serverAddress, GameDataReliable, n.data(), uint32_t(n.size()), false));
            layer.SendTo(uint32_t(client), serverAddress, GameData, "u", 1, false);
        }
        while (toClient < count && layer.GetBufferOverflow(clientAddress) < 48) {
            const std::string n = std::to_string(toClient++);
            ASSERT_TRUE(layer.SendTo(uint32_t(server), clientAddress, GameDataReliable, n.data(), uint32_t(n.size()), false));
            layer.SendTo(uint32_t(server), clientAddress, GameData, "u", 1, false);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        (t.*collect)(server, atServer);
        (t.*collect)(client, atClient);
    }
}

TEST_F(NetworkConsoleSendSockets, ClientConnectsAndBothSidesExchangeReliablePackets) {
    Start(1, 0.0, 0.0, 0.0);
    ASSERT_NO_FATAL_FAILURE(Join());
    ASSERT_TRUE(layer->SendTo(uint32_t(serverSocket), clientAddress, ConnectAccepted, nullptr, 0, false));
    std::vector<std::string> atServer, atClient;
    Exchange(*this, *layer, serverSocket, clientSocket, serverAddress, clientAddress, 50,
             std::chrono::seconds(30), atServer, atClient, &NetworkConsoleSendSockets::Collect);
    ASSERT_EQ(atClient.size(), 51u);
    EXPECT_EQ(atClient[0], "");
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(atServer[size_t(i)], std::to_string(i));
        EXPECT_EQ(atClient[size_t(i) + 1], std::to_string(i));
    }
}

TEST_F(NetworkConsoleSendSockets, SoakUnderLossReorderingAndDuplicationDeliversOnceInOrder) {
    constexpr uint32_t kSeed = 20240611;
    Start(kSeed, 0.10, 0.02, 0.05);
    ASSERT_NO_FATAL_FAILURE(Join()) << "seed " << kSeed;
    // Past the wire sequence's wrap at 1024, so the receiver rebuilds sequences across it.
    constexpr int kCount = 1200;
    std::vector<std::string> atServer, atClient;
    Exchange(*this, *layer, serverSocket, clientSocket, serverAddress, clientAddress, kCount,
             std::chrono::seconds(120), atServer, atClient, &NetworkConsoleSendSockets::Collect);
    ASSERT_EQ(atServer.size(), size_t(kCount)) << "seed " << kSeed;
    ASSERT_EQ(atClient.size(), size_t(kCount)) << "seed " << kSeed;
    for (int i = 0; i < kCount; ++i) {
        ASSERT_EQ(atServer[size_t(i)], std::to_string(i)) << "seed " << kSeed;
        ASSERT_EQ(atClient[size_t(i)], std::to_string(i)) << "seed " << kSeed;
    }
}

} // namespace
