#include "System/cCriticalSection.h"

#include "winapi/Threads/CriticalSection.h"

namespace Orn
{

cCriticalSection::cCriticalSection()
    : CRITICAL_SECTION()
{
    InitializeCriticalSection(this);
    m_LockCount = 0;
}

cCriticalSection::~cCriticalSection()
{
    ReleaseAll();
    DeleteCriticalSection(this);
}

cCriticalSection* cCriticalSection::Create()
{
    return new cCriticalSection();
}

void cCriticalSection::Enter()
{
    EnterCriticalSection(this);
    ++m_LockCount;
}

void cCriticalSection::Leave()
{
    --m_LockCount;
    LeaveCriticalSection(this);
}

void cCriticalSection::ReleaseAll()
{
    while (m_LockCount > 0)
    {
        --m_LockCount;
        LeaveCriticalSection(this);
    }
}

void DestroyCriticalSection(cCriticalSection*& section)
{
    if (section == nullptr)
        return;
    delete section;  // the destructor leaves the open entries first
    section = nullptr;
}

} // namespace Orn
