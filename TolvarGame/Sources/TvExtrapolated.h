#pragma once
// The fixed-tick simulation. Everything that moves by the tick carries a TvExtrapolated part.
//
// ExtrStep collects frame time and runs whole ticks of DefTimeSlice seconds; each tick runs
// three passes (extrapolate and pre-phase, processes, movement) over the five update orders,
// every order's batch finished by the task manager before the next starts, then the game's
// physics, debris and hit-test steps, the exclusive processes, the hit queue and the zero-time
// cycle. Between ticks every live object is extrapolated by the collected remainder.
//
// A new object waits on the new-objects list until the next zero-time cycle with a live game
// scene moves it to its order's list; its order is read then and never again. A job touches
// only its own object, its entity and its processes: anything shared belongs in the exclusive
// processes or the zero-time cycle, which run on the main thread.
//
// Registration, the order lists and the exclusive list are intrusive lists with sentinels, and
// the job objects are singletons, so a tick allocates nothing for its scheduling.

#include <cstdint>

class SEntity;
class TvExtrapolatedProcess;
namespace Orn
{
class cTaskManager;
}

// What the tick calls in other subsystems; the game object fills these, unset ones are
// skipped. `Gate` answers whether the clock may run (game present, local player in the
// battle, a client's replicas all created).
struct TvExtrapolatedHooks
{
    bool (*Gate)() = nullptr;
    void (*Recon)(float dt) = nullptr;
    void (*Physics)(float dt) = nullptr;
    void (*Debris)(float dt) = nullptr;
    void (*HitScene)(float dt) = nullptr;
    void (*NetworkBeforeInit)(float dt) = nullptr;
    void (*ClientInitAll)() = nullptr;
    void (*NetworkAfterInit)(float dt, bool ticked) = nullptr;
};

class TvExtrapolated
{
public:
    enum Order : int32_t
    {
        ORDER_0 = 0,
        ORDER_1 = 1,
        ORDER_2 = 2,
        ORDER_3 = 3,
        ORDER_4 = 4,
    };
    static constexpr int kOrderCount = 5;
    // One tick of the simulation, in seconds.
    static constexpr float DefTimeSlice = 0.05f;
    // MakeCalcStep's catch-up bound: ten seconds of ticks. Counts come from packets.
    static constexpr int kMaxCalcSteps = 200;

    // The process list: first, last and a count, sorted by ascending priority.
    struct ProcessList
    {
        TvExtrapolatedProcess* mFirst = nullptr;
        TvExtrapolatedProcess* mLast = nullptr;
        int32_t mCount = 0;
    };


    TvExtrapolated(SEntity* entity, Order order);
    virtual ~TvExtrapolated();
    TvExtrapolated(const TvExtrapolated&) = delete;
    TvExtrapolated& operator=(const TvExtrapolated&) = delete;

    // Extrapolates the state by t seconds from the last tick.
    virtual void MoveExtrapolate(float t);
    // The movement of one tick, after every object's processes moved.
    virtual void MoveCalcMovement(float dt);
    // Derived state after MoveExtrapolate in the first pass.
    virtual void ActualizePrePhase();
    virtual void ExclusiveProces(float dt);
    virtual bool NeedCalcStep();

    TvExtrapolated*& prev_extr_fn() { return mPrevExtr; }
    TvExtrapolated*& next_extr_fn() { return mNextExtr; }
    TvExtrapolated*& prev_excl_proc_fn() { return mPrevExcl; }
    TvExtrapolated*& next_excl_proc_fn() { return mNextExcl; }

    // The step of one frame: game seconds in, ticks and extrapolation out.
    static void ExtrStep(float dt);
    // Postponed script calls, thinking, initialisation of new entities and, unless zeroTime,
    // hits, kills and removals.
    static void ZeroTimeCycle(bool zeroTime);
    // Moves every new object to the end of its order's list, in construction order.
    static void InitNewExtrapolateds();
    static void InitTime(float t);
    // Advances this object by n whole ticks (extrapolate, pre-phase, movement each time),
    // without processes or transforms. Counts outside 0..kMaxCalcSteps are refused.
    bool MakeCalcStep(int n);

    // Processes (TvExtrapolatedProcess).
    void AddProcess(TvExtrapolatedProcess* p);
    // False (and nothing changed) when p is not in this object's list.
    bool RemoveProcess(TvExtrapolatedProcess* p);
    void ReAddProcess(TvExtrapolatedProcess* p);
    void MoveProcesses(float dt);
    const ProcessList& Processes() const { return mProcesses; }

    // Exclusive process: called on the main thread after the parallel passes; once with keep
    // false, every tick until cleared with keep true.
    void SignupExclusiveProcess(bool keep);
    void ClearExclusiveProcess();
    static void CallSingleProcs();

    // The task manager the batches go to; null selects the system's (cMultitask).
    static void SetTaskManager(Orn::cTaskManager* manager);
    // Objects on the new list and in each order's list (for checks and tests).
    static int CountNew();
    static int CountInOrder(int order);

    static inline int32_t CalcTimeTick = 0;
    static inline float CalcTimeSum = 0.0f;
    static inline float CalcTimeColl = 0.0f;
    static inline float GameTimeSum = 0.0f;
    static inline float PrevExtrapTime = 0.0f;
    static inline bool InPhysicalFrame = false;
    static inline int16_t DataWriteIndex = 1;
    static inline int16_t DataReadIndex = 0;
    static inline bool UseMultiThread = true;
    static inline float MultiDTMod = 1.0f;
    static inline TvExtrapolatedHooks s_Hooks;

    Order mOrder;
    bool mInExclusive;
    bool mKeepExclusive;
    ProcessList mProcesses;
    SEntity* mEntity;
    float mAuxTime;
    float mAuxMark;

private:
    struct SentinelTag
    {
    };
    friend struct ExtrLists;
    explicit TvExtrapolated(SentinelTag);

    TvExtrapolated* mPrevExtr = nullptr;
    TvExtrapolated* mNextExtr = nullptr;
    TvExtrapolated* mPrevExcl = nullptr;
    TvExtrapolated* mNextExcl = nullptr;
    // The process the running pass moves next; kept right when a move removes it.
    TvExtrapolatedProcess* mPassNext = nullptr;
    bool mSentinel = false;
};
