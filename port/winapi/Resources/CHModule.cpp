#include "winapi/Resources/CHModule.h"

#include "classlib/Text/CString.h"
#include "winapi/Resources/CHResource.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

// Bounded little-endian reads over the image; a read past the end reports failure.
struct Reader {
    const std::vector<uint8_t>& bytes;
    bool ok = true;
    uint32_t U16(size_t at)
    {
        if (at + 2 > bytes.size()) {
            ok = false;
            return 0;
        }
        return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8;
    }
    uint32_t U32(size_t at)
    {
        if (at + 4 > bytes.size()) {
            ok = false;
            return 0;
        }
        return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
               uint32_t(bytes[at + 3]) << 24;
    }
};

std::list<CHModule*>& ModuleList()
{
    static auto* s_list = new std::list<CHModule*>;
    return *s_list;
}

std::u16string LeafName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return CString(path.substr(slash == std::string::npos ? 0 : slash + 1).c_str(), -1, kCFStringEncodingUTF8).GetText();
}

std::string ExecutablePath()
{
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, size_t(n)) : std::string("/");
}

} // namespace

CHModule::CHModule(const std::string& path, bool load)
    : CHObject(kHandleModule, LeafName(path)), mPath(path)
{
    if (load)
        LoadModule();
    ModuleList().push_front(this);
}

CHModule::~CHModule()
{
    UnloadModule();
    ModuleList().remove(this);
}

bool CHModule::LoadModule()
{
    // Module code cannot be loaded on this host; only the resource directory is read.
    std::ifstream file(mPath, std::ios::binary);
    if (!file)
        return false;
    mImage.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (!ReadDirectory()) {
        mImage.clear();
        mEntries.clear();
        return false;
    }
    return true;
}

bool CHModule::ReadDirectory()
{
    Reader r{mImage};
    if (mImage.size() < 64 || mImage[0] != 'M' || mImage[1] != 'Z')
        return false;
    const size_t pe = r.U32(0x3C);
    if (!r.ok || r.U32(pe) != 0x00004550) // "PE\0\0"
        return false;
    const size_t coff = pe + 4;
    const uint32_t sections = r.U16(coff + 2);
    const uint32_t optionalSize = r.U16(coff + 16);
    const size_t optional = coff + 20;
    if (!r.ok || r.U16(optional) != 0x10B) // 32-bit images only
        return false;
    const uint32_t resourceRva = r.U32(optional + 96 + 2 * 8);
    if (!r.ok || resourceRva == 0)
        return r.ok;
    // Map the directory's address to a file offset through the section table.
    auto fileOffset = [&](uint32_t rva, size_t& out) {
        const size_t table = optional + optionalSize;
        for (uint32_t i = 0; i < sections && i < 96; ++i) {
            const size_t s = table + size_t(i) * 40;
            const uint32_t vsize = r.U32(s + 8), vaddr = r.U32(s + 12), raw = r.U32(s + 16), pointer = r.U32(s + 20);
            if (!r.ok)
                return false;
            if (rva >= vaddr && rva - vaddr < std::max(vsize, raw)) {
                out = size_t(pointer) + (rva - vaddr);
                return out < mImage.size();
            }
        }
        return false;
    };
    size_t root = 0;
    if (!fileOffset(resourceRva, root))
        return false;
    auto readName = [&](uint32_t field) {
        if (!(field & 0x80000000u))
            return CResourceName(uint16_t(field & 0xFFFF));
        const size_t at = root + (field & 0x7FFFFFFFu);
        const uint32_t length = r.U16(at);
        std::u16string name;
        for (uint32_t i = 0; i < length && r.ok; ++i)
            name.push_back(char16_t(r.U16(at + 2 + 2 * i)));
        return CResourceName::FromWide(name.c_str());
    };
    // Type, name and language levels; entry counts are bounded by the image size. Directories
    // may point at each other (even at themselves), so the entries visited over all three
    // levels are counted too: a directory needing more than any real module does is refused.
    constexpr uint32_t kMaxVisitedEntries = 1u << 16;
    uint32_t visited = 0;
    auto entries = [&](size_t dir, auto&& visit) {
        const uint32_t count = r.U16(dir + 12) + r.U16(dir + 14);
        for (uint32_t i = 0; i < count && r.ok && i < 4096; ++i) {
            if (++visited > kMaxVisitedEntries) {
                r.ok = false;
                return;
            }
            visit(r.U32(dir + 16 + 8 * size_t(i)), r.U32(dir + 20 + 8 * size_t(i)));
        }
    };
    entries(root, [&](uint32_t typeField, uint32_t typeTarget) {
        if (!(typeTarget & 0x80000000u))
            return;
        const CResourceName type = readName(typeField);
        entries(root + (typeTarget & 0x7FFFFFFFu), [&](uint32_t nameField, uint32_t nameTarget) {
            if (!(nameTarget & 0x80000000u))
                return;
            const CResourceName name = readName(nameField);
            entries(root + (nameTarget & 0x7FFFFFFFu), [&](uint32_t language, uint32_t dataTarget) {
                if (dataTarget & 0x80000000u)
                    return;
                const size_t data = root + dataTarget;
                const uint32_t rva = r.U32(data), size = r.U32(data + 4);
                size_t offset = 0;
                if (!r.ok || !fileOffset(rva, offset) || offset + size > mImage.size())
                    return;
                mEntries.push_back(Entry{type, name, uint16_t(language), uint32_t(offset), size});
            });
        });
    });
    return r.ok;
}

void CHModule::UnloadModule()
{
    while (!mResources.empty()) {
        CHResource* resource = mResources.front();
        mResources.pop_front();
        // Drops every reference: the module's resources end with it.
        for (uint32_t n = resource->GetRetainCount(); n > 0; --n)
            resource->Release();
    }
    mImage.clear();
    mEntries.clear();
}

CHResource* CHModule::GetResource(const CResourceName& name, const CResourceName& type)
{
    for (CHResource* resource : mResources) {
        const CWinResourceInfo info = resource->GetInfo();
        if (info.id == name && info.type == type) {
            resource->Retain();
            return resource;
        }
    }
    for (const Entry& entry : mEntries) {
        if (!(entry.name == name) || !(entry.type == type))
            continue;
        CWinResourceInfo info{entry.type, entry.name, entry.language, entry.offset, entry.size};
        CHResource* resource = new CHResource(reinterpret_cast<HINSTANCE>(this), info, mImage.data() + entry.offset);
        resource->Retain();
        mResources.push_front(resource);
        return resource;
    }
    return nullptr;
}

CHModule* CHModule::GetApplicationModule()
{
    static CHModule* s_module = new CHModule(ExecutablePath(), false);
    return s_module;
}

extern "C" HMODULE GetModuleHandleA(LPCSTR name)
{
    if (name) {
        CHObject* found = CHObject::FindByName(kHandleModule, CString(name).GetText());
        return reinterpret_cast<HMODULE>(found);
    }
    return reinterpret_cast<HMODULE>(CHModule::GetApplicationModule());
}

extern "C" DWORD GetModuleFileNameA(HMODULE handle, LPSTR buffer, DWORD size)
{
    CHObject* object = handle ? CHObject::FromHandle(handle) : CHModule::GetApplicationModule();
    if (!CHObject::IsValid(object) || object->GetType() != kHandleModule || !buffer || size == 0)
        return 0;
    const std::string& path = static_cast<CHModule*>(object)->GetFile();
    const DWORD n = DWORD(std::min<size_t>(path.size() + 1, size));
    const size_t copied = std::min<size_t>(path.size(), n);
    std::memcpy(buffer, path.data(), copied);
    if (copied < n)
        buffer[copied] = 0;
    return n;
}
