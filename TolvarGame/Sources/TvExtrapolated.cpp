#include "TvExtrapolated.h"

#include "SEntity.h"
#include "SGameEntity.h"
#include "SScene.h"
#include "TvExtrapolatedProcess.h"
#include "cTvLua.h"

#include "System/cCriticalSection.h"
#include "System/cMultitask.h"
#include "System/cTaskManager.h"
#include "System/tSingleton.h"

// Guards the new-objects list in the constructor and the process lists.
class TvExtrapolatedLockHolder : public Orn::tLockHolder<TvExtrapolatedLockHolder>
{
};
// Guards the exclusive list against sign-ups from jobs.
class SignupExclusiveProcessLock : public Orn::tLockHolder<SignupExclusiveProcessLock>
{
};

// The registration and exclusive lists: a head and a tail sentinel each, so that linking and
// unlinking need no tests.
struct ExtrLists
{
    struct List
    {
        TvExtrapolated head{TvExtrapolated::SentinelTag{}};
        TvExtrapolated tail{TvExtrapolated::SentinelTag{}};
        TvExtrapolated*& (TvExtrapolated::*prev)();
        TvExtrapolated*& (TvExtrapolated::*next)();

        List(TvExtrapolated*& (TvExtrapolated::*p)(), TvExtrapolated*& (TvExtrapolated::*n)())
            : prev(p)
            , next(n)
        {
            (head.*next)() = &tail;
            (tail.*prev)() = &head;
        }
        TvExtrapolated* First() { return (head.*next)(); }
        TvExtrapolated* End() { return &tail; }
        TvExtrapolated* Next(TvExtrapolated* o) { return (o->*next)(); }
        void PushBack(TvExtrapolated* o)
        {
            TvExtrapolated* last = (tail.*prev)();
            (o->*prev)() = last;
            (o->*next)() = &tail;
            (last->*next)() = o;
            (tail.*prev)() = o;
        }
        void Unlink(TvExtrapolated* o)
        {
            TvExtrapolated* p = (o->*prev)();
            TvExtrapolated* n = (o->*next)();
            if (p == nullptr || n == nullptr)
                return;
            (p->*next)() = n;
            (n->*prev)() = p;
            (o->*prev)() = nullptr;
            (o->*next)() = nullptr;
        }
        int Count()
        {
            int n = 0;
            for (TvExtrapolated* o = First(); o != End(); o = Next(o))
                ++n;
            return n;
        }
    };

    List orders[TvExtrapolated::kOrderCount] = {
        {&TvExtrapolated::prev_extr_fn, &TvExtrapolated::next_extr_fn},
        {&TvExtrapolated::prev_extr_fn, &TvExtrapolated::next_extr_fn},
        {&TvExtrapolated::prev_extr_fn, &TvExtrapolated::next_extr_fn},
        {&TvExtrapolated::prev_extr_fn, &TvExtrapolated::next_extr_fn},
        {&TvExtrapolated::prev_extr_fn, &TvExtrapolated::next_extr_fn},
    };
    List fresh{&TvExtrapolated::prev_extr_fn, &TvExtrapolated::next_extr_fn};
    List exclusive{&TvExtrapolated::prev_excl_proc_fn, &TvExtrapolated::next_excl_proc_fn};

    // The exclusive pass's current and next object; a destructor that runs during the call
    // clears or advances them.
    TvExtrapolated* callingExclusive = nullptr;
    TvExtrapolated* nextExclusive = nullptr;

    static ExtrLists& Get()
    {
        static ExtrLists lists;
        return lists;
    }
};

namespace
{
Orn::cTaskManager* s_TaskManager = nullptr;

Orn::cTaskManager& TaskManager()
{
    return s_TaskManager != nullptr ? *s_TaskManager : static_cast<Orn::cTaskManager&>(Orn::cMultitask::Instance());
}

void BringWorldUpToDate(SEntity* e, bool withInverse)
{
    if (e == nullptr)
        return;
    if (!e->mWorldValid)
        e->ValidateWorld();
    if (withInverse && !e->mInvWorldValid)
        e->IXFWorld();
}

class cMoveExtrapolate : public Orn::cTaskManagerProcess, public Orn::tSingleton<cMoveExtrapolate>
{
public:
    void MakeWork(void* data) override
    {
        auto* o = static_cast<TvExtrapolated*>(data);
        o->MoveExtrapolate(TvExtrapolated::DefTimeSlice);
        o->ActualizePrePhase();
        BringWorldUpToDate(o->mEntity, true);
    }
};

class cMoveProcesses : public Orn::cTaskManagerProcess, public Orn::tSingleton<cMoveProcesses>
{
public:
    void MakeWork(void* data) override { static_cast<TvExtrapolated*>(data)->MoveProcesses(TvExtrapolated::DefTimeSlice); }
};

class cMoveCalcMovement : public Orn::cTaskManagerProcess, public Orn::tSingleton<cMoveCalcMovement>
{
public:
    void MakeWork(void* data) override
    {
        auto* o = static_cast<TvExtrapolated*>(data);
        o->MoveCalcMovement(TvExtrapolated::DefTimeSlice);
        BringWorldUpToDate(o->mEntity, false);
    }
};

class cMoveExtrapolateCalcTimeColl : public Orn::cTaskManagerProcess,
                                     public Orn::tSingleton<cMoveExtrapolateCalcTimeColl>
{
public:
    void MakeWork(void* data) override { static_cast<TvExtrapolated*>(data)->MoveExtrapolate(m_Time); }
    float m_Time = 0.0f;
};

bool IsLive(const TvExtrapolated* o, bool needInitialised)
{
    const SEntity* e = o->mEntity;
    if (e == nullptr)
        return !needInitialised;
    return !e->mKilled && (!needInitialised || e->mInitialised);
}

// One job per object of each order that passes the filter, each order's batch run before the
// next. The queue is fixed: when it is full the batch so far runs and adding goes on, so no
// object is skipped however many share an order.
void RunPass(Orn::cTaskManagerProcess* job, bool needInitialised)
{
    ExtrLists& lists = ExtrLists::Get();
    Orn::cTaskManager& tm = TaskManager();
    for (ExtrLists::List& list : lists.orders)
    {
        bool queued = false;
        for (TvExtrapolated* o = list.First(); o != list.End(); o = list.Next(o))
        {
            if (!IsLive(o, needInitialised))
                continue;
            if (!tm.AddProcess({job, o}))
            {
                tm.DoWork(TvExtrapolated::UseMultiThread);
                tm.AddProcess({job, o});
            }
            queued = true;
        }
        if (queued)
            tm.DoWork(TvExtrapolated::UseMultiThread);
    }
}
} // namespace

TvExtrapolated::TvExtrapolated(SentinelTag)
    : mOrder(ORDER_0)
    , mInExclusive(false)
    , mKeepExclusive(false)
    , mEntity(nullptr)
    , mAuxTime(0.0f)
    , mAuxMark(-1.0f)
    , mSentinel(true)
{
}

TvExtrapolated::TvExtrapolated(SEntity* entity, Order order)
    : mOrder(order)
    , mInExclusive(false)
    , mKeepExclusive(false)
    , mEntity(entity)
{
    {
        Orn::cCriticalSectionLocker lock(TvExtrapolatedLockHolder::Instance().m_Lock);
        ExtrLists::Get().fresh.PushBack(this);
    }
    mAuxTime = 0.0f;
    mAuxMark = -1.0f;
}

TvExtrapolated::~TvExtrapolated()
{
    if (mSentinel)
        return;
    ExtrLists& lists = ExtrLists::Get();
    // The new list and the order lists share the links: one unlink serves both.
    lists.fresh.Unlink(this);
    while (TvExtrapolatedProcess* p = mProcesses.mFirst)
    {
        RemoveProcess(p);
        delete p;
    }
    if (lists.callingExclusive == this)
        lists.callingExclusive = nullptr;
    if (lists.nextExclusive == this)
        lists.nextExclusive = mNextExcl;
    if (mInExclusive)
        ClearExclusiveProcess();
}

void TvExtrapolated::MoveExtrapolate(float)
{
}

void TvExtrapolated::MoveCalcMovement(float)
{
}

void TvExtrapolated::ActualizePrePhase()
{
}

void TvExtrapolated::ExclusiveProces(float)
{
}

bool TvExtrapolated::NeedCalcStep()
{
    return false;
}

void TvExtrapolated::SetTaskManager(Orn::cTaskManager* manager)
{
    s_TaskManager = manager;
}

int TvExtrapolated::CountNew()
{
    return ExtrLists::Get().fresh.Count();
}

int TvExtrapolated::CountInOrder(int order)
{
    return order >= 0 && order < kOrderCount ? ExtrLists::Get().orders[order].Count() : 0;
}

void TvExtrapolated::InitNewExtrapolateds()
{
    ExtrLists& lists = ExtrLists::Get();
    while (lists.fresh.First() != lists.fresh.End())
    {
        TvExtrapolated* o = lists.fresh.First();
        lists.fresh.Unlink(o);
        const int order = o->mOrder >= 0 && o->mOrder < kOrderCount ? o->mOrder : ORDER_0;
        lists.orders[order].PushBack(o);
    }
}

void TvExtrapolated::InitTime(float t)
{
    CalcTimeSum = t;
    GameTimeSum = t;
    CalcTimeTick = static_cast<int32_t>(t * 20.0f);
    CalcTimeColl = t - static_cast<float>(CalcTimeTick) * DefTimeSlice;
    PrevExtrapTime = DefTimeSlice - CalcTimeColl;
}

bool TvExtrapolated::MakeCalcStep(int n)
{
    if (n < 0 || n > kMaxCalcSteps)
        return false;
    for (int i = 0; i < n; ++i)
    {
        MoveExtrapolate(DefTimeSlice);
        ActualizePrePhase();
        MoveCalcMovement(DefTimeSlice);
    }
    return true;
}

void TvExtrapolated::ExtrStep(float dt)
{
    if (s_Hooks.Gate != nullptr && !s_Hooks.Gate())
    {
        CalcTimeColl = 0.0f;
        CalcTimeSum = 0.0f;
        GameTimeSum = 0.0f;
        return;
    }
    CalcTimeSum -= CalcTimeColl;
    CalcTimeColl += dt;
    GameTimeSum += dt;
    bool ticked = false;
    while (CalcTimeColl >= DefTimeSlice)
    {
        ticked = true;
        InPhysicalFrame = true;
        ++CalcTimeTick;
        const int16_t write = DataWriteIndex;
        DataReadIndex = write;
        DataWriteIndex = static_cast<int16_t>(1 - write);
        CalcTimeSum += DefTimeSlice;
        if (s_Hooks.Recon != nullptr)
            s_Hooks.Recon(DefTimeSlice);
        RunPass(&cMoveExtrapolate::Instance(), true);
        RunPass(&cMoveProcesses::Instance(), true);
        RunPass(&cMoveCalcMovement::Instance(), true);
        if (s_Hooks.Physics != nullptr)
            s_Hooks.Physics(DefTimeSlice);
        if (s_Hooks.Debris != nullptr)
            s_Hooks.Debris(DefTimeSlice);
        if (s_Hooks.HitScene != nullptr)
            s_Hooks.HitScene(DefTimeSlice);
        CallSingleProcs();
        SEntity::ManageHits();
        ZeroTimeCycle(false);
        PrevExtrapTime = 0.0f;
        CalcTimeColl -= DefTimeSlice;
    }
    if (ticked)
        InPhysicalFrame = false;
    CalcTimeSum += CalcTimeColl;
    if (dt > 0.0f && CalcTimeColl > 0.0f)
    {
        cMoveExtrapolateCalcTimeColl& job = cMoveExtrapolateCalcTimeColl::Instance();
        job.m_Time = CalcTimeColl;
        RunPass(&job, false);
        PrevExtrapTime = CalcTimeColl;
    }
}

void TvExtrapolated::ZeroTimeCycle(bool zeroTime)
{
    if (SGameEntity::ScriptHost != nullptr)
        SGameEntity::ScriptHost->MakePostponedCalls();
    if (!zeroTime)
        SGameEntity::DoScript(DefTimeSlice);
    SScene* scene = SScene::GameScene;
    if (scene != nullptr && scene->mAlive)
    {
        const float s = zeroTime ? 0.0f : DefTimeSlice;
        if (s_Hooks.NetworkBeforeInit != nullptr)
            s_Hooks.NetworkBeforeInit(s);
        if (s_Hooks.ClientInitAll != nullptr)
            s_Hooks.ClientInitAll();
        InitNewExtrapolateds();
        SEntity::InitAll(false);
        if (s_Hooks.NetworkAfterInit != nullptr)
            s_Hooks.NetworkAfterInit(s, !zeroTime);
    }
    if (zeroTime)
        return;
    SEntity::ManageHits();
    SEntity::GarbageCollection();
    if (scene != nullptr)
        scene->ManageKill();
}

void TvExtrapolated::AddProcess(TvExtrapolatedProcess* p)
{
    Orn::cCriticalSectionLocker lock(TvExtrapolatedLockHolder::Instance().m_Lock);
    if (p->mOwner == this)
        return;
    if (p->mOwner != nullptr)
        p->mOwner->RemoveProcess(p);
    p->mOwner = this;
    TvExtrapolatedProcess* q = mProcesses.mFirst;
    while (q != nullptr && p->mPriority >= q->mPriority)
        q = q->mNext;
    p->mNext = q;
    p->mPrev = q != nullptr ? q->mPrev : mProcesses.mLast;
    (p->mPrev != nullptr ? p->mPrev->mNext : mProcesses.mFirst) = p;
    (q != nullptr ? q->mPrev : mProcesses.mLast) = p;
    ++mProcesses.mCount;
}

bool TvExtrapolated::RemoveProcess(TvExtrapolatedProcess* p)
{
    Orn::cCriticalSectionLocker lock(TvExtrapolatedLockHolder::Instance().m_Lock);
    // Membership is the owner link: a process of another list, or of none, is left alone.
    if (p == nullptr || p->mOwner != this)
        return false;
    if (mPassNext == p)
        mPassNext = p->mNext;
    (p->mPrev != nullptr ? p->mPrev->mNext : mProcesses.mFirst) = p->mNext;
    (p->mNext != nullptr ? p->mNext->mPrev : mProcesses.mLast) = p->mPrev;
    p->mPrev = nullptr;
    p->mNext = nullptr;
    p->mOwner = nullptr;
    --mProcesses.mCount;
    return true;
}

void TvExtrapolated::ReAddProcess(TvExtrapolatedProcess* p)
{
    if (p->mOwner != this || mProcesses.mCount <= 1)
        return;
    RemoveProcess(p);
    AddProcess(p);
}

void TvExtrapolated::MoveProcesses(float dt)
{
    TvExtrapolatedProcess* p = mProcesses.mFirst;
    while (p != nullptr)
    {
        // Taken before the move; RemoveProcess advances it when the move removes that process.
        mPassNext = p->mNext;
        if (p->mEnabled)
            p->Move(dt);
        if (p->mRemove && p->mOwner == this)
        {
            RemoveProcess(p);
            delete p;
            if (mProcesses.mCount == 0)
                break;
        }
        p = mPassNext;
    }
    mPassNext = nullptr;
}

void TvExtrapolated::SignupExclusiveProcess(bool keep)
{
    Orn::cCriticalSectionLocker lock(SignupExclusiveProcessLock::Instance().m_Lock);
    if (!mInExclusive)
        ExtrLists::Get().exclusive.PushBack(this);
    mInExclusive = true;
    mKeepExclusive = keep;
}

void TvExtrapolated::ClearExclusiveProcess()
{
    Orn::cCriticalSectionLocker lock(SignupExclusiveProcessLock::Instance().m_Lock);
    ExtrLists& lists = ExtrLists::Get();
    if (mInExclusive)
    {
        if (lists.nextExclusive == this)
            lists.nextExclusive = mNextExcl;
        lists.exclusive.Unlink(this);
    }
    mInExclusive = false;
    mKeepExclusive = false;
}

void TvExtrapolated::CallSingleProcs()
{
    ExtrLists& lists = ExtrLists::Get();
    ExtrLists::List& list = lists.exclusive;
    TvExtrapolated* o = list.First();
    while (o != list.End())
    {
        // The next object is taken before the call, which may clear, sign up or destroy
        // objects; ClearExclusiveProcess and the destructor keep it right.
        lists.callingExclusive = o;
        lists.nextExclusive = list.Next(o);
        o->ExclusiveProces(DefTimeSlice);
        if (lists.callingExclusive == o && o->mInExclusive && !o->mKeepExclusive)
        {
            lists.nextExclusive = list.Next(o);
            list.Unlink(o);
            o->mInExclusive = false;
        }
        o = lists.nextExclusive;
    }
    lists.callingExclusive = nullptr;
    lists.nextExclusive = nullptr;
}
