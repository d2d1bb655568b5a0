#include "winapi/WinXLive/XSocket.h"

#include <cstdio>
#include <unistd.h>

extern "C" {

SOCKET XSocketCreate(int family, int type, int protocol) {
    if (protocol == IPPROTO_VDP)
        protocol = IPPROTO_UDP;
    return socket(family, type, protocol);
}

int XSocketBind(SOCKET s, const sockaddr* address, int length) {
    const socklen_t size = length < 0 ? 0 : static_cast<socklen_t>(length);
    if (bind(s, address, size) == 0)
        return 0;
    const int reuse = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
    if (bind(s, address, size) == 0)
        return 0;
    std::perror("bind");
    return SOCKET_ERROR;
}

int XSocketIOCTLSocket(SOCKET s, long command, ULONG* argument) {
    // The host's int-sized ioctl argument has the width of the 32-bit ULONG.
    return ioctl(s, static_cast<unsigned long>(command), argument) == -1 ? SOCKET_ERROR : 0;
}

int XSocketSetSockOpt(SOCKET s, int level, int option, const char* value, int length) {
    const socklen_t size = length < 0 ? 0 : static_cast<socklen_t>(length);
    return setsockopt(s, level, option, value, size) == 0 ? 0 : SOCKET_ERROR;
}

int XSocketRecvFrom(SOCKET s, char* buffer, int length, int flags, sockaddr* from, int* fromLength) {
    if (length < 0)
        length = 0;
    socklen_t size = fromLength && *fromLength > 0 ? static_cast<socklen_t>(*fromLength) : 0;
    const ssize_t got = recvfrom(s, buffer, static_cast<size_t>(length), flags, from, fromLength ? &size : nullptr);
    if (fromLength)
        *fromLength = static_cast<int>(size);
    return static_cast<int>(got);
}

int XSocketSendTo(SOCKET s, const char* data, int length, int flags, const sockaddr* to, int toLength) {
    if (length < 0)
        length = 0;
    const socklen_t size = toLength < 0 ? 0 : static_cast<socklen_t>(toLength);
    return static_cast<int>(sendto(s, data, static_cast<size_t>(length), flags, to, size));
}

int XSocketClose(SOCKET s) {
    return close(s);
}

WORD XSocketHTONS(WORD value) {
    return static_cast<WORD>((value << 8) | (value >> 8));
}

int XWSAGetLastError(void) {
    return errno;
}

} // extern "C"
