// Scene load, start and end in step: the server's load check, the loaded reports, the start
// barrier that holds every battle clock until the server's start, and the scene end and quit
// with the answers they wait for.
#include "MMultiPlayer.h"
#include "MSessionMsgs.h"

#include "GGame.h"
#include "NetTestSupport.h"
#include "OiClientOnlineManager.h"
#include "SeatedServerTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{

using nettest::FakeNetwork;
using nettest::Peer;

constexpr float kFrame = 0.05f;

int SentOfType(const FakeNetwork& network, int type, MPeerInfo* peer = nullptr)
{
    return static_cast<int>(std::count_if(network.sent.begin(), network.sent.end(), [&](const FakeNetwork::Sent& s) {
        return s.type == type && (peer == nullptr || s.peer == peer);
    }));
}

bool Queued(const GGame& game, GGame::GameStateEnum state)
{
    const auto& queue = game.GetStateQueue();
    return std::find(queue.begin(), queue.end(), state) != queue.end();
}

// An online manager whose arbitration registration answers what the test says.
class ArbitrationOnline : public OiClientOnlineManager
{
public:
    int32_t RegisterForArbitration2() override { return answer; }
    int32_t answer = 0;
};

float g_PleaseWaitShown = -1.0f;

// The host in slot 0 and players in slots 1..3, all seated and in the mission being loaded.
class SceneFlowServerTest : public nettest::SeatedServerTest
{
protected:
    void SetUp() override
    {
        game = std::make_unique<GGame>("cachedload");
        SeatPlayers({0, 0, 1, 1});
        for (int i = 0; i < 4; ++i)
            Session().ServerSelectPlayerSlot(i, i);
        previousOnline = onlineManager;
        onlineManager = &online;
        network->sent.clear();
    }
    void TearDown() override
    {
        onlineManager = previousOnline;
        MMultiPlayer::sPleaseWaitShownSeconds = nullptr;
        g_PleaseWaitShown = -1.0f;
    }
    MPlayerInfo* Player(int i) { return Session().GetPlayer(i); }
    // Only players 1 and 2 as clients; 3 never joined.
    void TwoClients()
    {
        *Player(3) = MPlayerInfo();
        Session().ClientSelectPlayerSlot(-1, 3);
    }

    ArbitrationOnline online;
    OiClientOnlineManager* previousOnline = nullptr;
};

TEST_F(SceneFlowServerTest, LoadCheckWaitsForEveryClientAndKicksARefusal)
{
    TwoClients();
    Session().ServerSendSceneLoadCheck();
    EXPECT_EQ(SentOfType(*network, MMultiMsg::MT_CHECKSCENELOAD), 1);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(Player(i)->m_SceneLoadCheck, MPlayerInfo::SLC_CLEARED);
    }

    struct Case { const char* what; int first; int second; int arbitration; int answer; size_t kicks; };
    const Case kCases[] = {
        {"one accepted, one not yet answered", MPlayerInfo::SLC_ACCEPTED, MPlayerInfo::SLC_CLEARED, 0, 2, 0},
        {"both accepted", MPlayerInfo::SLC_ACCEPTED, MPlayerInfo::SLC_ACCEPTED, 0, 1, 0},
        {"both accepted, the host's arbitration fails", MPlayerInfo::SLC_ACCEPTED, MPlayerInfo::SLC_ACCEPTED, 5, 0, 0},
        {"a refusal is kicked and the host keeps waiting", MPlayerInfo::SLC_ACCEPTED, MPlayerInfo::SLC_REFUSED, 0, 2, 1},
    };
    for (const Case& c : kCases)
    {
        network->kicked.clear();
        Player(1)->m_SceneLoadCheck = c.first;
        Player(2)->m_SceneLoadCheck = c.second;
        online.answer = c.arbitration;
        EXPECT_EQ(Session().ServerCheckSceneLoad(), c.answer) << c.what;
        ASSERT_EQ(network->kicked.size(), c.kicks) << c.what;
        if (c.kicks == 1)
        {
            EXPECT_EQ(network->kicked[0], std::make_pair(Peer(2), true)) << c.what;
        }
    }
}

TEST_F(SceneFlowServerTest, ClientAnswersTheLoadCheckArriveAsChecks)
{
    MCheckSceneLoadMsg yes;
    yes.mFlag = true;
    MCheckSceneLoadMsg no;
    no.mFlag = false;
    ASSERT_TRUE(nettest::Deliver(Session(), yes, Peer(1), 1));
    ASSERT_TRUE(nettest::Deliver(Session(), no, Peer(2), 1));
    EXPECT_EQ(Player(1)->m_SceneLoadCheck, MPlayerInfo::SLC_ACCEPTED);
    EXPECT_EQ(Player(2)->m_SceneLoadCheck, MPlayerInfo::SLC_REFUSED);
}

TEST_F(SceneFlowServerTest, SceneLoadOrdersEveryClientAndWaitsForEveryHumansReport)
{
    game->ServerSceneLoad();
    EXPECT_TRUE(Queued(*game, GGame::GS_SCENE_LOAD));
    EXPECT_TRUE(game->m_NetworkScene);
    EXPECT_EQ(network->state, 4);
    EXPECT_EQ(SentOfType(*network, MMultiMsg::MT_SCENELOAD), 1);
    EXPECT_GE(network->flushes, 1);

    game->m_State = GGame::GS_SCENE_START;
    game->ReportSceneLoaded();
    EXPECT_TRUE(Player(0)->m_SceneLoaded);
    game->HandleSceneInit();
    EXPECT_EQ(game->m_State, GGame::GS_SCENE_START) << "three humans have not loaded";

    for (int i = 1; i <= 2; ++i)
    {
        ASSERT_TRUE(nettest::Deliver(Session(), MSceneLoadedMsg(), Peer(i), 1));
    }
    EXPECT_TRUE(Player(1)->m_SceneLoaded);
    EXPECT_EQ(Player(1)->m_LoadingProgress, MPlayerInfo::kLoadingNone);
    game->HandleSceneInit();
    EXPECT_EQ(game->m_State, GGame::GS_SCENE_START) << "player 3 has not loaded";

    // A network failure lets the server start without him.
    game->m_NetworkErrorState = 1;
    network->sent.clear();
    game->HandleSceneInit();
    EXPECT_EQ(game->m_State, GGame::GS_BATTLE);
    EXPECT_EQ(SentOfType(*network, MMultiMsg::MT_SCENELOADED), 1);
}

TEST_F(SceneFlowServerTest, LateLoadedReportsChangeNothingOnceTheGameEndedForEveryone)
{
    game->m_MultiEndState = 2;
    ASSERT_TRUE(nettest::Deliver(Session(), MSceneLoadedMsg(), Peer(1), 1));
    EXPECT_FALSE(Player(1)->m_SceneLoaded);
}

TEST_F(SceneFlowServerTest, StartBarrierRunsOneFrameThenStartsOnceEveryHumanIsReady)
{
    TwoClients();
    for (int i = 0; i < 3; ++i)
        Player(i)->m_LoadingProgress = MPlayerInfo::kLoadingNone;
    // Counting in from -3: one frame of time (at -2), then none at -1 and 0.
    EXPECT_FLOAT_EQ(Session().GetEnabledDT(kFrame), kFrame);
    EXPECT_FLOAT_EQ(Session().GetEnabledDT(kFrame), 0.0f);
    EXPECT_FLOAT_EQ(Session().GetEnabledDT(kFrame), 0.0f);
    EXPECT_EQ(Player(0)->m_LoadingProgress, 0);
    // Two clients still counting in: the server waits.
    EXPECT_FLOAT_EQ(Session().GetEnabledDT(kFrame), 0.0f);
    EXPECT_EQ(SentOfType(*network, MMultiMsg::MT_LETSPLAY), 0);

    for (int i = 1; i <= 2; ++i)
    {
        ASSERT_TRUE(nettest::Deliver(Session(), MLetsPlayMsg(), Peer(i), 1)) << "a client may send its ready";
    }
    EXPECT_EQ(Player(1)->m_LoadingProgress, 1);
    EXPECT_FLOAT_EQ(Session().GetEnabledDT(kFrame), 0.0f) << "the start frame itself has no time";
    EXPECT_EQ(Player(0)->m_LoadingProgress, 1);
    EXPECT_EQ(SentOfType(*network, MMultiMsg::MT_LETSPLAY), 1);
    EXPECT_FLOAT_EQ(Session().GetEnabledDT(kFrame), kFrame);
}

TEST_F(SceneFlowServerTest, AServerAloneStartsOnlyAfterThePleaseWaitScreenStoodThreeSeconds)
{
    TwoClients();
    Player(1)->m_LoadingProgress = 1;
    Player(2)->m_LoadingProgress = 1;
    Player(0)->m_LoadingProgress = 0;
    MMultiPlayer::sPleaseWaitShownSeconds = [] { return g_PleaseWaitShown; };
    g_PleaseWaitShown = 2.9f;
    EXPECT_FLOAT_EQ(Session().GetEnabledDT(kFrame), 0.0f);
    EXPECT_EQ(Player(0)->m_LoadingProgress, 0);
    g_PleaseWaitShown = 3.0f;
    Session().GetEnabledDT(kFrame);
    EXPECT_EQ(Player(0)->m_LoadingProgress, 1);
}

TEST_F(SceneFlowServerTest, SceneEndWaitsForEveryClientsAnswer)
{
    game->m_State = GGame::GS_BATTLE;
    Session().ServerSendSceneTerm(true);
    EXPECT_EQ(SentOfType(*network, MMultiMsg::MT_SCENETERM), 1);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(Player(i)->m_SceneTermPending) << i;
    }
    EXPECT_TRUE(game->m_LeaveScene);
    EXPECT_TRUE(Session().m_SceneTermPending);
    // While the answers are out the server stays in its scene.
    game->HandleGameSatateChanges();
    EXPECT_EQ(game->m_State, GGame::GS_BATTLE);

    ASSERT_TRUE(nettest::Deliver(Session(), MSceneTermMsg(), Peer(2), 1));
    EXPECT_FALSE(Player(2)->m_SceneTermPending);
    EXPECT_TRUE(Player(1)->m_SceneTermPending);
}

TEST_F(SceneFlowServerTest, QuitEndsTheServersOwnSceneOnlyWhenItLeavesAlone)
{
    struct Case { bool everyone; bool leaves; };
    for (const Case c : {Case{true, false}, Case{false, true}})
    {
        game->m_LeaveScene = false;
        network->sent.clear();
        Session().ServerSendQuit(c.everyone);
        EXPECT_EQ(SentOfType(*network, MMultiMsg::MT_QUIT), 1);
        EXPECT_EQ(game->m_LeaveScene, c.leaves) << c.everyone;
    }
}

// A client in slot 1 of a server on peer 0.
class SceneFlowClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        game = std::make_unique<GGame>("cachedload");
        network = nettest::UseFakeNetwork(Session(), MMultiPlayer::NM_CLIENT);
        network->state = 7;
        Session().SetMyPlayerIndex(1);
        Session().GetPlayer(0)->m_InUse = true;
        Session().GetPlayer(0)->m_Peer = Peer(0);
        Session().GetPlayer(1)->m_InUse = true;
        Session().ClientSelectPlayerSlot(0, 0);
        Session().ClientSelectPlayerSlot(1, 1);
    }
    MMultiPlayer& Session() { return game->m_MultiPlayer; }
    MPlayerInfo* Local() { return Session().GetSlotOccupant(1); }

    std::unique_ptr<GGame> game;
    FakeNetwork* network = nullptr;
};

TEST_F(SceneFlowClientTest, LoadOrderAndReports)
{
    MCheckSceneLoadMsg check;
    ASSERT_TRUE(nettest::Deliver(Session(), check, Peer(0), 1));
    ASSERT_EQ(SentOfType(*network, MMultiMsg::MT_CHECKSCENELOAD, Peer(0)), 1) << "answered to the server";
    EXPECT_EQ(network->sent.back().bits, nettest::BitImage().Put(13, 8).Put(1, 1).Text()) << "flag set: it can load";

    ASSERT_TRUE(nettest::Deliver(Session(), MSceneLoadMsg(), Peer(0), 1));
    EXPECT_TRUE(Queued(*game, GGame::GS_SCENE_LOAD));
    EXPECT_TRUE(game->m_NetworkScene);

    game->ReportSceneLoaded();
    EXPECT_EQ(SentOfType(*network, MMultiMsg::MT_SCENELOADED, Peer(0)), 1);

    MLoadingInfoMsg loading;
    loading.mFlag = false;
    ASSERT_TRUE(nettest::Deliver(Session(), loading, Peer(0), 1));
    EXPECT_TRUE(Session().m_ServerLoading);
    loading.mFlag = true;
    ASSERT_TRUE(nettest::Deliver(Session(), loading, Peer(0), 1));
    EXPECT_FALSE(Session().m_ServerLoading);

    // The server's everybody-loaded starts the scene here.
    game->m_State = GGame::GS_SCENE_START;
    ASSERT_TRUE(nettest::Deliver(Session(), MSceneLoadedMsg(), Peer(0), 1));
    EXPECT_EQ(game->m_State, GGame::GS_BATTLE);
}

TEST_F(SceneFlowClientTest, CountsInAsksToStartEveryFrameAndStartsWithTheServer)
{
    Local()->m_LoadingProgress = MPlayerInfo::kLoadingNone;
    const float expected[] = {kFrame, 0.0f, 0.0f, 0.0f, 0.0f};
    for (float e : expected)
    {
        EXPECT_FLOAT_EQ(Session().GetEnabledDT(kFrame), e);
    }
    EXPECT_EQ(SentOfType(*network, MMultiMsg::MT_LETSPLAY, Peer(0)), 2) << "one ready a frame at progress 0";
    EXPECT_EQ(network->state, 7);

    ASSERT_TRUE(nettest::Deliver(Session(), MLetsPlayMsg(), Peer(0), 1));
    EXPECT_EQ(Local()->m_LoadingProgress, 1);
    EXPECT_EQ(network->state, 8);
    EXPECT_FALSE(Local()->m_Spectator);
    EXPECT_EQ(SentOfType(*network, MMultiMsg::MT_CREATED, Peer(0)), 1);
    EXPECT_FLOAT_EQ(Session().GetEnabledDT(kFrame), kFrame);

    // A second start changes nothing more.
    ASSERT_TRUE(nettest::Deliver(Session(), MLetsPlayMsg(), Peer(0), 1));
    EXPECT_EQ(SentOfType(*network, MMultiMsg::MT_CREATED, Peer(0)), 1);
}

TEST_F(SceneFlowClientTest, WithoutASlotTheClockStands)
{
    Session().ClientSelectPlayerSlot(-1, 1);
    ASSERT_EQ(Session().GetMySlotIndex(), -1);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_FLOAT_EQ(Session().GetEnabledDT(kFrame), 0.0f);
    }
    EXPECT_TRUE(network->sent.empty());
}

TEST_F(SceneFlowClientTest, SceneEndIsAnsweredAndLeftAndQuitsAreObeyed)
{
    game->m_State = GGame::GS_BATTLE;
    ASSERT_TRUE(nettest::Deliver(Session(), MSceneTermMsg(), Peer(0), 1));
    EXPECT_EQ(SentOfType(*network, MMultiMsg::MT_SCENETERM, Peer(0)), 1);
    EXPECT_TRUE(Session().m_ServerLoading);
    EXPECT_TRUE(game->m_LeaveScene);
    EXPECT_TRUE(Queued(*game, GGame::GS_LEAVE_BATTLE));

    struct Case { bool flag; int endState; bool leaves; };
    for (const Case c : {Case{true, 2, false}, Case{false, 0, true}})
    {
        game->m_MultiEndState = 0;
        game->m_LeaveScene = false;
        MQuitMsg quit;
        quit.mFlag = c.flag;
        ASSERT_TRUE(nettest::Deliver(Session(), quit, Peer(0), 1));
        EXPECT_EQ(game->m_MultiEndState, c.endState) << c.flag;
        EXPECT_EQ(game->m_LeaveScene, c.leaves) << c.flag;
    }
}

TEST_F(SceneFlowClientTest, TheServerLeavingTakesTheClientOutOfItsBattle)
{
    game->m_State = GGame::GS_BATTLE;
    game->m_NetworkBattle = true;
    game->m_LeaveScene = true;
    game->HandleGameSatateChanges();
    EXPECT_EQ(game->m_State, GGame::GS_LEAVE_BATTLE);
}

} // namespace
