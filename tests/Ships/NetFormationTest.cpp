// Formation membership of networked ships: joins and leaves travel as messages and change the
// membership where they are processed; the layout message and the create message's block.
#include "ShipSessionFixture.h"

#include "MFormation.h"
#include "MNetEntityMsgs.h"
#include "MRelocateMsg.h"

#include <algorithm>

namespace
{

using namespace shiptest;

class NetFormationTest : public ShipSessionFixture
{
protected:
    void SetUp() override
    {
        ShipSessionFixture::SetUp();
        MMultiMsg::RegisterGameMsgs();
        ShipGlobals::Instance().FormationMaxCount = 24.0f;
        ShipGlobals::Instance().FormationShipDist = 200.0f;
        ShipGlobals::Instance().FollowerMaxDist = 1000.0f;
        MNetEntity::sFormationUseReport = [](int player) { s_FormationUses.push_back(player); };
        s_FormationUses.clear();
    }
    void TearDown() override
    {
        for (MShip* s : ships)
            if (s->mFormation != nullptr)
                s->mFormation->RemoveUnit(s, false);
        MNetEntity::sFormationUseReport = nullptr;
        ShipSessionFixture::TearDown();
    }
    // A formation led by the first ship, the others following in order.
    static MFormation* Form(const std::vector<MShip*>& members)
    {
        MFormation* f = MFormation::CreateFormation(members.front());
        for (size_t i = 1; i < members.size(); ++i)
            f->AddUnit(members[i]);
        return f;
    }
    std::vector<MShip*> MakeMany(int n)
    {
        std::vector<MShip*> made;
        for (int i = 0; i < n; ++i)
            made.push_back(Make());
        return made;
    }
    // The net ids of the queued local messages, in order.
    std::vector<int> QueuedIds(MMultiMsg::MsgTypeEnum type)
    {
        std::vector<int> ids;
        for (size_t i = 0; i < Session().GetMsgCount(); ++i)
        {
            const auto* msg = static_cast<const MNetEntMsg*>(Session().GetMsg(i));
            if (msg->IsA(type))
                ids.push_back(msg->mEntityId);
        }
        return ids;
    }
    void RunQueue() { Session().NetworkProcBeforeInit(0.05f); }

    static inline std::vector<int> s_FormationUses;
};

TEST_F(NetFormationTest, ALeaderBringsItsFollowersWhenTheTargetHasRoom)
{
    struct Case
    {
        float maxCount;
        bool joins;
    };
    const Case kCases[] = {{6.0f, false}, {7.0f, true}};
    for (const Case& c : kCases)
    {
        ShipGlobals::Instance().FormationMaxCount = c.maxCount;
        std::vector<MShip*> a = MakeMany(3);
        std::vector<MShip*> b = MakeMany(4);
        MFormation* own = Form(a);
        MFormation* target = Form(b);
        a[0]->InternalJoinFormation(b[2]);  // any member names its formation
        if (!c.joins)
        {
            EXPECT_EQ(own->mCount, 3) << c.maxCount;
            EXPECT_EQ(target->mCount, 4) << c.maxCount;
            for (MShip* s : a)
                EXPECT_EQ(s->mFormation, own) << c.maxCount;
        }
        else
        {
            ASSERT_EQ(target->mCount, 7);
            EXPECT_EQ(target->mLeader, b[0]) << "the target keeps its leader";
            EXPECT_EQ(target->GetUnit(4), a[0]) << "the joining leader first";
            EXPECT_EQ(target->GetUnit(5), a[1]);
            EXPECT_EQ(target->GetUnit(6), a[2]);
            for (MShip* s : a)
            {
                EXPECT_EQ(s->mFormation, target);
                EXPECT_TRUE(s->IsFormationFollower());
                EXPECT_EQ(s->GetFormationLeader(), b[0]);
            }
        }
        for (MShip* s : ships)
            if (s->mFormation != nullptr)
                s->mFormation->RemoveUnit(s, false);
        FreeShips();
    }
}

TEST_F(NetFormationTest, JoiningALoneShipFoundsAFormationAndAFollowerSwitchesSides)
{
    std::vector<MShip*> s = MakeMany(4);
    s[0]->InternalJoinFormation(s[1]);
    ASSERT_NE(s[1]->mFormation, nullptr);
    EXPECT_TRUE(s[1]->IsFormationLeader()) << "the target leads what it founded";
    EXPECT_EQ(s[0]->GetFormationLeader(), s[1]);

    MFormation* other = Form({s[2], s[3]});
    s[0]->InternalJoinFormation(s[2]);
    EXPECT_EQ(s[0]->mFormation, other) << "a follower leaves its old formation for the new one";
    EXPECT_EQ(other->mCount, 3);
    ASSERT_NE(s[1]->mFormation, nullptr);
    EXPECT_EQ(s[1]->mFormation->mCount, 1) << "the old leader stays behind alone";

    s[3]->InternalJoinFormation(s[2]);
    EXPECT_EQ(other->mCount, 3) << "joining the own formation changes nothing";
    MFormation* alone = s[1]->mFormation;
    s[1]->mDeadMeat = true;
    s[1]->InternalJoinFormation(s[2]);
    EXPECT_EQ(s[1]->mFormation, alone) << "dead meat joins nothing";
    EXPECT_EQ(other->mCount, 3);

    // A follower whose leader is already dead meat still leaves it for the new formation.
    s[2]->mDeadMeat = true;
    MShip* fresh = Make();
    s[0]->InternalJoinFormation(fresh);
    EXPECT_EQ(s[0]->GetFormationLeader(), fresh);
    EXPECT_EQ(other->GetIndex(s[0]), -1) << "the old formation lets it go";
    EXPECT_EQ(other->mCount, 2);
    s[2]->mDeadMeat = false;
}

TEST_F(NetFormationTest, LeavingHandsTheLeadOnOnlyToAUsableMember)
{
    std::vector<MShip*> s = MakeMany(4);
    MFormation* f = Form({s[0], s[1], s[2]});
    MFormation* elsewhere = Form({s[3]});
    s[0]->InternalLeaveFormation(s[3]);
    EXPECT_EQ(s[0]->mFormation, f) << "a new leader from another formation is refused";
    s[2]->mKilled = true;
    s[0]->InternalLeaveFormation(s[2]);
    EXPECT_EQ(s[0]->mFormation, f) << "a killed one cannot lead";
    s[2]->mKilled = false;
    s[0]->InternalLeaveFormation(s[2]);
    EXPECT_EQ(s[0]->mFormation, nullptr);
    EXPECT_EQ(f->mLeader, s[2]);
    EXPECT_EQ(f->mCount, 2);
    EXPECT_EQ(elsewhere->mCount, 1);
}

TEST_F(NetFormationTest, RequestsTravelAndChangeMembershipWhenProcessed)
{
    Become(MMultiPlayer::NM_NONE, 0);
    std::vector<MShip*> s = MakeMany(6);
    s[0]->mRoleOwner[0] = static_cast<SGameEntity::_Players>(3);
    s[0]->JoinFormation(s[1]);
    EXPECT_EQ(s[0]->mFormation, nullptr) << "nothing changes inside the call";
    EXPECT_EQ(QueuedIds(MMultiMsg::MT_FORMATION_JOIN), std::vector<int>{s[0]->mId});
    EXPECT_EQ(s_FormationUses, std::vector<int>{3}) << "a player's join is counted for him";
    RunQueue();
    ASSERT_NE(s[0]->mFormation, nullptr);
    EXPECT_EQ(s[0]->GetFormationLeader(), s[1]);

    MFormation* other = Form({s[4], s[5]});
    s[0]->LeaveFormation(s[4]);
    EXPECT_EQ(Session().GetMsgCount(), 0u) << "a leader of another formation is not asked";
    (void)other;

    s[2]->JoinFormation(s[1]);
    s[3]->JoinFormation(s[1]);
    RunQueue();
    ASSERT_EQ(s[1]->mFormation->mCount, 4);
    s[4]->JoinFormation(s[1]);  // brings s[5] along
    RunQueue();
    MFormation* f = s[1]->mFormation;
    ASSERT_EQ(f->mCount, 6);

    Session().ClearMsgs();
    s[3]->DisbandFormation();
    const std::vector<int> leaves = QueuedIds(MMultiMsg::MT_FORMATION_LEAVE);
    ASSERT_EQ(leaves.size(), 6u) << "one leave for each member";
    EXPECT_EQ(leaves.back(), s[1]->mId) << "the leader's last";
    EXPECT_EQ(std::count(leaves.begin(), leaves.end(), s[1]->mId), 1);
    RunQueue();
    for (MShip* ship : s)
        EXPECT_EQ(ship->mFormation, nullptr) << ship->mId;
}

TEST_F(NetFormationTest, JoinRequestsAreRefusedWhereFollowingIsNot)
{
    Become(MMultiPlayer::NM_NONE, 0);
    struct Case
    {
        const char* what;
        void (*spoil)(MShip& self, MShip& target);
    };
    const Case kCases[] = {
        {"another party", [](MShip&, MShip& t) { t.mParty = SEntity::PARTY_1; }},
        {"dead meat target", [](MShip&, MShip& t) { t.mDeadMeat = true; }},
        {"dead meat self", [](MShip& s, MShip&) { s.mDeadMeat = true; }},
        {"another commander", [](MShip&, MShip& t) { t.mRoleAvailable[0] = static_cast<SGameEntity::_Players>(4); }},
    };
    for (const Case& c : kCases)
    {
        MShip* self = Make();
        MShip* target = Make();
        c.spoil(*self, *target);
        self->JoinFormation(target);
        EXPECT_EQ(Session().GetMsgCount(), 0u) << c.what;
        Session().ClearMsgs();
    }
    MShip* self = Make();
    self->JoinFormation(self);
    self->JoinFormation(nullptr);
    EXPECT_EQ(Session().GetMsgCount(), 0u) << "no target, or itself";
}

TEST_F(NetFormationTest, LayoutMessageSetsTheSlotsItCarriesAndGoesToTheOtherClients)
{
    FakeNetwork* net = Become(MMultiPlayer::NM_SERVER, 0);
    std::vector<MShip*> s = MakeMany(3);
    for (MShip* ship : s)
        ship->mRoleOwner[0] = static_cast<SGameEntity::_Players>(kHelmSlot);
    MFormation* f = Form(s);
    const float untouchedX = f->mUnits[2].mX[3];

    MNetEntity::MSetFormationCmdMsg layout;
    layout.mEntityId = s[0]->mId;
    layout.mShape = 1;
    layout.mSlotCount = 2;
    for (int i = 0; i < 8; ++i)
    {
        layout.mFirst.push_back(10.0f + static_cast<float>(i));
        layout.mSecond.push_back(-10.0f - static_cast<float>(i));
    }
    net->sent.clear();
    Arrive(layout, Peer(kHelmSlot));
    EXPECT_EQ(f->mUnits[0].mX[0], 10.0f);
    EXPECT_EQ(f->mUnits[1].mX[3], 17.0f);
    EXPECT_EQ(f->mUnits[1].mZ[2], -16.0f);
    EXPECT_EQ(f->mUnits[2].mX[3], untouchedX) << "a slot the message does not carry keeps its places";
    ASSERT_EQ(net->sent.size(), 1u) << "forwarded to the other client only";
    EXPECT_EQ(net->sent[0].peer, Peer(kOtherHelmSlot));
    EXPECT_EQ(net->sent[0].type, MMultiMsg::MT_FORMATION_SET);

    MShip* loner = Make();
    loner->mRoleOwner[0] = static_cast<SGameEntity::_Players>(kHelmSlot);
    layout.mEntityId = loner->mId;
    net->sent.clear();
    Arrive(layout, Peer(kHelmSlot));
    EXPECT_EQ(loner->mFormation, nullptr);
    EXPECT_EQ(net->sent.size(), 1u) << "passed on even outside a formation";
}

TEST_F(NetFormationTest, ARelocationCarriesTheLeadersShape)
{
    Become(MMultiPlayer::NM_NONE, 0);
    std::vector<MShip*> s = MakeMany(2);
    MFormation* f = Form(s);
    MFormation::FormPosition* place = f->GetFormPosition(s[1]);
    place->mX[0] = 55.0f;
    place->mZ[0] = 66.0f;
    MRelocateMsg follower;
    follower.mFormationShape = 2;
    s[1]->DoCmd(follower, 1);
    RunQueue();
    EXPECT_EQ(place->mX[0], 55.0f) << "only the leader's relocation lays the formation out";
    EXPECT_EQ(place->mZ[0], 66.0f);
    MRelocateMsg leader;
    leader.mFormationShape = 2;
    s[0]->DoCmd(leader, 1);
    RunQueue();
    EXPECT_EQ(place->mX[0], 0.0f) << "the first column place: straight behind";
    EXPECT_EQ(place->mZ[0], 300.0f);
    MRelocateMsg none;
    place->mZ[0] = 66.0f;
    s[0]->DoCmd(none, 1);
    RunQueue();
    EXPECT_EQ(place->mZ[0], 66.0f) << "shape 0 lays nothing out";
}

TEST_F(NetFormationTest, ACreatedShipTakesItsSlotFromTheCreateMessage)
{
    std::vector<MShip*> s = MakeMany(3);
    auto block = [](uint16_t leader, bool isLeader) {
        auto* msg = new nettest::TestCreateMsg(MMultiMsg::MT_SHIP_CREATE);
        msg->mInFormation = true;
        msg->mFormationType = MNetEntCreateMsg::kShipFormation;
        msg->mFormationShape = 3;
        msg->mFormationLeader = leader;
        msg->mFormationIsLeader = isLeader;
        for (int i = 0; i < 4; ++i)
        {
            msg->mFormationOffsetA[i] = 1.0f + static_cast<float>(i);
            msg->mFormationOffsetB[i] = -1.0f - static_cast<float>(i);
        }
        return msg;
    };
    s[0]->mInitEnv = new InitEnv(block(s[0]->mId, true));
    s[0]->MNetEntity::PostInit();
    ASSERT_TRUE(s[0]->IsFormationLeader());
    EXPECT_EQ(s[0]->mFormation->mShape, 3);
    EXPECT_EQ(s[0]->mFormation->mType, ET_SHIP);

    s[1]->mInitEnv = new InitEnv(block(s[0]->mId, false));
    s[1]->MNetEntity::PostInit();
    ASSERT_EQ(s[1]->GetFormationLeader(), s[0]);
    const MFormation::FormPosition* slot = s[0]->mFormation->GetFormPosition(s[1]);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->mX[2], 3.0f);
    EXPECT_EQ(slot->mZ[3], -4.0f);

    s[2]->mInitEnv = new InitEnv(block(4000, false));
    s[2]->MNetEntity::PostInit();
    EXPECT_EQ(s[2]->mFormation, nullptr) << "an unknown leader is ignored";
}

TEST_F(NetFormationTest, TheCreateMessageCarriesTheFormationAcross)
{
    std::vector<MShip*> s = MakeMany(4);
    MFormation* f = Form({s[0], s[1]});
    f->mShape = 2;
    f->GetFormPosition(s[1])->mX[1] = 12.5f;
    f->GetFormPosition(s[1])->mZ[3] = -7.25f;
    struct Case
    {
        MShip* from;
        bool inFormation;
        bool leader;
    };
    const Case kCases[] = {{s[0], true, true}, {s[1], true, false}, {s[2], false, false}};
    for (const Case& c : kCases)
    {
        const nettest::TestCreateMsg msg(MMultiMsg::MT_SHIP_CREATE, 1, *c.from, false);
        EXPECT_EQ(msg.mInFormation, c.inFormation) << c.from->mId;
        if (!c.inFormation)
            continue;
        EXPECT_EQ(msg.mFormationIsLeader, c.leader);
        EXPECT_EQ(msg.mFormationLeader, s[0]->mId);
        EXPECT_EQ(msg.mFormationType, MNetEntCreateMsg::kShipFormation);
        EXPECT_EQ(msg.mFormationShape, 2);
    }
    // The follower's block, sent and read back, puts a new ship in the same slot.
    const nettest::TestCreateMsg sent(MMultiMsg::MT_SHIP_CREATE, 1, *s[1], false);
    OutputBuffer out(1024);
    sent.Send(out);
    InputBuffer in(out.GetData(), out.GetBytesUsed());
    auto* received = new nettest::TestCreateMsg(MMultiMsg::MT_SHIP_CREATE);
    received->Receive(in);
    ASSERT_FALSE(in.HasError());
    s[3]->mInitEnv = new InitEnv(received);
    s[3]->MNetEntity::PostInit();
    ASSERT_EQ(s[3]->mFormation, f);
    EXPECT_EQ(f->GetFormPosition(s[3])->mX[1], 12.5f);
    EXPECT_EQ(f->GetFormPosition(s[3])->mZ[3], -7.25f);
}

} // namespace
