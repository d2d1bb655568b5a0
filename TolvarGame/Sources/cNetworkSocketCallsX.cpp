#include "cNetworkSocketCallsX.h"

#include "System/cTimer.h"
#include "host/HostNetwork.h"
#include "winapi/Time/TimeAPI.h"
#include "winapi/WinXLive/XSocket.h"

#include <arpa/inet.h>

#include <cstring>

namespace
{

sockaddr_in ToPlatform(const cNetAddress& address)
{
    sockaddr_in out;
    std::memset(&out, 0, sizeof(out));
    out.sin_family = AF_INET;
    out.sin_port = htons(address.m_Port);
    out.sin_addr.s_addr = htonl(address.m_IPv4);
    return out;
}

} // namespace

int cNetworkSocketCallsX::SendTo(uint32_t socket, const uint8_t* data, uint32_t length,
                                 const cNetAddress& to)
{
    const sockaddr_in address = ToPlatform(to);
    return XSocketSendTo(static_cast<SOCKET>(socket), reinterpret_cast<const char*>(data),
                         static_cast<int>(length), 0, reinterpret_cast<const sockaddr*>(&address),
                         sizeof(address));
}

int cNetworkSocketCallsX::RecvFrom(uint32_t socket, uint8_t* buffer, uint32_t size, cNetAddress& from)
{
    sockaddr_in address;
    std::memset(&address, 0, sizeof(address));
    int addressLength = sizeof(address);
    const int received = XSocketRecvFrom(static_cast<SOCKET>(socket), reinterpret_cast<char*>(buffer),
                                         static_cast<int>(size), 0,
                                         reinterpret_cast<sockaddr*>(&address), &addressLength);
    if (received >= 0)
    {
        // Only IPv4 peers exist on the game socket; anything else reads as address 0.
        if (address.sin_family == AF_INET)
        {
            from.m_IPv4 = ntohl(address.sin_addr.s_addr);
            from.m_Port = ntohs(address.sin_port);
        }
        else
            from = cNetAddress();
    }
    return received;
}

int cNetworkSocketCallsX::LastError()
{
    return XWSAGetLastError();
}

bool cNetworkSocketCallsX::IsWouldBlock(int error) const
{
    return error == WSAEWOULDBLOCK || error == EAGAIN;
}

float cNetworkSocketCallsX::Now()
{
    if (Orn::cTimer* timer = Orn::cTimer::s_InstanceDirect)
        return timer->GetAsyncTime().Seconds();
    LARGE_INTEGER counter;
    LARGE_INTEGER frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return Orn::cTimeValue{counter.QuadPart, frequency.QuadPart}.Seconds();
}

int cNetworkSocketCallsX::OpenSocket(const cNetAddress& bound, bool broadcast)
{
    // The game socket opens with the console's protocol number, which the socket layer maps
    // to UDP; the broadcast socket with UDP's own.
    const SOCKET s = XSocketCreate(AF_INET, SOCK_DGRAM, broadcast ? IPPROTO_UDP : IPPROTO_VDP);
    if (s == INVALID_SOCKET)
        return kInvalidSocket;
    const sockaddr_in address = ToPlatform(bound);
    ULONG nonBlocking = 1;
    const int on = 1;
    if (XSocketBind(s, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        XSocketIOCTLSocket(s, FIONBIO, &nonBlocking) != 0 ||
        (broadcast && XSocketSetSockOpt(s, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on),
                                        sizeof(on)) != 0))
    {
        XSocketClose(s);
        return kInvalidSocket;
    }
    return s;
}

void cNetworkSocketCallsX::CloseSocket(uint32_t socket)
{
    XSocketClose(static_cast<SOCKET>(socket));
}

uint32_t cNetworkSocketCallsX::LocalIPv4()
{
    return HostNetwork::FirstUpIPv4();
}

bool cNetworkSocketCallsX::HasUpInterface()
{
    return HostNetwork::HasUpRunningInterface();
}

cNetworkSocketCallsX& cNetworkSocketCallsX::Default()
{
    static cNetworkSocketCallsX s_Default;
    return s_Default;
}
