#include "MPilotBotCmdLevelBomb.h"

#include "BombRunFixture.h"
#include "BombRunLink.h"
#include "MPilotBotCmdDepthCharge.h"
#include "LuaLoadInterface.h"
#include "LuaSaveInterface.h"

#include "LuaAPI/cLua.h"

#include <gtest/gtest.h>

namespace LevelBombCmdTests
{
using namespace PilotBotCmd::LevelBomb;

namespace
{
class LevelCommand : public BombRunTest::BombRunFixture
{
protected:
    void SetUp() override
    {
        BombRunFixture::SetUp();
        RegisterFactory();
    }
    void TearDown() override
    {
        UnregisterCreator();
        BombRunFixture::TearDown();
    }
    std::unique_ptr<LevelBombCmd> Create(size_t bot) { return BombRunFixture::Create<LevelBombCmd>(bot, &CreateCmd); }
};
}  // namespace

TEST_F(LevelCommand, TwoRequestsInAimWaitAndTheRestFlushesInGoAway)
{
    auto cmd = Create(0);
    cmd->Enter();
    cmd->changeTo(State::Aim);
    const int before = leader->m_NumBombsTriggered;
    EXPECT_TRUE(cmd->HandleNeedBombing());
    EXPECT_TRUE(cmd->HandleNeedBombing());
    EXPECT_EQ(cmd->bombRequests, 2);
    cmd->aim.releaseNow = true;
    cmd->attackDist = 1e6f;
    cmd->Process(0.05f);  // aim -> release: the release state's own drop
    EXPECT_EQ(cmd->Current(), State::Release);
    EXPECT_EQ(cmd->bombRequests, 1);
    EXPECT_EQ(leader->m_NumBombsTriggered, before + 1);
    cmd->release.holdTimer = -1.0f;
    cmd->Process(0.05f);  // -> goaway, where the owed release is made
    EXPECT_EQ(cmd->Current(), State::GoAway);
    EXPECT_EQ(cmd->bombRequests, 0);
    EXPECT_EQ(leader->m_NumBombsTriggered, before + 2);
    cmd->Leave();
}

TEST_F(LevelCommand, OwnReleaseAbsorbsALaterRequest)
{
    auto cmd = Create(0);
    cmd->Enter();
    cmd->attackDist = 1e6f;
    cmd->changeTo(State::Release);
    cmd->Process(0.05f);
    EXPECT_EQ(cmd->bombRequests, -1);
    const int before = leader->m_NumBombsTriggered;
    cmd->HandleNeedBombing();
    EXPECT_EQ(cmd->bombRequests, 0);
    cmd->release.holdTimer = -1.0f;
    cmd->Process(0.05f);
    EXPECT_EQ(leader->m_NumBombsTriggered, before);
    cmd->Leave();
}

TEST_F(LevelCommand, LeaveFlushesOwedReleasesOnAFlyingPlaneOnly)
{
    for (bool flying : {true, false})
    {
        auto cmd = Create(0);
        cmd->Enter();
        cmd->bombRequests = 3;
        leader->m_State = flying ? MPlane::PLANE_FLYING : MPlane::PLANE_RUNWAY;
        const int before = leader->m_NumBombsTriggered;
        cmd->Leave();
        EXPECT_EQ(leader->m_NumBombsTriggered, before + (flying ? 3 : 0)) << flying;
        EXPECT_EQ(cmd->bombRequests, 0);
        leader->m_State = MPlane::PLANE_FLYING;
    }
}

TEST_F(LevelCommand, RecordsRoundTripInEveryState)
{
    for (int i = 0; i < static_cast<int>(State::Count); ++i)
    {
        const State state = static_cast<State>(i);
        auto cmd = Create(0);
        cmd->Enter();
        cmd->changeTo(state);
        cmd->startDist = 777.0f;
        cmd->insideAttackRange = true;
        Orn::cLua lua;
        ASSERT_TRUE(lua.InitDataState());
        Orn::cLua::cVariable root = lua.GetGlobalTable().PushTable("saved");
        {
            LuaSaveInterface save(root);
            cmd->save(save);
        }
        cmd->Leave();
        LuaLoadInterface load(root);
        std::unique_ptr<MPilotBotCmd> restored(MPilotBotCmdCreator::Find("LevelBomb")->create(bots[0].get(), load));
        auto* back = static_cast<LevelBombCmd*>(restored.get());
        EXPECT_EQ(back->Current(), state) << StateName(state);
        EXPECT_EQ(back->startDist, 777.0f);
        EXPECT_TRUE(back->insideAttackRange);
        EXPECT_EQ(back->bombRequests, 0);
        EXPECT_TRUE(back->hasOrdnance);
        back->Leave();
    }
}

TEST_F(LevelCommand, BadRecordsStartOverWithCreationValues)
{
    Orn::cLua lua;
    ASSERT_TRUE(lua.InitDataState());
    ASSERT_TRUE(lua.DoString("saved = { stateIndex = 42, startDist = 0/0, targetDist = 1/0, avoidFlags = 7 }"));
    LuaLoadInterface load(lua.GetGlobalTable().GetVariable("saved"));
    std::unique_ptr<MPilotBotCmd> restored(MPilotBotCmdCreator::Find("LevelBomb")->create(bots[1].get(), load));
    auto* back = static_cast<LevelBombCmd*>(restored.get());
    EXPECT_EQ(back->Current(), State::Follow);  // the wingman's first state
    EXPECT_TRUE(std::isfinite(back->startDist));
    EXPECT_TRUE(std::isfinite(back->targetDist));
    EXPECT_EQ(back->targetLock.mTarget, nullptr);  // no lock, no target
    back->Process(0.05f);
    EXPECT_EQ(back->Current(), State::Follow);
    back->Leave();
}

TEST_F(LevelCommand, DoorsDescAndWingmanPrepare)
{
    auto lead = Create(0);
    auto wing = Create(1);
    lead->Enter();
    wing->Enter();
    lead->bayDoorState = true;
    EXPECT_EQ(lead->WantedBayDoorState(), 1);  // no wish while moving in
    wing->attackDist = 1e6f;
    squadron->attackRun = 0;
    wing->Process(0.05f);
    EXPECT_EQ(wing->Current(), State::Prepare);
    EXPECT_EQ(squadron->psFormation, 3);
    wing->HandleNeedBombing();
    EXPECT_EQ(wing->prepare.releaseCountdown, 5.0f);
    const std::string desc = wing->Desc();
    EXPECT_EQ(desc.substr(desc.size() - 17), "LevelBomb/prepare");
    EXPECT_EQ(lead->CheckUnitCommand(), 0);
    lead->Leave();
    wing->Leave();
}

}  // namespace LevelBombCmdTests

namespace LevelBombCmdTests
{

TEST(BombRunRegistration, EveryAttackOrderFindsItsCommand)
{
    const MPilotBot::CmdFactories saved = MPilotBot::s_CmdFactories;
    BombRunLink::RegisterCommands();
    EXPECT_NE(MPilotBot::s_CmdFactories.levelBomb, nullptr);
    EXPECT_NE(MPilotBot::s_CmdFactories.precisionBomb, nullptr);
    EXPECT_NE(MPilotBot::s_CmdFactories.torpedo, nullptr);
    EXPECT_NE(MPilotBot::s_CmdFactories.depthCharge, nullptr);
    ASSERT_NE(MPilotBotCmdCreator::Find("LevelBomb"), nullptr);
    ASSERT_NE(MPilotBotCmdCreator::Find("DepthCharge"), nullptr);
    PilotBotCmd::LevelBomb::UnregisterCreator();
    PilotBotCmd::DepthCharge::UnregisterCreator();
    EXPECT_EQ(MPilotBotCmdCreator::Find("LevelBomb"), nullptr);
    MPilotBot::s_CmdFactories = saved;
}

}  // namespace LevelBombCmdTests
