#include "MPilotBotCmdDepthCharge.h"

#include "BombRunFixture.h"
#include "LuaLoadInterface.h"
#include "LuaSaveInterface.h"

#include "LuaAPI/cLua.h"

#include <gtest/gtest.h>

namespace DepthChargeCmdTests
{
using namespace PilotBotCmd::DepthCharge;

namespace
{
class ChargeCommand : public BombRunTest::BombRunFixture
{
protected:
    void SetUp() override
    {
        BombRunFixture::SetUp();
        MPlane::s_PlaneLink.platformClassIs = [](MBombPlatform*, EntityTypes t, bool) { return t == ET_DEPTHCHARGE; };
        RegisterFactory();
    }
    void TearDown() override
    {
        UnregisterCreator();
        BombRunFixture::TearDown();
    }
    std::unique_ptr<DepthChargeCmd> Create(size_t bot)
    {
        MSubmarine* sub = reinterpret_cast<MSubmarine*>(static_cast<SEntity*>(target));
        return std::unique_ptr<DepthChargeCmd>(static_cast<DepthChargeCmd*>(CreateCmd(bots[bot].get(), sub)));
    }
};
}  // namespace

TEST_F(ChargeCommand, RecordsRoundTripInEveryState)
{
    for (int i = 0; i < static_cast<int>(State::Count); ++i)
    {
        const State state = static_cast<State>(i);
        auto cmd = Create(1);
        cmd->Enter();
        cmd->changeTo(state);
        Orn::cLua lua;
        ASSERT_TRUE(lua.InitDataState());
        Orn::cLua::cVariable root = lua.GetGlobalTable().PushTable("saved");
        {
            LuaSaveInterface save(root);
            cmd->save(save);
        }
        cmd->Leave();
        LuaLoadInterface load(root);
        std::unique_ptr<MPilotBotCmd> restored(MPilotBotCmdCreator::Find("DepthCharge")->create(bots[1].get(), load));
        auto* back = static_cast<DepthChargeCmd*>(restored.get());
        EXPECT_EQ(back->Current(), state) << StateName(state);
        EXPECT_EQ(back->_bombRequests, 0);
        EXPECT_EQ(back->_alongTrackDist, back->_targetDist);  // set before any tracking step
        back->Leave();
    }
}

TEST_F(ChargeCommand, BadStateIndexStartsOver)
{
    Orn::cLua lua;
    ASSERT_TRUE(lua.InitDataState());
    ASSERT_TRUE(lua.DoString("saved = { stateIndex = -3 }"));
    LuaLoadInterface load(lua.GetGlobalTable().GetVariable("saved"));
    std::unique_ptr<MPilotBotCmd> restored(MPilotBotCmdCreator::Find("DepthCharge")->create(bots[0].get(), load));
    auto* back = static_cast<DepthChargeCmd*>(restored.get());
    EXPECT_EQ(back->Current(), State::MoveTo);
    EXPECT_TRUE(back->SafeToCancelAttack());  // no target
    back->Leave();
}

TEST_F(ChargeCommand, RequestsInPrepareStartTheTimedRelease)
{
    auto wing = Create(1);
    wing->Enter();
    wing->changeTo(State::Prepare);
    wing->_alongTrackDist = 300.0f;  // within 400 m ahead, outside the window
    wing->HandleNeedBombing();
    wing->HandleNeedBombing();
    EXPECT_EQ(wing->_state_prepare._chargesToRelease, 2);
    EXPECT_GE(wing->_state_prepare._releaseTimer, 1.5f);
    EXPECT_LT(wing->_state_prepare._releaseTimer, 3.0f);
    EXPECT_EQ(wing->_bombRequests, 2);
    // Leaving the command makes the two owed releases and no third one.
    const int before = wingman->m_NumBombsTriggered;
    wing->Leave();
    EXPECT_EQ(wingman->m_NumBombsTriggered, before + 2);
    EXPECT_EQ(wing->_bombRequests, 0);
}

TEST_F(ChargeCommand, LeavingPrepareMidSequenceDropsTheNextOwedChargeAtOnce)
{
    auto wing = Create(1);
    wing->Enter();
    wing->changeTo(State::Prepare);
    wing->_alongTrackDist = 300.0f;
    wing->HandleNeedBombing();
    const int before = wingman->m_NumBombsTriggered;
    wing->changeTo(State::Done);
    EXPECT_EQ(wingman->m_NumBombsTriggered, before + 1);
    EXPECT_EQ(wing->_bombRequests, 0);
    wing->Leave();
    EXPECT_EQ(wingman->m_NumBombsTriggered, before + 1);
}

TEST_F(ChargeCommand, OwedRequestsGoOnePerStepOutsideTheAimStates)
{
    auto lead = Create(0);
    lead->Enter();
    lead->changeTo(State::Done);
    for (int i = 0; i < 3; ++i)
        lead->HandleNeedBombing();
    const int before = leader->m_NumBombsTriggered;
    for (int i = 0; i < 3; ++i)
        lead->Process(0.05f);
    EXPECT_EQ(leader->m_NumBombsTriggered, before + 3);
    EXPECT_EQ(lead->_bombRequests, 0);
    EXPECT_EQ(lead->GetWingmanLag(), -1.0f);
    lead->Leave();
}

}  // namespace DepthChargeCmdTests
