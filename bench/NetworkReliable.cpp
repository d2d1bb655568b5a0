// Reliable throughput over UDP on loopback: two datagram layers (one peer record each), with
// their own send and receive threads, against ENet, each carrying 2,000 reliable 256-byte
// packets from a client on 127.0.0.2 to a server on 127.0.0.1 at 0% and 10% loss. Loss is
// drawn from a fixed seed on the sending side of our layer and on ENet's receiving side (its
// intercept hook). The figure is packets delivered per second of wall time. Our layer sends
// acknowledgements on outgoing traffic (a bare one only as a keep-alive every 0.5 s), so the
// receiving side answers with one small unreliable packet per 10 ms, as a game's frames do.

#include "cNetworkConsoleSend.h"
#include "cNetworkSocketCallsX.h"

#include "winapi/WinXLive/XSocket.h"

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

namespace {

constexpr int kPackets = 2000;
constexpr uint32_t kPayload = 256;
// Packets handed to either side ahead of delivery; both limit what is on the wire themselves.
// Our layer drops a peer with more than 168 reliable packets numbered and unacknowledged.
constexpr int kInFlight = 100;
constexpr uint32_t kServerIp = 0x7F000001u;
constexpr uint32_t kClientIp = 0x7F000002u;

// Real socket calls, loopback only, with seeded loss.
class LossyCalls : public cNetworkSocketCalls {
public:
    LossyCalls(double loss) : m_Loss(loss), m_Random(12345) {}
    int SendTo(uint32_t socket, const uint8_t* data, uint32_t length, const cNetAddress& to) override
    {
        if ((to.m_IPv4 >> 24) != 127)
            return -1;
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            if (std::uniform_real_distribution<double>(0.0, 1.0)(m_Random) < m_Loss)
                return int(length);
        }
        return Real().SendTo(socket, data, length, to);
    }
    int RecvFrom(uint32_t socket, uint8_t* buffer, uint32_t size, cNetAddress& from) override
    {
        return Real().RecvFrom(socket, buffer, size, from);
    }
    int LastError() override { return Real().LastError(); }
    bool IsWouldBlock(int error) const override { return Real().IsWouldBlock(error); }
    float Now() override { return Real().Now(); }

private:
    static cNetworkSocketCallsX& Real() { return cNetworkSocketCallsX::Default(); }
    double m_Loss;
    std::mutex m_Lock;
    std::mt19937 m_Random;
};

// A bound non-blocking UDP socket on a free port of the address; -1 on failure.
int OpenUdp(uint32_t address, uint16_t& port)
{
    const int s = XSocketCreate(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(address);
    socklen_t length = sizeof(a);
    ULONG nonBlocking = 1;
    if (s < 0 || XSocketBind(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 ||
        XSocketIOCTLSocket(s, FIONBIO, &nonBlocking) != 0 || getsockname(s, reinterpret_cast<sockaddr*>(&a), &length) != 0)
        return -1;
    port = ntohs(a.sin_port);
    return s;
}

void BM_ConsoleSend_Reliable(benchmark::State& state)
{
    const double loss = double(state.range(0)) / 100.0;
    int64_t delivered = 0;
    for (auto _ : state) {
        LossyCalls calls(loss);
        uint16_t serverPort = 0, clientPort = 0;
        const int server = OpenUdp(kServerIp, serverPort);
        const int client = OpenUdp(kClientIp, clientPort);
        if (server < 0 || client < 0) {
            state.SkipWithError("no loopback sockets");
            return;
        }
        const cNetAddress serverAddress{kServerIp, serverPort};
        {
            // Two layers in one process, one per machine, each with its threads.
            // Each layer holds its pools inside it (4 MB): on the heap, not the stack.
            auto serverOwned = std::make_unique<cNetworkConsoleSend>(&calls, true);
            auto clientOwned = std::make_unique<cNetworkConsoleSend>(&calls, true);
            cNetworkConsoleSend& serverLayer = *serverOwned;
            cNetworkConsoleSend& clientLayer = *clientOwned;
            serverLayer.Reset(true);
            clientLayer.Reset(false);
            serverLayer.Register(uint32_t(server), false);
            clientLayer.Register(uint32_t(client), false);
            clientLayer.RegisterAddress(serverAddress);
            uint8_t payload[kPayload] = {};
            uint8_t buffer[2048];
            eConsoleNetPacketType type;
            cNetAddress from;
            int sent = 0, received = 0;
            const cNetAddress clientAddress{kClientIp, clientPort};
            auto lastAnswer = std::chrono::steady_clock::now();
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
            while (received < kPackets && std::chrono::steady_clock::now() < deadline) {
                const auto now = std::chrono::steady_clock::now();
                if (received > 0 && now - lastAnswer >= std::chrono::milliseconds(10)) {
                    serverLayer.SendTo(uint32_t(server), clientAddress, GameData, payload, 8, false);
                    lastAnswer = now;
                }
                // Keep the queue topped up.
                while (sent < kPackets && sent - received < kInFlight) {
                    std::memcpy(payload, &sent, sizeof(sent));
                    if (!clientLayer.SendTo(uint32_t(client), serverAddress,
                                            sent == 0 ? ConnectRequest : GameDataReliable, payload, kPayload, false))
                        break;
                    ++sent;
                }
                while (serverLayer.RecvFrom(uint32_t(server), &type, &from, buffer, sizeof(buffer), false) >= 0)
                    ++received;
                while (clientLayer.RecvFrom(uint32_t(client), &type, &from, buffer, sizeof(buffer), false) >= 0) {
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            delivered += received;
            clientLayer.CloseThreads();
            serverLayer.CloseThreads();
        }
        XSocketClose(server);
        XSocketClose(client);
    }
    state.counters["packets_per_s"] = benchmark::Counter(double(delivered), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ConsoleSend_Reliable)->Arg(0)->Arg(10)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

double s_enetLoss = 0.0;
std::mt19937 s_enetRandom(12345);

int DropSome(ENetHost*, ENetEvent*)
{
    // 1: the datagram is taken (dropped) before ENet sees it.
    return std::uniform_real_distribution<double>(0.0, 1.0)(s_enetRandom) < s_enetLoss ? 1 : 0;
}

void BM_ENet_Reliable(benchmark::State& state)
{
    s_enetLoss = double(state.range(0)) / 100.0;
    s_enetRandom.seed(12345);
    enet_initialize();
    int64_t delivered = 0;
    for (auto _ : state) {
        ENetAddress serverAddress{};
        serverAddress.host = htonl(kServerIp);
        serverAddress.port = 0;
        ENetHost* server = enet_host_create(&serverAddress, 1, 1, 0, 0);
        ENetAddress clientAddress{};
        clientAddress.host = htonl(kClientIp);
        ENetHost* client = enet_host_create(&clientAddress, 1, 1, 0, 0);
        if (server == nullptr || client == nullptr) {
            state.SkipWithError("no ENet hosts on loopback");
            return;
        }
        server->intercept = DropSome;
        client->intercept = DropSome;
        ENetAddress target = server->address;
        target.host = htonl(kServerIp);
        ENetPeer* peer = enet_host_connect(client, &target, 1, 0);
        uint8_t payload[kPayload] = {};
        int sent = 0, received = 0;
        bool connected = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        ENetEvent event;
        while (received < kPackets && std::chrono::steady_clock::now() < deadline) {
            while (enet_host_service(client, &event, 0) > 0)
                if (event.type == ENET_EVENT_TYPE_CONNECT)
                    connected = true;
            while (connected && sent < kPackets && sent - received < kInFlight) {
                std::memcpy(payload, &sent, sizeof(sent));
                enet_peer_send(peer, 0, enet_packet_create(payload, kPayload, ENET_PACKET_FLAG_RELIABLE));
                ++sent;
            }
            enet_host_flush(client);
            while (enet_host_service(server, &event, 1) > 0)
                if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                    ++received;
                    enet_packet_destroy(event.packet);
                }
        }
        delivered += received;
        enet_host_destroy(client);
        enet_host_destroy(server);
    }
    enet_deinitialize();
    state.counters["packets_per_s"] = benchmark::Counter(double(delivered), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ENet_Reliable)->Arg(0)->Arg(10)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
