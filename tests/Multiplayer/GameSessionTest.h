#pragma once
// A fixture with a game in battle and its session, made a server or a client on a fake
// network: the tests of messages routed through a session start from it.

#include "NetTestSupport.h"

#include "GGame.h"
#include "MMultiPlayer.h"
#include "MNetEntity.h"
#include "SGameEntity.h"
#include "TvExtrapolated.h"

#include <gtest/gtest.h>

#include <memory>

namespace nettest
{

class GameSessionTest : public ::testing::Test
{
protected:
    static constexpr int kOwnerSlot = 1;
    static constexpr int kOtherSlot = 2;

    void SetUp() override
    {
        SGameEntity::mEntIdCont.Reset();
        SGameEntity::mLocalIdCont.Reset();
        MNetEntity::ResetStatics();
        TvExtrapolated::CalcTimeTick = 100;
        game = std::make_unique<GGame>("cachedload");
        game->m_State = GGame::GS_BATTLE;
    }
    // A derived fixture drops its entities first: they leave the session as they go.
    void TearDown() override
    {
        game.reset();
        SEntity::mCreatedEntityPtrList.clear();
        MNetEntity::ResetStatics();
        TvExtrapolated::CalcTimeTick = 0;
    }
    MMultiPlayer& Session() { return game->m_MultiPlayer; }
    // Server: own peer 0, clients on peers 1 and 2 in slots 1 and 2. Client: server on peer 0,
    // own slot 1. No network at all: no fake network either.
    FakeNetwork* Become(int mode)
    {
        Session().SetNetworkMode(mode);
        Session().SetMyPlayerIndex(mode == MMultiPlayer::NM_CLIENT ? kOwnerSlot : 0);
        if (mode == MMultiPlayer::NM_NONE)
            return nullptr;
        auto net = std::make_unique<FakeNetwork>(Peer(0));
        FakeNetwork* raw = net.get();
        if (mode == MMultiPlayer::NM_SERVER)
            Session().AttachServer(std::move(net));
        else
            Session().AttachClient(std::move(net));
        for (int i = kOwnerSlot; i <= kOtherSlot; ++i)
        {
            Session().GetPlayer(i)->m_InUse = true;
            Session().GetPlayer(i)->m_Peer = mode == MMultiPlayer::NM_SERVER ? Peer(i) : nullptr;
        }
        return raw;
    }

    std::unique_ptr<GGame> game;
};

} // namespace nettest
