// Socket calls on loopback: a UDP pair, non-blocking reads, bind retry, byte swapping.

#include "winapi/WinXLive/XSocket.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

sockaddr_in Loopback(uint16_t port) {
    sockaddr_in address;
    std::memset(&address, 0, sizeof(address));
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A UDP socket bound to an ephemeral loopback port; skips when the host has no loopback.
SOCKET BoundUdp(sockaddr_in& bound) {
    const SOCKET s = XSocketCreate(AF_INET, SOCK_DGRAM, IPPROTO_VDP);
    if (s == INVALID_SOCKET)
        return s;
    sockaddr_in address = Loopback(0);
    if (XSocketBind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        XSocketClose(s);
        return INVALID_SOCKET;
    }
    socklen_t length = sizeof(bound);
    getsockname(s, reinterpret_cast<sockaddr*>(&bound), &length);
    return s;
}

TEST(XSocket, UdpPairOnLoopbackSendsAndReceives) {
    sockaddr_in addressA, addressB;
    const SOCKET a = BoundUdp(addressA);
    const SOCKET b = BoundUdp(addressB);
    if (a == INVALID_SOCKET || b == INVALID_SOCKET)
        GTEST_SKIP() << "no loopback UDP on this host";

    int type = 0;
    socklen_t typeLength = sizeof(type);
    getsockopt(a, SOL_SOCKET, SO_TYPE, &type, &typeLength);
    EXPECT_EQ(type, SOCK_DGRAM) << "protocol 254 opens a UDP socket";

    const int on = 1;
    EXPECT_EQ(XSocketSetSockOpt(a, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on), 4), 0);

    const char payload[] = "tick 42";
    EXPECT_EQ(XSocketSendTo(a, payload, sizeof(payload), 0, reinterpret_cast<sockaddr*>(&addressB),
                            sizeof(addressB)),
              static_cast<int>(sizeof(payload)));
    char buffer[64];
    sockaddr_in from;
    int fromLength = sizeof(from);
    EXPECT_EQ(XSocketRecvFrom(b, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&from), &fromLength),
              static_cast<int>(sizeof(payload)));
    EXPECT_STREQ(buffer, payload);
    EXPECT_EQ(fromLength, static_cast<int>(sizeof(from)));
    EXPECT_EQ(from.sin_port, addressA.sin_port);
    EXPECT_EQ(XSocketClose(a), 0);
    EXPECT_EQ(XSocketClose(b), 0);
}

TEST(XSocket, NonBlockingReadWithoutDataReportsWouldBlock) {
    sockaddr_in address;
    const SOCKET s = BoundUdp(address);
    if (s == INVALID_SOCKET)
        GTEST_SKIP() << "no loopback UDP on this host";
    ULONG nonBlocking = 1;
    ASSERT_EQ(XSocketIOCTLSocket(s, FIONBIO, &nonBlocking), 0);
    char buffer[16];
    EXPECT_EQ(XSocketRecvFrom(s, buffer, sizeof(buffer), 0, nullptr, nullptr), SOCKET_ERROR);
    EXPECT_EQ(XWSAGetLastError(), WSAEWOULDBLOCK);
    XSocketClose(s);
}

TEST(XSocket, FailuresReportHostErrors) {
    EXPECT_EQ(XSocketIOCTLSocket(-1, FIONBIO, nullptr), SOCKET_ERROR);
    EXPECT_EQ(XWSAGetLastError(), EBADF);
    sockaddr_in address = Loopback(0);
    EXPECT_EQ(XSocketBind(-1, reinterpret_cast<sockaddr*>(&address), sizeof(address)), SOCKET_ERROR);
}

TEST(XSocket, BindRetriesWithAddressReuse) {
    // A TCP listener that was connected leaves its port in TIME_WAIT after closing; the
    // listener allowed reuse, as servers do, so a plain bind conflicts and the retry wins.
    const SOCKET listener = XSocketCreate(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    XSocketSetSockOpt(listener, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on), 4);
    sockaddr_in address = Loopback(0);
    if (listener == INVALID_SOCKET ||
        XSocketBind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
        GTEST_SKIP() << "no loopback TCP on this host";
    socklen_t length = sizeof(address);
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    ASSERT_EQ(listen(listener, 1), 0);
    const SOCKET client = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    const SOCKET accepted = accept(listener, nullptr, nullptr);
    ASSERT_GE(accepted, 0);
    XSocketClose(accepted); // the server side closes first: its port enters TIME_WAIT
    XSocketClose(client);
    XSocketClose(listener);

    const SOCKET again = XSocketCreate(AF_INET, SOCK_STREAM, 0);
    EXPECT_NE(bind(again, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0)
        << "the port should still be held in TIME_WAIT";
    EXPECT_EQ(XSocketBind(again, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    XSocketClose(again);
}

TEST(XSocket, HtonsSwapsTheTwoBytes) {
    struct Case { WORD in; WORD out; };
    const Case cases[] = {{0x1234, 0x3412}, {0x00FF, 0xFF00}, {0, 0}, {0xABAB, 0xABAB}};
    for (const Case& c : cases)
        EXPECT_EQ(XSocketHTONS(c.in), c.out);
}

} // namespace
