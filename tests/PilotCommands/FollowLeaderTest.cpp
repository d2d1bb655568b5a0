// The formation-keeping state by hand: the in-position test, the target scan shared with the
// leader and the formation lock with a leader that carries the flag.
#include "MPilotBotCmdMoveTo.h"

#include "PilotCommandsSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace PilotCommandsTest;
using PilotBotCmd::MoveTo::MoveToCmd;
using PilotBotCmd::MoveTo::CmdState::FollowLeader;

namespace
{

std::vector<SEntity*> g_SeenByParty;

class FollowLeaderTest : public PilotFixture
{
protected:
    void SetUp() override
    {
        PilotFixture::SetUp();
        g_SeenByParty.clear();
        FollowLeader::s_SeenVehicles = [](int, std::vector<SEntity*>& out) { out = g_SeenByParty; };
    }
    void TearDown() override
    {
        FollowLeader::s_SeenVehicles = nullptr;
        PilotFixture::TearDown();
    }
    // A leader flying north and a wingman in its slot, under a move-to order far ahead.
    MoveToCmd* WingInSlot()
    {
        lead = AddPlane({0.0f, 1000.0f, 0.0f}, 0.0f, 100.0f, 0);
        wing = AddPlane({0.0f, 1000.0f, 0.0f}, 0.0f, 100.0f, 1);
        MPlaneSquadron::FormationPosition slot;
        squadron->GetFormationPosition(1, slot);
        Place(wing, slot.position, 0.0f);
        unit->SetOrder(&Command_MoveTo, CmdTarget::Point({0.0f, 0.0f, 30000.0f}));
        MPilotBotCmd* cmd = PilotBotCmd::MoveTo::CreateCmd(wing->GetPilotBot(), unit->GetCurrentTarget());
        wing->GetPilotBot()->InsertCmd(cmd);
        auto* c = static_cast<MoveToCmd*>(cmd);
        c->MPilotBotCmd::mGunShooter.mMaxTargetDist = 400.0f;
        c->MPilotBotCmd::mGunShooter.mFireCone = 0.1f;
        return c;
    }

    MPlane* lead = nullptr;
    MPlane* wing = nullptr;
};

TEST_F(FollowLeaderTest, InSlotWithTheLeadersHeadingIsInPosition)
{
    MoveToCmd* cmd = WingInSlot();
    cmd->followState.enter();
    EXPECT_TRUE(cmd->followState.updateFollowParams());
    EXPECT_TRUE(cmd->followState.inPosition);
    EXPECT_FLOAT_EQ(cmd->followState.getWingmanLag(), 1.0f);
    Place(wing, wing->WPosition(), 0.6f);  // off the leader's heading
    cmd->followState.updateFollowParams();
    EXPECT_FALSE(cmd->followState.inPosition);
}

TEST_F(FollowLeaderTest, TheLeaderIsNeverSteeredByIt)
{
    lead = AddPlane({0.0f, 1000.0f, 0.0f}, 0.0f, 100.0f, 0);
    unit->SetOrder(&Command_MoveTo, CmdTarget::Point({0.0f, 0.0f, 30000.0f}));
    auto* cmd = static_cast<MoveToCmd*>(PilotBotCmd::MoveTo::CreateCmd(lead->GetPilotBot(), unit->GetCurrentTarget()));
    lead->GetPilotBot()->InsertCmd(cmd);
    cmd->Init();
    const float speed = cmd->mTrgSpeed;
    cmd->followState.move(0.1f);
    EXPECT_EQ(cmd->mMoveMode, 2);
    EXPECT_FALSE(cmd->followState.updateFollowParams());
    EXPECT_FLOAT_EQ(cmd->mTrgSpeed, speed);
    EXPECT_FLOAT_EQ(cmd->followState.getWingmanLag(), 1.0f);
}

TEST_F(FollowLeaderTest, ScanFindsTargetsWithinTheLeadersRange)
{
    struct Case
    {
        float ahead;
        bool found;
    };
    // Range 400 m: the scan reaches 1.2 x 400 = 480 m ahead of the leader.
    const Case kCases[] = {{300.0f, true}, {479.0f, true}, {500.0f, false}};
    for (const Case& c : kCases)
    {
        MoveToCmd* cmd = WingInSlot();
        MPlane* target = AddPlane({0.0f, 1000.0f, c.ahead}, 0.0f, 100.0f, -1);
        g_SeenByParty = {target};
        lead->m_InShootingList = true;
        cmd->followState.enter();
        cmd->followState.scanTimer = 0.0f;
        cmd->Init();
        cmd->followState.move(0.1f);
        EXPECT_EQ(cmd->followState.shootWithLeader, c.found) << c.ahead;
        EXPECT_FLOAT_EQ(cmd->MPilotBotCmd::mGunShooter.mFreeFireTime, c.found ? 2.0f : 0.0f);
        if (c.found)
        {
            EXPECT_FLOAT_EQ(cmd->followState.aimPoint.z, c.ahead);
            EXPECT_FLOAT_EQ(wing->m_LeaderCreditTimer, 1.0f);
        }
        lead->m_InShootingList = false;
        TearDown();
        SetUp();
    }
}

TEST_F(FollowLeaderTest, LockedLeaderLocksAWingmanInItsSlot)
{
    MoveToCmd* cmd = WingInSlot();
    for (MPlane::FrameData& f : lead->m_FrameData)
        f.FormationLocked = true;
    cmd->followState.enter();
    cmd->Init();
    cmd->followState.move(0.1f);
    EXPECT_TRUE(wing->m_FormationLocked);
    EXPECT_EQ(cmd->mLeader, lead);
    // Without the leader's flag the in-slot law flies the wingman itself.
    wing->m_FormationLocked = false;
    for (MPlane::FrameData& f : lead->m_FrameData)
        f.FormationLocked = false;
    cmd->Init();
    cmd->followState.move(0.1f);
    EXPECT_FALSE(wing->m_FormationLocked);
    EXPECT_EQ(cmd->mLeader, nullptr);
    EXPECT_EQ(cmd->mSpeedMode, 0);
}

}  // namespace
