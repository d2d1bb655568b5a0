#pragma once
// A hand-off of per-frame work to a worker, in the shape begin, process, end with a wait on
// each side. Every step runs on the calling thread: DoProcess does the work at once and the
// rest have nothing to do.

#include "System/tSingleton.h"

template <class Process>
class cParalellizer : public Orn::tSingletonDirect<cParalellizer<Process>>
{
public:
    ~cParalellizer() override = default;

    virtual void WaitProcessEnd() {}
    virtual void SetProcessBegin(float seconds) { (void)seconds; }
    virtual void DoProcess(float seconds) { Process::Process(seconds); }
    virtual void SetProcessEnd() {}
    virtual void WaitProcessBegin() {}
};

// The cloth flags' per-frame step: the three flag systems, each updated and then meshed.
struct FlagProcess
{
    static void Process(float seconds);
};
