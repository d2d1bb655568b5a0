// The game unit's messages on their way through a session: built from packet bytes, checked for
// their origin, queued, handed by the unit entity's command processing to the unit.
#include "MGameUnit.h"

#include "../Multiplayer/GameSessionTest.h"
#include "GGame.h"
#include "MCommand.h"
#include "MGameUnitMsg.h"
#include "MMultiPlayer.h"
#include "MNetEntity.h"
#include "TvExtrapolated.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using nettest::FakeNetwork;
using nettest::Peer;

// A networked unit entity whose tick part carries the unit.
class RoutedUnitEntity : public nettest::TestEntity, public TvExtrapolated
{
public:
    RoutedUnitEntity()
        : nettest::TestEntity(0)
        , TvExtrapolated(this, ORDER_0)
    {
        mType = ET_SHIP;
    }
    MGameUnit* GetGameUnitData() override { return unit; }

    MGameUnit* unit = nullptr;  // owned by the tick part
};

struct RoutedUnit : MGameUnit
{
    using MGameUnit::MGameUnit;
    void CheckCommandsReady() override {}
    void InternalSetFireTarget(SGameEntity* target, bool flag) override
    {
        fireTarget = target != nullptr ? target->mId : 0;
        fireFlag = flag;
    }
    int fireTarget = -1;
    bool fireFlag = false;
};

class GameUnitRoutingTest : public nettest::GameSessionTest
{
protected:
    void TearDown() override
    {
        entities.clear();
        GameSessionTest::TearDown();
    }
    // A unit commanded by the owner slot, replicated to both clients.
    RoutedUnitEntity* Make()
    {
        entities.push_back(std::make_unique<RoutedUnitEntity>());
        RoutedUnitEntity* e = entities.back().get();
        e->Init();
        e->mInitialised = true;
        e->mOwnerPlayer = static_cast<SGameEntity::_Players>(kOwnerSlot);
        e->unit = new RoutedUnit(e);
        e->AddPlayerInfo(Session().GetPlayer(kOwnerSlot));
        e->AddPlayerInfo(Session().GetPlayer(kOtherSlot));
        return e;
    }
    void Arrive(const MGameUnitMsg& msg, MPeerInfo* from)
    {
        ASSERT_TRUE(nettest::Deliver(Session(), msg, from, TvExtrapolated::CalcTimeTick)) << MMultiMsg::TypeName(msg.GetType());
    }
    // What the messages can change, in one line.
    static std::string Summary(MGameUnit& u)
    {
        std::ostringstream s;
        s << "n=" << u.GetNumPrimaryCommands();
        for (int i = 0; i < u.GetNumPrimaryCommands(); ++i)
            s << " " << u.mPrimaryCmds[i].mCmd->CommandName();
        s << " temp=" << (u.mTempCmd.mCmd != nullptr ? u.mTempCmd.mCmd->CommandName() : "-");
        s << " mask=" << std::hex << u.mPlayerCommandsEnabled << std::dec;
        s << " ff=" << u.mFreeFire;
        s << " points=" << u.GetUserPathHandler(0)->mUserPath.size();
        s << " index=" << u.GetPathCursor(0)->GetCurrentIndex();
        const auto& r = static_cast<RoutedUnit&>(u);
        if (r.fireTarget >= 0)
            s << " fire=" << r.fireTarget << (r.fireFlag ? "+" : "-");
        return s.str();
    }

    std::vector<std::unique_ptr<RoutedUnitEntity>> entities;
};

TEST_F(GameUnitRoutingTest, EachMessageFromTheOwnerReachesItsUnitAndNoOtherPeersDoes)
{
    Become(MMultiPlayer::NM_SERVER);
    RoutedUnitEntity* e = Make();
    RoutedUnitEntity* path = Make();
    MGameUnit& unit = *e->unit;
    auto moveOnPath = std::make_unique<MGameUnitMoveOnPathMsg>();
    moveOnPath->mPathId = path->mId;
    moveOnPath->mFollowMode = 2;
    struct Step
    {
        const char* what;
        std::unique_ptr<MGameUnitMsg> msg;
        std::string after;  // the unit's summary once the owner's message ran
    };
    std::vector<Step> steps;
    steps.push_back({"90 command mask", std::make_unique<MGameUnitAttrMsg>(MGameUnitAttrMsg::kPlayerCommandsAttr, 0x0f),
                     "n=0 temp=- mask=f ff=0 points=0 index=0"});
    steps.push_back({"90 free fire", std::make_unique<MGameUnitAttrMsg>(MGameUnit::ATTR_FREEFIRE, 1),
                     "n=0 temp=- mask=f ff=1 points=0 index=0"});
    steps.push_back({"92 primary", std::make_unique<MGameUnitSetCmdMsg>(true, &Command_MoveTo, CmdTarget::Point({100, 0, 200})),
                     "n=1 moveto temp=- mask=f ff=1 points=0 index=0"});
    steps.push_back({"92 temporary", std::make_unique<MGameUnitSetCmdMsg>(false, &Command_Stop, CmdTarget()),
                     "n=1 moveto temp=stop mask=f ff=1 points=0 index=0"});
    steps.push_back({"93 temporary", std::make_unique<MGameUnitClearCmdMsg>(false, 0),
                     "n=1 moveto temp=- mask=f ff=1 points=0 index=0"});
    steps.push_back({"93 all", std::make_unique<MGameUnitClearCmdMsg>(true, -1),
                     "n=0 temp=- mask=f ff=1 points=0 index=0"});
    for (float x : {100.0f, 300.0f, 500.0f})
        steps.push_back({"95 point", std::make_unique<MGameUnitAddUserPathPointMsg>(true, Orn::cVector3{x, 0, x}), ""});
    steps.back().after = "n=1 moveonpath temp=- mask=f ff=1 points=3 index=0";
    steps.push_back({"96 index", std::make_unique<MGameUnitSetCurrentPathIndexMsg>(2),
                     "n=1 moveonpath temp=- mask=f ff=1 points=3 index=2"});
    steps.push_back({"95 remove last", std::make_unique<MGameUnitAddUserPathPointMsg>(false, Orn::cVector3{}),
                     "n=1 moveonpath temp=- mask=f ff=1 points=2 index=2"});
    steps.push_back({"91 path entity", std::move(moveOnPath),
                     "n=2 moveonpath moveonpath temp=- mask=f ff=1 points=2 index=2"});
    steps.push_back({"94 fire target", std::make_unique<MGameUnitSetFireTargetMsg>(path->mId, true),
                     "n=2 moveonpath moveonpath temp=- mask=f ff=1 points=2 index=2 fire=" + std::to_string(path->mId) + "+"});
    steps.push_back({"94 unknown target", std::make_unique<MGameUnitSetFireTargetMsg>(4000, false),
                     "n=2 moveonpath moveonpath temp=- mask=f ff=1 points=2 index=2 fire=0-"});
    for (Step& s : steps)
    {
        if (s.msg->GetType() == MMultiMsg::MT_GAMEUNIT_SETCURPATHINDEX)
        {
            // The cursor walks the drawn path once the unit's tick has started it.
            MGameUnit::MPathHandler* h = unit.GetUserPathHandler(0);
            h->mCursor.StartPath(MPathInterface::Create(&h->mUserPath), {}, 0.0f, 1, 6);
        }
        s.msg->mEntityId = e->mId;
        const std::string before = Summary(unit);
        const unsigned int refused = Session().GetRefusedOrigin();
        Arrive(*s.msg, Peer(kOtherSlot));
        EXPECT_EQ(Summary(unit), before) << s.what << ": a player who does not own the unit";
        EXPECT_EQ(Session().GetRefusedOrigin(), refused + 1) << s.what;
        Arrive(*s.msg, Peer(kOwnerSlot));
        if (!s.after.empty())
        {
            EXPECT_EQ(Summary(unit), s.after) << s.what;
        }
        EXPECT_EQ(Session().GetMsgCount(), 0u) << s.what << ": nothing left waiting";
        EXPECT_TRUE(e->switched.empty()) << s.what << ": never the class's own command switch";
    }
    EXPECT_EQ(Summary(*path->unit), "n=0 temp=- mask=1ff ff=0 points=0 index=0") << "only the addressed unit";
}

TEST_F(GameUnitRoutingTest, ARoleHolderMayCommandAndAKilledPilotIgnoresOrders)
{
    Become(MMultiPlayer::NM_SERVER);
    RoutedUnitEntity* e = Make();
    e->mOwnerPlayer = SGameEntity::PLAYER_NONE;
    MGameUnitSetCmdMsg order(true, &Command_MoveTo, CmdTarget::Point({1, 0, 1}));
    order.mEntityId = e->mId;
    Arrive(order, Peer(kOtherSlot));
    EXPECT_EQ(e->unit->GetNumPrimaryCommands(), 0) << "neither owner nor role holder";
    e->SetRoleOwner(2, kOtherSlot);
    Arrive(order, Peer(kOtherSlot));
    EXPECT_EQ(e->unit->GetNumPrimaryCommands(), 1) << "a role holder commands the unit";
    e->mKilled = true;
    MGameUnitClearCmdMsg clear(true, -1);
    clear.mEntityId = e->mId;
    Arrive(clear, Peer(kOtherSlot));
    EXPECT_EQ(e->unit->GetNumPrimaryCommands(), 1) << "a killed unit takes no message";
    e->mKilled = false;
}

TEST_F(GameUnitRoutingTest, ServerRunsItsOwnOrdersInTheLoopAndTellsTheClients)
{
    FakeNetwork* net = Become(MMultiPlayer::NM_SERVER);
    RoutedUnitEntity* e = Make();
    e->unit->AddPrimaryCommand(&Command_MoveTo, CmdTarget::Point({5, 0, 5}));
    EXPECT_EQ(e->unit->GetNumPrimaryCommands(), 0) << "never applied inside the call";
    ASSERT_EQ(net->sent.size(), 2u);
    for (const FakeNetwork::Sent& s : net->sent)
    {
        EXPECT_EQ(s.type, MMultiMsg::MT_GAMEUNIT_SETCMD);
        EXPECT_FALSE(s.urgent);
    }
    EXPECT_EQ(net->sent[0].peer, Peer(kOwnerSlot));
    EXPECT_EQ(net->sent[1].peer, Peer(kOtherSlot));
    Session().NetworkProcMsgs();
    EXPECT_EQ(e->unit->GetNumPrimaryCommands(), 1);
}

TEST_F(GameUnitRoutingTest, ClientOrdersGoToTheServerAndRunWhenTheyComeBack)
{
    FakeNetwork* net = Become(MMultiPlayer::NM_CLIENT);
    RoutedUnitEntity* e = Make();
    e->unit->ClearAllPrimaryCommands();
    EXPECT_EQ(Session().GetMsgCount(), 0u) << "not run on the client until the server sends it back";
    ASSERT_EQ(net->sent.size(), 1u);
    EXPECT_EQ(net->sent[0].type, MMultiMsg::MT_GAMEUNIT_CLEARCMD);
    EXPECT_EQ(net->sent[0].peer, Peer(0));
    EXPECT_TRUE(net->sent[0].urgent) << "the server passes it on to the other clients";
    // The server's copy: a client takes it from its server peer only.
    e->unit->InternalAddPrimaryCommand(&Command_MoveTo, CmdTarget::Point({5, 0, 5}));
    MGameUnitClearCmdMsg back(true, -1);
    back.mEntityId = e->mId;
    Arrive(back, Peer(3));
    EXPECT_EQ(e->unit->GetNumPrimaryCommands(), 1) << "not from a peer that is not the server";
    Arrive(back, Peer(0));
    EXPECT_EQ(e->unit->GetNumPrimaryCommands(), 0);
}

} // namespace
