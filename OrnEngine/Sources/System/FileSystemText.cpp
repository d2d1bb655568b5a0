#include "System/FileSystemText.h"

#include "System/cFileSystem.h"

namespace Orn
{
bool ReadFileSystemText(const char* path, std::string& out)
{
    cFileSystem* fs = cFileSystem::s_InstanceDirect;
    if (fs == nullptr)
        return false;
    uint32_t size = 0;
    uint8_t* data = fs->LoadFile(tString<char>(path), &size);
    if (data == nullptr)
        return false;
    out.assign(reinterpret_cast<const char*>(data), size);
    fs->FreeLoadedFileMemory(data);
    return true;
}
} // namespace Orn
