#include "System/cMemory.h"

#include "System/OrnDebug.h"

#include "winapi/System/SystemInfoAPI.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
std::string s_LastDump;
} // namespace

namespace Orn
{

cMemoryWin32::cMemoryWin32()
    : m_TotalMemory(1073741824)
    , m_AllocatedAtStartup(0)
{
}

int32_t cMemoryWin32::GetAllocated()
{
    Carapace::_CrtMemState state{};
    Carapace::_CrtMemCheckpoint(&state);
    return static_cast<int32_t>(state.lSizes[1]);  // the byte total of normal blocks
}

int32_t cMemoryWin32::GetFree()
{
    return m_TotalMemory - GetAllocated();
}

} // namespace Orn

void MTB_DumpMemBlocks(const char* title)
{
    s_LastDump.clear();
    Orn::cMemory* memory = Orn::tSingletonDirect<Orn::cMemory>::s_InstanceDirect;
    if (memory == nullptr)
        return;
    const auto* win32 = dynamic_cast<Orn::cMemoryWin32*>(memory);
    const int32_t atStartup = win32 != nullptr ? win32->m_AllocatedAtStartup : 0;
    char line[128];
    s_LastDump += "=========================================================================\n";
    if (title != nullptr)
        s_LastDump += title;
    std::snprintf(line, sizeof line, "Alloc at startup:%8dK ", atStartup / 1024);
    s_LastDump += line;
    std::snprintf(line, sizeof line, "Phy allocated:%8dK", memory->GetAllocated() / 1024);
    s_LastDump += line;
    Orn::debugPrintf("%s", s_LastDump.c_str());
}

const char* MTB_LastDump()
{
    return s_LastDump.c_str();
}
