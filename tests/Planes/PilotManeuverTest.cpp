// The manoeuvres: pull-up, tight turn, barrel roll, flick-flak, split-S, Immelmann, stop, gain
// altitude and leave alone; their creators and their records.
#include "LuaLoadInterface.h"
#include "LuaSaveInterface.h"
#include "MCommand.h"
#include "MCondition.h"
#include "MPilotBotCmdManeuver.h"
#include "PilotTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{

using namespace PilotBotCmd::Maneuver;

constexpr float kDeg = 0.017453292f;

struct ManeuverTest : PilotTest::PilotFixture
{
    void SetUp() override
    {
        PilotFixture::SetUp();
        FlyingPlane();
        RegisterCreators();
    }
    void TearDown() override
    {
        UnregisterCreators();
        PilotFixture::TearDown();
    }
    // A condition that never holds.
    static MCondition* Never() { return new MSimpleTimedCondition(1e6f); }
    // The command's step as the bot runs it: wishes reset first.
    static void Step(MPilotBotCmd& c, float dt = 0.1f)
    {
        c.Init();
        c.Process(dt);
    }
    bool Queued(MPilotBotCmd* c) const
    {
        return std::find(bot->mCommands.begin(), bot->mCommands.end(), c) != bot->mCommands.end();
    }
};

TEST_F(ManeuverTest, TheTightTurnBanksToItsSideAndPullsNearIt)
{
    std::unique_ptr<MPilotBotCmd> owned(CreateTightTurnCmd(bot, Never(), false));
    auto& turn = static_cast<TightTurnCmd&>(*owned);
    ASSERT_TRUE(turn.mStarted);
    turn.mRefPitch = 0.0f;
    struct Case
    {
        float bank, pitch;
        float wantPitch, wantYaw;
    };
    const Case kCases[] = {
        {-75.0f * kDeg, 0.0f, 0.5f, -0.5f},
        {-70.0f * kDeg, 0.0f, 0.0f, -0.5f},
        {-90.0f * kDeg, 2.0f * kDeg, 1.0f, 0.0f},
        {-90.0f * kDeg, -2.0f * kDeg, 1.0f, -1.0f},
    };
    for (const Case& c : kCases)
    {
        Place(plane, {0, 500, 0}, 0.0f, c.pitch, c.bank);
        Step(turn);
        EXPECT_NEAR(turn.mTrgRoll, -1.5707964f, 1e-6f);
        EXPECT_NEAR(turn.mPitch.mTrg, c.wantPitch, 1e-3f) << c.bank / kDeg;
        EXPECT_NEAR(turn.mYaw.mTrg, c.wantYaw, 1e-3f) << c.pitch / kDeg;
        EXPECT_EQ(turn.mAvoidFlags & MPilotBotDecision::AV_GUN, 0);
    }
}

TEST_F(ManeuverTest, ThePullUpPhaseAndItsSafePitch)
{
    struct Case
    {
        float height, speed, safePitch;
    };
    plane->GetPlaneClass()->GentleClimbAngle = 0.2f;
    const Case kCases[] = {{200.0f, 60.0f, 0.2f}, {250.0f, 60.0f, 0.2f}, {1250.0f, 100.0f, 0.0f},
                           {350.0f, 20.0f, -std::acos(0.5f)}};
    for (const Case& c : kCases)
    {
        Place(plane, {0, c.height, 0}, 0.0f, -1.3f, 0.0f);
        plane->m_Dynamics.mSpeed = c.speed;
        PullUpCmd pull(bot, Never());
        EXPECT_NEAR(pull.mSafePitch, c.safePitch, 1e-5f) << c.height;
        EXPECT_FALSE(pull.mStarted);
    }
    Place(plane, {0, 200, 0}, 0.0f, -0.5f, 0.0f);
    PullUpCmd pull(bot, Never());
    ASSERT_FLOAT_EQ(pull.mSafePitch, 0.2f);
    Place(plane, {0, 200, 0}, 0.0f, 0.2f, 0.0f);
    pull.Init();
    EXPECT_FALSE(pull.HandlePullUp()) << "exactly at the safe pitch";
    EXPECT_NEAR(pull.mPitch.mTrg, 1.0471976f * 1.1459156f, 1e-4f) << "a full pull with level wings";
    Place(plane, {0, 200, 0}, 0.0f, 0.3f, 20.5f * kDeg);
    EXPECT_FALSE(pull.HandlePullUp()) << "banked over 20 degrees";
    Place(plane, {0, 200, 0}, 0.0f, 0.3f, 19.0f * kDeg);
    EXPECT_TRUE(pull.HandlePullUp()) << plane->m_Pitch << " " << plane->m_Bank;
}

TEST_F(ManeuverTest, TheFlickFlakChangesSidesEveryTwoToThreeSeconds)
{
    std::unique_ptr<MPilotBotCmd> owned(CreateFlikFlakCmd(bot, Never()));
    auto& ff = static_cast<FlikFlakCmd&>(*owned);
    EXPECT_GE(ff.mTimer, 2.0f);
    EXPECT_LE(ff.mTimer, 3.0f);
    const bool left = ff.mLeft;
    ff.mTimer = 0.1f;
    Step(ff, 0.3f);
    EXPECT_NE(ff.mLeft, left);
    EXPECT_GE(ff.mTimer, 1.8f);
    EXPECT_LE(ff.mTimer, 2.8f);
    EXPECT_FLOAT_EQ(ff.mTrgRoll, (ff.mLeft ? 1.0f : -1.0f) * plane->GetPlaneClass()->TurnRoll);
    EXPECT_EQ(ff.mPitchMode, 2);
}

TEST_F(ManeuverTest, ConditionedManoeuvresEndWhenTheirConditionHolds)
{
    MPilotBotCmd* ff = CreateFlikFlakCmd(bot, new FarAwayCondition(plane, {0, 0, 0}, 0.0f));
    bot->InsertCmd(ff);
    Step(*ff);
    EXPECT_FALSE(Queued(ff));
    EXPECT_EQ(bot->mTrash.size(), 1u);
    bot->EmptyTrash();
}

TEST_F(ManeuverTest, SplitSStages)
{
    auto* split = static_cast<SplitSCmd*>(CreateSplitSCmd(bot, 1.0f, 70.0f));
    bot->InsertCmd(split);
    // Already inverted within 2 RollSpd / RollAccel = 1 rad: stage 1 at once.
    Place(plane, {0, 1500, 0}, 0.0f, 0.0f, 2.5f);
    Step(*split);
    EXPECT_EQ(split->mStage, 1);
    EXPECT_FLOAT_EQ(split->mTrgSpeed, 70.0f);
    Place(plane, {0, 1500, 0}, 0.0f, -60.0f * kDeg, 3.1f);
    Step(*split);
    EXPECT_EQ(split->mStage, 1) << "exactly -60 degrees";
    Place(plane, {0, 1500, 0}, 0.0f, -61.0f * kDeg, 3.1f);
    Step(*split);
    EXPECT_EQ(split->mStage, 2);
    Place(plane, {0, 1500, 0}, 0.0f, -5.0f * kDeg, 0.0f);
    Step(*split);
    EXPECT_FALSE(Queued(split));
}

TEST_F(ManeuverTest, TheImmelmannLevelsItsWingsFirst)
{
    auto* imm = static_cast<ImmelmannCmd*>(CreateImmelmannCmd(bot));
    bot->InsertCmd(imm);
    Place(plane, {0, 1500, 0}, 0.0f, 0.0f, 45.0f * kDeg);
    Step(*imm);
    EXPECT_EQ(imm->mStage, 0);
    EXPECT_FLOAT_EQ(imm->mPitch.mTrg, 0.0f);
    Place(plane, {0, 1500, 0}, 0.0f, 0.0f, 29.0f * kDeg);
    Step(*imm);
    EXPECT_EQ(imm->mStage, 1);
    EXPECT_FLOAT_EQ(imm->mPitch.mTrg, 1.0f);
    Place(plane, {0, 1500, 0}, 0.0f, 5.0f * kDeg, 0.0f);
    imm->mStage = 1;
    Place(plane, {0, 1500, 0}, 0.0f, 41.0f * kDeg, 0.0f);
    Step(*imm);
    EXPECT_EQ(imm->mStage, 2);
    EXPECT_TRUE(Queued(imm));
    Place(plane, {0, 1500, 0}, 0.0f, 9.0f * kDeg, 0.0f);
    Step(*imm);
    EXPECT_FALSE(Queued(imm));
}

TEST_F(ManeuverTest, TheStopCommandBrakesAndFollowsTheStopOrder)
{
    StopCmd stop(bot);
    Step(stop);
    EXPECT_FLOAT_EQ(stop.mPower.mTrg, 0.0f);
    EXPECT_FLOAT_EQ(stop.mAirBrake.mTrg, 1.0f);
    EXPECT_FLOAT_EQ(stop.mPitch.mTrg, 0.0f);
    EXPECT_FALSE(stop.IsTemporary());
    EXPECT_FALSE(stop.IsAirMode());
    unit->Order(&Command_Stop);
    EXPECT_EQ(stop.CheckUnitCommand(), 1);
    unit->Order(&Command_MoveTo);
    EXPECT_EQ(stop.CheckUnitCommand(), 0);
    stop.mSquadron = nullptr;
    EXPECT_EQ(stop.CheckUnitCommand(), 2);
}

TEST_F(ManeuverTest, GainAltitudeClimbsBySpeedMarginAndEndsAboveItsHeight)
{
    MPlaneClass* type = plane->GetPlaneClass();
    const float safe = type->GetSafeControlSpd();
    struct Case
    {
        float speed, pitch;
    };
    for (const Case& c : {Case{safe, 0.0f}, Case{type->TravelSpeed, 0.7853982f}, Case{type->TravelSpeed + 50, 0.7853982f}})
    {
        plane->m_Dynamics.mSpeed = c.speed;
        GainAltitudeCmd climb(bot, nullptr, 500.0f);
        Step(climb);
        EXPECT_NEAR(climb.mTrgPitch, c.pitch, 1e-5f) << c.speed;
        EXPECT_EQ(climb.mAvoidFlags & MPilotBotDecision::AV_GUN, 0);
    }
    auto* climb = static_cast<GainAltitudeCmd*>(CreateGainAltitudeCmd(bot, nullptr, 500.0f));
    bot->InsertCmd(climb);
    Place(plane, {0, 500, 0}, 0.0f, 0.0f, 0.0f);
    Step(*climb);
    EXPECT_TRUE(Queued(climb)) << "at 500 m exactly";
    Place(plane, {0, 500.5f, 0}, 0.0f, 0.0f, 0.0f);
    Step(*climb);
    EXPECT_FALSE(Queued(climb));
    // Toward a target more than 1000 m away; wings level nearer.
    MPlane* other = FlyingPlane(100.0f);
    for (float dist : {999.0f, 1001.0f})
    {
        Place(other, {dist, 100, 0}, 0.0f, 0.0f, 0.0f);
        GainAltitudeCmd toTarget(bot, other, 5000.0f);
        Step(toTarget);
        EXPECT_EQ(toTarget.mHdgMode, dist > 1000.0f ? 2 : 1) << dist;
    }
}

TEST_F(ManeuverTest, LeaveAloneCopiesThePlayersInputs)
{
    PlaneGlobals::Instance().General.LeaveAlonePwr = 0.5f;
    std::unique_ptr<MPilotBotCmd> owned(CreateLeaveAloneCmd(bot, new AIControlNeeded(plane)));
    auto& alone = static_cast<LeaveAloneCmd&>(*owned);
    static bool s_Manual = true;
    MPilotBot::s_Link.manualControl = [](MPlane*) { return s_Manual; };
    struct Case
    {
        MPlane::PlaneStates state;
        float input, want;
    };
    const Case kCases[] = {{MPlane::PLANE_FLYING, 0.2f, 0.5f}, {MPlane::PLANE_FLYING, 0.8f, 0.8f},
                           {MPlane::PLANE_WATER, 0.4f, 0.0f}, {MPlane::PLANE_WATER, 0.6f, 1.0f}};
    for (const Case& c : kCases)
    {
        plane->StartInState(c.state);
        plane->m_PwrInput = c.input;
        Step(alone);
        EXPECT_FLOAT_EQ(alone.mPower.mTrg, c.want) << c.input;
        EXPECT_FLOAT_EQ(alone.mGunShooter.mMaxTargetDist, 0.1f);
    }
    plane->StartInState(MPlane::PLANE_RUNWAY);
    plane->m_PwrInput = 0.3f;
    Step(alone);
    EXPECT_FALSE(alone.mPower.mSet) << "no wishes on the runway";
    EXPECT_FLOAT_EQ(alone.mPlayerCtrl.power, 0.3f) << "the copy is still refreshed";
    // A leader's stays; a wingman's becomes replaceable after 11 steps.
    for (int i = 0; i < 20; ++i)
        Step(alone);
    EXPECT_FALSE(alone.IsReplacable());
    plane->m_SquadronIndex = 1;
    for (int i = 0; i < 10; ++i)
        Step(alone);
    EXPECT_FALSE(alone.IsReplacable());
    Step(alone);
    EXPECT_TRUE(alone.IsReplacable());
    EXPECT_EQ(alone.Desc(), "leavealone");
    s_Manual = false;
}

TEST_F(ManeuverTest, CreatorsAreListedInStartUpOrder)
{
    std::vector<std::string> names;
    for (MPilotBotCmdCreator* c = MPilotBotCmdCreator::msFirst; c != nullptr; c = c->mNext)
        names.insert(names.begin(), c->mName.GetText());
    // Attack commands an earlier test of this process registered stand before them.
    ASSERT_GE(names.size(), 8u);
    names.erase(names.begin(), names.end() - 8);
    EXPECT_EQ(names, (std::vector<std::string>{"BarrelRollCmd", "SplitSCmd", "LeaveAloneCmd", "TightTurnCmd",
                                               "FlikFlakCmd", "GainAltitudeCmd", "ImmelmannCmd", "StopCmd"}));
    ASSERT_NE(MPilotBotCmdCreator::Find("tightturncmd"), nullptr);
    EXPECT_EQ(MPilotBotCmdCreator::Find("tightturncmd"), TightTurnCmd(bot, Never(), true).getCreator());
    EXPECT_EQ(MPilotBotCmdCreator::Find("moveto"), nullptr);
}

struct NamedCreator : MPilotBotCmdCreator
{
    explicit NamedCreator(const char* name) : MPilotBotCmdCreator(name) {}
    MPilotBotCmd* create(MPilotBot*, LoadInterface&) override { return nullptr; }
};

TEST(PilotCmdCreator, ANewCreatorLeadsTheListAndARemovedOneLeavesTheRestLinked)
{
    MPilotBotCmdCreator* before = MPilotBotCmdCreator::msFirst;
    NamedCreator a("a");
    auto* b = new NamedCreator("b");
    NamedCreator c("c");
    EXPECT_EQ(MPilotBotCmdCreator::msFirst, &c);
    delete b;
    EXPECT_EQ(c.mNext, &a);
    EXPECT_EQ(a.mNext, before);
}

TEST_F(ManeuverTest, EveryCreatorRebuildsItsRecord)
{
    Orn::cLua lua;
    ASSERT_TRUE(lua.InitDataState());
    std::vector<std::unique_ptr<MPilotBotCmd>> cmds;
    cmds.emplace_back(CreateTightTurnCmd(bot, Never(), true));
    cmds.emplace_back(CreateBarrelRollCmd(bot, {0, 0, 0}, 300.0f, 8.0f));
    cmds.emplace_back(CreateFlikFlakCmd(bot, Never()));
    cmds.emplace_back(CreateSplitSCmd(bot, -1.0f, 66.0f));
    cmds.emplace_back(CreateImmelmannCmd(bot));
    cmds.emplace_back(CreateStopCmd(bot));
    cmds.emplace_back(CreateGainAltitudeCmd(bot, plane, 321.0f));
    cmds.emplace_back(CreateLeaveAloneCmd(bot, new AIControlNeeded(plane)));
    for (auto& c : cmds)
    {
        c->mAvoidFlags = 5;
        PilotTest::KeyRecorder keys;
        c->save(keys);
        ASSERT_FALSE(keys.mKeys.empty());
        const bool conditioned = dynamic_cast<ConditionedCmd*>(c.get()) != nullptr;
        EXPECT_EQ(keys.mKeys.front(), conditioned ? "condition{" : "avoidFlags") << c->Doing();
        Orn::cLua::cVariable root = lua.GetGlobalTable().PushTable("saved");
        {
            LuaSaveInterface save(root);
            c->save(save);
        }
        LuaLoadInterface load(root);
        ASSERT_NE(c->getCreator(), nullptr) << c->Doing();
        std::unique_ptr<MPilotBotCmd> back(c->getCreator()->create(bot, load));
        ASSERT_NE(back, nullptr);
        EXPECT_STREQ(back->Doing(), c->Doing());
        EXPECT_EQ(back->mAvoidFlags, conditioned ? 0xFF & back->mAvoidFlags : 5) << c->Doing();
        PilotTest::KeyRecorder again;
        back->save(again);
        // The leave-alone condition has no "type": it is not restored.
        if (dynamic_cast<LeaveAloneCmd*>(back.get()) != nullptr)
            EXPECT_EQ(static_cast<LeaveAloneCmd*>(back.get())->mCondition, nullptr);
        else
            EXPECT_EQ(again.mKeys, keys.mKeys) << c->Doing();
    }
    auto* split = static_cast<SplitSCmd*>(cmds[3].get());
    split->mStage = 2;
    Orn::cLua::cVariable root = lua.GetGlobalTable().PushTable("split");
    {
        LuaSaveInterface save(root);
        split->save(save);
    }
    LuaLoadInterface load(root);
    std::unique_ptr<MPilotBotCmd> back(MPilotBotCmdCreator::Find("SplitSCmd")->create(bot, load));
    EXPECT_EQ(static_cast<SplitSCmd*>(back.get())->mStage, 2);
    EXPECT_FLOAT_EQ(static_cast<SplitSCmd*>(back.get())->mSpd, 66.0f);
    EXPECT_FLOAT_EQ(static_cast<SplitSCmd*>(back.get())->mSign, -1.0f);
}

TEST_F(ManeuverTest, AManoeuvreRestoredWithoutAConditionEndsAtOnce)
{
    Orn::cLua lua;
    ASSERT_TRUE(lua.InitDataState());
    ASSERT_TRUE(lua.DoString("R = { safePitch = 0.1, refPitch = 0.2, started = true, left = true }"));
    LuaLoadInterface load(lua.GetGlobalTable().GetVariable("R"));
    MPilotBotCmd* turn = MPilotBotCmdCreator::Find("TightTurnCmd")->create(bot, load);
    bot->InsertCmd(turn);
    Step(*turn);
    EXPECT_FALSE(Queued(turn));
    bot->EmptyTrash();
}

} // namespace
