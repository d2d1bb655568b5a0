#include "TvExtrapolated.h"

#include "SEntity.h"
#include "SScene.h"
#include "TvExtrapolatedProcess.h"

#include "System/Win32/cTaskManagerWin32.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace
{

std::mutex g_LogLock;
std::string g_TickLog;

void Log(const std::string& what)
{
    std::lock_guard<std::mutex> guard(g_LogLock);
    g_TickLog += what + " ";
}

// An entity that moves by the tick and logs its calls as "<name>:<call>" when asked to.
struct Mover : SEntity, TvExtrapolated
{
    Mover(const char* name, Order order, bool logging = true)
        : TvExtrapolated(this, order)
        , logging(logging)
    {
        mName = name;
        mInitialised = true;
    }
    void Note(const char* what)
    {
        if (logging)
            Log(std::string(mName.GetText()) + ":" + what);
    }
    void MoveExtrapolate(float t) override
    {
        extrapolated.push_back(t);
        Note(t == DefTimeSlice ? "E" : "e");
        // A chaotic but deterministic state: any change of order or count shows in its bits.
        state = state * 1.0001f + std::sin(state + t) * 0.37f;
    }
    void ActualizePrePhase() override
    {
        Note("P");
        state += 0.001f * static_cast<float>(TvExtrapolated::CalcTimeTick);
    }
    void MoveCalcMovement(float dt) override
    {
        Note("M");
        state = std::fmod(state * 3.1f + dt, 1000.0f);
        Relocate();
    }
    void ExclusiveProces(float) override
    {
        ++exclusiveCalls;
        if (onExclusive)
            onExclusive(this);
    }
    void Relocate()
    {
        mLocal.SetRow(3, {state, 0.0f, 0.0f});
        mWorldValid = false;
    }
    bool logging;
    float state = 1.0f;
    int exclusiveCalls = 0;
    std::vector<float> extrapolated;
    void (*onExclusive)(Mover*) = nullptr;
};

// A process that logs its moves and may kill itself or remove another process.
struct Proc : TvExtrapolatedProcess
{
    Proc(const char* name, int priority, std::vector<std::string>* deaths = nullptr)
        : name(name)
        , deaths(deaths)
    {
        mPriority = priority;
    }
    ~Proc() override
    {
        if (deaths != nullptr)
            deaths->push_back(name);
    }
    void Move(float) override
    {
        Log(name);
        if (killSelf)
            Kill();
        if (removeOther != nullptr)
            delete removeOther;
        if (counter != nullptr)
            *counter = *counter * 1.5f + static_cast<float>(mPriority);
    }
    std::string name;
    std::vector<std::string>* deaths;
    bool killSelf = false;
    Proc* removeOther = nullptr;
    float* counter = nullptr;
};

std::string Order(const TvExtrapolated& o)
{
    std::string out;
    for (const TvExtrapolatedProcess* p = o.Processes().mFirst; p != nullptr; p = p->mNext)
        out += static_cast<const Proc*>(p)->name + " ";
    return out;
}

class TvExtrapolatedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_TickLog.clear();
        SScene::GameScene = &scene;
        TvExtrapolated::InitTime(0.0f);
        TvExtrapolated::SetTaskManager(&manager);
        TvExtrapolated::s_Hooks = TvExtrapolatedHooks{};
    }
    void TearDown() override
    {
        TvExtrapolated::InitTime(0.0f);
        TvExtrapolated::SetTaskManager(nullptr);
        TvExtrapolated::s_Hooks = TvExtrapolatedHooks{};
        SScene::GameScene = nullptr;
    }
    // One processor: no workers, the batch runs on this thread, last added first.
    Orn::cTaskManagerWin32 manager{1};
    SScene scene;
};

TEST_F(TvExtrapolatedTest, ClockAfterStepsAndInitTime)
{
    struct Case
    {
        const char* what;
        std::vector<float> steps;  // a negative entry stands for InitTime(-entry)
        int tick;
        float sum, coll, prev;
        std::vector<float> extrapolations;
    };
    const Case kCases[] = {
        {"0.12", {0.12f}, 2, 0.12f, 0.02f, 0.02f, {0.05f, 0.05f, 0.02f}},
        {"0.03 twice", {0.03f, 0.03f}, 1, 0.06f, 0.01f, 0.01f, {0.03f, 0.05f, 0.01f}},
        {"zero", {0.0f}, 0, 0.0f, 0.0f, 0.0f, {}},
        {"InitTime 1.23", {-1.23f}, 24, 1.23f, 0.03f, 0.02f, {}},
    };
    for (const Case& c : kCases)
    {
        TvExtrapolated::InitTime(0.0f);
        TvExtrapolated::PrevExtrapTime = 0.0f;
        auto mover = std::make_unique<Mover>("m", TvExtrapolated::ORDER_0, false);
        TvExtrapolated::InitNewExtrapolateds();
        for (float s : c.steps)
        {
            if (s < 0.0f)
                TvExtrapolated::InitTime(-s);
            else
                TvExtrapolated::ExtrStep(s);
        }
        EXPECT_EQ(TvExtrapolated::CalcTimeTick, c.tick) << c.what;
        EXPECT_NEAR(TvExtrapolated::CalcTimeSum, c.sum, 1e-5f) << c.what;
        EXPECT_NEAR(TvExtrapolated::CalcTimeColl, c.coll, 1e-5f) << c.what;
        EXPECT_NEAR(TvExtrapolated::PrevExtrapTime, c.prev, 1e-5f) << c.what;
        ASSERT_EQ(mover->extrapolated.size(), c.extrapolations.size()) << c.what;
        for (size_t i = 0; i < c.extrapolations.size(); ++i)
            EXPECT_NEAR(mover->extrapolated[i], c.extrapolations[i], 1e-5f) << c.what << " " << i;
        EXPECT_FALSE(TvExtrapolated::InPhysicalFrame);
    }
}

TEST_F(TvExtrapolatedTest, ClosedGateResetsTheClockAndMovesNothing)
{
    static bool open = false;
    TvExtrapolated::s_Hooks.Gate = [] { return open; };
    auto m_ = std::make_unique<Mover>("m", TvExtrapolated::ORDER_0, false);
    Mover& m = *m_;
    TvExtrapolated::InitNewExtrapolateds();
    TvExtrapolated::InitTime(2.0f);
    TvExtrapolated::ExtrStep(0.2f);
    EXPECT_EQ(TvExtrapolated::CalcTimeSum, 0.0f);
    EXPECT_EQ(TvExtrapolated::CalcTimeColl, 0.0f);
    EXPECT_EQ(TvExtrapolated::GameTimeSum, 0.0f);
    EXPECT_EQ(TvExtrapolated::CalcTimeTick, 40);
    EXPECT_TRUE(m.extrapolated.empty());
    open = true;
    TvExtrapolated::ExtrStep(0.05f);
    EXPECT_EQ(TvExtrapolated::CalcTimeTick, 41);
}

TEST_F(TvExtrapolatedTest, PassesRunOrderByOrderAndTheTickEndsInOrder)
{
    auto a = std::make_unique<Mover>("a", TvExtrapolated::ORDER_0);
    auto b = std::make_unique<Mover>("b", TvExtrapolated::ORDER_0);
    auto c_ = std::make_unique<Mover>("c", TvExtrapolated::ORDER_3);
    Mover& c = *c_;
    TvExtrapolated::s_Hooks.Recon = [](float) { Log("recon"); };
    TvExtrapolated::s_Hooks.Physics = [](float) { Log("physics"); };
    TvExtrapolated::s_Hooks.Debris = [](float) { Log("debris"); };
    TvExtrapolated::s_Hooks.HitScene = [](float) { Log("hitscene"); };
    TvExtrapolated::s_Hooks.NetworkBeforeInit = [](float) { Log("netbefore"); };
    TvExtrapolated::s_Hooks.ClientInitAll = [] { Log("clientinit"); };
    TvExtrapolated::s_Hooks.NetworkAfterInit = [](float, bool ticked) { Log(ticked ? "netafter1" : "netafter0"); };
    c.SignupExclusiveProcess(false);
    c.onExclusive = [](Mover*) { Log("excl"); };
    // Registered by a zero-time cycle (no tick): nothing moves, the new list empties.
    TvExtrapolated::ZeroTimeCycle(true);
    EXPECT_EQ(g_TickLog, "netbefore clientinit netafter0 ");
    EXPECT_EQ(TvExtrapolated::CountNew(), 0);
    EXPECT_EQ(TvExtrapolated::CountInOrder(0), 2);
    EXPECT_EQ(TvExtrapolated::CountInOrder(3), 1);
    g_TickLog.clear();
    TvExtrapolated::ExtrStep(0.05f);
    // One processor runs a batch last-added first.
    EXPECT_EQ(g_TickLog, "recon b:E b:P a:E a:P c:E c:P b:M a:M c:M physics debris hitscene excl "
                     "netbefore clientinit netafter1 ");
}

TEST_F(TvExtrapolatedTest, OnlyLiveInitialisedObjectsTickAndNewOnesWaitForTheCycle)
{
    auto live_ = std::make_unique<Mover>("live", TvExtrapolated::ORDER_0);
    Mover& live = *live_;
    auto fresh_ = std::make_unique<Mover>("fresh", TvExtrapolated::ORDER_0);
    Mover& fresh = *fresh_;
    fresh.mInitialised = false;
    auto dead_ = std::make_unique<Mover>("dead", TvExtrapolated::ORDER_1);
    Mover& dead = *dead_;
    dead.mKilled = true;
    TvExtrapolated::InitNewExtrapolateds();
    static std::unique_ptr<Mover> born;
    // An object made during a tick joins in that tick's cycle and moves from the next tick on.
    live.SignupExclusiveProcess(false);
    live.onExclusive = [](Mover*) { born = std::make_unique<Mover>("born", TvExtrapolated::ORDER_2); };
    TvExtrapolated::ExtrStep(0.06f);
    EXPECT_EQ(g_TickLog, "live:E live:P live:M fresh:e live:e born:e ");
    EXPECT_EQ(TvExtrapolated::CountInOrder(2), 1);
    g_TickLog.clear();
    TvExtrapolated::ExtrStep(0.05f);
    EXPECT_EQ(g_TickLog, "live:E live:P born:E born:P live:M born:M fresh:e live:e born:e ");
    born.reset();
}

TEST_F(TvExtrapolatedTest, MakeCalcStepRunsWholeTicksAndRefusesBadCounts)
{
    struct Case { int n; bool accepted; const char* log; };
    const Case kCases[] = {
        {0, true, ""},
        {3, true, "m:E m:P m:M m:E m:P m:M m:E m:P m:M "},
        {-1, false, ""},
        {TvExtrapolated::kMaxCalcSteps + 1, false, ""},
    };
    auto m_ = std::make_unique<Mover>("m", TvExtrapolated::ORDER_0);
    Mover& m = *m_;
    for (const Case& c : kCases)
    {
        g_TickLog.clear();
        EXPECT_EQ(m.MakeCalcStep(c.n), c.accepted) << c.n;
        EXPECT_EQ(g_TickLog, c.log) << c.n;
        EXPECT_EQ(TvExtrapolated::CalcTimeTick, 0);
    }
}

// The state of every object after a run of uneven steps with n processors.
std::vector<float> RunSimulation(int processors)
{
    Orn::cTaskManagerWin32 manager(processors);
    TvExtrapolated::SetTaskManager(&manager);
    TvExtrapolated::InitTime(0.0f);
    std::vector<std::unique_ptr<Mover>> movers;
    std::vector<float> counters(300, 0.0f);
    for (int i = 0; i < 300; ++i)
    {
        movers.push_back(std::make_unique<Mover>("x", static_cast<TvExtrapolated::Order>(i % 5), false));
        movers.back()->state = 0.5f + static_cast<float>(i) * 0.01f;
        for (int k = 0; k < 3; ++k)
        {
            auto* p = new Proc("p", k);
            p->counter = &counters[static_cast<size_t>(i)];
            movers.back()->AddProcess(p);
        }
    }
    TvExtrapolated::InitNewExtrapolateds();
    const float steps[] = {0.016f, 0.033f, 0.12f, 0.0f, 0.051f, 0.2f, 0.007f, 0.05f};
    for (int round = 0; round < 5; ++round)
        for (float s : steps)
            TvExtrapolated::ExtrStep(s);
    std::vector<float> out{static_cast<float>(TvExtrapolated::CalcTimeTick)};
    for (size_t i = 0; i < movers.size(); ++i)
    {
        out.push_back(movers[i]->state);
        out.push_back(movers[i]->WPosition().x);
        out.push_back(counters[i]);
    }
    movers.clear();
    TvExtrapolated::SetTaskManager(nullptr);
    return out;
}

TEST_F(TvExtrapolatedTest, WorkerCountsGiveBitIdenticalResults)
{
    g_TickLog.clear();
    const std::vector<float> alone = RunSimulation(1);
    for (int processors : {2, 4})
    {
        const std::vector<float> other = RunSimulation(processors);
        ASSERT_EQ(other.size(), alone.size());
        EXPECT_EQ(std::memcmp(other.data(), alone.data(), alone.size() * sizeof(float)), 0)
            << processors - 1 << " workers";
    }
}

TEST_F(TvExtrapolatedTest, AFullTaskQueueRunsTheBatchAndSkipsNoObject)
{
    std::vector<std::unique_ptr<Mover>> movers;
    for (int i = 0; i < Orn::cTaskManagerWin32::kMaxProcesses + 5; ++i)
        movers.push_back(std::make_unique<Mover>("x", TvExtrapolated::ORDER_0, false));
    TvExtrapolated::InitNewExtrapolateds();
    TvExtrapolated::ExtrStep(0.05f);
    for (const auto& m : movers)
        ASSERT_EQ(m->extrapolated.size(), 1u);
}

TEST_F(TvExtrapolatedTest, ProcessesMoveInPriorityOrderAndDieInTheirPass)
{
    std::vector<std::string> deaths;
    auto owner = std::make_unique<Mover>("o", TvExtrapolated::ORDER_0, false);
    Proc* p2a = new Proc("2a", 2, &deaths);
    Proc* p1 = new Proc("1", 1, &deaths);
    Proc* p2b = new Proc("2b", 2, &deaths);
    Proc* p0 = new Proc("0", 0, &deaths);
    for (Proc* p : {p2a, p1, p2b, p0})
        p->Init(owner.get());
    EXPECT_EQ(Order(*owner), "0 1 2a 2b ");

    p1->killSelf = true;
    p2b->mEnabled = false;
    owner->MoveProcesses(0.05f);
    EXPECT_EQ(g_TickLog, "0 1 2a ");
    EXPECT_EQ(deaths, std::vector<std::string>{"1"});
    EXPECT_EQ(Order(*owner), "0 2a 2b ");

    // A move that deletes the process after it: the pass goes on with the one after that.
    Proc* p3 = new Proc("3", 3, &deaths);
    owner->AddProcess(p3);
    p0->removeOther = p2a;
    g_TickLog.clear();
    owner->MoveProcesses(0.05f);
    EXPECT_EQ(g_TickLog, "0 3 ");
    p0->removeOther = nullptr;

    p3->mPriority = -1;
    owner->ReAddProcess(p3);
    EXPECT_EQ(Order(*owner), "3 0 2b ");

    // Moving to another owner, and removal of what is not a member.
    auto other_ = std::make_unique<Mover>("q", TvExtrapolated::ORDER_0, false);
    Mover& other = *other_;
    other.AddProcess(p0);
    EXPECT_EQ(Order(*owner), "3 2b ");
    EXPECT_FALSE(owner->RemoveProcess(p0));
    EXPECT_EQ(p0->mOwner, &other);
    Proc loose("loose", 2);
    EXPECT_FALSE(owner->RemoveProcess(&loose));
    EXPECT_FALSE(other.RemoveProcess(&loose));
    EXPECT_EQ(other.Processes().mCount, 1);
    EXPECT_EQ(owner->Processes().mCount, 2);

    deaths.clear();
    owner.reset();
    EXPECT_EQ(deaths, (std::vector<std::string>{"3", "2b"}));
}

TEST_F(TvExtrapolatedTest, ExclusiveProcessesRunOnceOrUntilCleared)
{
    auto once_ = std::make_unique<Mover>("once", TvExtrapolated::ORDER_0, false);
    Mover& once = *once_;
    auto kept_ = std::make_unique<Mover>("kept", TvExtrapolated::ORDER_0, false);
    Mover& kept = *kept_;
    auto upgraded_ = std::make_unique<Mover>("upgraded", TvExtrapolated::ORDER_0, false);
    Mover& upgraded = *upgraded_;
    once.SignupExclusiveProcess(false);
    kept.SignupExclusiveProcess(true);
    upgraded.SignupExclusiveProcess(false);
    upgraded.SignupExclusiveProcess(true);
    for (int i = 0; i < 3; ++i)
        TvExtrapolated::CallSingleProcs();
    EXPECT_EQ(once.exclusiveCalls, 1);
    EXPECT_FALSE(once.mInExclusive);
    EXPECT_EQ(kept.exclusiveCalls, 3);
    EXPECT_EQ(upgraded.exclusiveCalls, 3);
    kept.ClearExclusiveProcess();
    once.mKeepExclusive = true;
    once.ClearExclusiveProcess();  // not on the list: only the flags
    EXPECT_FALSE(once.mKeepExclusive);
    TvExtrapolated::CallSingleProcs();
    EXPECT_EQ(kept.exclusiveCalls, 3);
    EXPECT_EQ(upgraded.exclusiveCalls, 4);
    upgraded.ClearExclusiveProcess();
}

TEST_F(TvExtrapolatedTest, ExclusiveCallsMayDestroyOrClearObjectsOnTheList)
{
    static Mover* victim = nullptr;
    auto first = std::make_unique<Mover>("first", TvExtrapolated::ORDER_0, false);
    auto second = new Mover("second", TvExtrapolated::ORDER_0, false);
    auto third_ = std::make_unique<Mover>("third", TvExtrapolated::ORDER_0, false);
    Mover& third = *third_;
    victim = second;
    first->onExclusive = [](Mover* self) {
        delete victim;  // the next object on the list
        self->ClearExclusiveProcess();
    };
    for (Mover* m : {first.get(), second, &third})
        m->SignupExclusiveProcess(true);
    TvExtrapolated::CallSingleProcs();
    EXPECT_EQ(first->exclusiveCalls, 1);
    EXPECT_EQ(third.exclusiveCalls, 1);
    EXPECT_FALSE(first->mInExclusive);
    // A self-destroying call.
    third.onExclusive = nullptr;
    auto* selfKiller = new Mover("self", TvExtrapolated::ORDER_0, false);
    selfKiller->onExclusive = [](Mover* self) { delete self; };
    selfKiller->SignupExclusiveProcess(false);
    TvExtrapolated::CallSingleProcs();
    EXPECT_EQ(third.exclusiveCalls, 2);
    third.ClearExclusiveProcess();
}

} // namespace
