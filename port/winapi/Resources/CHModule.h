#pragma once
// The layer's HMODULE/HINSTANCE: a file with its Windows resources and the resources already
// handed out from it. The application module stands for the running executable.

#include "winapi/Resources/CResourceName.h"
#include "winapi/System/CHObject.h"

#include <list>
#include <string>
#include <vector>

class CHResource;

class CHModule : public CHObject {
public:
    // path: the module's file; load reads its resource directory.
    CHModule(const std::string& path, bool load);
    ~CHModule() override;

    // Reads the resource directory of a 32-bit Windows PE image; false when the file is not one.
    bool LoadModule();
    void UnloadModule();
    const std::string& GetFile() const { return mPath; }
    bool IsLoaded() const { return !mImage.empty(); }
    // The resource with one reference for the caller, or null.
    CHResource* GetResource(const CResourceName& name, const CResourceName& type);

    // The executable's own module, made on first use (its resources are not loaded).
    static CHModule* GetApplicationModule();

private:
    struct Entry {
        CResourceName type, name;
        uint16_t language = 0;
        uint32_t offset = 0, size = 0;
    };
    bool ReadDirectory();

    std::string mPath;
    std::list<CHResource*> mResources; // newest first; the module holds one reference each
    std::vector<uint8_t> mImage;       // the file's bytes while loaded
    std::vector<Entry> mEntries;
};

extern "C" {
HMODULE GetModuleHandleA(LPCSTR name);
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
}
