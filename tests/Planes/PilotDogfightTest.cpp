#include "PilotAttackScene.h"

#include "MCommand.h"
#include "EntityHit.h"
#include "MPilotBotCmdDogfight.h"
#include "MPlaneSquadron.h"
#include "PilotAttackLink.h"

#include <cmath>
#include <memory>

using PilotBotCmd::Dogfight::DogfightCmd;
using PilotBotCmd::Dogfight::DogfightCreator;
using PilotBotCmd::Dogfight::CmdState::Maneuver;

namespace
{

class PilotDogfight : public PlanesTest::PilotAttackScene
{
protected:
    void SetUp() override
    {
        PilotAttackScene::SetUp();
        leader = Fly({0.0f, 1000.0f, 0.0f}, 0.0f, 100.0f);
        wingman = Fly({30.0f, 1000.0f, -30.0f}, 0.0f, 100.0f);
        own = Squad({leader, wingman});
        for (int i = 0; i < 3; ++i)
            enemies.push_back(Fly({-400.0f + 400.0f * i, 1000.0f, 3000.0f}, 3.14159f, 100.0f));
        enemy = Squad(enemies);
        PilotBotCmd::Dogfight::Register();
    }

    std::unique_ptr<DogfightCmd> Make(MPlane* plane)
    {
        return std::unique_ptr<DogfightCmd>(
            static_cast<DogfightCmd*>(PilotBotCmd::Dogfight::CreateCmd(plane->GetPilotBot(), static_cast<SGameEntity*>(enemy))));
    }
    const char* StateName(const DogfightCmd& cmd) const { return cmd.getNiceStateName(cmd.mFSM.mCurrent); }

    MPlane* leader = nullptr;
    MPlane* wingman = nullptr;
    MPlaneSquadron* own = nullptr;
    MPlaneSquadron* enemy = nullptr;
    std::vector<MPlane*> enemies;
};

TEST_F(PilotDogfight, LeaderApproachesAndWingmanFollowsAtCreation)
{
    auto lead = Make(leader);
    auto wing = Make(wingman);
    EXPECT_STREQ(StateName(*lead), "moveto (dogfight)");
    EXPECT_STREQ(StateName(*wing), "follow (dogfight)");
    EXPECT_EQ(lead->Doing2(), 7);
    EXPECT_EQ(lead->GetUnitCommand(), &Command_DogfightAttack);
    EXPECT_EQ(lead->targetSquadron.Get(), enemy);
    // A plane target fights the plane's squadron; a point target fights nobody.
    auto byPlane = std::unique_ptr<MPilotBotCmd>(PilotBotCmd::Dogfight::CreateCmd(leader->GetPilotBot(), enemies[1]));
    EXPECT_EQ(static_cast<DogfightCmd*>(byPlane.get())->targetSquadron.Get(), enemy);
    auto none = std::unique_ptr<MPilotBotCmd>(PilotBotCmd::Dogfight::CreateCmd(leader->GetPilotBot(), static_cast<SGameEntity*>(nullptr)));
    EXPECT_EQ(static_cast<DogfightCmd*>(none.get())->targetSquadron.Get(), nullptr);
}

// A target at constant velocity 600 m dead ahead, guns at 800 m/s: the lock leads by 0.75 s.
TEST_F(PilotDogfight, LockLeadsByTheBulletFlightTimeInRange)
{
    PilotAttackLink::s_Hooks.muzzleSpeed = [](const MPlane&) { return 800.0f; };
    Place(enemies[0], {0.0f, 1000.0f, 600.0f}, 3.14159f);
    auto cmd = Make(leader);
    cmd->switchTarget(enemies[0]);
    cmd->retargetTime = 5.0f;
    cmd->DogfightData::move(0.0f);
    EXPECT_TRUE(cmd->inAttackRange);
    EXPECT_NEAR(cmd->targetLock.mProjTime, 0.75f, 0.02f);
    // Out of range: no lead.
    Place(enemies[0], {0.0f, 1000.0f, 5000.0f}, 3.14159f);
    cmd->DogfightData::move(0.0f);
    cmd->DogfightData::move(0.0f);
    EXPECT_FALSE(cmd->inAttackRange);
    EXPECT_FLOAT_EQ(cmd->targetLock.mProjTime, 0.0f);
}

TEST_F(PilotDogfight, AttackRangeIsLeftOnly150MetresBeyondTheAttackDistance)
{
    auto cmd = Make(leader);
    cmd->switchTarget(enemies[0]);
    const float range = 1200.0f * cmd->mSpeedRatio;
    // The distance is taken to the aim point of the last pass: two passes per placement.
    struct Step { float dist; bool inside; };
    const Step kSteps[] = {{range + 30.0f, false}, {range - 30.0f, true}, {range + 120.0f, true},
                           {range + 180.0f, false}, {range + 100.0f, false}};
    for (const Step& s : kSteps)
    {
        Place(enemies[0], {0.0f, 1000.0f, s.dist}, 3.14159f);
        for (int pass = 0; pass < 2; ++pass)
        {
            cmd->retargetTime = 5.0f;
            cmd->DogfightData::move(0.0f);
        }
        EXPECT_EQ(cmd->inAttackRange, s.inside) << s.dist;
    }
}

TEST_F(PilotDogfight, TargetChoicePrefersAPlaneAheadAndReplacesADeadOne)
{
    auto cmd = Make(leader);
    // One enemy ahead within gun range, the others behind.
    Place(enemies[0], {0.0f, 1000.0f, -400.0f}, 0.0f);
    Place(enemies[1], {0.0f, 1000.0f, 400.0f}, 3.14159f);
    Place(enemies[2], {50.0f, 1000.0f, -450.0f}, 0.0f);
    EXPECT_TRUE(cmd->findNewTargetPlane());
    EXPECT_EQ(cmd->targetPlane.Get(), enemies[1]);
    EXPECT_GE(cmd->retargetTime, 1.0f);
    EXPECT_LT(cmd->retargetTime, 3.0f);
    // Killed: replaced on the very next pass.
    enemies[1]->mDeadMeat = true;
    cmd->retargetTime = 5.0f;
    cmd->DogfightData::move(0.1f);
    EXPECT_NE(cmd->targetPlane.Get(), enemies[1]);
    EXPECT_NE(cmd->targetPlane.Get(), nullptr);
}

TEST_F(PilotDogfight, OnePlaneSquadronIsTakenUnscoredEvenOffTheMap)
{
    MPlane* lone = Fly({90000.0f, 1000.0f, 0.0f}, 0.0f, 100.0f);
    MPlaneSquadron* single = Squad({lone});
    PilotAttackLink::s_Hooks.insideMap = [](const Orn::cVector3& p) { return std::fabs(p.x) < 10000.0f; };
    auto cmd = std::unique_ptr<DogfightCmd>(
        static_cast<DogfightCmd*>(PilotBotCmd::Dogfight::CreateCmd(leader->GetPilotBot(), static_cast<SGameEntity*>(single))));
    EXPECT_TRUE(cmd->findNewTargetPlane());
    EXPECT_EQ(cmd->targetPlane.Get(), lone);
}

TEST_F(PilotDogfight, StateRules)
{
    struct Case
    {
        const char* from;
        bool inRange;
        int stage;
        const char* to;
    };
    const Case kCases[] = {
        {"moveto (dogfight)", false, 1, "moveto (dogfight)"},
        {"moveto (dogfight)", true, 0, "dogfight/prepare"},
        {"moveto (dogfight)", true, 1, "dogfight/maneuver"},
        {"moveto (dogfight)", false, 2, "dogfight/attackrun"},
        {"dogfight/aim", false, 1, "moveto (dogfight)"},
        {"dogfight/aim", true, 0, "dogfight/prepare"},
        {"dogfight/prepare", true, 1, "dogfight/maneuver"},
        {"dogfight/prepare", false, 2, "dogfight/attackrun"},
        {"dogfight/attackrun", true, 1, "dogfight/maneuver"},
        {"dogfight/attackrun", false, 2, "dogfight/attackrun"},
    };
    for (const Case& c : kCases)
    {
        auto cmd = Make(leader);
        for (int i = 0;; ++i)
        {
            AI::State* s = nullptr;
            for (AI::State* candidate : {static_cast<AI::State*>(&cmd->moveState), static_cast<AI::State*>(&cmd->aimState),
                                         static_cast<AI::State*>(&cmd->prepareState),
                                         static_cast<AI::State*>(&cmd->attackRunState)})
                if (std::string(cmd->getNiceStateName(candidate)) == c.from)
                    s = candidate;
            ASSERT_NE(s, nullptr) << c.from;
            cmd->mFSM.changeState(s);
            break;
        }
        cmd->inAttackRange = c.inRange;
        own->attackRun = c.stage;
        cmd->targetFindAngle = 0.0f;  // no enemy search in these rows
        cmd->moveStateChange(0.1f);
        EXPECT_STREQ(StateName(*cmd), c.to) << c.from << " range " << c.inRange << " stage " << c.stage;
    }
    // A wingman falls back to its slot.
    auto wing = Make(wingman);
    wing->mFSM.changeState(&wing->aimState);
    wing->inAttackRange = false;
    own->attackRun = 1;
    wing->moveStateChange(0.1f);
    EXPECT_STREQ(StateName(*wing), "follow (dogfight)");
}

TEST_F(PilotDogfight, HeadOnPassInsideBreakOffDistanceEndsInAnEvasion)
{
    auto cmd = Make(leader);
    Place(enemies[0], {0.0f, 1000.0f, 100.0f}, 3.14159f);
    cmd->switchTarget(enemies[0]);
    cmd->mFSM.changeState(&cmd->aimState);
    cmd->inAttackRange = true;
    own->attackRun = 1;
    for (int pass = 0; pass < 2; ++pass)
    {
        cmd->retargetTime = 5.0f;
        cmd->DogfightData::move(0.0f);
    }
    cmd->aimState.breakOffDist = 200.0f;
    cmd->aimState.move(0.1f);
    EXPECT_TRUE(cmd->aimState.headOn);
    EXPECT_TRUE(cmd->aimState.breakOff);
    EXPECT_EQ(cmd->workAvoidFlags & 4, 0);
    cmd->moveStateChange(0.1f);
    const std::string now = StateName(*cmd);
    EXPECT_TRUE(now == "dogfight/avoid_roll" || now == "dogfight/avoid_turn") << now;
}

TEST_F(PilotDogfight, HitResetsTheTimerAndOrderCheckFollowsTheSquadron)
{
    auto cmd = Make(leader);
    cmd->wasHitTime = 40.0f;
    EXPECT_TRUE(cmd->HandleHit(cEntityHit()));
    EXPECT_FLOAT_EQ(cmd->wasHitTime, 0.0f);
    // No game unit on the squadron: stale.
    EXPECT_EQ(cmd->CheckUnitCommand(), 0);
    // A plane without a squadron: not applicable, and the command does nothing.
    MPlane* stray = Fly({0.0f, 500.0f, 0.0f}, 0.0f, 100.0f);
    auto lone = std::unique_ptr<DogfightCmd>(
        static_cast<DogfightCmd*>(PilotBotCmd::Dogfight::CreateCmd(stray->GetPilotBot(), static_cast<SGameEntity*>(enemy))));
    EXPECT_EQ(lone->CheckUnitCommand(), 2);
    lone->Process(0.1f);
    EXPECT_FLOAT_EQ(lone->targetDist, 9999.0f);
}

TEST_F(PilotDogfight, SaveWritesKeysInOrderAndRestoresTheState)
{
    auto cmd = Make(leader);
    cmd->mFSM.changeState(&cmd->attackRunState);
    cmd->inAttackRange = true;
    cmd->targetFindWeight = 0.25f;
    cmd->wasHitTime = 7.0f;
    PlanesTest::OrderedSaveStore store;
    cmd->save(store);
    const std::vector<std::string> expect = {"avoidFlags",      "_targetLock",   "squadName",     "inattackrange",
                                             "targetfindangle", "targetfindweight", "washittimer", "_state_moveTo",
                                             "stateIndex"};
    std::vector<std::string> keys = store.TopKeys();
    // The save id of the squadron needs the entity model's table: only the order of what was written counts.
    EXPECT_EQ(keys, expect);

    ASSERT_NE(DogfightCreator::msCreator, nullptr);
    auto back = std::unique_ptr<MPilotBotCmd>(DogfightCreator::msCreator->create(leader->GetPilotBot(), store));
    auto* restored = static_cast<DogfightCmd*>(back.get());
    EXPECT_STREQ(StateName(*restored), "dogfight/attackrun");
    EXPECT_TRUE(restored->inAttackRange);
    EXPECT_FLOAT_EQ(restored->targetFindWeight, 0.25f);
    EXPECT_FLOAT_EQ(restored->wasHitTime, 7.0f);
    EXPECT_FLOAT_EQ(restored->retargetTime, -1.0f);
}

TEST_F(PilotDogfight, BadRestoresStartOverAndForgetADeadSquadron)
{
    auto cmd = Make(leader);
    PlanesTest::OrderedSaveStore store;
    cmd->save(store);
    store.Set("stateIndex", ScriptValue(42));
    store.Set("washittimer", ScriptValue(std::nanf("")));
    enemy->mDeadMeat = true;
    auto back = std::unique_ptr<MPilotBotCmd>(DogfightCreator::msCreator->create(leader->GetPilotBot(), store));
    auto* restored = static_cast<DogfightCmd*>(back.get());
    EXPECT_STREQ(StateName(*restored), "moveto (dogfight)");
    EXPECT_TRUE(std::isfinite(restored->wasHitTime));
    EXPECT_EQ(restored->targetSquadron.Get(), nullptr);
    // Without an enemy squadron nothing is chosen and the range stays closed.
    restored->Process(0.1f);
    EXPECT_FALSE(restored->inAttackRange);
    EXPECT_FLOAT_EQ(restored->targetDist, 9999.0f);
}

TEST_F(PilotDogfight, ChaseOutsideTheMapIsReplannedTowardTheOrigin)
{
    PilotAttackLink::s_Hooks.insideMap = [](const Orn::cVector3& p) { return std::fabs(p.x) < 10000.0f; };
    Place(leader, {12000.0f, 1000.0f, 500.0f}, 0.0f);
    auto cmd = Make(leader);
    cmd->switchTarget(enemies[0]);
    cmd->mFSM.changeState(&cmd->maneuverState);
    cmd->maneuverState.followDist = 1e6f;
    for (int pass = 0; pass < 3; ++pass)
    {
        cmd->maneuverState.move(0.1f);
        EXPECT_TRUE(cmd->maneuverState.following);
        EXPECT_FLOAT_EQ(cmd->maneuverState.maneuverTime, 16.0f);
        EXPECT_FLOAT_EQ(cmd->maneuverState.dirX, -12000.0f);
        EXPECT_FLOAT_EQ(cmd->maneuverState.dirZ, -500.0f);
    }
    EXPECT_STREQ(cmd->Desc().c_str() + cmd->Desc().size() - 7, "_follow");
}

TEST_F(PilotDogfight, ManoeuvreTurnsByHeadingErrorFromLevelFlight)
{
    auto cmd = Make(leader);
    cmd->mFSM.changeState(&cmd->maneuverState);
    struct Case { float errDeg; int subMode; int hdgMode; };
    // heading error below 50 degrees: fly the heading; from 50 on: roll first
    const Case kCases[] = {{49.0f, 0, 2}, {51.0f, 1, 1}, {126.0f, 1, 1}};
    for (const Case& c : kCases)
    {
        Maneuver& m = cmd->maneuverState;
        m.subMode = 0;
        m.following = true;
        m.maneuverTime = 5.0f;
        m.replanTime = 10.0f;
        const float want = c.errDeg * 0.017453292f;
        m.dirX = -std::sin(want);
        m.dirZ = std::cos(want);
        cmd->targetDist = 0.0f;
        m.followDist = 100.0f;
        m.move(0.1f);
        EXPECT_EQ(m.subMode, c.subMode) << c.errDeg;
        EXPECT_EQ(cmd->mHdgMode, c.hdgMode) << c.errDeg;
        if (c.errDeg >= 125.0f)
        {
            EXPECT_GE(std::fabs(m.bankGoal), 0.2f) << c.errDeg;
        }
    }
}

} // namespace
