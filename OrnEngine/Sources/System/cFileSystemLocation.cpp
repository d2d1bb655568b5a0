// Extension groups, search paths and file location of cFileSystem.

#include "System/cFileSystem.h"
#include "System/cPath.h"

namespace Orn
{
namespace
{
tString<char> LowerCopy(const tString<char>& text)
{
    tString<char> copy(text);
    char* buffer = copy.GetBuffer();
    for (uint32_t i = 0; i < copy.GetLength(); ++i)
        if (buffer[i] >= 'A' && buffer[i] <= 'Z')
            buffer[i] = static_cast<char>(buffer[i] + 0x20);
    return copy;
}

tString<char> FolderForm(const tString<char>& folder)
{
    tString<char> copy(folder);
    cFileSystem::MakeUniformPath(copy, true);
    return copy;
}

int32_t RadarShotHash(const tString<char>& name)
{
    uint32_t h = 0;
    for (uint32_t i = 0; i < name.GetLength(); ++i)
        h = h * 5u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(name.GetText()[i])));
    return static_cast<int32_t>(h);
}
} // namespace

void cFileSystem::RegisterGroupExtension(const tString<char>& group, const tString<char>& extension)
{
    RegisterGroup(group, extension, eRegisterExtension);
}

void cFileSystem::RegisterGroupPath(const tString<char>& group, const tString<char>& folder)
{
    RegisterGroup(group, FolderForm(folder), eRegisterFolder);
}

void cFileSystem::RegisterGroup(const tString<char>& group, const tString<char>& value, eREGISTERTYPE type)
{
    const tString<char> normal = type == eRegisterFolder ? FolderForm(value) : LowerCopy(value);
    auto it = GetExtensionGroup(group);
    if (it == m_Groups.end())
    {
        m_Groups.push_front(sExtensionGroup{LowerCopy(group), {}, {}});
        it = m_Groups.begin();
    }
    std::list<tString<char>>& list = type == eRegisterFolder ? it->m_Folders : it->m_Extensions;
    for (const tString<char>& held : list)
        if (cPath::SameBytes(held, normal))
            return;
    list.push_back(normal);
}

cFileSystem::tGroupList::iterator cFileSystem::GetExtensionGroup(const tString<char>& group)
{
    const tString<char> name = LowerCopy(group);
    for (auto it = m_Groups.begin(); it != m_Groups.end(); ++it)
        if (cPath::SameNoCase(it->m_Name, name))
            return it;
    return m_Groups.end();
}

cFileSystem::tGroupList::iterator cFileSystem::GetExtensionGroupByExtension(const tString<char>& extension)
{
    for (auto it = m_Groups.begin(); it != m_Groups.end(); ++it)
        for (const tString<char>& held : it->m_Extensions)
            if (cPath::SameNoCase(held, extension))
                return it;
    return m_Groups.end();
}

void cFileSystem::RegisterSearchPath(const tString<char>& extension, const tString<char>& folder)
{
    if (GetFirstOccurance(extension, folder) != m_SearchPaths.end())
        return;
    // A multimap inserts behind the pairs of the same key: registration order is kept.
    m_SearchPaths.insert({LowerCopy(extension), FolderForm(folder)});
}

std::multimap<tString<char>, tString<char>>::iterator cFileSystem::GetFirstOccurance(const tString<char>& extension,
                                                                                     const tString<char>& folder)
{
    const tString<char> key = LowerCopy(extension);
    const tString<char> form = FolderForm(folder);
    auto range = m_SearchPaths.equal_range(key);
    for (auto it = range.first; it != range.second; ++it)
        if (cPath::SameNoCase(it->second, form))
            return it;
    return m_SearchPaths.end();
}

bool cFileSystem::GetFileLocation(tString<char>& name)
{
    cPath::MakeUniform(name);
    const tString<char> requested(name);
    const bool found = InternalGetFileLocation(name);
    if (found)
        ReportGetFileLocation(requested, name);
    return found;
}

bool cFileSystem::InternalGetFileLocation(tString<char>& name)
{
    if (name.Find("gui/radarshots/scene") >= 0 && name.Find("interface/textures/") < 0)
    {
        const int32_t hash = RadarShotHash(name);
        auto it = sfullPathMap.find(hash);
        if (it != sfullPathMap.end())
        {
            name = it->second;
            return true;
        }
        tString<char> rewritten = tString<char>("interface/textures/") + name;
        rewritten.Replace(".dds", ".tga", 0);
        sfullPathMap[hash] = rewritten;
        name = rewritten;
        return true;
    }
    MakeUniformPath(name, false);
    if (TryGetFileLocation(name, name))
        return true;

    const char* text = name.GetText();
    const int32_t length = static_cast<int32_t>(name.GetLength());
    int32_t s = -1;
    for (int32_t i = 0; i < length; ++i)
        if (text[i] == '/')
            s = i;
    int32_t d = -1;
    for (int32_t i = s + 1; i < length; ++i)
        if (text[i] == '.')
        {
            d = i;
            break;
        }
    if (d <= 0)
        return false;
    const tString<char> base = cPath::FromBytes(text + s + 1, static_cast<uint32_t>(d - s - 1));
    const tString<char> extension = cPath::FromBytes(text + d + 1, static_cast<uint32_t>(length - d - 1));
    const tString<char> stem = cPath::FromBytes(text, static_cast<uint32_t>(d));
    const bool hasFolder = !cPath::SameNoCase(stem, base);

    auto tryFolder = [&](const tString<char>& folder, const tString<char>& part, const tString<char>& ext) {
        tString<char> candidate(folder);
        if (!CheckFileLocationForCommonPath(candidate, part, ext))
            return false;
        name = candidate;
        return true;
    };
    auto trySearchPaths = [&](const tString<char>& part, const tString<char>& ext) {
        tString<char> result;
        if (!DoCheckFileLocation(result, part, ext))
            return false;
        name = result;
        return true;
    };

    // a: search paths of the extension with the stem
    if (trySearchPaths(stem, extension))
        return true;
    const auto groupIt = GetExtensionGroupByExtension(extension);
    const bool hasGroup = groupIt != m_Groups.end();
    // b: group folders with the stem
    if (hasGroup && hasFolder)
        for (const tString<char>& folder : groupIt->m_Folders)
            if (tryFolder(folder, stem, extension))
                return true;
    // c: search paths with the bare base
    if (hasFolder && trySearchPaths(base, extension))
        return true;
    if (!hasGroup)
        return false;
    // d: group folders with the base
    for (const tString<char>& folder : groupIt->m_Folders)
        if (tryFolder(folder, base, extension))
            return true;
    std::list<tString<char>> others;
    for (const tString<char>& ext : groupIt->m_Extensions)
        if (!cPath::SameNoCase(ext, extension))
            others.push_back(ext);
    if (hasFolder)
    {
        // e: search paths of the other extensions with the stem
        for (const tString<char>& ext : others)
            if (trySearchPaths(stem, ext))
                return true;
        // f: the stem itself, then the group folders, with the other extensions
        for (const tString<char>& ext : others)
        {
            if (tryFolder(tString<char>(), stem, ext))
                return true;
            for (const tString<char>& folder : groupIt->m_Folders)
                if (tryFolder(folder, stem, ext))
                    return true;
        }
    }
    // g: search paths of the other extensions with the base
    for (const tString<char>& ext : others)
        if (trySearchPaths(base, ext))
            return true;
    // h: group folders with the base and the other extensions
    for (const tString<char>& ext : others)
        for (const tString<char>& folder : groupIt->m_Folders)
            if (tryFolder(folder, base, ext))
                return true;
    return false;
}

bool cFileSystem::DoCheckFileLocation(tString<char>& result, const tString<char>& stem, const tString<char>& extension)
{
    auto range = m_SearchPaths.equal_range(extension);
    for (auto it = range.first; it != range.second; ++it)
    {
        tString<char> folder(it->second);
        if (CheckFileLocationForCommonPath(folder, stem, extension))
        {
            result = folder;
            return true;
        }
    }
    return false;
}

bool cFileSystem::CheckFileLocationForCommonPath(tString<char>& folder, const tString<char>& stem,
                                                 const tString<char>& extension)
{
    const tString<char> candidate = folder + stem + "." + extension;
    if (!FileExists(candidate))
        return false;
    folder = candidate;
    return true;
}
} // namespace Orn
