#pragma once

// The event of the Windows API layer behind Orn::cEvent.

#include "System/cEvent.h"

namespace Orn
{

class cEventWin32 : public cEvent
{
public:
    explicit cEventWin32(bool manualReset);
    ~cEventWin32() override;

    cEventWin32(const cEventWin32&) = delete;
    cEventWin32& operator=(const cEventWin32&) = delete;

    void Signal() override;
    void Wait() override;
    void Reset() override;
    // Waits with a time-out of 0: signalled gives true; timed out, abandoned or failed give
    // false (a failure also writes "cEventWin32::Check() failed with %d").
    bool Check() override;

    void* m_Handle;
};

} // namespace Orn
