#include "ZipArchive/cPakCacheHandler.h"

#include "System/cFileArchive.h"
#include "System/cFileSystem.h"
#include "System/cPath.h"

namespace Orn
{
tString<char> cPakCacheHandler::GetPakPath(const tString<char>& name)
{
    const int32_t at = name.Find(".opak");
    if (at >= 0 && static_cast<uint32_t>(at) + 5 == name.GetLength())
        return name;
    return name + ".opak";
}

void cPakCacheHandler::Begin(const tString<char>& blockName)
{
    cFileSystem* fileSystem = cFileSystem::s_InstanceDirect;
    if (fileSystem == nullptr)
        return;
    tString<char> path = GetPakPath(blockName);
    fileSystem->OverrideCacheState(false);
    if (fileSystem->GetFileLocation(path))
    {
        tString<char> scratch(path);
        const int32_t deviceID = fileSystem->TryGetFileDeviceID(path, scratch);
        ++m_Priority;
        cFileArchive* archive = fileSystem->Mount(path, ".", m_Priority, false, deviceID);
        if (archive != nullptr)
        {
            m_Mounted.push_back(archive);
            fileSystem->BeginCahceBlock();
        }
        else
            --m_Priority; // a pak that does not mount counts for nothing
    }
    fileSystem->RestoreCacheState();
}

void cPakCacheHandler::End(const tString<char>& blockName)
{
    cFileSystem* fileSystem = cFileSystem::s_InstanceDirect;
    if (fileSystem == nullptr)
        return;
    tString<char> path = GetPakPath(blockName);
    fileSystem->GetFileLocation(path);
    for (auto it = m_Mounted.begin(); it != m_Mounted.end();)
    {
        if (cPath::SameNoCase((*it)->GetName(), path))
            it = m_Mounted.erase(it);
        else
            ++it;
    }
    if (fileSystem->Unmount(path, "."))
    {
        fileSystem->EndCacheBlock();
        --m_Priority;
    }
    fileSystem->RestoreCacheState();
}
} // namespace Orn
