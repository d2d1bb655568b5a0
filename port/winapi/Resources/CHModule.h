#pragma once
// The layer's HMODULE/HINSTANCE: a file with its Windows resources and the resources already
// handed out from it. The resources are read by the class library's resource file, and a
// resource's bytes point into its mapping. The application module stands for the running
// executable.

#include "classlib/Win32/CWinResourceFile.h"
#include "winapi/System/CHObject.h"

#include <list>
#include <string>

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
    bool IsLoaded() const { return mLoaded; }
    // The resource with one reference for the caller, or null.
    CHResource* GetResource(const CWinResourceID& name, const CWinResourceID& type);

    // The executable's own module, made on first use (its resources are not loaded).
    static CHModule* GetApplicationModule();

private:
    std::string mPath;
    std::list<CHResource*> mResources; // newest first; the module holds one reference each
    CWinResourceFile mResourceFile;
    bool mLoaded = false;
};

extern "C" {
HMODULE GetModuleHandleA(LPCSTR name);
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
}
