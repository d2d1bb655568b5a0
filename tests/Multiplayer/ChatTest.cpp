// Chat lines and hints: the server routes each line by its filter past the mutes, relays a
// client's line only under its own id, and hints go from the server to the clients only.
#include "MChatMsgs.h"
#include "MMultiPlayer.h"

#include "GGame.h"
#include "NetTestSupport.h"
#include "SeatedServerTest.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{

using nettest::BitImage;
using nettest::BitsOf;
using nettest::FakeNetwork;
using nettest::Peer;

std::vector<std::string>* g_Shown = nullptr;

class ChatTest : public nettest::SeatedServerTest
{
protected:
    void SetUp() override
    {
        g_Shown = &shown;
        MMultiPlayer::LobbyHooks().ReceiveChat = [](const MChatMsg& m) { g_Shown->push_back(m.mFirst.GetText()); };
        MMultiPlayer::LobbyHooks().ShowHint = [](const char* name) { g_Shown->push_back(std::string("hint ") + name); };
        game = std::make_unique<GGame>("cachedload");
        // The host (party 1) and players 1..3; 1 and 3 in party 0, 2 in party 1.
        SeatPlayers({1, 0, 1, 0});
    }
    void TearDown() override
    {
        MMultiPlayer::LobbyHooks() = sLobbyHooks();
        g_Shown = nullptr;
    }
    static MChatMsg* Line(uint32_t filter, uint32_t type, uint64_t sender, const char* text)
    {
        auto* m = new MChatMsg;
        m->mFilter = filter;
        m->mEventType = type;
        m->mSenderId = sender;
        m->mFirst = text;
        return m;
    }
    std::vector<std::string> shown;
};

TEST_F(ChatTest, ChatAndHintHaveTheirFixedBitLayout)
{
    MChatMsg chat;
    chat.mSenderName = "Ab";
    chat.mFilter = 9;
    chat.mEventType = 1;
    chat.mFirst = "hi";
    chat.mSenderId = 0x0102030405060708ull;
    BitImage bits;
    bits.Put(33, 8).Put(2, 8).Put('A', 8).Put('b', 8).Put(9, 4).Put(1, 4).Put(2, 8).Put('h', 8).Put('i', 8).Put(0, 8)
        .Put(0x0102030405060708ull, 64);
    EXPECT_EQ(BitsOf(chat), bits.Text());
    MHintMsg hint;
    hint.mName = "h";
    EXPECT_EQ(BitsOf(hint), BitImage().Put(34, 8).Put(1, 8).Put('h', 8).Text());
    for (const MMultiMsg* msg : {static_cast<const MMultiMsg*>(&chat), static_cast<const MMultiMsg*>(&hint)})
        EXPECT_EQ(nettest::RebuiltBits(*msg), BitsOf(*msg));
}

TEST_F(ChatTest, TheServerRoutesEachFilterToItsReceivers)
{
    struct Case { uint32_t filter; std::set<MPeerInfo*> to; bool local; };
    const Case kCases[] = {
        {0, {}, true},
        {2, {Peer(2)}, false},
        {8, {Peer(1), Peer(2), Peer(3)}, true},
        {9, {Peer(1), Peer(3)}, false},
        {10, {Peer(2)}, true},
        {11, {}, false},
    };
    for (const Case& c : kCases)
    {
        network->sent.clear();
        shown.clear();
        Session().SendChat("Host", c.filter, 0, "line", "", 100);
        EXPECT_EQ(Receivers(), c.to) << "filter " << c.filter;
        EXPECT_EQ(shown.size(), c.local ? 1u : 0u) << "filter " << c.filter;
    }
}

TEST_F(ChatTest, MutesKeepLinesFromEitherSide)
{
    Session().mMutedManager.SetMuted(102, 101);  // player 2 mutes player 1
    Session().mMutedManager.SetMuted(100, 103);  // the host mutes player 3
    Arrive(Line(8, 0, 101, "from one"), 1);
    EXPECT_EQ(Receivers(), (std::set<MPeerInfo*>{Peer(1), Peer(3)}));
    EXPECT_EQ(shown, std::vector<std::string>{"from one"});
    network->sent.clear();
    shown.clear();
    Arrive(Line(8, 0, 103, "from three"), 3);
    EXPECT_EQ(Receivers(), (std::set<MPeerInfo*>{Peer(1), Peer(2), Peer(3)}));
    EXPECT_TRUE(shown.empty()) << "the host mutes the sender";
}

TEST_F(ChatTest, AClientLineIsRelayedOnlyUnderItsOwnIdAndNeverAsAnEvent)
{
    struct Case { const char* what; uint32_t type; uint64_t sender; bool relayed; };
    const Case kCases[] = {
        {"own id", 0, 101, true},
        {"another player's id", 0, 102, false},
        {"a ping under the all-ones id", 4, MChatMsg::kServerSender, true},
        {"a line under the all-ones id", 0, MChatMsg::kServerSender, false},
        {"a forged join event", 7, 101, false},
        {"a forged swap event", 6, MChatMsg::kServerSender, false},
    };
    for (const Case& c : kCases)
    {
        network->sent.clear();
        shown.clear();
        Arrive(Line(8, c.type, c.sender, c.what), 1);
        EXPECT_EQ(!network->sent.empty(), c.relayed) << c.what;
        EXPECT_EQ(!shown.empty(), c.relayed) << c.what;
    }
}

TEST_F(ChatTest, HintsGoFromTheServerToTheClientsOnly)
{
    Session().SendHint("H_Torpedo");
    ASSERT_EQ(network->sent.size(), 1u);
    EXPECT_EQ(network->sent[0].type, MMultiMsg::MT_HINT);
    auto* hint = new MHintMsg;
    hint->mName = "H_Torpedo";
    Arrive(hint, 1);
    EXPECT_TRUE(shown.empty()) << "ignored on the server";

    FakeNetwork* toServer = nettest::UseFakeNetwork(Session(), MMultiPlayer::NM_CLIENT);
    Session().SendHint("H_Torpedo");
    EXPECT_TRUE(toServer->sent.empty());
    hint = new MHintMsg;
    hint->mName = "H_Torpedo";
    Arrive(hint, 0);
    EXPECT_EQ(shown, std::vector<std::string>{"hint H_Torpedo"});
    // A client's own line goes to the server and shows only when the server routes it back.
    Session().SendChat("Me", 8, 0, "hello", "", 5);
    ASSERT_EQ(toServer->sent.size(), 1u);
    EXPECT_EQ(toServer->sent[0].type, MMultiMsg::MT_CHAT);
    EXPECT_EQ(shown.size(), 1u);
    Arrive(Line(8, 0, 5, "hello"), 0);
    EXPECT_EQ(shown.back(), "hello");
}

} // namespace
