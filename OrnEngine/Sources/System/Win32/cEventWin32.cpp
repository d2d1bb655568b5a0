#include "System/Win32/cEventWin32.h"

#include "System/OrnDebug.h"

#include "winapi/System/CHObject.h"
#include "winapi/Threads/SyncAPI.h"

namespace Orn
{

cEvent* cEvent::Create(bool manualReset)
{
    return new cEventWin32(manualReset);
}

cEventWin32::cEventWin32(bool manualReset)
    : m_Handle(CreateEventA(nullptr, manualReset ? TRUE : FALSE, FALSE, nullptr))
{
}

cEventWin32::~cEventWin32()
{
    CloseHandle(m_Handle);
}

void cEventWin32::Signal()
{
    SetEvent(m_Handle);
}

void cEventWin32::Wait()
{
    WaitForSingleObject(m_Handle, INFINITE);
}

void cEventWin32::Reset()
{
    ResetEvent(m_Handle);
}

bool cEventWin32::Check()
{
    const DWORD result = WaitForSingleObject(m_Handle, 0);
    if (result == WAIT_OBJECT_0)
        return true;
    if (result == WAIT_FAILED)
        debugPrintf("cEventWin32::Check() failed with %d", static_cast<int>(GetLastError()));
    return false;
}

} // namespace Orn
