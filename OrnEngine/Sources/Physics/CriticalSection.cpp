#include "Physics/CriticalSection.h"

#include "winapi/Threads/CriticalSection.h"
#include "winapi/WinTypes.h"

namespace Dyn {

struct CriticalSection::Impl
{
    CRITICAL_SECTION section{};
};

CriticalSection::CriticalSection() : m_impl(std::make_unique<Impl>())
{
    InitializeCriticalSection(&m_impl->section);
}

CriticalSection::~CriticalSection()
{
    DeleteCriticalSection(&m_impl->section);
}

void CriticalSection::Lock()
{
    EnterCriticalSection(&m_impl->section);
}

void CriticalSection::Unlock()
{
    LeaveCriticalSection(&m_impl->section);
}

} // namespace Dyn
