// The lobby's slots and readiness: seating and swapping through the server's broadcasts, the
// wire form of the lobby messages, and what the server takes from which client.
#include "MChatMsgs.h"
#include "MLobbyMsgs.h"
#include "MMultiPlayer.h"

#include "GGame.h"
#include "NetTestSupport.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using nettest::BitImage;
using nettest::BitsOf;
using nettest::FakeNetwork;
using nettest::Peer;

struct LobbyRecord
{
    std::vector<std::string> events;
    std::vector<std::pair<int, int>> asked;
    std::vector<std::pair<int, int>> refused;
    std::vector<std::string> warnings;
    std::vector<uint32_t> settings;
    int refreshes = 0;
};
LobbyRecord* g_Lobby = nullptr;

class LobbySlotsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Lobby = &lobby;
        sLobbyHooks& hooks = MMultiPlayer::LobbyHooks();
        hooks.ReceiveChat = [](const MChatMsg& m) {
            g_Lobby->events.push_back(std::to_string(m.mFilter) + "/" + std::to_string(m.mEventType) + " " +
                                      m.mFirst.GetText() + " " + m.mSecond.GetText());
        };
        hooks.SwapRefused = [](int player, int slot) { g_Lobby->refused.push_back({player, slot}); };
        hooks.ReportPlayer = [](int slot, const char* key) {
            g_Lobby->warnings.push_back(std::to_string(slot) + " " + key);
        };
        hooks.ReceiveSettings = [](const uint32_t* v) { g_Lobby->settings.assign(v, v + 14); };
        hooks.RefreshSlots = [] { ++g_Lobby->refreshes; };
        game = std::make_unique<GGame>("cachedload");
        game->m_State = GGame::GS_MULTIMENU;
        network = nettest::UseFakeNetwork(Session(), MMultiPlayer::NM_SERVER);
        for (int slot = 0; slot < 8; ++slot)
            Session().OfferSlot(slot, slot % 2, 10 + slot);
        // Player 0 is the host; 1 and 2 joined through peers 1 and 2.
        for (int i = 0; i <= 2; ++i)
        {
            MPlayerInfo* p = Session().GetPlayer(i);
            p->m_InUse = true;
            p->m_PlayerIndex = i;
            p->m_Peer = Peer(i);
            p->m_NetworkPlayer = i != 0;
        }
        Session().GetPlayer(1)->m_Name = "Spruance";
        Session().GetPlayer(2)->m_Name = "Yamaguchi";
        Session().SetMyPlayerIndex(0);
    }
    void TearDown() override
    {
        MMultiPlayer::LobbyHooks() = sLobbyHooks();
        g_Lobby = nullptr;
    }
    MMultiPlayer& Session() { return game->m_MultiPlayer; }
    static std::string SelectBits(int type, int player, int slot)
    {
        return BitImage().Put(static_cast<uint64_t>(type), 8).Put(static_cast<uint64_t>(player) & 63u, 6)
            .Put(static_cast<uint64_t>(slot) & 63u, 6).Text();
    }
    std::vector<std::string> SentBits()
    {
        std::vector<std::string> bits;
        for (const FakeNetwork::Sent& s : network->sent)
            bits.push_back(s.bits);
        return bits;
    }
    void Arrive(MMultiMsg* msg, int peer) { nettest::Arrive(Session(), msg, Peer(peer)); }

    LobbyRecord lobby;
    std::unique_ptr<GGame> game;
    FakeNetwork* network = nullptr;
};

TEST_F(LobbySlotsTest, LobbyMessagesHaveTheirFixedBitLayout)
{
    auto select = [](int type, int player, int slot) -> MMultiMsg* {
        MSelectPlayerSlotMsg* m = nullptr;
        switch (type)
        {
        case MMultiMsg::MT_SWAPSLOTREQUEST: m = new MSwapPlayerSlotRequestMsg; break;
        case MMultiMsg::MT_SWAPSLOTACCEPT: m = new MSwapPlayerSlotAcceptMsg; break;
        case MMultiMsg::MT_SWAPSLOTREFUSE: m = new MSwapPlayerSlotRefuseMsg; break;
        default: m = new MSelectPlayerSlotMsg; break;
        }
        m->mPlayerIndex = player;
        m->mSlot = slot;
        return m;
    };
    auto ready = new MReadyPlayerMsg;
    ready->mPlayerIndex = 5;
    ready->mReady = true;
    ready->mReadySecond = false;
    auto ai = new MAIEnableMsg;
    ai->mSlot = 6;
    ai->mEnabled = true;
    auto skill = new MAISkillLevelMsg;
    skill->mSlot = 7;
    skill->mLevel = 5;
    auto surrender = new MPlayerSurrenderMsg;
    surrender->mPlayerIndex = 3;
    surrender->mSurrender = true;
    auto settings = new MChangeMultiSettingsMsg;
    BitImage settingsBits;
    settingsBits.Put(23, 8);
    for (uint32_t i = 0; i < 14; ++i)
    {
        settings->mValues[i] = 15 - i;
        settingsBits.Put(15 - i, 4);
    }
    struct Case
    {
        std::unique_ptr<MMultiMsg> msg;
        std::string bits;
    };
    Case cases[] = {
        {std::unique_ptr<MMultiMsg>(select(25, -1, 5)), SelectBits(25, -1, 5)},
        {std::unique_ptr<MMultiMsg>(select(26, 2, 7)), SelectBits(26, 2, 7)},
        {std::unique_ptr<MMultiMsg>(select(27, 1, 0)), SelectBits(27, 1, 0)},
        {std::unique_ptr<MMultiMsg>(select(28, 7, -1)), SelectBits(28, 7, -1)},
        {std::unique_ptr<MMultiMsg>(ready), BitImage().Put(29, 8).Put(5, 6).Put(1, 1).Put(0, 1).Text()},
        {std::unique_ptr<MMultiMsg>(ai), BitImage().Put(30, 8).Put(6, 6).Put(1, 1).Text()},
        {std::unique_ptr<MMultiMsg>(skill), BitImage().Put(31, 8).Put(7, 6).Put(5, 3).Text()},
        {std::unique_ptr<MMultiMsg>(surrender), BitImage().Put(32, 8).Put(3, 6).Put(1, 1).Text()},
        {std::unique_ptr<MMultiMsg>(settings), settingsBits.Text()},
    };
    for (const Case& c : cases)
    {
        const std::string name = MMultiMsg::TypeName(c.msg->GetType());
        EXPECT_EQ(BitsOf(*c.msg), c.bits) << name;
        EXPECT_EQ(nettest::RebuiltBits(*c.msg), c.bits) << name;
        EXPECT_FALSE(c.msg->IsA(MMultiMsg::MT_SELECTPLAYER) && c.msg->GetType() != MMultiMsg::MT_SELECTPLAYER)
            << name << " answers its own id only";
    }
    // The computer player's index is read back sign-extended.
    OutputBuffer out(8);
    std::unique_ptr<MMultiMsg>(select(25, -1, 3))->Send(out);
    InputBuffer in(out.GetData(), out.GetBytesUsed());
    std::unique_ptr<MMultiMsg> back(MMultiMsg::Create(in));
    EXPECT_EQ(static_cast<MSelectPlayerSlotMsg&>(*back).mPlayerIndex, -1);
}

TEST_F(LobbySlotsTest, MovingUnseatsBeforeItSeatsAndTakesTheSlotsParty)
{
    Session().ServerSelectPlayerSlot(1, 2);
    network->sent.clear();
    Session().ServerSelectPlayerSlot(1, 5);
    EXPECT_EQ(SentBits(), (std::vector<std::string>{SelectBits(25, -1, 2), SelectBits(25, 1, 5)}));
    EXPECT_EQ(Session().GetSlotOccupant(2), Session().GetSlotDefault(2));
    EXPECT_EQ(Session().GetSlotOccupant(5), Session().GetPlayer(1));
    EXPECT_EQ(Session().GetPlayer(1)->m_Slot, 5);
    EXPECT_EQ(Session().GetPlayer(1)->m_Party, 1);
    EXPECT_EQ(Session().GetPlayer(1)->m_SlotAttribute, 15);

    // A slot a human holds is not taken; a player who is not present takes none.
    network->sent.clear();
    Session().ServerSelectPlayerSlot(2, 5);
    Session().ServerSelectPlayerSlot(6, 3);
    Session().ServerSelectPlayerSlot(1, 9);
    EXPECT_TRUE(network->sent.empty());
    EXPECT_EQ(Session().GetSlotOccupant(5), Session().GetPlayer(1));
    EXPECT_EQ(Session().GetSlotOccupant(3), Session().GetSlotDefault(3));

    // The host's own moves follow its slot index.
    Session().SelectPlayerSlot(0, 4);
    EXPECT_EQ(Session().GetMySlotIndex(), 4);
    EXPECT_EQ(lobby.refreshes, 1);
    Session().ServerSelectPlayerSlot(0, -1);
    EXPECT_EQ(Session().GetMySlotIndex(), -1);
}

TEST_F(LobbySlotsTest, AnAcceptedSwapBroadcastsFourSeatsThenTheChatEvent)
{
    Session().ServerSelectPlayerSlot(1, 2);
    Session().ServerSelectPlayerSlot(2, 5);
    network->sent.clear();
    Session().SwapPlayerSlotAccept(1, 5);
    std::vector<std::string> seats = SentBits();
    // Then the swap event to each client, and on the host's own chat box.
    ASSERT_EQ(seats.size(), 6u);
    for (size_t i = 4; i < 6; ++i)
        EXPECT_EQ(network->sent[i].type, MMultiMsg::MT_CHAT);
    seats.resize(4);
    EXPECT_EQ(seats, (std::vector<std::string>{SelectBits(25, -1, 2), SelectBits(25, -1, 5), SelectBits(25, 2, 2),
                                                SelectBits(25, 1, 5)}));
    EXPECT_EQ(lobby.events, std::vector<std::string>{"8/6 Yamaguchi Spruance"});
    EXPECT_EQ(Session().GetSlotOccupant(5), Session().GetPlayer(1));
    EXPECT_EQ(Session().GetSlotOccupant(2), Session().GetPlayer(2));

    // Accepting for a slot its computer player holds changes nothing.
    network->sent.clear();
    Session().SwapPlayerSlotAccept(1, 7);
    EXPECT_TRUE(network->sent.empty());
}

TEST_F(LobbySlotsTest, SwapRequestsAndRefusalsReachTheRightMachine)
{
    Session().ServerSelectPlayerSlot(1, 2);
    Session().ServerSelectPlayerSlot(2, 5);
    Session().ServerSelectPlayerSlot(0, 6);
    network->sent.clear();
    struct Case { const char* what; int player; int slot; bool refuse; int type; MPeerInfo* peer; };
    const Case kCases[] = {
        {"asks the human occupant", 1, 5, false, 26, Peer(2)},
        {"refused at once: a computer player holds it", 1, 3, false, 28, Peer(1)},
        {"a refusal goes back to the requester", 2, 2, true, 28, Peer(2)},
    };
    for (const Case& c : kCases)
    {
        network->sent.clear();
        if (c.refuse)
            Session().SwapPlayerSlotRefuse(c.player, c.slot);
        else
            Session().SwapPlayerSlotRequest(c.player, c.slot);
        ASSERT_EQ(network->sent.size(), 1u) << c.what;
        EXPECT_EQ(network->sent[0].bits, SelectBits(c.type, c.player, c.slot)) << c.what;
        EXPECT_EQ(network->sent[0].peer, c.peer) << c.what;
    }
    // A request for the host's own slot with no dialog to ask is refused to the requester.
    network->sent.clear();
    Session().SwapPlayerSlotRequest(1, 6);
    ASSERT_EQ(network->sent.size(), 1u);
    EXPECT_EQ(network->sent[0].bits, SelectBits(28, 1, 6));
    // The host's own request, refused, shows on its lobby.
    Session().SwapPlayerSlotRefuse(0, 2);
    EXPECT_EQ(lobby.refused, (std::vector<std::pair<int, int>>{{0, 2}}));
}

TEST_F(LobbySlotsTest, TheServerTakesRequestsOnlyForTheSendersOwnPlayer)
{
    auto select = [](int player, int slot) {
        auto* m = new MSelectPlayerSlotMsg;
        m->mPlayerIndex = player;
        m->mSlot = slot;
        return m;
    };
    Arrive(select(2, 3), 1);
    EXPECT_EQ(Session().GetSlotOccupant(3), Session().GetSlotDefault(3)) << "peer 1 may not move player 2";
    Arrive(select(1, 3), 1);
    EXPECT_EQ(Session().GetSlotOccupant(3), Session().GetPlayer(1));

    auto ready = [](int player, bool flag) {
        auto* m = new MReadyPlayerMsg;
        m->mPlayerIndex = static_cast<uint32_t>(player);
        m->mReady = flag;
        return m;
    };
    Arrive(ready(2, true), 1);
    EXPECT_FALSE(Session().GetPlayer(2)->m_Ready);
    Arrive(ready(1, true), 1);
    EXPECT_TRUE(Session().GetPlayer(1)->m_Ready);
    game->m_State = GGame::GS_BATTLE;
    Arrive(ready(1, false), 1);
    EXPECT_TRUE(Session().GetPlayer(1)->m_Ready) << "readiness counts in the lobby only";

    auto surrender = new MPlayerSurrenderMsg;
    surrender->mPlayerIndex = 2;
    surrender->mSurrender = true;
    Arrive(surrender, 1);
    EXPECT_FALSE(Session().GetPlayer(2)->m_Surrender);

    // Only the occupant of a slot may give it away.
    Session().ServerSelectPlayerSlot(2, 5);
    auto accept = [](int player, int slot) {
        auto* m = new MSwapPlayerSlotAcceptMsg;
        m->mPlayerIndex = player;
        m->mSlot = slot;
        return m;
    };
    Arrive(accept(1, 5), 1);
    EXPECT_EQ(Session().GetSlotOccupant(5), Session().GetPlayer(2));
    Arrive(accept(1, 5), 2);
    EXPECT_EQ(Session().GetSlotOccupant(5), Session().GetPlayer(1));

    // The computer players' settings are the host's alone.
    auto ai = new MAIEnableMsg;
    ai->mSlot = 7;
    ai->mEnabled = false;
    Arrive(ai, 1);
    EXPECT_TRUE(Session().GetSlotDefault(7)->m_AIEnabled);
    EXPECT_GE(Session().GetRefusedOrigin(), 1u);
}

TEST_F(LobbySlotsTest, ReadinessSurrenderAndComputerPlayersAreBroadcast)
{
    MPlayerInfo* p = Session().GetPlayer(1);
    p->m_LoadingProgress = 40;
    p->m_SceneLoadMark = 3;
    Session().SendReadyPlayer(1, true, true);
    EXPECT_TRUE(p->m_Ready);
    EXPECT_EQ(p->m_LoadingProgress, MPlayerInfo::kLoadingNone);
    EXPECT_EQ(p->m_SceneLoadMark, 0);
    Session().ServerSelectPlayerSlot(1, 4);
    network->sent.clear();
    Session().SendPlayerSurrender(1, true);
    Session().SendAIEnabled(6, false);
    Session().SetAISkillLevel(6, 5);
    EXPECT_TRUE(p->m_Surrender);
    EXPECT_EQ(lobby.warnings, std::vector<std::string>{"4 surrender"});
    EXPECT_FALSE(Session().GetSlotDefault(6)->m_AIEnabled);
    EXPECT_EQ(Session().GetSlotDefault(6)->m_AISkillLevel, 5);
    std::vector<int> types;
    for (const FakeNetwork::Sent& s : network->sent)
    {
        types.push_back(s.type);
        EXPECT_EQ(s.peer, nullptr) << "to every client";
    }
    EXPECT_EQ(types, (std::vector<int>{32, 30, 31}));
}

TEST_F(LobbySlotsTest, AClientAppliesTheServersBroadcasts)
{
    FakeNetwork* toServer = nettest::UseFakeNetwork(Session(), MMultiPlayer::NM_CLIENT);
    Session().SetMyPlayerIndex(3);
    for (int i : {0, 3})
        Session().GetPlayer(i)->m_InUse = true;
    Session().GetPlayer(0)->m_Name = "Nagumo";
    auto broadcast = [&](MMultiMsg* m) { Arrive(m, 0); };
    auto select = [](int player, int slot) {
        auto* m = new MSelectPlayerSlotMsg;
        m->mPlayerIndex = player;
        m->mSlot = slot;
        return m;
    };
    broadcast(select(3, 1));
    broadcast(select(0, 2));
    EXPECT_EQ(Session().GetMySlotIndex(), 1);
    EXPECT_EQ(Session().GetSlotOccupant(2), Session().GetPlayer(0));
    // In the lobby a freed slot keeps its computer player's own name; in a battle the computer
    // player takes the departed human's name.
    broadcast(select(-1, 2));
    EXPECT_EQ(Session().GetSlotOccupant(2), Session().GetSlotDefault(2));
    EXPECT_STREQ(Session().GetSlotDefault(2)->m_Name.GetText(), "");
    broadcast(select(0, 2));
    game->m_State = GGame::GS_BATTLE;
    broadcast(select(-1, 2));
    EXPECT_STREQ(Session().GetSlotDefault(2)->m_Name.GetText(), "Nagumo");
    broadcast(select(-1, 1));
    EXPECT_EQ(Session().GetMySlotIndex(), -1);

    auto settings = new MChangeMultiSettingsMsg;
    settings->mValues[13] = 9;
    broadcast(settings);
    ASSERT_EQ(lobby.settings.size(), 14u);
    EXPECT_EQ(lobby.settings[13], 9u);

    // A client's own requests go to the server; its changes wait for the broadcast.
    Session().SelectPlayerSlot(3, 6);
    Session().SendReadyPlayer(3, true, true);
    EXPECT_FALSE(Session().GetPlayer(3)->m_Ready);
    ASSERT_EQ(toServer->sent.size(), 2u);
    EXPECT_EQ(toServer->sent[0].bits, SelectBits(25, 3, 6));
    EXPECT_EQ(toServer->sent[0].peer, Peer(0));
    EXPECT_EQ(toServer->sent[1].type, 29);
}

} // namespace
