// The pilot bot: the decision gate, the queue and its upkeep, orders turned into commands, the
// player taking over, bay doors, forced drops and the controls handed to the plane.
#include "MCommand.h"
#include "MPilotBotCmdManeuver.h"
#include "MSquadGameUnit.h"
#include "PilotTestSupport.h"
#include "TvExtrapolated.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using PilotTest::FakeCmd;
using PilotTest::KindEntity;

// What the order factories were asked for, "<factory>".
std::vector<std::string> g_Made;
std::vector<std::string>* g_BotLog = nullptr;

MPilotBotCmd* Made(MPilotBot* bot, const char* what, const MCommand* order)
{
    g_Made.push_back(what);
    return new FakeCmd(bot, g_BotLog, what, order);
}

void FillFactories()
{
    MPilotBot::CmdFactories& f = MPilotBot::s_CmdFactories;
    f.moveTo = [](MPilotBot* b, const CmdTarget&) { return Made(b, "moveTo", &Command_MoveTo); };
    f.attackMove = [](MPilotBot* b, const CmdTarget&) { return Made(b, "attackMove", &Command_AttackMove); };
    f.moveOnPath = [](MPilotBot* b) { return Made(b, "moveOnPath", &Command_MoveOnPath); };
    f.precisionBomb = [](MPilotBot* b, MNetEntity*) { return Made(b, "precisionBomb", &Command_DiveBombAttack); };
    f.levelBomb = [](MPilotBot* b, MNetEntity*) { return Made(b, "levelBomb", &Command_LevelBombAttack); };
    f.dropKamikaze = [](MPilotBot* b, MNetEntity*) { return Made(b, "dropKamikaze", &Command_DropKamikazeAttack); };
    f.torpedo = [](MPilotBot* b, MNetEntity*) { return Made(b, "torpedo", &Command_TorpedoAttack); };
    f.strafe = [](MPilotBot* b, SGameEntity*) { return Made(b, "strafe", &Command_StrafeAttack); };
    f.strike = [](MPilotBot* b, MNetEntity*) { return Made(b, "strike", &Command_RocketAttack); };
    f.kamikaze = [](MPilotBot* b, MNetEntity*) { return Made(b, "kamikaze", &Command_KamikazeAttack); };
    f.dogfight = [](MPilotBot* b, SGameEntity*) { return Made(b, "dogfight", &Command_DogfightAttack); };
    f.land = [](MPilotBot* b, MAirBase*) { return Made(b, "land", &Command_Land); };
    f.closeToShip = [](MPilotBot* b, MShip*) { return Made(b, "closeToShip", &Command_CloseToShip); };
    f.depthCharge = [](MPilotBot* b, MSubmarine*) { return Made(b, "depthCharge", &Command_DepthChargeAttack); };
    f.retreat = [](MPilotBot* b) { return Made(b, "retreat", &Command_Retreat); };
    f.takeoff = [](MPilotBot* b, bool prepare) {
        auto* c = static_cast<FakeCmd*>(Made(b, prepare ? "takeoff/prepare" : "takeoff", nullptr));
        c->mTemporary = true;
        return static_cast<MPilotBotCmd*>(c);
    };
}

MAirBase* const kBase = reinterpret_cast<MAirBase*>(0x60);

struct PilotBotTest : PilotTest::PilotFixture
{
    void SetUp() override
    {
        PilotFixture::SetUp();
        g_Made.clear();
        g_BotLog = &log;
        FillFactories();
        FlyingPlane();
    }
    void TearDown() override
    {
        PilotFixture::TearDown();
        for (KindEntity* e : entities)
            delete e;
        g_BotLog = nullptr;
    }
    KindEntity* Entity(std::vector<EntityTypes> kinds)
    {
        entities.push_back(new KindEntity(std::move(kinds)));
        return entities.back();
    }
    static CmdTarget At(SGameEntity* e)
    {
        CmdTarget t;
        t.Init(e, 0.0f);
        return t;
    }
    // One decision tick (two logic ticks).
    void Decide()
    {
        bot->Move(0.05f);
        bot->Move(0.05f);
    }
    std::vector<KindEntity*> entities;
};

TEST_F(PilotBotTest, TheCommandRunsOnEverySecondTickOfFiftyMilliseconds)
{
    auto* cmd = new FakeCmd(bot, &log, "a", &Command_MoveTo);
    bot->mCommands.push_back(cmd);
    unit->Order(&Command_MoveTo);
    bot->mTargetRecords[0].mAIControlTime = 7.0f;
    bot->Move(0.05f);
    EXPECT_EQ(cmd->mProcessed, 0);
    EXPECT_FLOAT_EQ(bot->mTargetRecords[1].mAIControlTime, 7.0f) << "a plain tick copies the read record";
    bot->Move(0.05f);
    EXPECT_EQ(cmd->mProcessed, 1);
    EXPECT_FLOAT_EQ(cmd->mLastDt, 0.1f);
    for (int i = 0; i < 6; ++i)
        bot->Move(0.05f);
    EXPECT_EQ(cmd->mProcessed, 4);
    // 0.09 s or more decides at every call, with the whole gathered time.
    bot->Move(0.09f);
    bot->Move(0.09f);
    EXPECT_EQ(cmd->mProcessed, 6);
    EXPECT_FLOAT_EQ(cmd->mLastDt, 0.09f);
}

TEST_F(PilotBotTest, OrdersBecomeCommandsByTheirTargets)
{
    KindEntity* ship = Entity({ET_VEHICLE, ET_SHIP});
    KindEntity* sub = Entity({ET_VEHICLE, ET_SHIP, ET_SUBMARINE});
    KindEntity* squad = Entity({ET_PLANESQUADRON});
    auto* plain = new SGameEntity(false, 0);
    MPilotBot::s_Link.findAirBase = [](SGameEntity*, MPlaneSquadron*) { return kBase; };
    struct Case
    {
        const MCommand* order;
        SGameEntity* target;
        const char* made;  // "" for none
    };
    const Case kCases[] = {
        {&Command_MoveTo, nullptr, "moveTo"},
        {&Command_MoveOnPath, nullptr, "moveOnPath"},
        {&Command_DiveBombAttack, ship, "precisionBomb"},
        {&Command_DiveBombAttack, plain, ""},
        {&Command_LevelBombAttack, ship, "levelBomb"},
        {&Command_DropKamikazeAttack, ship, "dropKamikaze"},
        {&Command_TorpedoAttack, ship, "torpedo"},
        {&Command_TorpedoAttack, squad, ""},
        {&Command_StrafeAttack, plain, "strafe"},
        {&Command_StrafeAttack, nullptr, ""},
        {&Command_RocketAttack, ship, "strike"},
        {&Command_RocketAttack, squad, ""},
        {&Command_KamikazeAttack, ship, "kamikaze"},
        {&Command_DogfightAttack, squad, "dogfight"},
        {&Command_Land, ship, "land"},
        {&Command_CloseToShip, ship, "closeToShip"},
        {&Command_CloseToShip, squad, ""},
        {&Command_DepthChargeAttack, sub, "depthCharge"},
        {&Command_DepthChargeAttack, ship, ""},
        {&Command_Retreat, nullptr, "retreat"},
        {&Command_AttackMove, nullptr, ""},
        {&Command_Follow, ship, ""},
        {&Command_Cruise, nullptr, ""},
    };
    for (const Case& c : kCases)
    {
        g_Made.clear();
        unit->Order(c.order, c.target != nullptr ? At(c.target) : CmdTarget::Point({0, 0, 100}));
        bot->SetUnitCommand();
        const std::string made = g_Made.empty() ? "" : g_Made.front();
        EXPECT_EQ(made, c.made) << c.order->CommandName();
        EXPECT_EQ(bot->mCommands.size(), made.empty() ? 0u : 1u) << c.order->CommandName();
        bot->Kill();
        bot->mRemove = false;
        bot->mEnabled = true;
    }
    delete plain;
}

TEST_F(PilotBotTest, StopAttackMoveAndReturnToBase)
{
    KindEntity* ship = Entity({ET_VEHICLE, ET_SHIP});
    // Stop makes the stop manoeuvre, which is no temporary.
    unit->Order(&Command_Stop);
    bot->SetUnitCommand();
    ASSERT_EQ(bot->mCommands.size(), 1u);
    EXPECT_STREQ(bot->mCommands.front()->Doing(), "stop");
    EXPECT_FALSE(bot->mCommands.front()->IsTemporary());
    bot->Kill();
    // AttackMove on an entity the squadron cannot attack: an attack-move command.
    unit->Order(&Command_AttackMove, At(ship));
    bot->SetUnitCommand();
    EXPECT_EQ(g_Made, std::vector<std::string>{"attackMove"});
    bot->Kill();
    // ... and the squadron's choice where it has one.
    MPilotBot::s_Link.selectAttackCommand = [](MPlaneSquadron*, SGameEntity*) -> const MCommand* {
        return &Command_TorpedoAttack;
    };
    g_Made.clear();
    bot->SetUnitCommand();
    EXPECT_EQ(g_Made, std::vector<std::string>{"torpedo"});
    bot->Kill();
    // Land without an entity goes home: the retreat order's base takes the squadron.
    static SGameEntity* s_Home = ship;
    MPilotBot::s_Link.retreatCommand = [](MPlaneSquadron*, SGameEntity*& base) -> const MCommand* {
        base = s_Home;
        return &Command_Land;
    };
    static SGameEntity* s_Asked = nullptr;
    MPilotBot::s_Link.findAirBase = [](SGameEntity* e, MPlaneSquadron*) {
        s_Asked = e;
        return kBase;
    };
    g_Made.clear();
    unit->Order(&Command_Land, CmdTarget::Point({0, 0, 0}));
    bot->SetUnitCommand();
    EXPECT_EQ(g_Made, std::vector<std::string>{"land"});
    EXPECT_EQ(s_Asked, ship);
}

TEST_F(PilotBotTest, ReturnToBaseTakesTheSquadronUnitsRetreatOrder)
{
    MSquadGameUnit::s_SquadLink.retreatCommand = [](MPlaneSquadron*, const MCommand** c, CmdTarget*) {
        *c = &Command_Retreat;
        return true;
    };
    unit->Order(&Command_ReturnToBase);
    bot->SetUnitCommand();
    EXPECT_EQ(g_Made, std::vector<std::string>{"retreat"});
    MSquadGameUnit::ResetSquadLink();
    bot->Kill();
    g_Made.clear();
    bot->SetUnitCommand();
    EXPECT_TRUE(g_Made.empty()) << "no retreat order: nothing";
}

TEST_F(PilotBotTest, AMissingFactoryLeavesTheQueueEmpty)
{
    MPilotBot::s_CmdFactories.moveTo = nullptr;
    unit->Order(&Command_MoveTo, CmdTarget::Point({0, 0, 100}));
    Decide();
    Decide();
    EXPECT_TRUE(bot->mCommands.empty());
}

TEST_F(PilotBotTest, ANewOrderWaitsBehindARunningManoeuvre)
{
    unit->Order(&Command_MoveTo, CmdTarget::Point({0, 0, 100}));
    Decide();
    ASSERT_EQ(g_Made, std::vector<std::string>{"moveTo"});
    auto* turn = new FakeCmd(bot, &log, "turn", nullptr, true);
    turn->mFinishAfter = 2;
    bot->InsertCmd(turn);
    log.clear();
    unit->Order(&Command_Retreat);
    Decide();
    EXPECT_EQ(bot->mCommands.size(), 2u) << "the turn protects the stale command";
    Decide();  // the turn ends itself here
    Decide();  // now the stale command goes and the retreat comes
    EXPECT_EQ(g_Made, (std::vector<std::string>{"moveTo", "retreat"}));
    EXPECT_EQ(log, (std::vector<std::string>{"turn:leave", "turn:delete", "retreat:enter"}));
    Decide();
    EXPECT_EQ(log.back(), "moveTo:delete");
    EXPECT_EQ(bot->mCommands.size(), 1u);
}

TEST_F(PilotBotTest, StopClearsAManoeuvreInFront)
{
    unit->Order(&Command_MoveTo, CmdTarget::Point({0, 0, 100}));
    Decide();
    bot->InsertCmd(PilotBotCmd::Maneuver::CreateFlikFlakCmd(bot, new MSimpleTimedCondition(100.0f)));
    unit->Order(&Command_Stop);
    Decide();
    ASSERT_EQ(bot->mCommands.size(), 1u);
    EXPECT_STREQ(bot->mCommands.front()->Doing(), "stop");
    Decide();
    EXPECT_STREQ(bot->mCommands.front()->Doing(), "stop") << "the stop command matches the Stop order";
    unit->Order(&Command_MoveTo, CmdTarget::Point({0, 0, 100}));
    Decide();
    EXPECT_STRNE(bot->mCommands.front()->Doing(), "stop");
}

TEST_F(PilotBotTest, ACommandFinishingInItsStepStillSteersThatStep)
{
    auto* cmd = new FakeCmd(bot, &log, "a", &Command_MoveTo);
    cmd->mFinishAfter = 1;
    bot->mCommands.push_back(cmd);
    unit->Order(&Command_MoveTo);
    Decide();
    EXPECT_TRUE(plane->m_PendingControlsSet) << "the finished command's controls are written";
    EXPECT_EQ(log, std::vector<std::string>{}) << "not deleted inside its own step";
    Decide();
    EXPECT_EQ(log.front(), "a:leave");
}

TEST_F(PilotBotTest, KillAndDestructionLeaveEveryCommandOnce)
{
    bot->mCommands.push_back(new FakeCmd(bot, &log, "a", &Command_MoveTo));
    bot->mCommands.push_back(new FakeCmd(bot, &log, "b", &Command_MoveTo));
    bot->TrashCmd(bot->mCommands.front());
    bot->TrashCmd(bot->mCommands.front());
    bot->TrashCmd(bot->mCommands.front());  // not queued any more: nothing
    auto* lone = new MPilotBot;
    lone->mCommands.push_back(new FakeCmd(lone, &log, "q", nullptr));
    lone->mTrash.push_back(new FakeCmd(lone, &log, "t", nullptr));
    delete lone;
    EXPECT_EQ(log, (std::vector<std::string>{"q:delete", "t:leave", "t:delete"}));
    log.clear();
    bot->Kill();
    EXPECT_EQ(log, (std::vector<std::string>{"a:leave", "a:delete", "b:leave", "b:delete"}));
}

TEST_F(PilotBotTest, ThePlayerTakingTheLeaderGetsALeaveAloneCommandOnce)
{
    static bool s_Manual = true;
    MPilotBot::s_Link.manualControl = [](MPlane*) { return s_Manual; };
    bot->mCommands.push_back(new FakeCmd(bot, &log, "a", &Command_MoveTo));
    unit->Order(&Command_MoveTo);
    Decide();
    ASSERT_EQ(bot->mCommands.size(), 2u);
    EXPECT_STREQ(bot->mCommands.front()->Doing(), "leavealone");
    EXPECT_FLOAT_EQ(bot->mAIControlTime, 0.0f);
    Decide();
    Decide();
    EXPECT_EQ(bot->mCommands.size(), 2u) << "inserted once";
    unit->Order(&Command_Stop);
    Decide();
    EXPECT_STREQ(bot->mCommands.front()->Doing(), "leavealone") << "Stop does not clear it";
    s_Manual = false;
    Decide();
    Decide();
    EXPECT_STRNE(bot->mCommands.front()->Doing(), "leavealone");
}

TEST_F(PilotBotTest, AHumanInRoleSlotOneGetsNoControls)
{
    plane->mRoleOwner[1] = static_cast<SGameEntity::_Players>(2);
    auto* temp = new FakeCmd(bot, &log, "t", nullptr, true);
    bot->mCommands.push_back(temp);
    bot->mCommands.push_back(new FakeCmd(bot, &log, "a", &Command_MoveTo));
    unit->Order(&Command_MoveTo);
    Decide();
    EXPECT_FALSE(plane->m_PendingControlsSet);
    EXPECT_EQ(bot->mCommands.size(), 1u) << "temporaries are cleared";
    // A computer player in the slot flies as the bot.
    MBot::IsPlayerAI = [](int) { return true; };
    Decide();
    EXPECT_TRUE(plane->m_PendingControlsSet);
    MBot::IsPlayerAI = nullptr;
}

TEST_F(PilotBotTest, BayDoorsFollowTheFirstCommandThatCares)
{
    FlyingPlane();  // a wingman: planes[1]
    MPlane* wing = squadron->planes[1];
    MPilotBot* wingBot = wing->m_PilotBot;
    struct Case
    {
        std::vector<int> wants;
        bool leaderOpen;
        bool open;
    };
    const Case kCases[] = {
        {{1, 0}, false, false},
        {{2, 0}, false, true},
        {{1, 1}, true, true},
        {{1, 1}, false, false},
    };
    unit->Order(&Command_MoveTo);
    for (const Case& c : kCases)
    {
        wingBot->Kill();
        wingBot->mRemove = false;
        wingBot->mEnabled = true;
        for (int w : c.wants)
        {
            auto* cmd = new FakeCmd(wingBot, nullptr, "c", &Command_MoveTo);
            cmd->mBay = w;
            cmd->mReplaceable = false;
            wingBot->mCommands.push_back(cmd);
        }
        plane->m_FrameData[TvExtrapolated::DataReadIndex].BayDoorOpen = c.leaderOpen;
        wingBot->Move(0.1f);
        EXPECT_EQ(wing->m_BayDoorTrgState, c.open) << c.wants[0] << "," << c.wants[1] << " leader " << c.leaderOpen;
    }
}

TEST_F(PilotBotTest, ForcedDropsGoToTheFirstCommandTakingThem)
{
    MPlane::s_PlaneLink.platformHasOrdnance = [](MBombPlatform*, EntityTypes, bool) { return true; };
    plane->m_BombPlatforms[0] = reinterpret_cast<MBombPlatform*>(0x50);
    plane->m_NumBombPlatforms = 1;
    plane->mActive = true;
    auto* first = new FakeCmd(bot, &log, "a", &Command_MoveTo);
    first->mTakesDrop = true;
    bot->mCommands.push_back(first);
    unit->Order(&Command_MoveTo);
    plane->m_ForcedDrop = 2;
    Decide();
    EXPECT_EQ(plane->m_ForcedDrop, 1);
    Decide();
    EXPECT_EQ(plane->m_ForcedDrop, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"a:drop", "a:drop"}));
    // Without ordnance the count is dropped at once.
    MPlane::s_PlaneLink.platformHasOrdnance = nullptr;
    plane->m_ForcedDrop = 3;
    Decide();
    EXPECT_EQ(plane->m_ForcedDrop, 0);
}

TEST_F(PilotBotTest, APlaneOnTheGroundUnderAnAirCommandTakesOff)
{
    plane->StartInState(MPlane::PLANE_RUNWAY);
    bot->mCommands.push_back(new FakeCmd(bot, &log, "a", &Command_MoveTo));
    unit->Order(&Command_MoveTo);
    Decide();
    EXPECT_EQ(g_Made, std::vector<std::string>{"takeoff"});
    EXPECT_TRUE(bot->mCommands.front()->IsTemporary());
    // Inside a hangar nothing is done.
    g_Made.clear();
    plane->StartInState(MPlane::PLANE_INSIDE);
    Decide();
    EXPECT_TRUE(g_Made.empty());
}

} // namespace
