#include "MPilotBotCmdPrecisionBomb.h"

#include "BombRunFixture.h"
#include "MPlaneClass.h"

#include <gtest/gtest.h>

namespace PrecisionBombCmdTests
{
using namespace PilotBotCmd::PrecisionBomb;

namespace
{
class DiveCommand : public BombRunTest::BombRunFixture
{
protected:
    std::unique_ptr<PrecisionBombCmd> Create(size_t bot)
    {
        return BombRunFixture::Create<PrecisionBombCmd>(bot, &CreateCmd);
    }
};
}  // namespace

TEST_F(DiveCommand, LeaderMovesToTheTargetAndWingmanFollows)
{
    auto lead = Create(0);
    auto wing = Create(1);
    EXPECT_EQ(lead->Current(), State::MoveTo);
    EXPECT_EQ(wing->Current(), State::Follow);
    EXPECT_EQ(lead->Doing2(), 4);
    EXPECT_STREQ(lead->Doing(), "DiveBomb");
    EXPECT_EQ(lead->WantedBayDoorState(), 1);
    const std::string desc = lead->Desc();
    EXPECT_EQ(desc.substr(desc.size() - 17), "moveto (DiveBomb)");
    lead->Leave();
    wing->Leave();
}

TEST_F(DiveCommand, OwedReleasesWaitInTheAimStatesAndFlushOnLeave)
{
    auto cmd = Create(0);
    cmd->Enter();
    EXPECT_TRUE(cmd->hasBomb);
    // Three requests outside the aiming states: one release per step.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(cmd->HandleNeedBombing());
    EXPECT_EQ(cmd->bombRequests, 3);
    const int before = leader->m_NumBombsTriggered;
    cmd->Process(0.05f);
    EXPECT_EQ(leader->m_NumBombsTriggered, before + 1);
    EXPECT_EQ(cmd->bombRequests, 2);
    // Leaving a flying plane's command makes every owed release at once.
    cmd->Leave();
    EXPECT_EQ(leader->m_NumBombsTriggered, before + 3);
    EXPECT_EQ(cmd->bombRequests, 0);
    EXPECT_EQ(cmd->mFSM.mCurrent, nullptr);
}

TEST_F(DiveCommand, LandedPlaneOnlyClearsItsOwedReleases)
{
    auto cmd = Create(0);
    cmd->Enter();
    cmd->HandleNeedBombing();
    cmd->HandleNeedBombing();
    leader->m_State = MPlane::PLANE_RUNWAY;
    cmd->HandleNeedBombing();  // ignored on the ground
    EXPECT_EQ(cmd->bombRequests, 2);
    const int before = leader->m_NumBombsTriggered;
    cmd->Leave();
    EXPECT_EQ(leader->m_NumBombsTriggered, before);
    EXPECT_EQ(cmd->bombRequests, 0);
}

TEST_F(DiveCommand, EnterSetsTheLeadersHeightsUnlessAScriptHoldsThem)
{
    squadron->pilotSettings.newtravelalt = true;
    squadron->pilotSettings.maxtravelalt = 123.0f;
    squadron->pilotSettings.attackAltHold = true;
    squadron->pilotSettings.maxattackalt = 456.0f;
    squadron->pilotSettings.newattackalt = true;
    auto cmd = Create(0);
    cmd->Enter();
    EXPECT_EQ(squadron->pilotSettings.maxtravelalt, 123.0f);  // the script's value holds once
    EXPECT_FALSE(squadron->pilotSettings.newtravelalt);
    EXPECT_EQ(squadron->pilotSettings.maxattackalt, 456.0f);  // held
    EXPECT_TRUE(squadron->pilotSettings.newattackalt);
    EXPECT_EQ(squadron->pilotSettings.maxreleasealt, 9999.0f);
    EXPECT_EQ(cmd->attackAlt, 456.0f);
    cmd->Leave();
}

TEST_F(DiveCommand, OrderChecksAnswerTwoWithoutASquadron)
{
    auto cmd = Create(0);
    EXPECT_EQ(cmd->CheckUnitCommand(), 0);  // the squadron has no game unit
    leader->m_Squadron = nullptr;
    EXPECT_EQ(cmd->CheckUnitCommand(), 2);
    // The data step does nothing without a squadron.
    const float dist = cmd->targetDist;
    cmd->Process(0.05f);
    EXPECT_EQ(cmd->targetDist, dist);
    cmd->Leave();
}

TEST_F(DiveCommand, RunInOnceTheSquadronDecides)
{
    auto cmd = Create(0);
    cmd->Enter();
    cmd->attackDist = 10000.0f;  // in range at once
    squadron->attackRun = 0;
    cmd->Process(0.05f);
    EXPECT_EQ(cmd->Current(), State::Prepare);
    squadron->attackRun = 1;
    cmd->Process(0.05f);
    EXPECT_EQ(cmd->Current(), State::FlyAbove);
    EXPECT_EQ(cmd->WantedBayDoorState(), 0);
    cmd->Leave();
}

TEST_F(DiveCommand, GoingAwayLowClimbsAtTheGentleClimbAngleNotTheSteepest)
{
    auto cmd = Create(0);
    cmd->Enter();
    MPlaneClass* type = leader->GetPlaneClass();
    type->SafeClimbAngle = 0.5f;
    type->GentleClimbAngle = 0.3f;
    // 40 m up, nose level: the whole climb angle, in pitch mode 1.
    Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
    m.SetRow(3, {0.0f, 40.0f, -2000.0f});
    leader->SetLocal(m);
    leader->CalcPosParams(0.0f);
    cmd->changeTo(State::GoAway);
    cmd->goAway.move(0.05f);
    EXPECT_FLOAT_EQ(cmd->mTrgPitch, 0.3f);
    EXPECT_EQ(cmd->mPitchMode, 1);
    cmd->Leave();
}

}  // namespace PrecisionBombCmdTests
