#pragma once
// A per-tick process of a TvExtrapolated object: moved once per tick in its owner's process
// pass, in ascending priority (equal priorities in the order added). Kill marks it; the next
// pass removes and deletes it. Deleting a process that is in a list takes it out first.

#include <cstdint>

class LoadInterface;
class SaveInterface;
class TvExtrapolated;

class TvExtrapolatedProcess
{
public:
    enum ExtrProcType : int32_t
    {
        PROC_PLAIN = 0,
        PROC_TRIGGER = 1,
    };

    TvExtrapolatedProcess() = default;
    virtual ~TvExtrapolatedProcess();
    TvExtrapolatedProcess(const TvExtrapolatedProcess&) = delete;
    TvExtrapolatedProcess& operator=(const TvExtrapolatedProcess&) = delete;

    // Joins the owner's list.
    virtual void Init(TvExtrapolated* owner);
    virtual bool IsAProc(ExtrProcType type) const;
    virtual void Move(float dt);
    virtual void Kill();

    void Init(LoadInterface& l);
    void Save(SaveInterface& s);

    TvExtrapolated* mOwner = nullptr;
    TvExtrapolatedProcess* mPrev = nullptr;
    TvExtrapolatedProcess* mNext = nullptr;
    bool mRemove = false;
    bool mEnabled = true;
    int32_t mTag = 0;
    // Lower values move first.
    int32_t mPriority = 2;
};
