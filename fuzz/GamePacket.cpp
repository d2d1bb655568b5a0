// The game network layer fed arbitrary packets from a listed peer: every registered message
// class may be built from them; nothing may read past a packet, and every message built is
// either queued and delivered or destroyed.

#include "MMultiMsg.h"
#include "MNetwork.h"
#include "QuietNetwork.h"
#include "MNetworkConnTester.h"
#include "MNetworkServer.h"
#include "MPlayerVoiceDeviceChangeMsg.h"
#include "TvExtrapolated.h"

#include <cstddef>
#include <cstdint>

namespace {

class Handler : public QuietNetwork::Handler {
public:
    void ReceiveMsg(MMsg*, MMsg::ListStateEnum& state) override
    {
        // Alternate the three answers so that every path of the parser runs.
        state = static_cast<MMsg::ListStateEnum>(m_Next++ % 3);
        if (state == MMsg::LS_TAKEN)
            state = MMsg::LS_KEEP;
    }
    unsigned m_Next = 0;
};

using Network = QuietNetwork::Network;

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
