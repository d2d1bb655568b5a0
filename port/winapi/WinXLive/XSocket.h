#pragma once
// The console-style socket calls of the network transport: thin wrappers over the host's BSD
// sockets. Descriptors, option levels and names, ioctl commands and error numbers are the
// host's own values (FIONBIO, SOL_SOCKET, SO_BROADCAST, EWOULDBLOCK from the system headers).

#include "winapi/WinTypes.h"

#include <cerrno>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

typedef int SOCKET;
#define INVALID_SOCKET (-1)
#define SOCKET_ERROR (-1)
// The console's voice-and-data protocol number; the layer opens it as UDP.
#define IPPROTO_VDP 254
#define WSAEWOULDBLOCK EWOULDBLOCK

extern "C" {
SOCKET XSocketCreate(int family, int type, int protocol);
// Binds; on failure retries once with SO_REUSEADDR. 0 or SOCKET_ERROR.
int XSocketBind(SOCKET socket, const sockaddr* address, int length);
int XSocketIOCTLSocket(SOCKET socket, long command, ULONG* argument);
int XSocketSetSockOpt(SOCKET socket, int level, int option, const char* value, int length);
int XSocketRecvFrom(SOCKET socket, char* buffer, int length, int flags, sockaddr* from, int* fromLength);
int XSocketSendTo(SOCKET socket, const char* data, int length, int flags, const sockaddr* to, int toLength);
int XSocketClose(SOCKET socket);
WORD XSocketHTONS(WORD value);
// The calling thread's errno, untranslated.
int XWSAGetLastError(void);
}
