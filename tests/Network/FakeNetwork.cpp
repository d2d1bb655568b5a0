#include "FakeNetwork.h"

#include <algorithm>

namespace
{
constexpr int kWouldBlock = 11;
constexpr int kSendFailed = 101;
} // namespace

FakeNetwork::FakeNetwork(uint32_t seed, float start)
    : m_Random(seed)
    , m_Now(start)
{
}

uint32_t FakeNetwork::Open(const cNetAddress& bound)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    const uint32_t handle = uint32_t(m_Endpoints.size()) + 1;
    m_Endpoints[handle].m_Bound = bound;
    return handle;
}

void FakeNetwork::SetImpairments(const Impairments& impairments)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Impairments = impairments;
}

void FakeNetwork::Advance(float seconds)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Now += seconds;
}

void FakeNetwork::SetSendsFail(bool fail)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_SendsFail = fail;
}

void FakeNetwork::Inject(uint32_t socket, const cNetAddress& from, const std::vector<uint8_t>& bytes)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    auto it = m_Endpoints.find(socket);
    if (it == m_Endpoints.end())
        return;
    it->second.m_Queue.push_back(Datagram{from, it->second.m_Bound, bytes, m_Now, m_Order++});
}

std::vector<FakeNetwork::Datagram> FakeNetwork::Sent() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Sent;
}

void FakeNetwork::ClearSent()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Sent.clear();
}

void FakeNetwork::Deliver(Datagram datagram)
{
    // 255.255.255.255 reaches every socket of the port, the sender's own included.
    const bool broadcast = datagram.m_To.m_IPv4 == 0xFFFFFFFFu;
    for (auto& [handle, endpoint] : m_Endpoints)
        if (!endpoint.m_Closed && endpoint.m_Bound.m_Port == datagram.m_To.m_Port &&
            (broadcast || endpoint.m_Bound.m_IPv4 == datagram.m_To.m_IPv4))
        {
            endpoint.m_Queue.push_back(datagram);
            if (!broadcast)
                return;
        }
}

int FakeNetwork::OpenSocket(const cNetAddress& bound, bool broadcast)
{
    (void)broadcast;
    if (m_RefuseOpen)
        return kInvalidSocket;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        for (const auto& [handle, endpoint] : m_Endpoints)
            if (!endpoint.m_Closed && endpoint.m_Bound.m_IPv4 == bound.m_IPv4 &&
                endpoint.m_Bound.m_Port == bound.m_Port)
                return kInvalidSocket;  // address in use
    }
    return int(Open(bound));
}

void FakeNetwork::CloseSocket(uint32_t socket)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    auto it = m_Endpoints.find(socket);
    if (it != m_Endpoints.end())
    {
        it->second.m_Closed = true;
        it->second.m_Queue.clear();
    }
}

int FakeNetwork::OpenSockets() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    int open = 0;
    for (const auto& [handle, endpoint] : m_Endpoints)
        open += endpoint.m_Closed ? 0 : 1;
    return open;
}

int FakeNetwork::SendTo(uint32_t socket, const uint8_t* data, uint32_t length, const cNetAddress& to)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    auto it = m_Endpoints.find(socket);
    if (it == m_Endpoints.end() || it->second.m_Closed || m_SendsFail)
        return -1;
    Datagram datagram{it->second.m_Bound, to, std::vector<uint8_t>(data, data + length), m_Now, 0};
    m_Sent.push_back(datagram);

    std::uniform_real_distribution<double> chance(0.0, 1.0);
    if (chance(m_Random) < m_Impairments.m_Loss)
        return int(length);
    const int copies = chance(m_Random) < m_Impairments.m_Duplicate ? 2 : 1;
    for (int i = 0; i < copies; ++i)
    {
        Datagram copy = datagram;
        copy.m_DeliverAt = m_Now + m_Impairments.m_Delay;
        if (chance(m_Random) < m_Impairments.m_Reorder)
            copy.m_DeliverAt += float(chance(m_Random)) * m_Impairments.m_ReorderDelay;
        copy.m_Order = m_Order++;
        Deliver(std::move(copy));
    }
    return int(length);
}

int FakeNetwork::RecvFrom(uint32_t socket, uint8_t* buffer, uint32_t size, cNetAddress& from)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    auto it = m_Endpoints.find(socket);
    if (it == m_Endpoints.end())
        return -1;
    std::deque<Datagram>& queue = it->second.m_Queue;
    auto best = queue.end();
    for (auto d = queue.begin(); d != queue.end(); ++d)
        if (d->m_DeliverAt <= m_Now &&
            (best == queue.end() || d->m_DeliverAt < best->m_DeliverAt ||
             (d->m_DeliverAt == best->m_DeliverAt && d->m_Order < best->m_Order)))
            best = d;
    if (best == queue.end())
        return -1;
    // Like recvfrom, a datagram longer than the buffer is cut to it.
    const uint32_t length = std::min<uint32_t>(uint32_t(best->m_Bytes.size()), size);
    std::copy_n(best->m_Bytes.begin(), length, buffer);
    from = best->m_From;
    queue.erase(best);
    return int(length);
}

int FakeNetwork::LastError()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_SendsFail ? kSendFailed : kWouldBlock;
}

bool FakeNetwork::IsWouldBlock(int error) const
{
    return error == kWouldBlock;
}

float FakeNetwork::Now()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Now;
}
