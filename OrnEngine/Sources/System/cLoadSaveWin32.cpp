#include "System/cLoadSaveWin32.h"

#include "classlib/Files/CFile.h"
#include "classlib/Files/CFileUtilities.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace Orn {

namespace {

// Largest stored sub-slot accepted on reading (compressed bytes).
constexpr long kMaxStoredSize = 64L << 20;

} // namespace

cLoadSaveWin32::cLoadSaveWin32(const std::string& saveFolder) : m_Folder(saveFolder)
{
    if (m_Folder.empty()) {
        const CFile data = CFileUtilities::GetApplicationSupportFolder();
        const std::string root = data.GetPOSIXPath();
        if (!root.empty())
            m_Folder = root + "/Save";
    }
}

cLoadSaveWin32::~cLoadSaveWin32() = default;

std::string cLoadSaveWin32::PathOf(const tString<char>& name, int subSlot) const
{
    return m_Folder + "/" + SlotFileName(name, subSlot);
}

bool cLoadSaveWin32::MakeFolder() const
{
    if (m_Folder.empty())
        return false;
    struct stat info;
    if (stat(m_Folder.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode) && access(m_Folder.c_str(), W_OK) == 0;
    return mkdir(m_Folder.c_str(), 0700) == 0 || errno == EEXIST;
}

bool cLoadSaveWin32::IsSlotUsedImpl(const tString<char>& name, int subSlot)
{
    if (!IsValidSlotName(name) || subSlot < 0 || subSlot >= SUBSLOT_COUNT)
        return false;
    struct stat info;
    return stat(PathOf(name, subSlot).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool cLoadSaveWin32::CanCreateSlotImpl(const tString<char>& name)
{
    return IsValidSlotName(name) && MakeFolder();
}

bool cLoadSaveWin32::CreateSlotStorage(const tString<char>&)
{
    return MakeFolder();
}

bool cLoadSaveWin32::CheckStorage()
{
    return MakeFolder();
}

bool cLoadSaveWin32::ReadSubSlot(const tString<char>& name, int subSlot, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    FILE* file = std::fopen(PathOf(name, subSlot).c_str(), "rb");
    if (!file)
        return false;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(file) : -1;
    ok = ok && size >= 0 && size <= kMaxStoredSize && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        bytes.resize(static_cast<size_t>(size));
        ok = size == 0 || std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    std::fclose(file);
    if (!ok)
        bytes.clear();
    return ok;
}

bool cLoadSaveWin32::WriteSubSlot(const tString<char>& name, int subSlot, const std::vector<uint8_t>& bytes)
{
    if (!MakeFolder())
        return false;
    CFile target(CString(PathOf(name, subSlot).c_str()), kCFURLPOSIXPathStyle);
    return CFileUtilities::WriteDataAtomically(target, bytes.data(), bytes.size()) == noErr;
}

} // namespace Orn
