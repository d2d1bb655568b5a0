// The test environment's guard: datagrams leave for loopback addresses only.

#include "LoopbackGuard.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The result and errno of one datagram to the address from a fresh UDP socket.
struct Outcome { ssize_t result; int error; };

Outcome SendOne(const char* address)
{
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(9);  // discard
    inet_pton(AF_INET, address, &to.sin_addr);
    errno = 0;
    const ssize_t result = sendto(s, "x", 1, 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
    const int error = errno;
    close(s);
    return {result, error};
}

Outcome s_outcome;

void SendToOutside(const char* address)
{
    s_outcome = SendOne(address);
}

TEST(LoopbackGuard, LoopbackDatagramsLeave)
{
    for (const char* address : {"127.0.0.1", "127.0.0.2", "127.255.0.9"}) {
        const Outcome o = SendOne(address);
        EXPECT_EQ(o.result, 1) << address << " errno " << o.error;
    }
}

TEST(LoopbackGuard, OtherAddressesFailTheTestAndSendNothing)
{
    for (const char* address : {"255.255.255.255", "192.168.1.1", "10.0.0.1", "8.8.8.8", "0.0.0.0"}) {
        const int before = LoopbackGuard::Violations();
        static const char* s_address;
        s_address = address;
        EXPECT_NONFATAL_FAILURE(SendToOutside(s_address), "tests send to 127.0.0.0/8 only");
        EXPECT_EQ(s_outcome.result, -1) << address;
        EXPECT_EQ(s_outcome.error, ENETUNREACH) << address;
        EXPECT_EQ(LoopbackGuard::Violations(), before + 1) << address;
    }
}

} // namespace
