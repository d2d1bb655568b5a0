// The datagram envelope parser and a peer record fed arbitrary datagrams: nothing may read past
// a datagram's end, and whatever a peer claims, the record's lists stay bounded.

#include "cNetworkConsoleEnvelope.h"
#include "cNetworkConsoleSend.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using Envelope = cNetworkConsoleEnvelope;
    static cNetworkConsoleSend::LevelTable table;
    auto address = std::make_unique<cNetworkConsoleSend::Address>();
    address->Attach(&table);
    address->Reset(1.0f);
    std::vector<std::unique_ptr<cNetworkConsoleSend::RecvQ>> held;
    float now = 1.0f;
    // The input is a sequence of datagrams, each preceded by its one-byte length.
    size_t at = 0;
    while (at < size && held.size() < 64)
    {
        const size_t length = data[at++];
        if (length > size - at)
            break;
        std::vector<uint8_t> datagram(data + at, data + at + length);
        at += length;
        now += 0.01f;
        const uint32_t n = uint32_t(datagram.size());
        if (Envelope::IsVoice(datagram.data(), n))
            continue;
        Envelope::Fields fields;
        if (!Envelope::Read(datagram.data(), n, fields))
            continue;
        int list = 0;
        uint32_t sequence = 0;
        address->Recv(now, datagram.data(), list, sequence);
        if (list != cNetworkConsoleSend::Address::LIST_NONE)
        {
            held.push_back(std::make_unique<cNetworkConsoleSend::RecvQ>());
            held.back()->m_Sequence = sequence;
            address->Accept(held.back().get(), list);
        }
        uint8_t header[8];
        Envelope::WriteHeader(header, Ack, 0);
        address->UpdateInfo(header);
        while (address->Get(0) != nullptr)
        {
        }
    }
    uint32_t level = 0;
    address->GetCurrentLatencyInSeconds(now, level);
    return 0;
}
