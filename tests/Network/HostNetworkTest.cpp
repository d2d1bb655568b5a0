// The host's interface queries under the console network's local address and reachability.

#include "host/HostNetwork.h"

#include "FakeNetwork.h"

#include "MNetworkXLive.h"
#include "cNetworkConsoleSend.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(HostNetwork, TheLocalAddressIsNeverLoopback) {
    const uint32_t address = HostNetwork::FirstUpIPv4();
    EXPECT_NE(address >> 24, 127u) << std::hex << address;
    // An address comes from an up interface, which counts as reachable only when running too.
    if (address == 0) {
        EXPECT_FALSE(HostNetwork::HasUpRunningInterface());
    }
}

TEST(ConsoleNetwork, LocalAddressAndReachabilityFollowTheSettings) {
    struct Case { uint32_t bind; uint32_t host; bool interfaceUp; bool forced; uint32_t local; bool reachable; };
    const Case kCases[] = {
        {0x7F000002u, 0x0A000005u, true, false, 0x7F000002u, true},   // the bind address wins
        {0, 0x0A000005u, true, false, 0x0A000005u, true},             // else the host's address
        {0, 0, false, true, 0, true},                                 // forced up, no address
        {0, 0x0A000005u, false, false, 0, false},                     // down: nothing opens
    };
    for (const Case& c : kCases) {
        FakeNetwork net(1);
        net.m_LocalIPv4 = c.host;
        net.m_InterfaceUp = c.interfaceUp;
        cNetworkConsoleSend send(&net, false);
        cNetworkConsole::Settings s;
        s.m_BindAddress = c.bind;
        s.m_GamePort = 42000;
        s.m_BroadcastPort = 42001;
        s.m_ReachabilityForced = c.forced;
        cNetworkConsole::sSettings = s;
        struct Handler : MNetworkHandler {
            void ReceiveMsg(MMsg*, MMsg::ListStateEnum&) override {}
            void AddMsg(MMsg* m) override { delete m; }
            void CreateServerEnumData(MServerInfo*&, unsigned long&) override {}
            void CreateClientConnectData(MConnectData*&, unsigned long&) override {}
            void CreateDLCFailMessage(MConnectData*, unsigned long, Orn::tString<unsigned short>&) override {}
            int CheckConnectData(MConnectData*, unsigned long) override { return 0; }
            void HandleConnectAborted() override {}
            void SetLocalPlayerTalking(bool) override {}
            void SetRemotePlayerTalking(unsigned int, bool) override {}
        } handler;
        MNetworkClientXLive client(handler, &send);
        EXPECT_EQ(client.Init(), c.reachable) << std::hex << c.bind << " " << c.host;
        EXPECT_EQ(client.m_NetworkStatus, c.reachable ? -66559 : 0);
        EXPECT_EQ(client.m_LocalAddress.IPv4(), c.local) << std::hex << c.bind << " " << c.host;
        EXPECT_EQ(net.OpenSockets(), c.reachable ? 2 : 0);
        cNetworkConsole::sSettings = cNetworkConsole::Settings();
    }
}

} // namespace
