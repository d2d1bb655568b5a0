// File maps and content packages of cFileSystem.

#include "System/cFileSystem.h"
#include "System/cPath.h"

namespace Orn
{
void cFileSystem::AddFileMap(const tString<char>& source, const tString<char>& replacement)
{
    m_FileMaps.push_back({cPath::Uniform(source), cPath::Uniform(replacement)});
}

void cFileSystem::MapFile(tString<char>& name) const
{
    // The first record of a source wins; maps do not chain.
    for (const mapfilename& record : m_FileMaps)
        if (cPath::SameNoCase(record.m_Source, name))
        {
            name = record.m_Replacement;
            return;
        }
}

void cFileSystem::ClearFileMap()
{
    m_FileMaps.clear();
}

void cFileSystem::AddContentPackage(const tString<char>& package)
{
    m_ContentPackages.PushBack(package);
}

void cFileSystem::RemoveContentPackage(const tString<char>& package)
{
    int i = 0;
    while (i < m_ContentPackages.Count())
    {
        if (cPath::SameNoCase(m_ContentPackages[i], package))
        {
            // Overwrite with the last entry and drop the last: the order may change.
            const int last = m_ContentPackages.Count() - 1;
            if (i != last)
                m_ContentPackages[i] = m_ContentPackages[last];
            m_ContentPackages.Resize(last);
            continue;
        }
        ++i;
    }
}

void cFileSystem::GetContentFileNames(const tString<char>& fileName, cStringArray& list)
{
    const char* text = fileName.GetText();
    const int32_t length = static_cast<int32_t>(fileName.GetLength());
    int32_t slash = -1;
    for (int32_t i = 0; i < length; ++i)
        if (text[i] == '/')
            slash = i;
    int32_t dot = -1;
    for (int32_t i = slash + 1; i < length; ++i)
        if (text[i] == '.')
        {
            dot = i;
            break;
        }
    const tString<char> stem = dot < 0 ? fileName : cPath::FromBytes(text, static_cast<uint32_t>(dot));
    const tString<char> suffix =
        dot < 0 ? tString<char>() : cPath::FromBytes(text + dot, static_cast<uint32_t>(length - dot));
    for (int i = 0; i < m_ContentPackages.Count(); ++i)
    {
        const tString<char> candidate = stem + "_" + m_ContentPackages[i] + suffix;
        if (FileExists(candidate))
            list.PushBack(candidate);
    }
}
} // namespace Orn
