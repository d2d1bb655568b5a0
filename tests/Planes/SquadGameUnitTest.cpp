// The squadron's command unit: what may be queued, what replaces what, when orders are reached
// and finished, holding and retreating at the end of the queue.
#include "MCommand.h"
#include "MPlaneFighter.h"
#include "MSquadGameUnit.h"
#include "PlanesTestSupport.h"
#include "TvExtrapolated.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// The squadron as an entity with a process list of its own.
struct SquadEntity : SGameEntity, TvExtrapolated
{
    SquadEntity()
        : SGameEntity(true, 0)
        , TvExtrapolated(this, ORDER_0)
    {
        mType = ET_PLANESQUADRON;
    }
};

SquadEntity* g_SquadEntity = nullptr;
MPlane* g_SquadLeader = nullptr;
int g_SquadPlanes = 1;
bool g_SquadReload = true;
bool g_SquadDeviceReload = false;
int g_SquadRetreats = 0;

MPlaneSquadron* const kSquad = reinterpret_cast<MPlaneSquadron*>(0x40);

struct SquadGameUnitTest : PlanesTest::PlaneFixture
{
    void SetUp() override
    {
        PlaneFixture::SetUp();
        SScene::GameScene = &scene;
        g_SquadPlanes = 1;
        g_SquadReload = true;
        g_SquadDeviceReload = false;
        g_SquadRetreats = 0;
        g_SquadEntity = new SquadEntity();
        g_SquadEntity->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
        g_SquadEntity->Init();
        g_SquadLeader = NewPlane<MPlaneFighterClass>();
        g_SquadLeader->Init();
        Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
        m.SetRow(3, {500.0f, 200.0f, -300.0f});
        g_SquadLeader->SetLocal(m);
        auto& l = MSquadGameUnit::s_SquadLink;
        l.leader = [](MPlaneSquadron*) { return g_SquadLeader; };
        l.entity = [](MPlaneSquadron*) -> SGameEntity* { return g_SquadEntity; };
        l.planeCount = [](MPlaneSquadron*) { return g_SquadPlanes; };
        l.cruisingAlt = [] { return 400.0f; };
        l.mapBorder = [](float rect[4]) {
            rect[0] = -100.0f;
            rect[1] = -100.0f;
            rect[2] = 100.0f;
            rect[3] = 100.0f;
            return true;
        };
        l.reloadEnabled = [](MPlaneSquadron*) { return g_SquadReload; };
        l.deviceReloadEnabled = [] { return g_SquadDeviceReload; };
        l.retreatCommand = [](MPlaneSquadron*, const MCommand** c, CmdTarget* t) {
            ++g_SquadRetreats;
            *c = &Command_Retreat;
            *t = CmdTarget::Point({0.0f, 0.0f, 5000.0f});
            return true;
        };
        unit = new MSquadGameUnit(kSquad, g_SquadEntity);
    }
    void TearDown() override
    {
        delete unit;
        MSquadGameUnit::ResetSquadLink();
        SScene::GameScene = nullptr;
        delete g_SquadEntity;
        g_SquadEntity = nullptr;
        PlaneFixture::TearDown();
    }
    CmdTarget Self() const
    {
        CmdTarget t;
        t.Init(g_SquadEntity, 0.0f);
        return t;
    }
    CmdTarget On(SGameEntity* e) const
    {
        CmdTarget t;
        t.Init(e, 0.0f);
        return t;
    }
    void Add(const MCommand* c, const CmdTarget& t)
    {
        unit->AddPrimaryCommand(c, t);
        unit->ProcessCmds();
    }
    std::string Queue() const
    {
        std::string out;
        for (const MGameUnit::CmdEntry& e : unit->mPrimaryCmds)
            if (e.mCmd != nullptr)
                out += std::string(e.mCmd->CommandName()) + " ";
        return out;
    }
    MSquadGameUnit* unit = nullptr;
};

TEST_F(SquadGameUnitTest, NothingIsQueuedBehindLandingOrRetreatAndOnlyAttacksBehindAttacks)
{
    struct Case
    {
        const MCommand* last;
        const MCommand* next;
        bool allowed;
    };
    const Case kCases[] = {
        {&Command_Land, &Command_MoveTo, false},         {&Command_ReturnToBase, &Command_StrafeAttack, false},
        {&Command_Retreat, &Command_Stop, false},        {&Command_StrafeAttack, &Command_MoveTo, false},
        {&Command_StrafeAttack, &Command_DogfightAttack, true}, {&Command_Follow, &Command_Land, true},
    };
    for (const Case& c : kCases)
    {
        unit->InternalClearAllPrimaryCommands();
        unit->mPrimaryCmds[0].mCmd = c.last;
        EXPECT_EQ(unit->CanAddCommand(c.next), c.allowed) << c.last->CommandName() << " then " << c.next->CommandName();
    }
    // Behind a "moveto" to an entity only attacks, "moveto" and "moveonpath".
    unit->mPrimaryCmds[0].mCmd = &Command_MoveTo;
    unit->mPrimaryCmds[0].mTarget = On(g_SquadLeader);
    EXPECT_TRUE(unit->CanAddCommand(&Command_MoveOnPath));
    EXPECT_FALSE(unit->CanAddCommand(&Command_Land));
}

TEST_F(SquadGameUnitTest, AttacksAndMovesToEntitiesReplaceAQueuedMoveToAnEntity)
{
    unit->mPrimaryCmds[0].mCmd = &Command_Follow;
    unit->mPrimaryCmds[1].mCmd = &Command_MoveTo;
    unit->mPrimaryCmds[1].mTarget = On(g_SquadLeader);
    EXPECT_FALSE(unit->CheckRemoveLastBeforeAddNew(&Command_Stop, CmdTarget()));
    EXPECT_TRUE(unit->CheckRemoveLastBeforeAddNew(&Command_StrafeAttack, On(g_SquadLeader)));
    unit->ProcessCmds();
    EXPECT_EQ(Queue(), "follow ");
}

TEST_F(SquadGameUnitTest, HoldingFireStillMovesFreely)
{
    EXPECT_TRUE(unit->StanceIsFreeMove(MGameUnit::StanceHoldFire));
    EXPECT_FALSE(unit->StanceIsFreeFire(MGameUnit::StanceHoldFire));
    EXPECT_TRUE(unit->StanceIsFreeFire(MGameUnit::StanceFreeAttack));
    EXPECT_FALSE(unit->StanceIsFreeMove(MGameUnit::StanceFreeFire));
    EXPECT_TRUE(unit->IsA(static_cast<MGameUnit::MGameUnitType>(1)));
    EXPECT_FALSE(unit->IsA(static_cast<MGameUnit::MGameUnitType>(3)));
}

TEST_F(SquadGameUnitTest, AnEmptyQueueHoldsAtTheLeaderInsideTheBorderAtCruisingAltitude)
{
    unit->CheckCommandsReady();
    unit->ProcessCmds();
    ASSERT_EQ(Queue(), "moveto ");
    EXPECT_TRUE(unit->InitCurrentCommand(true));
    const CmdTarget& t = unit->mPrimaryCmds[0].mTarget;
    EXPECT_FALSE(t.mHasEntity);
    EXPECT_FLOAT_EQ(t.mPoint.x, 99.0f);   // the border shrunk by 1
    EXPECT_FLOAT_EQ(t.mPoint.z, -99.0f);
    EXPECT_GE(t.mPoint.y, 400.0f);
    EXPECT_LT(t.mPoint.y, 500.0f);
    EXPECT_EQ(unit->mPrimaryReadyState, MGameUnit::CmdReady);
}

TEST_F(SquadGameUnitTest, ALonePlaneRestingSlowlyOnTheWaterStops)
{
    g_SquadLeader->StartInState(MPlane::PLANE_WATER);
    unit->mPrimaryCmds[0].mCmd = &Command_MoveTo;
    unit->mPrimaryCmds[0].mTarget = Self();
    EXPECT_TRUE(unit->InitCurrentCommand(true));
    EXPECT_EQ(unit->mPrimaryCmds[0].mCmd, &Command_Stop);
    EXPECT_FALSE(unit->mPrimaryCmds[0].mTarget.IsSet());
}

TEST_F(SquadGameUnitTest, StopIsReachedAtOnce)
{
    unit->mPrimaryCmds[0].mCmd = &Command_Stop;
    unit->mPrimaryCmds[1].mCmd = &Command_Follow;
    unit->CheckCommandsReady();
    // Reached, and with another order queued it gives way.
    EXPECT_EQ(unit->mPrimaryReadyState, MGameUnit::CmdDone);
}

TEST_F(SquadGameUnitTest, ARetreatAskedAgainLeavesTheCurrentRetreatAlone)
{
    g_SquadReload = false;
    unit->CheckCommandsReady();
    unit->ProcessCmds();
    ASSERT_EQ(Queue(), "retreat ");
    EXPECT_TRUE(unit->mRetreatOrdered);
    const int asked = g_SquadRetreats;
    unit->CheckCommandsReady();
    unit->ProcessCmds();
    EXPECT_EQ(Queue(), "retreat ");
    EXPECT_EQ(g_SquadRetreats, asked + 1);  // asked, and left as it was
    // With reloading on everywhere the squadron never retreats on its own.
    g_SquadReload = true;
    g_SquadDeviceReload = true;
    unit->InternalClearAllPrimaryCommands();
    unit->CheckCommandsReady();
    unit->ProcessCmds();
    EXPECT_EQ(Queue(), "moveto ");
}

} // namespace
