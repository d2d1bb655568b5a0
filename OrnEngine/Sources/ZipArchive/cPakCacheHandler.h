#pragma once
// The pak cache: each load-file block named N reads from the pak "N.opak" when one exists,
// mounted above the ordinary data for as long as the block lasts (101, 102, ... for nested
// blocks).

#include "System/cFileCacheHandler.h"
#include "System/tSingleton.h"

#include <cstdint>
#include <vector>

namespace Orn
{
class cFileArchive;

class cPakCacheHandler : public cFileCacheHandler, public tSingleton<cPakCacheHandler>
{
public:
    cPakCacheHandler() = default;

    static tString<char> GetPakPath(const tString<char>& name);
    void Begin(const tString<char>& blockName) override;
    void End(const tString<char>& blockName) override;

    int32_t GetPriority() const { return m_Priority; }
    const std::vector<cFileArchive*>& GetMounted() const { return m_Mounted; }

    // The singleton registry owns the handler; it is never destroyed through its count.
    void Destroy() override {}

private:
    int32_t m_Priority = 100;
    std::vector<cFileArchive*> m_Mounted; // no references: the mounts own the archives
};
} // namespace Orn
