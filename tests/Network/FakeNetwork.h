#pragma once

// A simulated UDP network under the datagram layer: endpoints by address and port, a clock
// that moves only when told, and seeded impairments (loss, duplication, delay, reordering).
// Datagrams to an address nobody bound vanish, as on a real network.

#include "cNetworkSocketCalls.h"

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <random>
#include <vector>

class FakeNetwork : public cNetworkSocketCalls
{
public:
    struct Impairments
    {
        double m_Loss = 0.0;
        double m_Duplicate = 0.0;
        // Fraction of datagrams held back by an extra random delay of up to m_ReorderDelay.
        double m_Reorder = 0.0;
        float m_ReorderDelay = 0.0f;
        float m_Delay = 0.0f;
    };

    struct Datagram
    {
        cNetAddress m_From;
        cNetAddress m_To;
        std::vector<uint8_t> m_Bytes;
        float m_DeliverAt = 0.0f;
        uint64_t m_Order = 0;
    };

    explicit FakeNetwork(uint32_t seed, float start = 100.0f);

    // A socket bound to the address; its handle (never 0).
    uint32_t Open(const cNetAddress& bound);
    void SetImpairments(const Impairments& impairments);
    void Advance(float seconds);
    // Further sends fail (as with a dead interface) while set.
    void SetSendsFail(bool fail);
    // Places a datagram in a socket's queue as if it came from the address.
    void Inject(uint32_t socket, const cNetAddress& from, const std::vector<uint8_t>& bytes);
    // Every datagram handed to SendTo successfully, before impairments, oldest first.
    std::vector<Datagram> Sent() const;
    void ClearSent();

    // Sockets of the console network: bound like Open (an address in use is refused), closed
    // for good; the host's address and interface state are set by the test.
    int OpenSocket(const cNetAddress& bound, bool broadcast) override;
    void CloseSocket(uint32_t socket) override;
    uint32_t LocalIPv4() override { return m_LocalIPv4; }
    bool HasUpInterface() override { return m_InterfaceUp; }
    int OpenSockets() const;

    uint32_t m_LocalIPv4 = 0;
    bool m_InterfaceUp = false;
    bool m_RefuseOpen = false;

    int SendTo(uint32_t socket, const uint8_t* data, uint32_t length, const cNetAddress& to) override;
    int RecvFrom(uint32_t socket, uint8_t* buffer, uint32_t size, cNetAddress& from) override;
    int LastError() override;
    bool IsWouldBlock(int error) const override;
    float Now() override;

private:
    struct Endpoint
    {
        cNetAddress m_Bound;
        std::deque<Datagram> m_Queue;
        bool m_Closed = false;
    };

    void Deliver(Datagram datagram);

    mutable std::mutex m_Lock;
    std::mt19937 m_Random;
    Impairments m_Impairments;
    float m_Now;
    bool m_SendsFail = false;
    uint64_t m_Order = 0;
    std::map<uint32_t, Endpoint> m_Endpoints;
    std::vector<Datagram> m_Sent;
};
