#include "MGameUnit.h"

#include "InnerComm.h"
#include "MCommand.h"
#include "MGameUnitMsg.h"
#include "SGameEntity.h"
#include "SScene.h"
#include "TvExtrapolated.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Every message the units send, as "<type>" or "<type>:<detail>".
std::vector<std::string> g_Sent;

void Record(MGameUnit*, const MGameUnitMsg& msg)
{
    std::string s = std::to_string(msg.GetType());
    if (msg.GetType() == MMultiMsg::MT_GAMEUNIT_CLEARCMD)
    {
        const auto& m = static_cast<const MGameUnitClearCmdMsg&>(msg);
        s += std::string(m.mPrimary ? ":p" : ":t") + std::to_string(m.mIndex);
    }
    if (msg.GetType() == MMultiMsg::MT_GAMEUNIT_ATTR)
    {
        const auto& m = static_cast<const MGameUnitAttrMsg&>(msg);
        s += ":" + std::to_string(m.mAttribute) + "=" + std::to_string(m.mValue);
    }
    g_Sent.push_back(s);
}

struct UnitEntity : SGameEntity, TvExtrapolated
{
    explicit UnitEntity(EntityTypes type)
        : SGameEntity(true, 0)
        , TvExtrapolated(this, ORDER_0)
    {
        mType = type;
    }
    bool IsA(EntityTypes t) const override
    {
        if (t == ET_SHIP)
            return mType == ET_SHIP || mType == ET_DESTROYER;
        if (t == ET_PLANE)
            return mType == ET_PLANE || mType == ET_FIGHTER;
        return SGameEntity::IsA(t);
    }
    MGameUnit* GetGameUnitData() override { return unit; }
    // Unit classes keep per-kind lists too; the command buildings' is searched by type.
    void Add2TypeList() override
    {
        SGameEntity::Add2TypeList();
        mScene->TypeList(mType).AddTail(this);
    }
    void RemoveFromTypeList() override
    {
        SGameEntity::RemoveFromTypeList();
        mScene->TypeList(mType).Remove(this);
    }
    MGameUnit* unit = nullptr;
};

struct TestUnit : MGameUnit
{
    using MGameUnit::MGameUnit;
    void CheckCommandsReady() override { ++checks; }
    int checks = 0;
};

std::vector<SGameEntity*> g_Squadron;

int Squadron(SGameEntity* plane, SGameEntity** out, int max)
{
    int n = 0;
    for (SGameEntity* p : g_Squadron)
        if (n < max)
            out[n++] = p;
    return std::find(g_Squadron.begin(), g_Squadron.end(), plane) != g_Squadron.end() ? n : 0;
}

class MGameUnitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SGameEntity::mEntIdCont.Reset();
        SGameEntity::mLocalIdCont.Reset();
        g_Sent.clear();
        g_Squadron.clear();
        MGameUnit::SendRouter = Record;
        MGameUnit::SquadronPlanes = Squadron;
        SScene::GameScene = &scene;
        owner = Make(ET_SHIP, {0, 0, 0});
        unit = new TestUnit(owner);
        owner->unit = unit;
    }
    void TearDown() override
    {
        MGameUnit::SendRouter = nullptr;
        MGameUnit::SquadronPlanes = nullptr;
        MGameUnit::IsNetworkClient = nullptr;
        SScene::GameScene = nullptr;
        SEntity::mCreatedEntityPtrList.clear();
    }
    UnitEntity* Make(EntityTypes type, Orn::cVector3 at)
    {
        auto* e = new UnitEntity(type);
        Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
        m.SetRow(3, at);
        e->SetHierarchy(nullptr, &scene, m);
        e->Init();
        return e;
    }
    static CmdTarget On(SGameEntity* e)
    {
        CmdTarget t;
        t.Init(e, 0.0f);
        return t;
    }
    static CmdTarget At(float x, float z) { return CmdTarget::Point({x, 0.0f, z}); }
    std::string Queue() const
    {
        std::string out;
        for (const MGameUnit::CmdEntry& e : unit->mPrimaryCmds)
            if (e.mCmd != nullptr)
                out += std::string(e.mCmd->CommandName()) + " ";
        return out;
    }
    SScene scene;
    UnitEntity* owner = nullptr;
    TestUnit* unit = nullptr;
};

TEST_F(MGameUnitTest, RegistersAsAProcessOfItsEntityWithPriorityOne)
{
    EXPECT_EQ(unit->mOwner, owner);
    EXPECT_EQ(unit->mPriority, 1);
    EXPECT_EQ(owner->Processes().mFirst, unit);
    EXPECT_EQ(unit->mEntity, owner);
    EXPECT_EQ(unit->mCmdMode, 0);
    EXPECT_EQ(unit->GetCurrentCommand(), nullptr);
    EXPECT_FALSE(unit->GetCurrentTarget().IsSet());
}

TEST_F(MGameUnitTest, PrimaryQueueRefusals)
{
    UnitEntity* enemy = Make(ET_DESTROYER, {100, 0, 0});
    UnitEntity* plane = Make(ET_FIGHTER, {0, 100, 0});
    struct Case
    {
        const char* what;
        std::vector<std::pair<const MCommand*, CmdTarget>> before;
        const MCommand* command;
        CmdTarget target;
        bool stored;
    };
    std::vector<std::pair<const MCommand*, CmdTarget>> ten;
    for (int i = 0; i < 10; ++i)
        ten.push_back({&Command_MoveTo, At(100.0f * static_cast<float>(i), 0)});
    const Case kCases[] = {
        {"empty queue", {}, &Command_MoveTo, At(5, 5), true},
        {"eleventh order", ten, &Command_MoveTo, At(-50, -50), false},
        {"same order, same point", {{&Command_MoveTo, At(5, 5)}}, &Command_MoveTo, At(5, 5.5f), false},
        {"same order, 2 units away", {{&Command_MoveTo, At(5, 5)}}, &Command_MoveTo, At(5, 7), true},
        {"same order, same entity", {{&Command_Follow, On(enemy)}}, &Command_Follow, On(enemy), false},
        {"null command", {}, nullptr, At(1, 1), false},
        {"attack on a bare position", {}, &Command_ArtilleryAttack, At(1, 1), false},
        {"move to a bare position", {}, &Command_MoveTo, At(1, 1), true},
        {"torpedo on a plane", {}, &Command_TorpedoAttack, On(plane), false},
        {"torpedo on a position", {}, &Command_TorpedoAttack, At(1, 1), false},
        {"torpedo on a ship", {}, &Command_TorpedoAttack, On(enemy), true},
    };
    for (const Case& c : kCases)
    {
        unit->InternalClearAllPrimaryCommands();
        for (const auto& [cmd, t] : c.before)
            ASSERT_TRUE(unit->InternalAddPrimaryCommand(cmd, t)) << c.what;
        const int n = unit->GetNumPrimaryCommands();
        EXPECT_EQ(unit->InternalAddPrimaryCommand(c.command, c.target), c.stored) << c.what;
        EXPECT_EQ(unit->GetNumPrimaryCommands(), n + (c.stored ? 1 : 0)) << c.what;
        EXPECT_EQ(unit->mCmdMode, unit->GetNumPrimaryCommands() > 0 ? 1 : 0) << c.what;
    }
}

TEST_F(MGameUnitTest, LongUserPathAtTheFrontCostsItsPoints)
{
    struct Case { int points; int storedAfter; };
    // Entries the count jumps over are not looked at: only a path of ten or more points blocks.
    for (const Case& c : {Case{10, 0}, Case{12, 0}, Case{8, 9}, Case{1, 9}})
    {
        unit->InternalClearAllPrimaryCommands();
        ASSERT_TRUE(unit->InternalAddPrimaryCommand(&Command_MoveOnPath, CmdTarget()));
        SimplePath& path = unit->GetUserPathHandler(0)->mUserPath;
        path.clear();
        for (int i = 0; i < c.points; ++i)
            path.push_back({100.0f * static_cast<float>(i), 0.0f, 0.0f});
        int stored = 0;
        for (int i = 0; i < 12; ++i)
            stored += unit->InternalAddPrimaryCommand(&Command_MoveTo, At(static_cast<float>(i) * 10.0f, 1)) ? 1 : 0;
        EXPECT_EQ(stored, c.storedAfter) << c.points << " points";
    }
}

TEST_F(MGameUnitTest, NewAttackReplacesAnAttackWaitingAtTheEnd)
{
    UnitEntity* a = Make(ET_DESTROYER, {100, 0, 0});
    UnitEntity* b = Make(ET_DESTROYER, {200, 0, 0});
    unit->AddPrimaryCommand(&Command_MoveTo, At(10, 10));
    unit->AddPrimaryCommand(&Command_ArtilleryAttack, On(a));
    unit->ProcessCmds();
    EXPECT_EQ(Queue(), "moveto artillery ");
    g_Sent.clear();
    unit->AddPrimaryCommand(&Command_ArtilleryAttack, On(b));
    EXPECT_EQ(g_Sent, (std::vector<std::string>{"93:p1", "92"}));
    unit->ProcessCmds();
    EXPECT_EQ(Queue(), "moveto artillery ");
    EXPECT_EQ(unit->mPrimaryCmds[1].mTarget.mEntity, b);
    // Behind a movement order nothing is replaced.
    g_Sent.clear();
    unit->AddPrimaryCommand(&Command_MoveTo, At(50, 50));
    unit->ProcessCmds();
    unit->AddPrimaryCommand(&Command_TorpedoAttack, On(a));
    EXPECT_EQ(g_Sent, (std::vector<std::string>{"92", "92"}));
    unit->ProcessCmds();
    EXPECT_EQ(Queue(), "moveto artillery moveto torpedo ");
}

TEST_F(MGameUnitTest, TemporaryOrdersAgainstTheFrontOrder)
{
    UnitEntity* a = Make(ET_DESTROYER, {100, 0, 0});
    UnitEntity* b = Make(ET_DESTROYER, {200, 0, 0});
    struct Case { const char* what; const MCommand* front; SGameEntity* frontOn; SGameEntity* tempOn; bool taken; };
    const Case kCases[] = {
        {"no front order", nullptr, nullptr, a, true},
        {"movement front", &Command_MoveTo, nullptr, a, true},
        {"attack front", &Command_ArtilleryAttack, a, a, false},
        {"attack-move on the same entity", &Command_AttackMove, a, a, true},
        {"attack-move on another entity", &Command_AttackMove, a, b, false},
    };
    for (const Case& c : kCases)
    {
        unit->InternalClearAllPrimaryCommands();
        unit->InternalClearTemporaryCommand();
        if (c.front != nullptr)
        {
            ASSERT_TRUE(unit->InternalAddPrimaryCommand(c.front, c.frontOn ? On(c.frontOn) : At(3, 3))) << c.what;
        }
        unit->InternalSetTemporaryCommand(&Command_ArtilleryAttack, On(c.tempOn));
        EXPECT_EQ(unit->mCmdMode == 2, c.taken) << c.what;
        EXPECT_EQ(unit->GetCurrentCommand() == &Command_ArtilleryAttack && unit->mCmdMode == 2, c.taken) << c.what;
    }
    // The lock: at exactly 0 nothing is sent although temporary orders count as enabled.
    unit->InternalClearAllPrimaryCommands();
    g_Sent.clear();
    unit->mTempCmdLockTime = 0.0f;
    unit->SetTemporaryCommand(&Command_MoveTo, At(1, 1));
    EXPECT_TRUE(g_Sent.empty());
    EXPECT_TRUE(unit->IsTemporaryCommandEnabled());
    unit->mTempCmdLockTime = -1.0f;
    unit->SetTemporaryCommand(&Command_MoveTo, At(1, 1));
    EXPECT_EQ(g_Sent.size(), 1u);
}

TEST_F(MGameUnitTest, RemovingOrdersLeavesTheRightModeAndTarget)
{
    UnitEntity* a = Make(ET_DESTROYER, {100, 0, 40});
    // The only order: mode 0, the target kept as the place where its entity stood.
    ASSERT_TRUE(unit->InternalAddPrimaryCommand(&Command_Follow, On(a)));
    EXPECT_TRUE(InnerComm::IsConnected(a, unit));
    unit->InternalClearPrimaryCommand(0);
    EXPECT_EQ(unit->mCmdMode, 0);
    EXPECT_EQ(unit->mPrimaryCmds[0].mCmd, nullptr);
    EXPECT_TRUE(unit->mPrimaryCmds[0].mTarget.mHasPoint);
    EXPECT_FALSE(unit->mPrimaryCmds[0].mTarget.mHasEntity);
    EXPECT_EQ(unit->GetPatrolPos().mPos.z, 40.0f);
    EXPECT_FALSE(InnerComm::IsConnected(a, unit));

    // The front order while a temporary order runs: both go.
    ASSERT_TRUE(unit->InternalAddPrimaryCommand(&Command_MoveTo, At(1, 1)));
    ASSERT_TRUE(unit->InternalAddPrimaryCommand(&Command_MoveTo, At(2, 2)));
    unit->InternalSetTemporaryCommand(&Command_Follow, On(a));
    ASSERT_EQ(unit->mCmdMode, 2);
    unit->InternalClearPrimaryCommand(0);
    EXPECT_EQ(unit->mCmdMode, 1);
    EXPECT_EQ(unit->mTempCmd.mCmd, nullptr);
    EXPECT_EQ(unit->GetNumPrimaryCommands(), 1);

    // Entry 9 of a full queue.
    unit->InternalClearAllPrimaryCommands();
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(unit->InternalAddPrimaryCommand(&Command_MoveTo, At(100.0f * static_cast<float>(i), 0)));
    MGameUnit::MPathHandler* h9 = unit->GetUserPathHandler(9);
    MGameUnit::MPathHandler* h5 = unit->GetUserPathHandler(5);
    unit->InternalClearPrimaryCommand(9);
    EXPECT_EQ(unit->GetNumPrimaryCommands(), 9);
    EXPECT_NE(unit->GetUserPathHandler(9), h9);
    unit->InternalClearPrimaryCommand(3);
    EXPECT_EQ(unit->GetUserPathHandler(4), h5);  // handlers move with their entries
    EXPECT_EQ(unit->mPrimaryCmds[3].mTarget.mPoint.x, 400.0f);
}

TEST_F(MGameUnitTest, ReadyStatesSendOneClearAndOnlyOffClients)
{
    struct Case { bool client; size_t clears; };
    for (const Case& c : {Case{false, 1}, Case{true, 0}})
    {
        static bool client;
        client = c.client;
        MGameUnit::IsNetworkClient = [] { return client; };
        unit->InternalClearAllPrimaryCommands();
        ASSERT_TRUE(unit->InternalAddPrimaryCommand(&Command_MoveTo, At(9, 9)));
        unit->ActCommandChanged(true);
        g_Sent.clear();
        unit->SetCommandReady(&Command_MoveTo, false);
        unit->SetCommandReady(&Command_MoveTo, true);
        unit->SetCommandReady(&Command_MoveTo, true);
        EXPECT_EQ(g_Sent.size(), c.clears) << c.client;
        EXPECT_EQ(unit->mPrimaryReadyState, MGameUnit::CmdDone);
    }
}

TEST_F(MGameUnitTest, DyingTargetsFinishOrHandOverOrders)
{
    UnitEntity* p1 = Make(ET_FIGHTER, {10, 0, 0});
    UnitEntity* p2 = Make(ET_FIGHTER, {500, 0, 0});
    UnitEntity* p3 = Make(ET_FIGHTER, {50, 0, 0});
    UnitEntity* ship = Make(ET_DESTROYER, {300, 0, 0});
    g_Squadron = {p1, p2, p3};
    ASSERT_TRUE(unit->InternalAddPrimaryCommand(&Command_ArtilleryAttack, On(p1)));
    ASSERT_TRUE(unit->InternalAddPrimaryCommand(&Command_Follow, On(ship)));
    ASSERT_TRUE(unit->InternalAddPrimaryCommand(&Command_MoveTo, On(ship)));
    ASSERT_TRUE(unit->InternalAddPrimaryCommand(&Command_TorpedoAttack, On(ship)));

    // A plane dies: the nearest living squadron mate takes its place, the order stays.
    p1->mDeadMeat = true;
    g_Sent.clear();
    unit->EntityDeadMeat(p1);
    EXPECT_TRUE(g_Sent.empty());
    EXPECT_EQ(unit->mPrimaryCmds[0].mTarget.mEntity, p3);
    EXPECT_TRUE(InnerComm::IsConnected(p3, unit));
    EXPECT_FALSE(InnerComm::IsConnected(p1, unit));

    // The last planes die: the front order ends.
    p3->mDeadMeat = true;
    p2->mDeadMeat = true;
    unit->EntityDeadMeat(p3);
    EXPECT_EQ(g_Sent, std::vector<std::string>{"93:p0"});
    unit->ProcessCmds();

    // A followed ship sinks: the front order ends, the waiting attack goes, and the waiting
    // move stays, aimed at where it sank.
    g_Sent.clear();
    unit->EntityDeadMeat(ship);
    EXPECT_EQ(g_Sent, (std::vector<std::string>{"93:p2", "93:p0"}));
    EXPECT_TRUE(unit->mPrimaryCmds[1].mTarget.mHasPoint);
    EXPECT_FALSE(unit->mPrimaryCmds[1].mTarget.mHasEntity);
    EXPECT_EQ(unit->mPrimaryCmds[1].mTarget.mPoint.x, 300.0f);
    unit->ProcessCmds();
    EXPECT_EQ(Queue(), "moveto ");
    EXPECT_EQ(unit->mPrimaryCmds[0].mTarget.mPoint.x, 300.0f);
}

TEST_F(MGameUnitTest, TickInitialisesOrdersAndTurnsAttacksOnOwnBuildingsIntoMoves)
{
    UnitEntity* cb = Make(ET_COMMANDBUILDING, {0, 0, 900});
    cb->mParty = owner->mParty;
    ASSERT_TRUE(unit->InternalAddPrimaryCommand(&Command_ArtilleryAttack, On(cb)));
    unit->Move(0.05f);
    EXPECT_EQ(unit->mPrimaryCmds[0].mCmd, &Command_MoveTo);
    EXPECT_TRUE(unit->mPrimaryCmdValid);
    EXPECT_EQ(unit->checks, 1);

    // An order found invalid at its start is finished (a torpedo on a ship that died).
    UnitEntity* ship = Make(ET_DESTROYER, {0, 0, 100});
    unit->InternalClearAllPrimaryCommands();
    ASSERT_TRUE(unit->InternalAddPrimaryCommand(&Command_TorpedoAttack, On(ship)));
    ship->mDeadMeat = true;
    g_Sent.clear();
    unit->Move(0.05f);
    EXPECT_EQ(g_Sent, std::vector<std::string>{"93:p0"});
    unit->ProcessCmds();
    EXPECT_EQ(unit->GetNumPrimaryCommands(), 0);

    // An inactive entity's unit does nothing.
    owner->mActive = false;
    unit->Move(0.05f);
    EXPECT_EQ(unit->checks, 2);
}

TEST_F(MGameUnitTest, CopiedOrdersNeverLeaveModeTwoWithoutATemporaryOrder)
{
    UnitEntity* cbNear = Make(ET_COMMANDBUILDING, {90, -500, 0});
    UnitEntity* cbFar = Make(ET_COMMANDBUILDING, {0, 0, 120});
    (void)cbFar;
    UnitEntity* other = Make(ET_DESTROYER, {0, 0, 0});
    TestUnit src(other);
    other->unit = &src;
    struct Case { const char* what; bool withTemp; bool withPrimary; int mode; const MCommand* front; };
    const Case kCases[] = {
        {"mode 2 with a queue", true, true, 1, &Command_AttackMove},
        {"mode 2 without a queue", true, false, 0, nullptr},
        {"mode 1", false, true, 1, &Command_AttackMove},
    };
    for (const Case& c : kCases)
    {
        src.InternalClearAllPrimaryCommands();
        src.InternalClearTemporaryCommand();
        src.mCmdMode = 0;
        if (c.withPrimary)
        {
            ASSERT_TRUE(src.InternalAddPrimaryCommand(&Command_Land, At(100, 0))) << c.what;
        }
        if (c.withTemp)
            src.InternalSetTemporaryCommand(&Command_MoveTo, At(7, 7));
        unit->InternalCopyOrders(&src);
        EXPECT_EQ(unit->mCmdMode, c.mode) << c.what;
        EXPECT_EQ(unit->mTempCmd.mCmd, nullptr) << c.what;
        // A ship copying a landing order attacks the command building nearest (flat) to it.
        EXPECT_EQ(unit->mPrimaryCmds[0].mCmd, c.front) << c.what;
        if (c.front != nullptr)
        {
            EXPECT_EQ(unit->mPrimaryCmds[0].mTarget.mEntity, cbNear) << c.what;
        }
        EXPECT_EQ(unit->GetCurrentCommand(), c.front) << c.what;
    }
    other->unit = nullptr;
}

TEST_F(MGameUnitTest, StancesSwitchesAndMask)
{
    g_Sent.clear();
    unit->SetFreeAttackStance();
    unit->SetHoldFireStance();
    EXPECT_EQ(g_Sent, (std::vector<std::string>{"90:0=1", "90:1=1", "90:0=0", "90:1=0"}));
    unit->SetFreeFireStance();
    unit->SetPlayerCommandsEnabled(0);
    unit->SetTorpedoEnabled(false);
    EXPECT_FALSE(unit->mFreeFire);  // nothing changes before the messages are applied
    unit->ProcessCmds();
    EXPECT_TRUE(unit->mFreeFire);
    EXPECT_FALSE(unit->mFreeMove);
    EXPECT_FALSE(unit->mTorpedoEnabled);
    EXPECT_TRUE(unit->mAAEnabled);
    for (unsigned mask : {1u, 2u, 0x1ffu})
        EXPECT_FALSE(MGameUnit::IsPlayerCommandsEnabled(mask, owner)) << mask;
    UnitEntity* plain = Make(ET_DESTROYER, {});
    EXPECT_TRUE(MGameUnit::IsPlayerCommandsEnabled(0, plain));
    MGameUnitAttrMsg seven(7, 1);
    unit->OnAttrMsg(seven);
    EXPECT_TRUE(unit->mArtilleryEnabled && unit->mAAEnabled && unit->mDepthChargeEnabled);
}

TEST_F(MGameUnitTest, AttackTargetAndMapDisplay)
{
    UnitEntity* a = Make(ET_DESTROYER, {100, 0, 0});
    UnitEntity* b = Make(ET_DESTROYER, {200, 0, 0});
    EXPECT_FALSE(unit->GetAttackTarget().IsSet());
    ASSERT_TRUE(unit->InternalAddPrimaryCommand(&Command_MoveTo, At(1, 1)));
    EXPECT_FALSE(unit->GetAttackTarget().IsSet());
    ASSERT_TRUE(unit->InternalAddPrimaryCommand(&Command_ArtilleryAttack, On(a)));
    ASSERT_TRUE(unit->InternalAddPrimaryCommand(&Command_MoveTo, At(2, 2)));
    ASSERT_TRUE(unit->InternalAddPrimaryCommand(&Command_TorpedoAttack, On(b)));
    EXPECT_EQ(unit->GetAttackTarget().mEntity, b);
    EXPECT_EQ(unit->GetFireTarget(), b);
    ASSERT_TRUE(unit->InternalAddPrimaryCommand(&Command_Stop, CmdTarget()));
    ASSERT_TRUE(unit->InternalAddPrimaryCommand(&Command_MoveOnPath, CmdTarget()));
    struct Case { int index; bool shown; };
    for (const Case& c : {Case{0, true}, Case{4, false}, Case{5, false}, Case{6, false}, Case{-1, false}, Case{10, false}})
        EXPECT_EQ(unit->CanCommandShowOnMap(c.index), c.shown) << c.index;
    unit->GetUserPathHandler(5)->mUserPath.push_back({1, 0, 1});
    EXPECT_TRUE(unit->CanCommandShowOnMap(5));
}

} // namespace
