#include "MMultiPlayer.h"
#include "MNetEntity.h"
#include "MNetEntityMsgs.h"

#include "GGame.h"
#include "MCommand.h"
#include "MPlayerInfoChangeMsg.h"
#include "NetTestSupport.h"
#include "TvExtrapolated.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using nettest::FakeNetwork;
using nettest::Peer;
using nettest::TestEntity;

// Logs what it handles; on a sale notice (a command the base leaves to the class) it issues two
// more commands to itself.
class LoggingEntity : public TestEntity
{
public:
    using TestEntity::TestEntity;
    void OrderProcessing(MCmdMsg& msg) override { log.push_back("order " + std::to_string(msg.mCommand)); }
    bool DoCmdSwitch(const MNetEntMsg& msg) override
    {
        if (msg.IsA(MMultiMsg::MT_UNITSOLD))
        {
            log.push_back("sold");
            for (uint32_t command : {101u, 102u})
            {
                MCmdMsg order;
                order.mCommand = command;
                DoCmd(order, 1);
            }
        }
        return true;
    }
    std::vector<std::string> log;
};

class MMultiPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SGameEntity::mEntIdCont.Reset();
        SGameEntity::mLocalIdCont.Reset();
        MNetEntity::ResetStatics();
        TvExtrapolated::CalcTimeTick = 200;
        game = std::make_unique<GGame>("cachedload");
        game->m_State = GGame::GS_BATTLE;
    }
    void TearDown() override
    {
        game.reset();
        entities.clear();
        SEntity::mCreatedEntityPtrList.clear();
        MNetEntity::ResetStatics();
        TvExtrapolated::CalcTimeTick = 0;
        TvExtrapolated::MultiDTMod = 1.0f;
    }
    MMultiPlayer& Session() { return game->m_MultiPlayer; }
    FakeNetwork* BecomeServer()
    {
        Session().SetNetworkMode(MMultiPlayer::NM_SERVER);
        Session().SetMyPlayerIndex(0);
        auto net = std::make_unique<FakeNetwork>(Peer(0));
        FakeNetwork* raw = net.get();
        Session().AttachServer(std::move(net));
        for (int i = 0; i < 3; ++i)
        {
            Session().GetPlayer(i)->m_InUse = true;
            Session().GetPlayer(i)->m_Peer = Peer(i);
        }
        return raw;
    }
    LoggingEntity* Make(uint16_t id = 0)
    {
        entities.push_back(std::make_unique<LoggingEntity>(id, ET_SHIP));
        LoggingEntity* e = entities.back().get();
        e->Init();
        e->mInitialised = true;
        return e;
    }
    static MNetEntity::MCmdMsg* Order(uint16_t entity, uint32_t command, int tick)
    {
        auto* msg = new MNetEntity::MCmdMsg;
        msg->mEntityId = entity;
        msg->mCommand = command;
        msg->SetTimeTick(tick);
        return msg;
    }
    std::unique_ptr<GGame> game;
    std::vector<std::unique_ptr<LoggingEntity>> entities;
};

TEST_F(MMultiPlayerTest, ReceiveMsgDestroysTimeMessagesAndNamesTheSender)
{
    BecomeServer();
    struct Case { unsigned int type; MMsg::ListStateEnum expected; };
    const Case kCases[] = {
        {MMultiMsg::MT_CORRTIME, MMsg::LS_DONE},
        {MMultiMsg::MT_TIME, MMsg::LS_DONE},
        {MMultiMsg::MT_PING, MMsg::LS_KEEP},
        {MMultiMsg::MT_COMMAND, MMsg::LS_KEEP},
    };
    for (const Case& c : kCases)
    {
        MShortMsg msg(static_cast<MMultiMsg::MsgTypeEnum>(c.type));
        msg.mSourcePeer = Peer(2);
        msg.mSender = nullptr;
        MMsg::ListStateEnum state = MMsg::LS_TAKEN;
        Session().ReceiveMsg(&msg, state);
        EXPECT_EQ(state, c.expected) << c.type;
        EXPECT_EQ(msg.mSender, Session().GetPlayer(2)) << c.type;
    }
}

TEST_F(MMultiPlayerTest, WaitingMessagesAreRetriedUntilTheirEntityExists)
{
    Session().AddMsg(Order(60, 7, 200));
    Session().AddMsg(Order(61, 8, 200));
    Session().NetworkProcSingleMsgs();
    ASSERT_EQ(Session().GetMsgCount(), 2u) << "both wait for their entities";
    LoggingEntity* e = Make(61);
    ASSERT_EQ(e->mId, 61);
    Session().NetworkProcSingleMsgs();
    EXPECT_EQ(Session().GetMsgCount(), 1u);
    ASSERT_EQ(e->log.size(), 1u);
    EXPECT_EQ(e->log[0], "order 8");
    // Ten ticks later the other one is given up.
    TvExtrapolated::CalcTimeTick = 210;
    Session().NetworkProcSingleMsgs();
    EXPECT_EQ(Session().GetMsgCount(), 0u);
}

TEST_F(MMultiPlayerTest, WaitingMessagesOfARunningSceneAreDroppedBeforeOneIsLoaded)
{
    struct Case { GGame::GameStateEnum state; int tick; size_t kept; };
    const Case kCases[] = {
        {GGame::GS_MULTIMENU, 5, 0},
        {GGame::GS_MULTIMENU, 0, 1},
        {GGame::GS_SCENE_LOAD, 5, 1},
    };
    for (const Case& c : kCases)
    {
        game->m_State = c.state;
        Session().AddMsg(Order(60, 1, c.tick));
        Session().NetworkProcSingleMsgs();
        EXPECT_EQ(Session().GetMsgCount(), c.kept) << c.state << " tick " << c.tick;
        Session().ClearMsgs();
    }
}

TEST_F(MMultiPlayerTest, LocalCopiesRunRightAfterTheirCauseInCallOrderWhileTheArrayGrows)
{
    LoggingEntity* e = Make();
    MEntitySoldCmdMsg sold;
    e->DoCmd(sold, 1);
    // Enough waiting messages behind it that the inserts outgrow the reserved room.
    for (int i = 0; i < 700; ++i)
        Session().AddMsg(Order(4000, 1, 200));
    const MMsg* firstWaiting = Session().GetMsg(1);
    Session().NetworkProcSingleMsgs();
    ASSERT_EQ(e->log.size(), 3u);
    EXPECT_EQ(e->log[0], "sold");
    EXPECT_EQ(e->log[1], "order 101");
    EXPECT_EQ(e->log[2], "order 102");
    EXPECT_EQ(Session().GetMsgCount(), 700u);
    EXPECT_EQ(Session().GetMsg(0), firstWaiting) << "waiting messages keep their order";
}

TEST_F(MMultiPlayerTest, DeferredMessagesBeyondTheCapAreDroppedAndCounted)
{
    const size_t extra = 100;
    for (size_t i = 0; i < MMultiPlayer::kMaxDeferred + extra; ++i)
        Session().AddMsg(Order(4000, 1, 200));
    Session().NetworkProcSingleMsgs();
    EXPECT_EQ(Session().GetMsgCount(), MMultiPlayer::kMaxDeferred);
    EXPECT_EQ(Session().GetDeferDropped(), extra);
    Session().NetworkProcSingleMsgs();
    EXPECT_EQ(Session().GetDeferDropped(), extra) << "the kept ones stay within the cap";
}

TEST_F(MMultiPlayerTest, ClearNetEntMsgsKeepsTheOthersInOrder)
{
    Session().AddMsg(Order(60, 1, 0));
    Session().AddMsg(new MPlayerInfoChangeMsg);
    Session().AddMsg(Order(61, 1, 0));
    Session().AddMsg(new MShortMsg(MMultiMsg::MT_PING));
    Session().ClearNetEntMsgs();
    ASSERT_EQ(Session().GetMsgCount(), 2u);
    EXPECT_EQ(static_cast<MMultiMsg*>(Session().GetMsg(0))->GetType(), MMultiMsg::MT_PLAYERINFO);
    EXPECT_EQ(static_cast<MMultiMsg*>(Session().GetMsg(1))->GetType(), MMultiMsg::MT_PING);
}

TEST_F(MMultiPlayerTest, ClockCorrectionTable)
{
    struct Case { float average; float expected; };
    const Case kCases[] = {
        {0.95f, 1.0f},          // e = 1.0, weighted 1.5: the edge of the dead zone
        {1.95f, 1.1f},          // weighted 3.0
        {-3.05f, 1.0f / 1.1f},  // the client leads by three ticks
        {5.0f, 1.1f},           // capped
        {-0.05f, 1.0f},         // on target
        {-2.05f, 1.0f / (0.5f / 15.0f + 1.0f)},
    };
    for (const Case& c : kCases)
        EXPECT_NEAR(MMultiPlayer::CorrTimeModifier(c.average), c.expected, 1e-5f) << c.average;

    Session().SetNetworkMode(MMultiPlayer::NM_CLIENT);
    auto net = std::make_unique<FakeNetwork>(Peer(0));
    net->averageTickDiff = 1.95f;
    Session().AttachClient(std::move(net));
    TvExtrapolated::CalcTimeTick = 9;
    Session().NetworkProcCorrTime();
    EXPECT_FLOAT_EQ(TvExtrapolated::MultiDTMod, 1.0f) << "not before tick 10";
    TvExtrapolated::CalcTimeTick = 10;
    Session().NetworkProcCorrTime();
    EXPECT_FLOAT_EQ(TvExtrapolated::MultiDTMod, 1.1f);
}

TEST_F(MMultiPlayerTest, ServerChecksEveryClientMessageAgainstItsSourcePeer)
{
    FakeNetwork* net = BecomeServer();
    (void)net;
    LoggingEntity* unit = Make(70);
    unit->SetOwnerPlayer(1);
    unit->SetRoleOwner(0, 1);
    // peer 1 owns the unit, peer 2 is another client, peer 0 is the server's own.
    enum Who { OWNER = 1, OTHER = 2, SERVER = 0 };
    struct Case
    {
        const char* name;
        std::function<MMultiMsg*()> make;
        bool owner, other, server;
    };
    auto entity = [](MNetEntMsg* m) {
        m->mEntityId = 70;
        return m;
    };
    const Case kCases[] = {
        {"order", [&] { return entity(new MNetEntity::MCmdMsg); }, true, false, true},
        {"join formation", [&] { return entity(new MNetEntity::MJoinFormationCmdMsg); }, true, false, true},
        {"resume AI control", [&] { return entity(new MNetEntity::MResumeAIControlCmdMsg); }, true, false, true},
        {"exit", [&] { return entity(new MExitedCmdMsg); }, true, false, true},
        {"destroy", [&] { return entity(new MDestroyCmdMsg); }, false, false, true},
        {"dead meat", [&] { return entity(new MDeadMeatCmdMsg); }, false, false, true},
        {"activate", [&] { return entity(new MNetEntity::MActivateMsg); }, false, false, true},
        {"give unit", [&] { return entity(new MNetEntity::MGiveUnitMsg); }, false, false, true},
        {"gui name", [&] { return entity(new MNetEntity::MSetGuiNameMsg); }, false, false, true},
        {"role available", [&] { return entity(new MRoleAvailableCmdMsg); }, false, false, true},
        {"owner change", [&] {
             auto* m = new MRoleOwnerCmdMsg;
             m->mOwnerChange = true;
             m->mPlayer = 2;
             return entity(m);
         }, false, false, true},
        // A role request speaks for the player in it: only that player's own peer may send it.
        {"role take for player 2", [&] {
             auto* m = new MRoleOwnerCmdMsg;
             m->mPlayer = 2;
             m->mRoleMask = 1;
             m->mTake = 1;
             return entity(m);
         }, false, true, true},
        {"ping", [] { return new MShortMsg(MMultiMsg::MT_PING); }, true, true, true},
        {"scene name", [] { return new MGuaranteedMsg(MMultiMsg::MT_SCENENAME); }, false, false, true},
        {"player info", [] { return new MPlayerInfoChangeMsg; }, true, true, true},
    };
    for (const Case& c : kCases)
    {
        const std::pair<MPeerInfo*, bool> senders[] = {{Peer(OWNER), c.owner}, {Peer(OTHER), c.other},
                                                       {Peer(SERVER), c.server}};
        for (const auto& [peer, legal] : senders)
        {
            const std::unique_ptr<MMultiMsg> msg(c.make());
            msg->mSourcePeer = peer;
            EXPECT_EQ(Session().IsLegalOrigin(*msg), legal) << c.name << " from peer " << (peer == Peer(1) ? 1 : peer == Peer(2) ? 2 : 0);
        }
    }

    // Refused messages are destroyed without effect and counted.
    MDestroyCmdMsg* forged = new MDestroyCmdMsg;
    forged->mEntityId = 70;
    forged->mKillReason = SEntity::KR_HARM;
    forged->mSourcePeer = Peer(OWNER);
    forged->SetTimeTick(200);
    Session().AddMsg(forged);
    Session().NetworkProcMsgs();
    EXPECT_EQ(Session().GetMsgCount(), 0u);
    EXPECT_EQ(Session().GetRefusedOrigin(), 1u);
    EXPECT_FALSE(unit->mKillRequested);
}

TEST_F(MMultiPlayerTest, ClientTakesMessagesFromItsServerOnly)
{
    Session().SetNetworkMode(MMultiPlayer::NM_CLIENT);
    Session().AttachClient(std::make_unique<FakeNetwork>(Peer(0)));
    MDestroyCmdMsg msg;
    msg.mSourcePeer = Peer(0);
    EXPECT_TRUE(Session().IsLegalOrigin(msg));
    msg.mSourcePeer = Peer(3);
    EXPECT_FALSE(Session().IsLegalOrigin(msg));
    msg.mSourcePeer = nullptr;
    EXPECT_TRUE(Session().IsLegalOrigin(msg)) << "built here";
}

TEST_F(MMultiPlayerTest, LeavingClientModeSendsOneQuitAndKeepsTheNetworkTwoSeconds)
{
    struct Case { int state; size_t quits; };
    const Case kCases[] = {{7, 1}, {5, 0}};
    for (const Case& c : kCases)
    {
        Session().SetNetworkMode(MMultiPlayer::NM_CLIENT);
        auto net = std::make_unique<FakeNetwork>(Peer(0));
        FakeNetwork* raw = net.get();
        raw->state = c.state;
        Session().AttachClient(std::move(net));
        Session().SetNetworkMode(MMultiPlayer::NM_NONE);
        EXPECT_EQ(raw->sent.size(), c.quits) << c.state;
        if (c.quits == 1)
        {
            EXPECT_EQ(raw->sent[0].type, MMultiMsg::MT_QUIT);
            EXPECT_EQ(raw->flushes, 1);
        }
        EXPECT_EQ(MNetEntity::sCmdMode, 1);
        Session().NetworkProcBeforeInit(1.5f);
        EXPECT_NE(Session().GetClient(), nullptr) << "still there after 1.5 s";
        Session().NetworkProcBeforeInit(0.6f);
        EXPECT_EQ(Session().GetClient(), nullptr) << "gone after 2 s";
    }
}

} // namespace
