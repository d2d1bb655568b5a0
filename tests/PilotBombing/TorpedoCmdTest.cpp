#include "MPilotBotCmdTorpedo.h"

#include "BombRunFixture.h"

#include <gtest/gtest.h>

namespace TorpedoCmdTests
{
using namespace PilotBotCmd::Torpedo;

namespace
{
class TorpedoCommand : public BombRunTest::BombRunFixture
{
protected:
    void SetUp() override
    {
        BombRunFixture::SetUp();
        MPlane::s_PlaneLink.platformClassIs = [](MBombPlatform*, EntityTypes t, bool) {
            return t == ET_TORPEDO || t == ET_BOMB;
        };
    }
    std::unique_ptr<TorpedoCmd> Create(size_t bot) { return BombRunFixture::Create<TorpedoCmd>(bot, &CreateCmd); }
};
}  // namespace

TEST_F(TorpedoCommand, LeaderMovesInAndWingmanFollows)
{
    auto lead = Create(0);
    auto wing = Create(1);
    EXPECT_EQ(lead->Current(), State::MoveTo);
    EXPECT_EQ(wing->Current(), State::Follow);
    EXPECT_EQ(lead->Doing2(), 5);
    lead->Enter();
    EXPECT_TRUE(lead->hasTorpedo);
    EXPECT_NE(lead->Desc().find("moveto (torpedo) dr:"), std::string::npos);
    lead->Leave();
    wing->Leave();
}

TEST_F(TorpedoCommand, LeavingAnArmedWindowDropsExactlyOne)
{
    auto wing = Create(1);
    wing->Enter();
    wing->changeTo(State::Prepare);
    EXPECT_TRUE(wing->HandleNeedBombing());
    EXPECT_EQ(wing->prepare.releaseCountdown, 4.0f);
    const int before = wingman->m_NumBombsTriggered;
    wing->Leave();
    EXPECT_EQ(wingman->m_NumBombsTriggered, before + 1);
    wing.reset();  // destroying the command leaves nothing again
    EXPECT_EQ(wingman->m_NumBombsTriggered, before + 1);
}

TEST_F(TorpedoCommand, RequestsOutsideTheWindow)
{
    auto wing = Create(1);
    wing->Enter();
    squadron->attackRun = 1;
    // A wingman following, out of range, with the run decided: released at once.
    const int before = wingman->m_NumBombsTriggered;
    EXPECT_TRUE(wing->HandleNeedBombing());
    EXPECT_EQ(wingman->m_NumBombsTriggered, before + 1);
    // In range: the plane's own run will drop.
    wing->insideAttackRange = true;
    EXPECT_TRUE(wing->HandleNeedBombing());
    EXPECT_EQ(wingman->m_NumBombsTriggered, before + 1);
    // Without a torpedo the request is used up.
    MPlane::s_PlaneLink.platformClassIs = [](MBombPlatform*, EntityTypes, bool) { return false; };
    wing->Process(0.05f);
    wing->insideAttackRange = false;
    EXPECT_TRUE(wing->HandleNeedBombing());
    EXPECT_EQ(wingman->m_NumBombsTriggered, before + 1);
    wing->Leave();
}

TEST_F(TorpedoCommand, DoneFliesFormationWithoutLag)
{
    auto wing = Create(1);
    wing->Enter();
    wing->changeTo(State::Done);
    EXPECT_EQ(wing->GetWingmanLag(), -1.0f);
    wing->bayDoorState = true;
    EXPECT_EQ(wing->WantedBayDoorState(), 2);
    wing->changeTo(State::Follow);
    EXPECT_EQ(wing->WantedBayDoorState(), 1);
    wing->Leave();
}

}  // namespace TorpedoCmdTests
