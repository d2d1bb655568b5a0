#include "winapi/Resources/CHModule.h"

#include "classlib/Files/CFile.h"
#include "classlib/Text/CString.h"
#include "winapi/Resources/CHResource.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace {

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
    // Module code cannot be loaded on this host; only the resource directory is read. Resources
    // handed out earlier point into the old mapping, so they end first.
    UnloadModule();
    CFile file;
    if (file.SetFullPath(CString(mPath.c_str(), -1, kCFStringEncodingUTF8), kCFURLPOSIXPathStyle) != noErr)
        return false;
    mLoaded = mResourceFile.LoadFile(file) == noErr;
    return mLoaded;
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
    mResourceFile.UnloadFile();
    mLoaded = false;
}

CHResource* CHModule::GetResource(const CWinResourceID& name, const CWinResourceID& type)
{
    for (CHResource* resource : mResources) {
        const CWinResourceInfo info = resource->GetInfo();
        if (info.GetID() == name && info.GetType() == type) {
            resource->Retain();
            return resource;
        }
    }
    CWinResourceInfo info;
    if (!mResourceFile.GetResourceInfo(name, type, info))
        return nullptr;
    const auto* data = static_cast<const uint8_t*>(mResourceFile.GetResourceData(info));
    CHResource* resource = new CHResource(reinterpret_cast<HINSTANCE>(this), info, data);
    resource->Retain();
    mResources.push_front(resource);
    return resource;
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
