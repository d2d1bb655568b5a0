// The battle frame drives the fixed-tick simulation: entities of the game scene are ticked once
// per battle tick, the run bound counts those ticks, and the task manager's worker count does
// not change what the entities see.
#include "GameTestSupport.h"

#include "MGameUnit.h"
#include "SEntity.h"
#include "SGameEntity.h"
#include "SScene.h"
#include "TvExtrapolatedProcess.h"

#include "Math/cMatrix4x4.h"
#include "System/Win32/cTaskManagerWin32.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using GameTest::GameFixture;
using S = GGame::GameStateEnum;

namespace {

// What one entity saw of the simulation.
struct Seen
{
    int ticks = 0;        // MoveExtrapolate with a whole tick
    int prePhases = 0;
    int processMoves = 0;
    int movements = 0;
    std::vector<int32_t> movementTicks;  // the tick counter at each movement
    uint32_t stateBits = 0;              // a state every call folds into

    bool operator==(const Seen&) const = default;
};

class CountingProcess : public TvExtrapolatedProcess
{
public:
    explicit CountingProcess(Seen& seen) : m_Seen(seen) {}
    void Move(float) override { ++m_Seen.processMoves; }

private:
    Seen& m_Seen;
};

// An entity moved by the tick; it only touches itself, as jobs must.
struct TickedEntity : SEntity, TvExtrapolated
{
    TickedEntity(Order order, Seen& seen)
        : TvExtrapolated(this, order)
        , seen(seen)
    {
        AddProcess(new CountingProcess(seen));
    }
    void Fold(float v)
    {
        state = std::fmod(state * 1.7f + std::sin(state + v) * 0.41f, 97.0f);
        std::memcpy(&seen.stateBits, &state, sizeof state);
    }
    void MoveExtrapolate(float t) override
    {
        if (t == DefTimeSlice)
            ++seen.ticks;
        Fold(t);
    }
    void ActualizePrePhase() override
    {
        ++seen.prePhases;
        Fold(static_cast<float>(CalcTimeTick));
    }
    void MoveCalcMovement(float dt) override
    {
        ++seen.movements;
        seen.movementTicks.push_back(CalcTimeTick);
        Fold(dt);
    }
    Seen& seen;
    float state = 1.0f;
};

class EntityTick : public GameFixture
{
protected:
    void TearDown() override
    {
        m_Game.reset();
        TvExtrapolated::SetTaskManager(nullptr);
        TvExtrapolated::InitTime(0.0f);
        GameFixture::TearDown();
    }

    // Runs a battle with the bound's ticks at fixed frames on a task manager with `workers`
    // worker threads; the entities are placed in the game scene before the first frame.
    // `initialised`: placed as the spawning functions place them (initialised at once), else
    // left to the first tick's zero-time cycle.
    std::vector<Seen> RunBattle(int32_t bound, float frame, int workers, bool initialised, int& frames)
    {
        Orn::cTaskManagerWin32 manager(1 + workers);
        TvExtrapolated::SetTaskManager(&manager);
        GGame::s_TickBound = bound;
        g_QuitImmediately = false;
        m_Game = std::make_unique<GGame>("cachedload fixfps");
        SetState(S::GS_BATTLE);
        TvExtrapolated::InitTime(0.0f);
        m_Game->StartTScene();
        EXPECT_EQ(SScene::GameScene, m_Game->m_GameScene.get());

        // Two per update order, in a mixed order of construction.
        const TvExtrapolated::Order kOrders[] = {TvExtrapolated::ORDER_3, TvExtrapolated::ORDER_0,
                                                 TvExtrapolated::ORDER_4, TvExtrapolated::ORDER_1,
                                                 TvExtrapolated::ORDER_2, TvExtrapolated::ORDER_0,
                                                 TvExtrapolated::ORDER_2, TvExtrapolated::ORDER_4,
                                                 TvExtrapolated::ORDER_1, TvExtrapolated::ORDER_3};
        std::vector<Seen> seen(std::size(kOrders));
        for (size_t i = 0; i < std::size(kOrders); ++i)
        {
            // The scene owns the entity from here on.
            auto* e = new TickedEntity(kOrders[i], seen[i]);
            e->state = 1.0f + static_cast<float>(i);
            e->SetHierarchy(nullptr, SScene::GameScene, Orn::cMatrix4x4::Identity());
            e->CreatedListPushBack();
        }
        if (initialised)
            TvExtrapolated::ZeroTimeCycle(true);

        frames = 0;
        while (!g_QuitImmediately && frames < 200)
        {
            m_Game->OnMove(frame);
            ++frames;
        }
        EXPECT_EQ(m_Game->GetGameState(), S::GS_QUIT);
        EXPECT_EQ(m_Game->m_BattleTicks, bound);
        EXPECT_EQ(TvExtrapolated::CalcTimeTick, bound);
        // The entities go with the scene while the manager still exists.
        m_Game.reset();
        EXPECT_EQ(SScene::GameScene, nullptr);
        TvExtrapolated::SetTaskManager(nullptr);
        return seen;
    }
};

} // namespace

TEST_F(EntityTick, EveryEntityGetsOneUpdatePerBattleTickWhateverTheWorkers)
{
    struct Case { int32_t bound; float frame; bool initialised; int updates; };
    const Case kCases[] = {
        {1, 0.05f, true, 1},
        {5, 0.05f, true, 5},
        {12, 0.05f, true, 12},
        // A fixed-rate timer's frame a hair short of 50 ms is still a whole tick.
        {7, 0.0499995f, true, 7},
        // Not yet initialised: the first tick's zero-time cycle registers the entities, the
        // tick after it is their first.
        {6, 0.05f, false, 5},
    };
    for (const Case& c : kCases)
    {
        const std::string what = std::to_string(c.bound) + " ticks, frames of " + std::to_string(c.frame) +
                                 (c.initialised ? "" : ", placed uninitialised");
        int serialFrames = 0;
        int parallelFrames = 0;
        const std::vector<Seen> serial = RunBattle(c.bound, c.frame, 0, c.initialised, serialFrames);
        const std::vector<Seen> parallel = RunBattle(c.bound, c.frame, 3, c.initialised, parallelFrames);
        // The bound's ticks, one a frame, then the frame that applies the quit.
        EXPECT_EQ(serialFrames, c.bound + 1) << what;
        EXPECT_EQ(parallelFrames, c.bound + 1) << what;

        std::vector<int32_t> expectedTicks;
        for (int32_t t = c.bound - c.updates + 1; t <= c.bound; ++t)
            expectedTicks.push_back(t);
        for (size_t i = 0; i < serial.size(); ++i)
        {
            const Seen& s = serial[i];
            EXPECT_EQ(s.ticks, c.updates) << what << ", entity " << i;
            EXPECT_EQ(s.prePhases, c.updates) << what << ", entity " << i;
            EXPECT_EQ(s.processMoves, c.updates) << what << ", entity " << i;
            EXPECT_EQ(s.movements, c.updates) << what << ", entity " << i;
            EXPECT_EQ(s.movementTicks, expectedTicks) << what << ", entity " << i;
            EXPECT_TRUE(s == parallel[i]) << what << ", entity " << i << ": 3 workers differ from none";
        }
    }
}

TEST_F(EntityTick, TheGameSceneIsPublishedWhileItExists)
{
    EXPECT_EQ(SScene::GameScene, nullptr);
    m_Game->StartTScene();
    ASSERT_NE(m_Game->m_GameScene, nullptr);
    EXPECT_EQ(SScene::GameScene, m_Game->m_GameScene.get());
    m_Game->EndTScene();
    EXPECT_EQ(m_Game->m_GameScene, nullptr);
    EXPECT_EQ(SScene::GameScene, nullptr);
    // A game going away takes its scene off as well.
    m_Game->StartTScene();
    EXPECT_NE(SScene::GameScene, nullptr);
    m_Game.reset();
    EXPECT_EQ(SScene::GameScene, nullptr);
}

TEST_F(EntityTick, TheEntityModelsHooksReachTheGame)
{
    EXPECT_EQ(SGameEntity::ScriptHost, m_Game->m_TvLua.get());
    ASSERT_NE(SGameEntity::PlayerParty, nullptr);
    m_Game->m_MultiPlayer.GetPlayer(3)->m_Party = 1;
    m_Game->m_MultiPlayer.GetPlayer(4)->m_Party = 0;
    EXPECT_EQ(SGameEntity::PlayerParty(3), 1);
    EXPECT_EQ(SGameEntity::PlayerParty(4), 0);
    EXPECT_EQ(SGameEntity::PlayerParty(8), 2);

    ASSERT_NE(MGameUnit::GameState, nullptr);
    SetState(S::GS_SCENE_START);
    EXPECT_EQ(MGameUnit::GameState(), S::GS_SCENE_START);
    SetState(S::GS_BATTLE);
    EXPECT_EQ(MGameUnit::GameState(), S::GS_BATTLE);

    // The border's exit point, as the game's own border code gives it.
    EXPECT_EQ(SimplePath::Border, nullptr);
    m_Game->InitDefBorder();
    m_Game->SetBorderNWSE(Orn::cVector3(-1000.0f, 0.0f, 1000.0f), Orn::cVector3(1000.0f, 0.0f, -1000.0f));
    ASSERT_NE(SimplePath::Border, nullptr);
    EXPECT_TRUE(SimplePath::Border->Contains(Orn::cVector3(999.0f, 0.0f, -999.0f)));
    EXPECT_FALSE(SimplePath::Border->Contains(Orn::cVector3(1001.0f, 0.0f, 0.0f)));
    EXPECT_FALSE(SimplePath::Border->Contains(Orn::cVector3(0.0f, 0.0f, 1001.0f)));
    ASSERT_NE(MGameUnit::CalcExitPos, nullptr);
    const Orn::cVector3 from(0.0f, 0.0f, 0.0f);
    Orn::cVector3 hookPoint(3000.0f, 0.0f, 500.0f), hookExit;
    Orn::cVector3 gamePoint = hookPoint, gameExit;
    MGameUnit::CalcExitPos(from, hookPoint, hookExit);
    m_Game->CalcExitPos(from, gamePoint, gameExit);
    EXPECT_LT(hookPoint.x, 1000.0f);
    EXPECT_EQ(hookPoint.x, gamePoint.x);
    EXPECT_EQ(hookPoint.z, gamePoint.z);
    EXPECT_EQ(hookExit.x, gameExit.x);
    EXPECT_EQ(hookExit.z, gameExit.z);
    m_Game->TermBorderZones();
    EXPECT_EQ(SimplePath::Border, nullptr);

    // Gone with the game.
    m_Game.reset();
    EXPECT_EQ(SGameEntity::ScriptHost, nullptr);
    EXPECT_EQ(SGameEntity::PlayerParty, nullptr);
    EXPECT_EQ(MGameUnit::GameState, nullptr);
    EXPECT_EQ(MGameUnit::CalcExitPos, nullptr);
}
