#pragma once

// The system-wide task manager, a lazy singleton made with GetProcNum() processors.

#include "System/Win32/cTaskManagerWin32.h"
#include "System/tSingleton.h"

namespace Orn
{

class cMultitask : public tSingleton<cMultitask>, public cTaskManagerWin32
{
public:
    cMultitask()
        : cTaskManagerWin32(-1)
    {
    }
    ~cMultitask() override = default;
};

} // namespace Orn
