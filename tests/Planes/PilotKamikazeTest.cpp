#include "PilotAttackScene.h"

#include "MCommand.h"
#include "MDevice.h"
#include "MPilotBot.h"
#include "MPilotBotCmdKamikaze.h"
#include "MPlaneKamikaze.h"
#include "MPlaneSquadron.h"
#include "PlaneGlobals.h"
#include "TvExtrapolated.h"

#include <cmath>
#include <memory>

using PilotBotCmd::DropKamikaze::DropKamikazeCmd;
using PilotBotCmd::DropKamikaze::DropKamikazeCmdCreator;
using PilotBotCmd::Kamikaze::KamikazeCmd;

namespace
{

class PilotSuicide : public PlanesTest::PilotAttackScene
{
protected:
    void SetUp() override
    {
        PilotAttackScene::SetUp();
        m_SavedReload = MDevice::sReloadEnabled;
        MDevice::sReloadEnabled = false;
        PlaneGlobals& g = PlaneGlobals::Instance();
        g.RocketLike = {1200.0f, 2000.0f, 1400.0f, 500.0f, 1000.0f, 0.2f, 180.0f};
        g.FighterLike = {1200.0f, 1200.0f, 1200.0f, 600.0f, 500.0f, 0.0f, 100.0f};
        g.LevelBomb.ReferenceSpeed = 100.0f;
        target = Fly({0.0f, 10.0f, 5000.0f}, 0.0f, 0.0f);
        PilotBotCmd::Kamikaze::Register();
    }
    void TearDown() override
    {
        MDevice::sReloadEnabled = m_SavedReload;
        PilotAttackScene::TearDown();
    }

    template <class C>
    static const char* Name(const C& cmd) { return cmd.getNiceStateName(cmd.mFSM.mCurrent); }

    std::unique_ptr<KamikazeCmd> Dive(MPlane* plane)
    {
        return std::unique_ptr<KamikazeCmd>(
            static_cast<KamikazeCmd*>(PilotBotCmd::Kamikaze::CreateCmd(plane->GetPilotBot(), target)));
    }
    std::unique_ptr<DropKamikazeCmd> Carry(MPlane* plane)
    {
        return std::unique_ptr<DropKamikazeCmd>(
            static_cast<DropKamikazeCmd*>(PilotBotCmd::DropKamikaze::CreateCmd(plane->GetPilotBot(), target)));
    }

    MPlane* target = nullptr;
    bool m_SavedReload = false;
};

TEST_F(PilotSuicide, SetAndFirstStateFollowThePlaneKind)
{
    MPlane* rocketLead = FlyAs<MPlaneKamikazeClass>({0.0f, 1000.0f, 0.0f}, 0.0f, 150.0f);
    MPlane* rocketWing = FlyAs<MPlaneKamikazeClass>({30.0f, 1000.0f, -30.0f}, 0.0f, 150.0f);
    Squad({rocketLead, rocketWing});
    MPlane* fighterLead = Fly({0.0f, 1000.0f, 500.0f}, 0.0f, 100.0f);
    Squad({fighterLead});

    auto rocket = Dive(rocketLead);
    EXPECT_TRUE(rocket->rocketLike);
    EXPECT_FLOAT_EQ(rocket->turboRange, 1000.0f);
    EXPECT_STREQ(Name(*rocket), "Kamikaze/gotowards");
    EXPECT_STREQ(Name(*Dive(rocketWing)), "Kamikaze/follow");
    auto fighter = Dive(fighterLead);
    EXPECT_FALSE(fighter->rocketLike);
    EXPECT_FLOAT_EQ(fighter->turboRange, 500.0f);
    EXPECT_FLOAT_EQ(fighter->attackDist, 1200.0f * fighter->mSpeedRatio);
    EXPECT_STREQ(Name(*fighter), "Kamikaze/moveto");
    EXPECT_EQ(fighter->Doing2(), 8);
    EXPECT_GE(fighter->attackAltitude, 15.0f);
}

TEST_F(PilotSuicide, RocketLikeNeverLeavesAimButAFighterFallsBackWhenTheTargetDies)
{
    MPlane* rocketLead = FlyAs<MPlaneKamikazeClass>({0.0f, 1000.0f, 0.0f}, 0.0f, 150.0f);
    Squad({rocketLead});
    MPlane* fighterLead = Fly({0.0f, 1000.0f, 4000.0f}, 0.0f, 100.0f);
    MPlane* fighterWing = Fly({30.0f, 1000.0f, 3970.0f}, 0.0f, 100.0f);
    MPlaneSquadron* fighters = Squad({fighterLead, fighterWing});
    fighters->attackRun = 2;

    auto rocket = Dive(rocketLead);
    rocket->mFSM.changeState(&rocket->aimState);
    auto wing = Dive(fighterWing);
    wing->Process(0.1f);
    EXPECT_STREQ(Name(*wing), "Kamikaze/gotowards");

    target->mDeadMeat = true;
    rocket->Process(0.1f);
    EXPECT_STREQ(Name(*rocket), "Kamikaze/aim");
    wing->Process(0.1f);
    EXPECT_STREQ(Name(*wing), "Kamikaze/follow");
}

TEST_F(PilotSuicide, TerminalDiveAfterThreeSecondsInTheConeLightsTheBoost)
{
    MPlane* lead = FlyAs<MPlaneKamikazeClass>({0.0f, 15.0f, 4600.0f}, 0.0f, 150.0f);
    Squad({lead});
    auto cmd = Dive(lead);
    cmd->mFSM.changeState(&cmd->aimState);
    cmd->update(0.0f);
    for (int i = 0; i < 40; ++i)
    {
        cmd->mTurbo = false;
        cmd->aimState.move(0.1f);
        if (cmd->aimState.terminal)
            break;
    }
    EXPECT_TRUE(cmd->aimState.terminal);
    EXPECT_GT(cmd->aimState.lockTimer, 3.0f);
    EXPECT_TRUE(cmd->mTurbo);
    EXPECT_EQ(cmd->currentAvoidFlag, 0);
}

TEST_F(PilotSuicide, CarriedWeaponRangeHasA100MetreMarginAndBindsAnEmptyWingman)
{
    MPlane* lead = Fly({0.0f, 1000.0f, 0.0f}, 0.0f, 100.0f);
    MPlane* wing = Fly({30.0f, 1000.0f, -30.0f}, 0.0f, 100.0f);
    Squad({lead, wing});
    auto cmd = Carry(lead);
    cmd->startDist = 2000.0f;
    MDevice::sReloadEnabled = true;
    lead->GetSquadron()->reloadEnabled = true;  // a reloading squadron keeps an empty plane engaged
    struct Step { float z; bool inside; };
    const Step kSteps[] = {{2050.0f, false}, {1950.0f, true}, {2090.0f, true}};
    for (const Step& s : kSteps)
    {
        Place(target, {0.0f, 10.0f, s.z}, 0.0f);
        cmd->DropKamikazeData::move(0.0f);
        EXPECT_EQ(cmd->insideAttackRange, s.inside) << s.z;
    }
    MDevice::sReloadEnabled = false;
    Place(target, {0.0f, 10.0f, 2110.0f}, 0.0f);
    cmd->DropKamikazeData::move(0.0f);
    EXPECT_FALSE(cmd->insideAttackRange);

    // A wingman without its weapon stays engaged only while the leader is near the target.
    auto w = Carry(wing);
    w->startDist = 2000.0f;
    w->attackDist = 2500.0f;
    Place(target, {0.0f, 10.0f, 1900.0f}, 0.0f);
    w->DropKamikazeData::move(0.0f);
    EXPECT_TRUE(w->insideAttackRange);
    Place(lead, {0.0f, 1000.0f, -1000.0f}, 0.0f);
    w->DropKamikazeData::move(0.0f);
    EXPECT_FALSE(w->insideAttackRange);
    EXPECT_EQ(w->WantedBayDoorState(), 0);
}

TEST_F(PilotSuicide, ForcedReleaseWaitsForLevelFlight)
{
    MPlane* lead = Fly({0.0f, 1000.0f, 0.0f}, 0.0f, 100.0f);
    MPlane* wing = Fly({30.0f, 1000.0f, -30.0f}, 0.0f, 100.0f);
    Squad({lead, wing});
    wing->m_State = MPlane::PLANE_FLYING;
    auto cmd = Carry(wing);
    cmd->mFSM.changeState(&cmd->prepareState);
    cmd->hasWeapon = true;
    EXPECT_TRUE(cmd->HandleNeedBombing());
    EXPECT_EQ(cmd->pendingDrops, 1);
    EXPECT_FLOAT_EQ(cmd->prepareState.releaseTimer, 3.0f);
    wing->m_Bank = 0.3f;  // beyond 15 degrees
    for (int i = 0; i < 40; ++i)
        cmd->prepareState.move(0.1f);
    EXPECT_FALSE(cmd->prepareState.releaseNow);
    EXPECT_GE(cmd->prepareState.releaseTimer, 1.0f);
    EXPECT_EQ(wing->m_NumBombsTriggered, 0);
    wing->m_Bank = 0.2f;
    cmd->prepareState.move(0.1f);
    EXPECT_TRUE(cmd->prepareState.releaseNow);
    EXPECT_EQ(wing->m_NumBombsTriggered, 1);
    EXPECT_EQ(cmd->pendingDrops, 0);
}

TEST_F(PilotSuicide, LeaveFlushesPendingDropsOnAFlyingPlaneOnly)
{
    MPlane* lead = Fly({0.0f, 1000.0f, 0.0f}, 0.0f, 100.0f);
    MPlane* wing = Fly({30.0f, 1000.0f, -30.0f}, 0.0f, 100.0f);
    Squad({lead, wing});
    auto flying = Carry(lead);
    lead->m_State = MPlane::PLANE_FLYING;
    flying->pendingDrops = 2;
    flying->Leave();
    EXPECT_EQ(lead->m_NumBombsTriggered, 2);
    EXPECT_EQ(flying->pendingDrops, 0);
    auto grounded = Carry(wing);
    grounded->pendingDrops = 2;
    grounded->Leave();
    EXPECT_EQ(wing->m_NumBombsTriggered, 0);
    EXPECT_EQ(grounded->pendingDrops, 0);
}

TEST_F(PilotSuicide, CarriedWeaponRecordRoundTripsInKeyOrder)
{
    MPlane* lead = Fly({0.0f, 1000.0f, 0.0f}, 0.0f, 100.0f);
    Squad({lead});
    auto cmd = Carry(lead);
    cmd->mFSM.changeState(&cmd->attackRunState);
    cmd->startDist = 2100.0f;
    cmd->insideAttackRange = true;
    cmd->pendingDrops = 3;
    PlanesTest::OrderedSaveStore store;
    cmd->save(store);
    const std::vector<std::string> expect = {"avoidFlags", "targetLock", "startDist", "attackDist", "targetDist",
                                             "targetHdg", "currentAvoidFlag", "insideAttackRange", "_state_moveTo",
                                             "stateIndex"};
    EXPECT_EQ(store.TopKeys(), expect);
    ASSERT_NE(DropKamikazeCmdCreator::msCreator, nullptr);
    auto back = std::unique_ptr<MPilotBotCmd>(DropKamikazeCmdCreator::msCreator->create(lead->GetPilotBot(), store));
    auto* restored = static_cast<DropKamikazeCmd*>(back.get());
    EXPECT_STREQ(Name(*restored), "DropKamikaze/attackrun");
    EXPECT_FLOAT_EQ(restored->startDist, 2100.0f);
    EXPECT_TRUE(restored->insideAttackRange);
    EXPECT_EQ(restored->pendingDrops, 0);
    EXPECT_FLOAT_EQ(restored->releaseAlt, 1200.0f);
    EXPECT_EQ(restored->Doing2(), 4);
}

// Kept as the original flies it: the second formation state is never chosen, and the carried
// weapon's break-away turns to +1 on odd ticks (the rocket attack's to -1).
TEST_F(PilotSuicide, KeptQuirksOfTheSuicideStates)
{
    MPlane* lead = Fly({0.0f, 1000.0f, 0.0f}, 0.0f, 100.0f);
    MPlane* wing = Fly({30.0f, 1000.0f, -30.0f}, 0.0f, 100.0f);
    MPlaneSquadron* squad = Squad({lead, wing});
    auto dive = Dive(wing);
    for (int stage = 0; stage <= 2; ++stage)
        for (const float z : {5200.0f, 100000.0f})
        {
            squad->attackRun = stage;
            Place(target, {0.0f, 10.0f, z}, 0.0f);
            dive->Process(0.1f);
            EXPECT_STRNE(Name(*dive), "Kamikaze/prepare") << stage << " " << z;
        }

    auto carried = Carry(lead);
    for (const int tick : {7, 8})
    {
        TvExtrapolated::CalcTimeTick = tick;
        carried->goAwayState.enter();
        EXPECT_FLOAT_EQ(carried->goAwayState.side, tick % 2 != 0 ? 1.0f : -1.0f) << tick;
    }
    TvExtrapolated::CalcTimeTick = 0;
}

// Kept: the dive counts as aligned whenever the wanted pitch is not 20 degrees above the nose,
// however far below it lies.
TEST_F(PilotSuicide, AlignmentTestsASignedPitchDifference)
{
    MPlane* lead = Fly({0.0f, 800.0f, 3500.0f}, 0.0f, 100.0f);
    Squad({lead});
    auto cmd = Dive(lead);
    cmd->update(0.0f);
    cmd->mFSM.changeState(&cmd->goTowardsState);
    lead->m_Pitch = 1.2f;  // nose far above the glide
    cmd->goTowardsState.move(0.1f);
    EXPECT_FALSE(cmd->goTowardsState.turnAway);
    EXPECT_LT(cmd->mTrgPitch, 0.0f);
    EXPECT_TRUE(cmd->goTowardsState.aligned);
    lead->m_Pitch = -1.2f;  // nose far below: the wanted pitch lies more than 20 degrees above it
    cmd->goTowardsState.move(0.1f);
    EXPECT_FALSE(cmd->goTowardsState.aligned);
}

} // namespace
