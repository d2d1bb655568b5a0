#pragma once

// The engine's recursive lock over the Windows API layer's critical sections, and the scoped
// locker through which every entry is made.

#include "winapi/WinTypes.h"

#include <cstdint>

namespace Orn
{

// A recursive critical section. m_LockCount counts the entries made through lockers that are
// still open; it is touched only by the holding thread, so it needs no atomic operations.
class cCriticalSection : public CRITICAL_SECTION
{
public:
    cCriticalSection();
    // Leaves the section once per open locker entry before deleting the platform record, so
    // that the record is never deleted while still held by those entries.
    ~cCriticalSection();

    cCriticalSection(const cCriticalSection&) = delete;
    cCriticalSection& operator=(const cCriticalSection&) = delete;

    // A new heap section, owned by the caller (deleted with delete).
    static cCriticalSection* Create();

    // The two halves of a locker: enter then count; uncount then leave.
    void Enter();
    void Leave();

    // Leaves every entry still counted in m_LockCount (the common first step of destroying a
    // section that lockers may still hold).
    void ReleaseAll();

    int32_t m_LockCount = 0;
};

// Scope guard: enters the section (if any) on construction and leaves it on destruction.
// A null section makes the locker do nothing.
class cCriticalSectionLocker
{
public:
    explicit cCriticalSectionLocker(cCriticalSection* section)
        : m_Section(section)
    {
        if (m_Section != nullptr)
            m_Section->Enter();
    }

    virtual ~cCriticalSectionLocker()
    {
        if (m_Section != nullptr)
            m_Section->Leave();
    }

    cCriticalSectionLocker(const cCriticalSectionLocker&) = delete;
    cCriticalSectionLocker& operator=(const cCriticalSectionLocker&) = delete;

private:
    cCriticalSection* m_Section;
};

// Deletes a heap section created with Create (leaving its open entries first) and nulls the
// pointer: the destruction step shared by the registry and every lock holder.
void DestroyCriticalSection(cCriticalSection*& section);

} // namespace Orn
