#include "System/cLoadFileBlock.h"

#include "System/OrnFormat.h"
#include "System/OrnStringUtil.h"
#include "System/cFileCacheHandler.h"
#include "System/cFileSystem.h"
#include "System/cPath.h"

#include <cstdlib>
#include <cstring>

namespace Orn
{
cLoadFileBlock::cLoadFileBlock(const tString<char>& name, bool report)
    : m_Name(name)
{
    FixName();
    if (cFileSystem::s_InstanceDirect != nullptr)
        cFileSystem::s_InstanceDirect->BeginLoadFileBlock(m_Name, report);
}

cLoadFileBlock::cLoadFileBlock(const cFormatter& name, bool report)
    : cLoadFileBlock(name.GetOutput(), report)
{
}

cLoadFileBlock::~cLoadFileBlock()
{
    if (cFileSystem::s_InstanceDirect != nullptr)
        cFileSystem::s_InstanceDirect->EndLoadFileBlock(m_Name);
}

void cLoadFileBlock::FixName()
{
    m_Name = FixedName(m_Name);
}

tString<char> cLoadFileBlock::FixedName(const tString<char>& name)
{
    static const char kUnsafe[] = " <>=?:;\"*+,./\\|";
    tString<char> fixed(name);
    char* text = fixed.GetBuffer();
    for (uint32_t i = 0; i < fixed.GetLength(); ++i)
        if (std::strchr(kUnsafe, text[i]) != nullptr && text[i] != 0)
            text[i] = '_';
    if (fixed.GetLength() <= 32)
        return fixed;
    cStringArray parts;
    SplitString(fixed, '_', parts);
    const int n = parts.Count();
    if (n >= 3 && n <= 11)
    {
        tString<char> rebuilt;
        for (int i = 0; i < n; ++i)
        {
            // Numbered parts stay whole; words shrink to their first letter.
            if (std::atoi(parts[i].GetText()) != 0)
                rebuilt += parts[i];
            else
                rebuilt += cPath::FromBytes(parts[i].GetText(), 1);
            if (i != n - 1)
                rebuilt += "_";
        }
        return rebuilt;
    }
    return fixed.GetLength() > 64 ? cPath::FromBytes(fixed.GetText(), 64) : fixed;
}

void cFileSystem::BeginLoadFileBlock(const tString<char>& name, bool report)
{
    m_SavedReportFlags.push_back(m_ReportFlag);
    m_ReportFlag = report && m_ReportFlag;
    if (m_PakCacheEnabled && m_CacheHandler != nullptr)
        m_CacheHandler->Begin(name);
    ++m_BlockDepth;
    m_BlockName = name;
}

void cFileSystem::EndLoadFileBlock(const tString<char>& name)
{
    // An end without an open block is a caller's mistake: it changes nothing.
    if (m_SavedReportFlags.empty())
        return;
    if (m_PakCacheEnabled && m_CacheHandler != nullptr)
        m_CacheHandler->End(name.IsEmpty() ? m_BlockName : name);
    m_BlockName = tString<char>();
    --m_BlockDepth;
    m_ReportFlag = m_SavedReportFlags.back();
    m_SavedReportFlags.pop_back();
}

void cFileSystem::BeginCahceBlock()
{
    ++m_CacheDepth;
    m_CacheState = true;
}

void cFileSystem::EndCacheBlock()
{
    --m_CacheDepth;
    m_CacheState = m_CacheDepth > 0;
}
} // namespace Orn
