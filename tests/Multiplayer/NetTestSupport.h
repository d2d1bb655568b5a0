#pragma once
// Small concrete classes and helpers shared by the multiplayer tests.

#include "WireBits.h"
#include "MNetEntCreateMsg.h"
#include "MMultiPlayer.h"
#include "MNetEntity.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace nettest
{

// The smallest concrete networked entity: the class-specific operations do nothing.
class TestEntity : public MNetEntity
{
public:
    explicit TestEntity(uint16_t id = 0, EntityTypes type = ET_NETENTITY)
        : MNetEntity(id)
    {
        if (type != ET_NETENTITY)
            mType = type;
    }
    bool DoCmdSwitch(const MNetEntMsg& msg) override
    {
        switched.push_back(msg.GetType());
        return true;
    }
    void ServerSendCreate(MPlayerInfo*) override {}
    void ServerSendSync(MPlayerData*) override {}
    void ReceiveSync(MNetEntSyncMsg&) override {}

    std::vector<int> switched;
};

// A network object that records what the session sends: the type of each message and the peer
// it went to (null for a broadcast to the clients).
class FakeNetwork : public MSessionNetwork
{
public:
    struct Sent
    {
        int type;
        MPeerInfo* peer;
        MPeerInfo* skip;
        bool urgent;
        std::string bits;
    };
    explicit FakeNetwork(MPeerInfo* first)
        : first(first)
    {
    }
    MPeerInfo* GetFirstPeer() override { return first; }
    void SendMsgToPeer(MPeerInfo* peer, const MMsg& msg) override { Record(msg, peer, nullptr); }
    void SendMsgToClients(const MMsg& msg, MPeerInfo* skip) override { Record(msg, nullptr, skip); }
    void SendMsgToAll(const MMsg& msg) override { Record(msg, nullptr, nullptr); }
    void AddMsgs(MMultiPlayer& session) override
    {
        for (MMsg* msg : incoming)
            session.AddMsg(msg);
        incoming.clear();
    }
    float GetAverageTickDiff(MPeerInfo*) override { return averageTickDiff; }
    int GetState() const override { return state; }
    void UpdateNetworkState(float) override {}
    void FlushMsgs() override { ++flushes; }
    bool HasCreatedScene(MPeerInfo* peer) override { return peer != notCreated; }
    float GetSyncSendWeight(MPeerInfo*) override { return weight; }
    void SetPeerCreated(MPeerInfo* peer) override { created.push_back(peer); }
    void KickPeer(MPeerInfo* peer, bool notify) override { kicked.push_back({peer, notify}); }
    void SetState(int s) override { state = s; }
    bool LetsSceneTerm() override { return letsSceneTerm; }

    MPeerInfo* first;
    std::vector<Sent> sent;
    std::vector<MMsg*> incoming;
    float averageTickDiff = 0.0f;
    float weight = 1.0f;
    MPeerInfo* notCreated = nullptr;
    int state = 7;
    bool letsSceneTerm = false;
    int flushes = 0;
    std::vector<MPeerInfo*> created;
    std::vector<std::pair<MPeerInfo*, bool>> kicked;

private:
    void Record(const MMsg& msg, MPeerInfo* peer, MPeerInfo* skip)
    {
        const auto& game = static_cast<const MMultiMsg&>(msg);
        const bool urgent = game.IsA(MMultiMsg::MT_NETENT) && static_cast<const MNetEntMsg&>(msg).mUrgent;
        OutputBuffer out(2048);
        msg.Send(out);
        sent.push_back({game.GetType(), peer, skip, urgent, wirebits::Bits(out)});
    }
};

// Distinct peer identities; the session only compares them.
inline MPeerInfo* Peer(int i)
{
    static char tokens[16];
    return reinterpret_cast<MPeerInfo*>(&tokens[i]);
}

// A creation message that builds nothing: the base layout alone.
class TestCreateMsg : public MNetEntCreateMsg
{
public:
    using MNetEntCreateMsg::MNetEntCreateMsg;
    MNetEntity* ClientReceiveCreate() override { return nullptr; }
};

// Writes fields least significant bit first, back to back, as the wire does; the tests spell
// a layout as a list of (value, width) with it, independently of the message code.
class BitImage
{
public:
    BitImage& Put(uint64_t value, int bits)
    {
        for (int i = 0; i < bits; ++i)
            m_Bits.push_back(((value >> i) & 1u) != 0);
        return *this;
    }
    BitImage& PutFloat(float value)
    {
        uint32_t raw = 0;
        static_assert(sizeof raw == sizeof value);
        __builtin_memcpy(&raw, &value, sizeof raw);
        return Put(raw, 32);
    }
    // A wire text: an 8-bit length, then its characters.
    BitImage& PutText(const std::string& text)
    {
        Put(text.size(), 8);
        for (char c : text)
            Put(static_cast<uint8_t>(c), 8);
        return *this;
    }
    size_t Size() const { return m_Bits.size(); }
    std::string Text() const
    {
        std::string s;
        for (bool b : m_Bits)
            s += b ? '1' : '0';
        return s;
    }

private:
    std::vector<bool> m_Bits;
};

// The message as a peer's packet: written, parsed by the message table, stamped with the source
// peer and the tick, received and queued by the session and run through one message pass. False when the
// table built nothing from the bytes (nothing is queued then).
inline bool Deliver(MMultiPlayer& session, const MMultiMsg& msg, MPeerInfo* from, int32_t tick)
{
    OutputBuffer out(256);
    msg.Send(out);
    if (out.HasError())
        return false;
    InputBuffer in(out.GetData(), out.GetBytesUsed(), true);
    std::vector<MMultiMsg*> parsed;
    if (!MMultiMsg::CreateAll(in, parsed) || parsed.size() != 1)
    {
        for (MMultiMsg* m : parsed)
            delete m;
        return false;
    }
    parsed[0]->mSourcePeer = from;
    parsed[0]->SetTimeTick(tick);
    // As the transport does: the session names the sender, then queues what it keeps.
    MMsg::ListStateEnum state = MMsg::LS_KEEP;
    session.ReceiveMsg(parsed[0], state);
    if (state == MMsg::LS_KEEP)
        session.AddMsg(parsed[0]);
    else
        delete parsed[0];
    session.NetworkProcMsgs();
    return true;
}

// The bits a message writes, as a text of '0' and '1' in stream order.
inline std::string BitsOf(const MMultiMsg& msg)
{
    OutputBuffer out(2048);
    msg.Send(out);
    return wirebits::Bits(out);
}

// The bits of the message the factory builds from `msg`'s own bits; empty when it builds none.
inline std::string RebuiltBits(const MMultiMsg& msg)
{
    OutputBuffer out(2048);
    msg.Send(out);
    InputBuffer in(out.GetData(), out.GetBytesUsed());
    MMultiMsg* back = MMultiMsg::Create(in);
    if (back == nullptr)
        return std::string();
    std::string bits = BitsOf(*back);
    delete back;
    return bits;
}

// The packet bytes of a text of '0' and '1' in stream order, the last byte padded with zeros.
inline std::vector<uint8_t> BytesOf(const std::string& bits)
{
    std::vector<uint8_t> bytes((bits.size() + 7) / 8);
    for (size_t i = 0; i < bits.size(); ++i)
        if (bits[i] == '1')
            bytes[i / 8] |= static_cast<uint8_t>(1u << (i % 8));
    return bytes;
}

// Switches the session to a network mode with a recording network whose first peer is peer 0.
inline FakeNetwork* UseFakeNetwork(MMultiPlayer& session, int mode)
{
    session.SetNetworkMode(MMultiPlayer::NM_NONE);
    session.SetNetworkMode(mode);
    auto net = std::make_unique<FakeNetwork>(Peer(0));
    FakeNetwork* raw = net.get();
    if (mode == MMultiPlayer::NM_SERVER)
        session.AttachServer(std::move(net));
    else
        session.AttachClient(std::move(net));
    return raw;
}

// A message arrives at the session from a peer and the session's message pass runs.
inline void Arrive(MMultiPlayer& session, MMultiMsg* msg, MPeerInfo* from)
{
    msg->mSourcePeer = from;
    session.AddMsg(msg);
    session.NetworkProcMsgs();
}

} // namespace nettest
