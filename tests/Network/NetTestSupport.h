#pragma once

// Helpers shared by the game-network tests: a message of any size, a handler that records
// what the network layer hands it, and a role that records every finished packet.

#include "MMultiMsg.h"
#include "MNetwork.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <algorithm>

#include <cstdint>
#include <string>
#include <vector>

// Type 35: an id, a 16-bit byte count, a 3-bit count of extra bits, the bytes, then the extra
// bits (zeros): any size in bits from 27 up.
class SizedTestMsg : public MMultiMsg
{
public:
    static constexpr MsgTypeEnum kType = MT_COUNTER;

    SizedTestMsg() : MMultiMsg(kType) {}
    SizedTestMsg(MMsg::SendModeEnum mode, size_t bytes, uint8_t fill = 0x5a, unsigned extraBits = 0)
        : MMultiMsg(kType), m_Bytes(bytes, fill), m_Extra(extraBits)
    {
        mSendMode = mode;
    }
    // A message of exactly `bits` bits (at least 27).
    static SizedTestMsg OfBits(MMsg::SendModeEnum mode, size_t bits, uint8_t fill = 0x5a)
    {
        return SizedTestMsg(mode, (bits - 27) / 8, fill, unsigned((bits - 27) % 8));
    }

    // Bits on the wire for a payload of n bytes.
    static size_t BitsFor(size_t n, unsigned extra = 0) { return 27 + 8 * n + extra; }

    void Send(OutputBuffer& out) const override
    {
        out.WriteUInt(kType, 8);
        out.WriteUInt(static_cast<uint32_t>(m_Bytes.size()), 16);
        out.WriteUInt(m_Extra, 3);
        for (uint8_t b : m_Bytes)
            out.WriteUInt(b, 8);
        out.WriteUInt(0, static_cast<int>(m_Extra));
    }
    void Receive(InputBuffer& in) override
    {
        unsigned type = 0;
        unsigned count = 0;
        in.ReadUInt(&type, 8);
        in.ReadUInt(&count, 16);
        in.ReadUInt(&m_Extra, 3);
        if (count * 8u > in.GetRemainingBits())
        {
            // Read on to the end: the over-read refuses the message.
            while (!in.HasError())
                in.ReadUInt(&type, 8);
            return;
        }
        m_Bytes.resize(count);
        for (auto& b : m_Bytes)
        {
            unsigned v = 0;
            in.ReadUInt(&v, 8);
            b = static_cast<uint8_t>(v);
        }
        unsigned zeros = 0;
        in.ReadUInt(&zeros, static_cast<int>(m_Extra));
    }

    static void Register()
    {
        MMultiMsg::ClearFactories();
        MMultiMsg::RegisterFactory(kType, [](MsgTypeEnum) -> MMultiMsg* { return new SizedTestMsg; });
    }

    std::vector<uint8_t> m_Bytes;
    unsigned m_Extra = 0;
};

class RecordingHandler : public MNetworkHandler
{
public:
    void ReceiveMsg(MMsg* msg, MMsg::ListStateEnum& state) override
    {
        m_Offered.push_back(msg->mTimeTick);
        state = m_State;
    }
    void AddMsg(MMsg* msg) override
    {
        m_Added.push_back(static_cast<SizedTestMsg*>(msg)->m_Bytes.size());
        m_AddedTicks.push_back(msg->mTimeTick);
        delete msg;
    }
    void CreateServerEnumData(MServerInfo*& info, unsigned long& length) override
    {
        m_ServerInfo.assign(136, 0);
        for (size_t i = 0; i < m_ServerInfo.size(); ++i)
            m_ServerInfo[i] = static_cast<uint8_t>(i * 7 + 1);
        auto* copy = new uint8_t[m_ServerInfoLength];
        std::copy_n(m_ServerInfo.begin(), std::min<size_t>(m_ServerInfoLength, 136), copy);
        info = reinterpret_cast<MServerInfo*>(copy);
        length = m_ServerInfoLength;
    }
    void CreateClientConnectData(MConnectData*& data, unsigned long& length) override
    {
        auto* bytes = new uint8_t[124]();
        std::copy(m_Name.begin(), m_Name.end(), bytes);
        data = reinterpret_cast<MConnectData*>(bytes);
        length = 124;
    }
    void CreateDLCFailMessage(MConnectData*, unsigned long, Orn::tString<unsigned short>&) override
    {
        ++m_DlcTexts;
    }
    int CheckConnectData(MConnectData*, unsigned long length) override
    {
        m_CheckedLengths.push_back(length);
        return m_JoinResult;
    }
    void HandleConnectAborted() override {}
    void SetLocalPlayerTalking(bool) override {}
    void SetRemotePlayerTalking(unsigned int, bool) override {}

    MMsg::ListStateEnum m_State = MMsg::LS_KEEP;
    std::vector<int32_t> m_Offered;
    std::vector<size_t> m_Added;
    std::vector<int32_t> m_AddedTicks;
    std::vector<uint8_t> m_ServerInfo;
    unsigned long m_ServerInfoLength = 136;
    std::string m_Name = "client";
    int m_JoinResult = 0;
    int m_DlcTexts = 0;
    std::vector<unsigned long> m_CheckedLengths;
};

// The game layer alone: every finished packet is kept with its peer and mode.
class RecordingNetwork : public MNetworkBase
{
public:
    struct Packet
    {
        MPeerInfo* m_Peer;
        int m_Mode;
        std::vector<uint8_t> m_Bytes;
    };

    explicit RecordingNetwork(MNetworkHandler& handler) : MNetworkBase(handler) {}

    bool Init() override { return true; }
    float GetNetworkLatency(MPeerInfo*) override { return 0.0f; }
    int GetBufferOverflow(MPeerInfo*) override { return 0; }
    float GetSyncSendWeight(MPeerInfo*) override { return 1.0f; }
    void CalcStatsInner() override {}
    void SendBufferTo(MPeerInfo& peer, OutputBuffer& buffer, MMsg::SendModeEnum mode) override
    {
        SendBufferToInner(peer, buffer, mode);
    }
    void SendBufferToInner(MPeerInfo& peer, OutputBuffer& buffer, MMsg::SendModeEnum mode) override
    {
        m_Sent.push_back({&peer, mode, {buffer.GetData(), buffer.GetData() + buffer.GetBytesUsed()}});
    }

    std::vector<Packet> m_Sent;
};
