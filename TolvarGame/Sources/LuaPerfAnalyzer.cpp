#include "LuaPerfAnalyzer.h"

#include "System/cTimedBlock.h"

LuaPerfAnalyzer::LuaPerfAnalyzer() = default;
LuaPerfAnalyzer::~LuaPerfAnalyzer() = default;

void LuaPerfAnalyzer::Start(const Name& name)
{
    int32_t& count = m_Counters[name];
    if (count == 0)
        m_Blocks[name] = std::make_unique<Orn::cTimedBlock>();
    ++count;
}

void LuaPerfAnalyzer::End(const Name& name)
{
    int32_t& count = m_Counters[name];
    --count;
    if (count == 0)
        m_Blocks.erase(name);
}

int32_t LuaPerfAnalyzer::Count(const Name& name) const
{
    const auto it = m_Counters.find(name);
    return it != m_Counters.end() ? it->second : 0;
}

bool LuaPerfAnalyzer::HasBlock(const Name& name) const
{
    return m_Blocks.count(name) != 0;
}
