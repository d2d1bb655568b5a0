#pragma once

// The engine's event interface. The base class is an event that is always set: Signal, Wait
// and Reset do nothing and Check answers true. Create makes the platform event.

namespace Orn
{

class cEvent
{
public:
    virtual ~cEvent() = default;

    virtual void Signal() {}
    // Blocks until the event is set; an automatic-reset event is cleared by the wait.
    virtual void Wait() {}
    virtual void Reset() {}
    // Whether the event is set at this moment, without waiting or clearing it.
    virtual bool Check() { return true; }

    // A new platform event, initially clear, owned by the caller; manualReset true keeps it
    // set until Reset, false releases one waiter per Signal.
    static cEvent* Create(bool manualReset);
};

} // namespace Orn
