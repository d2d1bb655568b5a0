#pragma once

// How much memory the system uses and has left. The platform class takes its figures from the
// Windows API layer's C-runtime style memory checkpoint (zeros here: the layer keeps no heap
// statistics), so the budget of 1 GiB always reads as free.

#include "System/tSingleton.h"

#include <cstdint>

namespace Orn
{

class cMemory : public tSingletonDirect<cMemory>
{
public:
    ~cMemory() override = default;
    virtual int32_t GetFree() = 0;
    virtual int32_t GetAllocated() = 0;
    virtual bool IsLowMemory() = 0;
};

class cMemoryWin32 : public cMemory
{
public:
    cMemoryWin32();

    int32_t GetFree() override;
    int32_t GetAllocated() override;
    bool IsLowMemory() override { return false; }

    int32_t m_TotalMemory;
    int32_t m_AllocatedAtStartup;
};

} // namespace Orn

// Writes the separator, the title (when not null) and both totals in KiB through the debug
// output; nothing without a memory instance. The text is also handed back for the callers
// and tests that want it.
void MTB_DumpMemBlocks(const char* title);
// The text the last MTB_DumpMemBlocks wrote (empty when it wrote nothing).
const char* MTB_LastDump();
