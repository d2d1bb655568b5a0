#pragma once
// A fixture with a game whose session is the server on a recording network, the host in slot 0
// and players in slots 1..3 on peers 1..3: the tests of what the server relays start from it.

#include "NetTestSupport.h"

#include "GGame.h"
#include "MMultiPlayer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>

namespace nettest
{

class SeatedServerTest : public ::testing::Test
{
protected:
    MMultiPlayer& Session() { return game->m_MultiPlayer; }
    // Attaches the network and seats the four slots, each in its party, with online id 100 + slot,
    // all in the mute table; the host is slot 0. The game must be made first.
    void SeatPlayers(const int (&parties)[4])
    {
        network = UseFakeNetwork(Session(), MMultiPlayer::NM_SERVER);
        for (int i = 0; i < 4; ++i)
        {
            MPlayerInfo* p = Session().GetPlayer(i);
            p->m_InUse = true;
            p->m_Peer = Peer(i);
            p->m_Party = parties[i];
            p->m_OnlineId = 100 + static_cast<uint64_t>(i);
            Session().mMutedManager.AddXUID(p->m_OnlineId);
        }
        Session().SetMyPlayerIndex(0);
    }
    std::set<MPeerInfo*> Receivers() const
    {
        std::set<MPeerInfo*> peers;
        for (const FakeNetwork::Sent& s : network->sent)
            peers.insert(s.peer);
        return peers;
    }
    void Arrive(MMultiMsg* msg, int peer) { nettest::Arrive(Session(), msg, Peer(peer)); }

    std::unique_ptr<GGame> game;
    FakeNetwork* network = nullptr;
};

} // namespace nettest
