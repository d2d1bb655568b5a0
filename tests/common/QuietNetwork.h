#pragma once
// A game network layer that sends nothing and a handler that answers nothing, for programs that
// only drive the packet parser (benchmarks, fuzz targets). ReceiveMsg stays for them to define.
#include "MNetwork.h"

namespace QuietNetwork {

class Handler : public MNetworkHandler {
public:
    void AddMsg(MMsg* msg) override { delete msg; }
    void CreateServerEnumData(MServerInfo*&, unsigned long&) override {}
    void CreateClientConnectData(MConnectData*&, unsigned long&) override {}
    void CreateDLCFailMessage(MConnectData*, unsigned long, Orn::tString<unsigned short>&) override {}
    int CheckConnectData(MConnectData*, unsigned long) override { return 0; }
    void HandleConnectAborted() override {}
    void SetLocalPlayerTalking(bool) override {}
    void SetRemotePlayerTalking(unsigned int, bool) override {}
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

} // namespace QuietNetwork
