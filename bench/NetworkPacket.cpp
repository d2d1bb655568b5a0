// Building and parsing a full 1,124-byte game packet of mixed messages (bit-packed fields,
// read back through the message factory) against a byte-aligned memcpy serialiser of the same
// fields.

#include "MMultiMsg.h"
#include "MNetwork.h"
#include "QuietNetwork.h"
#include "TvExtrapolated.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

// A unit-sync-like message: 12-bit entity, three quantised coordinates, a heading, two flags
// and a 5-bit state: 83 bits on the wire.
class MixedMsg : public MMultiMsg {
public:
    MixedMsg() : MMultiMsg(MT_COUNTER) { mSendMode = SM_UNGUARANTEED; }
    void Send(OutputBuffer& out) const override
    {
        out.WriteUInt(mType, 8);
        out.WriteUInt(m_Entity, 12);
        out.WriteFloat(m_X, false, true, 8192.0f, 16);
        out.WriteFloat(m_Y, false, true, 8192.0f, 16);
        out.WriteFloat(m_Z, false, true, 512.0f, 12);
        out.WriteFloat(m_Heading, false, false, 1.0f, 12);
        out.WriteBool(m_Moving);
        out.WriteBool(m_Firing);
        out.WriteUInt(m_State, 5);
    }
    void Receive(InputBuffer& in) override
    {
        unsigned type = 0;
        in.ReadUInt(&type, 8);
        in.ReadUInt(&m_Entity, 12);
        in.ReadFloat(&m_X, false, true, 8192.0f, 16);
        in.ReadFloat(&m_Y, false, true, 8192.0f, 16);
        in.ReadFloat(&m_Z, false, true, 512.0f, 12);
        in.ReadFloat(&m_Heading, false, false, 1.0f, 12);
        in.ReadBool(&m_Moving);
        in.ReadBool(&m_Firing);
        in.ReadUInt(&m_State, 5);
    }
    unsigned m_Entity = 0;
    float m_X = 0, m_Y = 0, m_Z = 0, m_Heading = 0;
    bool m_Moving = false, m_Firing = false;
    unsigned m_State = 0;
};

class Handler : public QuietNetwork::Handler {
public:
    void ReceiveMsg(MMsg* msg, MMsg::ListStateEnum& state) override
    {
        m_Sum += static_cast<MixedMsg*>(msg)->m_Entity;
        state = MMsg::LS_DONE;
    }
    unsigned m_Sum = 0;
};

using Network = QuietNetwork::Network;

std::vector<MixedMsg> Messages()
{
    // 19 header bits + 108 messages of 83 bits = 8,983 bits: a full packet (1,123 of its
    // 1,124 bytes).
    std::vector<MixedMsg> messages(108);
    for (size_t i = 0; i < messages.size(); ++i) {
        MixedMsg& m = messages[i];
        m.m_Entity = unsigned(i * 37 % 4096);
        m.m_X = float(i) * 31.5f - 1500.0f;
        m.m_Y = float(i) * -11.25f + 900.0f;
        m.m_Z = float(i % 7);
        m.m_Heading = float(i % 100) / 100.0f;
        m.m_Moving = i % 2 == 0;
        m.m_Firing = i % 3 == 0;
        m.m_State = unsigned(i % 32);
    }
    return messages;
}

void BM_GamePacket_BuildParse(benchmark::State& state)
{
    MMultiMsg::ClearFactories();
    MMultiMsg::RegisterFactory(MMultiMsg::MT_COUNTER, [](MMultiMsg::MsgTypeEnum) -> MMultiMsg* { return new MixedMsg; });
    TvExtrapolated::CalcTimeTick = 5000;
    const std::vector<MixedMsg> messages = Messages();
    Handler handler;
    Network network(handler);
    auto* peer = new MPeerInfo(nullptr, 0);
    network.AddPeer(peer);
    network.DrainPeerLists();
    uint8_t bytes[MPeerInfo::kBufferSize];
    size_t packetBytes = 0;
    for (auto _ : state) {
        OutputBuffer out(bytes, sizeof(bytes));
        out.WriteUInt(5000, 16);
        out.WriteUInt(0, 3);
        for (const MixedMsg& m : messages)
            m.Send(out);
        packetBytes = out.GetBytesUsed();
        network.ReceiveBuffer(peer, bytes, int(packetBytes));
    }
    benchmark::DoNotOptimize(handler.m_Sum);
    state.counters["packet_bytes"] = double(packetBytes);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(packetBytes));
    MMultiMsg::ClearFactories();
}
BENCHMARK(BM_GamePacket_BuildParse);

// The reference: the same fields copied byte-aligned, no quantising, no factory.
struct Plain {
    uint8_t type;
    uint16_t entity;
    float x, y, z, heading;
    uint8_t moving, firing, state;
};

void BM_MemcpySerialiser_BuildParse(benchmark::State& state)
{
    const std::vector<MixedMsg> messages = Messages();
    std::vector<uint8_t> bytes(4096);
    unsigned sum = 0;
    size_t used = 0;
    for (auto _ : state) {
        uint8_t* at = bytes.data();
        for (const MixedMsg& m : messages) {
            const Plain p{uint8_t(m.mType), uint16_t(m.m_Entity), m.m_X, m.m_Y, m.m_Z, m.m_Heading,
                          uint8_t(m.m_Moving), uint8_t(m.m_Firing), uint8_t(m.m_State)};
            std::memcpy(at, &p.type, 1);
            std::memcpy(at + 1, &p.entity, 2);
            std::memcpy(at + 3, &p.x, 4);
            std::memcpy(at + 7, &p.y, 4);
            std::memcpy(at + 11, &p.z, 4);
            std::memcpy(at + 15, &p.heading, 4);
            std::memcpy(at + 19, &p.moving, 1);
            std::memcpy(at + 20, &p.firing, 1);
            std::memcpy(at + 21, &p.state, 1);
            at += 22;
        }
        used = size_t(at - bytes.data());
        benchmark::ClobberMemory();
        for (const uint8_t* in = bytes.data(); in < at; in += 22) {
            Plain p;
            std::memcpy(&p.type, in, 1);
            std::memcpy(&p.entity, in + 1, 2);
            std::memcpy(&p.x, in + 3, 4);
            std::memcpy(&p.y, in + 7, 4);
            std::memcpy(&p.z, in + 11, 4);
            std::memcpy(&p.heading, in + 15, 4);
            std::memcpy(&p.moving, in + 19, 1);
            std::memcpy(&p.firing, in + 20, 1);
            std::memcpy(&p.state, in + 21, 1);
            sum += p.entity;
        }
    }
    benchmark::DoNotOptimize(sum);
    state.counters["packet_bytes"] = double(used);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(used));
}
BENCHMARK(BM_MemcpySerialiser_BuildParse);

} // namespace
