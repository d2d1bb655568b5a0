#pragma once
// Named timing sections of mission scripts. Nested starts of one name share one timed block,
// made at the outermost start and deleted at the matching end; names compare without regard
// to case. An end without a start leaves the count below zero, and the next start then makes
// no block.

#include "System/OrnString.h"
#include "System/tSingleton.h"

#include <cstdint>
#include <map>
#include <memory>

namespace Orn
{
class cTimedBlock;
}

class LuaPerfAnalyzer : public Orn::tSingleton<LuaPerfAnalyzer>
{
public:
    using Name = Orn::tString<char>;

    LuaPerfAnalyzer();
    ~LuaPerfAnalyzer() override;

    void Start(const Name& name);
    void End(const Name& name);

    int32_t Count(const Name& name) const;
    bool HasBlock(const Name& name) const;

private:
    std::map<Name, std::unique_ptr<Orn::cTimedBlock>> m_Blocks;
    std::map<Name, int32_t> m_Counters;
};
