// The game network layer fed arbitrary packets from a listed peer: every registered message
// class may be built from them; nothing may read past a packet, and every message built is
// either queued and delivered or destroyed.

#include "MMultiMsg.h"
#include "MNetwork.h"
#include "MNetworkConnTester.h"
#include "MNetworkServer.h"
#include "MPlayerVoiceDeviceChangeMsg.h"
#include "TvExtrapolated.h"

#include <cstddef>
#include <cstdint>

namespace {

class Handler : public MNetworkHandler {
public:
    void ReceiveMsg(MMsg*, MMsg::ListStateEnum& state) override
    {
        // Alternate the three answers so that every path of the parser runs.
        state = static_cast<MMsg::ListStateEnum>(m_Next++ % 3);
        if (state == MMsg::LS_TAKEN)
            state = MMsg::LS_KEEP;
    }
    void AddMsg(MMsg* msg) override { delete msg; }
    void CreateServerEnumData(MServerInfo*&, unsigned long&) override {}
    void CreateClientConnectData(MConnectData*&, unsigned long&) override {}
    void CreateDLCFailMessage(MConnectData*, unsigned long, Orn::tString<unsigned short>&) override {}
    int CheckConnectData(MConnectData*, unsigned long) override { return 0; }
    void HandleConnectAborted() override {}
    void SetLocalPlayerTalking(bool) override {}
    void SetRemotePlayerTalking(unsigned int, bool) override {}
    unsigned m_Next = 0;
};

class Network : public MNetworkBase {
public:
    using MNetworkBase::MNetworkBase;
    bool Init() override { return true; }
    float GetNetworkLatency(MPeerInfo*) override { return 0.0f; }
    int GetBufferOverflow(MPeerInfo*) override { return 0; }
    float GetSyncSendWeight(MPeerInfo*) override { return 1.0f; }
    void CalcStatsInner() override {}
    void SendBufferTo(MPeerInfo&, OutputBuffer&, MMsg::SendModeEnum) override {}
    void SendBufferToInner(MPeerInfo&, OutputBuffer&, MMsg::SendModeEnum) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool registered = [] {
        MMultiMsg::RegisterBaseMsgs();
        MNetworkServer::RegisterMsgs();
        MNetworkConnTester::RegisterMsgs();
        MMultiMsg::RegisterFactory(MMultiMsg::MT_VOICECHANGE, MPlayerVoiceDeviceChangeMsg::Create);
        return true;
    }();
    (void)registered;
    if (size > 2048)
        return 0;
    TvExtrapolated::CalcTimeTick = 70000;
    Handler handler;
    Network network(handler);
    auto* peer = new MPeerInfo(nullptr, 0);
    network.AddPeer(peer);
    network.DrainPeerLists();
    network.ReceiveBuffer(peer, data, static_cast<int>(size));
    network.AddMsgs();
    return 0;
}
