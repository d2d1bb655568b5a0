#include "LoopbackGuard.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

std::atomic<int> s_violations{0};
std::atomic<LoopbackGuard::Reporter> s_reporter{nullptr};

// True when the datagram may leave: no address (a connected socket), a loopback address, or a
// family other than the internet ones.
bool Allowed(const sockaddr* to, socklen_t length, char* text, size_t size)
{
    if (to == nullptr)
        return true;
    if (to->sa_family == AF_INET && length >= socklen_t(sizeof(sockaddr_in))) {
        sockaddr_in a;
        std::memcpy(&a, to, sizeof(a));
        if ((ntohl(a.sin_addr.s_addr) >> 24) == 127)
            return true;
        inet_ntop(AF_INET, &a.sin_addr, text, socklen_t(size));
        return false;
    }
    if (to->sa_family == AF_INET6 && length >= socklen_t(sizeof(sockaddr_in6))) {
        sockaddr_in6 a;
        std::memcpy(&a, to, sizeof(a));
        if (IN6_IS_ADDR_LOOPBACK(&a.sin6_addr))
            return true;
        inet_ntop(AF_INET6, &a.sin6_addr, text, socklen_t(size));
        return false;
    }
    return to->sa_family != AF_INET && to->sa_family != AF_INET6;
}

bool Check(const sockaddr* to, socklen_t length)
{
    char address[64] = "?";
    if (Allowed(to, length, address, sizeof(address)))
        return true;
    s_violations.fetch_add(1);
    char what[128];
    std::snprintf(what, sizeof(what), "datagram to %s refused: tests send to 127.0.0.0/8 only", address);
    std::fprintf(stderr, "loopback guard: %s\n", what);
    if (LoopbackGuard::Reporter reporter = s_reporter.load())
        reporter(what);
    errno = ENETUNREACH;
    return false;
}

template <class F>
F Next(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

} // namespace

namespace LoopbackGuard {

void SetReporter(Reporter reporter) { s_reporter.store(reporter); }
int Violations() { return s_violations.load(); }

} // namespace LoopbackGuard

extern "C" ssize_t sendto(int socket, const void* data, size_t length, int flags, const sockaddr* to,
                          socklen_t toLength)
{
    using Fn = ssize_t (*)(int, const void*, size_t, int, const sockaddr*, socklen_t);
    static const Fn next = Next<Fn>("sendto");
    if (!Check(to, toLength))
        return -1;
    return next(socket, data, length, flags, to, toLength);
}

extern "C" ssize_t sendmsg(int socket, const msghdr* message, int flags)
{
    using Fn = ssize_t (*)(int, const msghdr*, int);
    static const Fn next = Next<Fn>("sendmsg");
    if (message != nullptr &&
        !Check(static_cast<const sockaddr*>(message->msg_name), message->msg_namelen))
        return -1;
    return next(socket, message, flags);
}
