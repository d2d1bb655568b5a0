// Voice: packets go past mutes and, in a mission, within the talker's party; the mute table
// changes everywhere through the server; a client speaks for its own user only.
#include "MVoiceMsgs.h"
#include "MMultiPlayer.h"

#include "GGame.h"
#include "MPlayerVoiceDeviceChangeMsg.h"
#include "NetTestSupport.h"
#include "SeatedServerTest.h"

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

std::vector<std::string>* g_Voice = nullptr;

class VoiceTest : public nettest::SeatedServerTest
{
protected:
    void SetUp() override
    {
        g_Voice = &calls;
        sVoiceHooks& hooks = MMultiPlayer::VoiceHooks();
        hooks.LocalUserId = [] { return uint64_t{100}; };
        hooks.RegisterRemoteTalker = [](uint64_t id) { g_Voice->push_back("register " + std::to_string(id)); };
        hooks.UnregisterRemoteTalker = [](uint64_t id) { g_Voice->push_back("unregister " + std::to_string(id)); };
        hooks.ProcessVoiceData = [](const MVoiceDataMsg& m) { g_Voice->push_back("play " + std::to_string(m.mUserId)); };
        game = std::make_unique<GGame>("cachedload");
        game->m_State = GGame::GS_MULTIMENU;
        SeatPlayers({0, 0, 1, 0});
        for (int i = 0; i < 4; ++i)
            Session().GetPlayer(i)->m_InnerId = 50 + static_cast<uint32_t>(i);
    }
    void TearDown() override
    {
        MMultiPlayer::VoiceHooks() = sVoiceHooks();
        g_Voice = nullptr;
    }
    static MVoiceDataMsg Voice(uint64_t user)
    {
        MVoiceDataMsg msg;
        msg.mUserId = user;
        msg.mPackets.resize(20);
        return msg;
    }
    std::vector<std::string> calls;
};

TEST_F(VoiceTest, MessagesHaveTheirFixedLayoutAndVoiceLeavesAtOnce)
{
    MVoiceDataMsg data = Voice(7);
    data.mPackets[19][9] = 0xab;
    EXPECT_EQ(data.mSendMode, MMsg::SM_VOICE);
    BitImage bits;
    bits.Put(41, 8).Put(7, 64).Put(20, 8);
    for (int i = 0; i < 199; ++i)
        bits.Put(0, 8);
    bits.Put(0xab, 8);
    EXPECT_EQ(BitsOf(data), bits.Text());
    MMuteRemoteVoiceMsg mute;
    mute.mMuting = 1;
    mute.mMuted = 2;
    mute.mMute = true;
    EXPECT_EQ(BitsOf(mute), BitImage().Put(40, 8).Put(1, 64).Put(2, 64).Put(1, 1).Text());
    MAddRemoteVoiceMsg add;
    add.mUserId = 9;
    EXPECT_EQ(BitsOf(add), BitImage().Put(38, 8).Put(9, 64).Text());
    // A packet count the datagram cannot hold is refused.
    BitImage truncated;
    truncated.Put(41, 8).Put(7, 64).Put(200, 8);
    for (int i = 0; i < 10; ++i)
        truncated.Put(0, 8);
    const std::vector<uint8_t> bytes = nettest::BytesOf(truncated.Text());
    InputBuffer in(bytes.data(), bytes.size());
    EXPECT_EQ(std::unique_ptr<MMultiMsg>(MMultiMsg::Create(in)), nullptr);
}

TEST_F(VoiceTest, VoiceGoesPastMutesAndInAMissionStaysInTheParty)
{
    Session().SendVoiceData(Voice(100));
    EXPECT_EQ(Receivers(), (std::set<MPeerInfo*>{Peer(1), Peer(2), Peer(3)})) << "the lobby: everybody";
    EXPECT_TRUE(Session().GetPlayer(0)->IsTalking(game->m_GameClock));
    network->sent.clear();
    game->m_State = GGame::GS_BATTLE;
    Session().SendVoiceData(Voice(100));
    EXPECT_EQ(Receivers(), (std::set<MPeerInfo*>{Peer(1), Peer(3)})) << "a mission: the talker's party";
    network->sent.clear();
    Session().SetMuted(103, true);
    Session().SendVoiceData(Voice(100));
    EXPECT_EQ(Receivers(), (std::set<MPeerInfo*>{Peer(1)})) << "the host mutes player 3";
    network->sent.clear();
    Session().SendVoiceData(Voice(999));
    EXPECT_TRUE(network->sent.empty()) << "nobody has that id";
}

TEST_F(VoiceTest, AClientsMuteReachesEveryTableThroughTheServer)
{
    auto* mute = new MMuteRemoteVoiceMsg;
    mute->mMuting = 101;
    mute->mMuted = 102;
    mute->mMute = true;
    Arrive(mute, 1);
    EXPECT_TRUE(Session().mMutedManager.IsMuted(101, 102));
    ASSERT_EQ(network->sent.size(), 1u);
    EXPECT_EQ(network->sent[0].peer, nullptr) << "echoed to every client, the requester included";
    // A client cannot mute for another user.
    network->sent.clear();
    mute = new MMuteRemoteVoiceMsg;
    mute->mMuting = 103;
    mute->mMuted = 100;
    mute->mMute = true;
    Arrive(mute, 1);
    EXPECT_FALSE(Session().mMutedManager.IsMuted(103, 100));
    EXPECT_TRUE(network->sent.empty());

    // On a client the table waits for the echo.
    FakeNetwork* toServer = nettest::UseFakeNetwork(Session(), MMultiPlayer::NM_CLIENT);
    Session().mMutedManager.AddXUID(100);
    Session().mMutedManager.AddXUID(105);
    Session().SetMuted(105, true);
    EXPECT_FALSE(Session().mMutedManager.IsMuted(100, 105));
    ASSERT_EQ(toServer->sent.size(), 1u);
    EXPECT_EQ(toServer->sent[0].type, MMultiMsg::MT_MUTEREMOTEVOICE);
    mute = new MMuteRemoteVoiceMsg;
    mute->mMuting = 100;
    mute->mMuted = 105;
    mute->mMute = true;
    Arrive(mute, 0);
    EXPECT_TRUE(Session().mMutedManager.IsMuted(100, 105));
}

TEST_F(VoiceTest, AnnouncementsDeviceChangesAndTalkingIndicators)
{
    auto* add = new MAddRemoteVoiceMsg;
    add->mUserId = 102;
    Session().GetPlayer(2)->m_HasVoice = false;
    Arrive(add, 2);
    EXPECT_TRUE(Session().GetPlayer(2)->m_HasVoice);
    EXPECT_EQ(calls, std::vector<std::string>{"register 102"});
    ASSERT_EQ(network->sent.size(), 1u);
    EXPECT_EQ(network->sent[0].skip, Peer(2)) << "to every client but the announcer";
    // Another client's voice cannot be withdrawn by peer 1.
    auto* remove = new MRemoveRemoteVoiceMsg;
    remove->mUserId = 102;
    Arrive(remove, 1);
    EXPECT_TRUE(Session().GetPlayer(2)->m_HasVoice);

    Arrive(new MPlayerVoiceDeviceChangeMsg(103, false), 3);
    EXPECT_FALSE(Session().GetPlayer(3)->m_HasVoice);

    auto* data = new MVoiceDataMsg;
    data->mUserId = 101;
    Arrive(data, 1);
    EXPECT_EQ(calls.back(), "play 101");
    EXPECT_TRUE(Session().GetPlayer(1)->IsTalking(game->m_GameClock));
    Session().SetRemotePlayerTalking(52, true);
    EXPECT_TRUE(Session().GetPlayer(2)->IsTalking(game->m_GameClock));
    EXPECT_FALSE(Session().GetPlayer(3)->IsTalking(game->m_GameClock));
}

} // namespace
