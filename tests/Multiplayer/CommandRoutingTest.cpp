#include "MMultiPlayer.h"
#include "MNetEntity.h"
#include "MNetEntityMsgs.h"
#include "MShipMsgs.h"

#include "GGame.h"
#include "MCommand.h"
#include "GameSessionTest.h"
#include "TvExtrapolated.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using nettest::FakeNetwork;
using nettest::Peer;
using nettest::TestEntity;

// A steering input (the ship's helm message): the control family is urgent.
using TestControlMsg = MShip::MHelmsManControlMsg;

// Records the orders and class-specific commands it is given.
class OrderedEntity : public TestEntity
{
public:
    using TestEntity::TestEntity;
    void OrderProcessing(MCmdMsg& msg) override { orders.push_back(msg.GetStr()); }
    std::vector<std::string> orders;
};

class CommandRoutingTest : public nettest::GameSessionTest
{
protected:
    void SetUp() override
    {
        GameSessionTest::SetUp();
        MMultiMsg::RegisterGameMsgs();
        ASSERT_TRUE(MMultiMsg::IsBuildableType(MMultiMsg::MT_SHIP_HELMSMAN_CONTROL));
    }
    void TearDown() override
    {
        entities.clear();
        GameSessionTest::TearDown();
    }
    OrderedEntity* Make(uint16_t id = 0)
    {
        entities.push_back(std::make_unique<OrderedEntity>(id, ET_SHIP));
        OrderedEntity* e = entities.back().get();
        e->Init();
        e->mInitialised = true;
        return e;
    }
    std::vector<std::unique_ptr<OrderedEntity>> entities;
};

TEST_F(CommandRoutingTest, DoCmdModeTable)
{
    struct Case
    {
        int session;
        int mode;
        bool urgent;
        size_t local;
        int toServer;
        int toClients;
        bool urgentFlag;
    };
    using M = MMultiPlayer;
    const Case kCases[] = {
        {M::NM_NONE, 1, false, 1, 0, 0, false},   {M::NM_NONE, 2, false, 1, 0, 0, false},
        {M::NM_NONE, 4, false, 0, 0, 0, false},   {M::NM_NONE, 7, false, 1, 0, 0, false},
        {M::NM_SERVER, 1, false, 1, 0, 0, false}, {M::NM_SERVER, 2, false, 1, 0, 0, false},
        {M::NM_SERVER, 4, false, 0, 0, 2, false}, {M::NM_SERVER, 7, false, 1, 0, 2, false},
        {M::NM_CLIENT, 1, false, 1, 0, 0, false}, {M::NM_CLIENT, 2, false, 0, 1, 0, false},
        {M::NM_CLIENT, 2, true, 1, 1, 0, false},  {M::NM_CLIENT, 4, false, 0, 0, 0, false},
        {M::NM_CLIENT, 7, false, 0, 1, 0, true},  {M::NM_CLIENT, 7, true, 1, 1, 0, true},
        // Mode 0 is the session's default: local on a server, to the server from a client.
        {M::NM_SERVER, 0, false, 1, 0, 0, false}, {M::NM_CLIENT, 0, false, 0, 1, 0, false},
    };
    for (const Case& c : kCases)
    {
        FakeNetwork* net = Become(c.session);
        OrderedEntity* e = Make();
        e->AddPlayerInfo(Session().GetPlayer(1));
        e->AddPlayerInfo(Session().GetPlayer(2));
        MNetEntity::MJoinFormationCmdMsg join;
        TestControlMsg control;
        MNetEntMsg& msg = c.urgent ? static_cast<MNetEntMsg&>(control) : static_cast<MNetEntMsg&>(join);
        e->DoCmd(msg, c.mode);
        int toServer = 0;
        int toClients = 0;
        bool urgentFlag = false;
        if (net != nullptr)
            for (const FakeNetwork::Sent& s : net->sent)
            {
                (s.peer == Peer(0) ? toServer : toClients) += 1;
                urgentFlag = urgentFlag || s.urgent;
            }
        const std::string label = "session " + std::to_string(c.session) + " mode " + std::to_string(c.mode) +
                                  (c.urgent ? " urgent" : "");
        EXPECT_EQ(Session().GetMsgCount(), c.local) << label;
        EXPECT_EQ(toServer, c.toServer) << label;
        EXPECT_EQ(toClients, c.toClients) << label;
        EXPECT_EQ(urgentFlag, c.urgentFlag) << label;
        if (Session().GetMsgCount() == 1)
        {
            const auto* copy = static_cast<const MNetEntMsg*>(Session().GetMsg(0));
            EXPECT_EQ(copy->mEntityId, e->mId) << label;
            EXPECT_EQ(copy->mTimeTick, 100) << label;
        }
        Session().ClearMsgs();
        entities.clear();
        Become(MMultiPlayer::NM_NONE);
        Session().NetworkProcBeforeInit(3.0f);  // lets the closing network objects go
    }
}

TEST_F(CommandRoutingTest, NothingIsRoutedOutsideAMission)
{
    Become(MMultiPlayer::NM_NONE);
    OrderedEntity* e = Make();
    game->m_State = GGame::GS_MULTIMENU_HIDE;
    e->DoCmd(MNetEntity::MJoinFormationCmdMsg(), 1);
    EXPECT_EQ(Session().GetMsgCount(), 0u);
    game->m_State = GGame::GS_SCENE_LOAD;
    e->DoCmd(MNetEntity::MJoinFormationCmdMsg(), 1);
    EXPECT_EQ(Session().GetMsgCount(), 1u);
}

TEST_F(CommandRoutingTest, SinglePlayerOrdersRunThroughTheQueueOnTheNextStep)
{
    Become(MMultiPlayer::NM_NONE);
    OrderedEntity* e = Make();
    e->DispatchOrder(Command_MoveTo, CmdTarget::Point({10.0f, 0.0f, 20.0f}), false);
    e->DispatchOrder(Command_Stop, CmdTarget(), true);
    EXPECT_TRUE(e->orders.empty()) << "an order never runs inside the call";
    ASSERT_EQ(Session().GetMsgCount(), 2u);
    Session().NetworkProcBeforeInit(0.05f);
    EXPECT_EQ(Session().GetMsgCount(), 0u);
    ASSERT_EQ(e->orders.size(), 2u);
    EXPECT_EQ(e->orders[0], Command_MoveTo.CommandName());
    EXPECT_EQ(e->orders[1], Command_Stop.CommandName());
}

TEST_F(CommandRoutingTest, OrderAgainstAPlaneAddressesItsSquadron)
{
    Become(MMultiPlayer::NM_NONE);
    OrderedEntity* e = Make();
    entities.push_back(std::make_unique<OrderedEntity>(0, ET_PLANESQUADRON));
    OrderedEntity* squadron = entities.back().get();
    entities.push_back(std::make_unique<OrderedEntity>(0, ET_PLANE));
    OrderedEntity* plane = entities.back().get();
    plane->mParent = squadron;
    CmdTarget target;
    target.Init(plane, 5.0f);
    e->DispatchOrder(Command_ArtilleryAttack, target, true);
    ASSERT_EQ(Session().GetMsgCount(), 1u);
    const auto* msg = static_cast<const MNetEntity::MCmdMsg*>(Session().GetMsg(0));
    EXPECT_TRUE(msg->mTarget.mHasEntity);
    EXPECT_EQ(msg->mTarget.mEntityId, squadron->mId);
    EXPECT_FALSE(msg->mTarget.mHasPoint) << "no position";
    EXPECT_TRUE(msg->mOrderFlag);
    plane->mParent = nullptr;
}

TEST_F(CommandRoutingTest, ArrivalWaitsForTickAndEntityThenDrops)
{
    struct Case
    {
        const char* name;
        int tickOffset;  // message tick minus the current tick
        bool entityExists;
        bool command;
        MMsg::ListStateEnum expected;
        bool processed;
    };
    const Case kCases[] = {
        {"due, entity here", 0, true, true, MMsg::LS_DONE, true},
        {"early order waits", 6000, true, true, MMsg::LS_KEEP, false},
        {"too early order", 6001, true, true, MMsg::LS_DONE, false},
        {"early non-order waits", 60, true, false, MMsg::LS_KEEP, false},
        {"too early non-order", 61, true, false, MMsg::LS_DONE, false},
        {"entity missing, recent", -9, false, true, MMsg::LS_KEEP, false},
        {"entity missing, stale", -10, false, true, MMsg::LS_DONE, false},
    };
    Become(MMultiPlayer::NM_NONE);
    for (const Case& c : kCases)
    {
        OrderedEntity* e = Make(50);
        ASSERT_EQ(e->mId, 50);
        MNetEntity::MCmdMsg order;
        order.mCommand = static_cast<uint32_t>(Command_Stop.GetId());
        TestControlMsg control;  // not of the command family
        MNetEntMsg& msg = c.command ? static_cast<MNetEntMsg&>(order) : static_cast<MNetEntMsg&>(control);
        msg.mEntityId = c.entityExists ? 50 : 51;
        msg.SetTimeTick(TvExtrapolated::CalcTimeTick + c.tickOffset);
        MMsg::ListStateEnum state = MMsg::LS_TAKEN;
        MNetEntity::Receive(true, msg, &state);
        EXPECT_EQ(state, c.expected) << c.name;
        EXPECT_EQ(e->orders.size(), c.processed ? 1u : 0u) << c.name;
        entities.clear();
    }
    game->m_State = GGame::GS_BATTLE_PAUSED;
    MNetEntity::MCmdMsg order;
    MMsg::ListStateEnum state = MMsg::LS_DONE;
    MNetEntity::Receive(true, order, &state);
    EXPECT_EQ(state, MMsg::LS_KEEP) << "outside the running battle everything waits";
}

TEST_F(CommandRoutingTest, RoleTakeAndReleaseFollowAvailability)
{
    struct Case
    {
        const char* name;
        int available;
        int owner;
        unsigned int take;
        int player;
        int expectedOwner;
    };
    const Case kCases[] = {
        {"free and open to all", 9, 8, 1, 3, 3},
        {"open to the player", 3, 8, 1, 3, 3},
        {"open to another", 4, 8, 1, 3, 8},
        {"held by a human", 9, 5, 1, 3, 5},
        {"release own", 9, 3, 0, 3, 8},
        {"release another's", 9, 5, 0, 3, 5},
    };
    Become(MMultiPlayer::NM_NONE);
    for (const Case& c : kCases)
    {
        OrderedEntity* e = Make();
        e->SetRoleAvailableFlags(4, c.available);
        e->SetRoleOwner(2, c.owner);
        MRoleOwnerCmdMsg role;
        role.mRoleMask = 4;
        role.mPlayer = static_cast<uint32_t>(c.player);
        role.mTake = c.take;
        e->ProcessCmd(role, nullptr);
        EXPECT_EQ(e->mRoleOwner[2], c.expectedOwner) << c.name;
        // The class-specific handler hears of every effective change and nothing else.
        EXPECT_EQ(e->switched.size(), c.expectedOwner != c.owner ? 1u : 0u) << c.name;
        entities.clear();
    }
}

TEST_F(CommandRoutingTest, ServerAnnouncesStateChangesToReplicatingClients)
{
    FakeNetwork* net = Become(MMultiPlayer::NM_SERVER);
    OrderedEntity* e = Make();
    e->AddPlayerInfo(Session().GetPlayer(2));
    e->SetGuiName("Kongo", true);
    e->mActive = false;
    e->Activate(false);
    e->SetDeadMeat(true);
    ASSERT_EQ(net->sent.size(), 3u);
    EXPECT_EQ(net->sent[0].type, MMultiMsg::MT_SETGUINAME);
    EXPECT_EQ(net->sent[1].type, MMultiMsg::MT_ACTIVATE);
    EXPECT_EQ(net->sent[2].type, MMultiMsg::MT_DEADMEAT);
    for (const FakeNetwork::Sent& s : net->sent)
        EXPECT_EQ(s.peer, Peer(2));
    const uint16_t id = e->mId;
    net->sent.clear();
    entities.clear();
    ASSERT_EQ(net->sent.size(), 1u);
    EXPECT_EQ(net->sent[0].type, MMultiMsg::MT_DESTROY);
    // The id travels in bits 8..19.
    unsigned int wireId = 0;
    for (int i = 0; i < 12; ++i)
        wireId |= (net->sent[0].bits[8 + i] == '1' ? 1u : 0u) << i;
    EXPECT_EQ(wireId, id);
}

TEST_F(CommandRoutingTest, NoDestroyIsAnnouncedByClientsSinglePlayerOrDuringLoading)
{
    struct Case { int mode; bool sendCreateDestroy; };
    const Case kCases[] = {
        {MMultiPlayer::NM_CLIENT, true},
        {MMultiPlayer::NM_NONE, true},
        {MMultiPlayer::NM_SERVER, false},
    };
    for (const Case& c : kCases)
    {
        FakeNetwork* net = Become(c.mode);
        MNetEntity::sSendCreateDestroy = c.sendCreateDestroy;
        OrderedEntity* e = Make();
        e->AddPlayerInfo(Session().GetPlayer(1));
        entities.clear();
        if (net != nullptr)
        {
            EXPECT_TRUE(net->sent.empty()) << c.mode;
        }
        EXPECT_EQ(Session().GetMsgCount(), 0u) << c.mode;
        MNetEntity::sSendCreateDestroy = true;
        Become(MMultiPlayer::NM_NONE);
        Session().NetworkProcBeforeInit(3.0f);
    }
}

} // namespace
