#pragma once

#include "System/CHash.h"
#include "System/OrnString.h"

#include <string>
#include <vector>

class CPropTree;
namespace Orn {
class cTokenFile;
}

// Named property trees (the templates of "universe\Library\"), looked up without regard to
// case and used read-only.
//
// A library file is a sequence of templates in the block grammar of CPropTree:
//   Name [":" Base] { entries }
// A template may start from an earlier one (":" Base). A malformed file fails, with the reason
// in GetLastError(), and adds nothing.
class CPropTreeLibrary {
public:
    CPropTreeLibrary();
    ~CPropTreeLibrary();
    CPropTreeLibrary(const CPropTreeLibrary&) = delete;
    CPropTreeLibrary& operator=(const CPropTreeLibrary&) = delete;

    const CPropTree* Get(const char* name) const;
    // Takes ownership; replaces a tree of the same name.
    void Add(const char* name, CPropTree* tree);
    int GetCount() const { return m_Trees.GetCount(); }

    bool Load(Orn::cTokenFile& file);
    bool LoadText(const char* text);
    // Loads every file of the folder through the folder lister, in name order.
    bool LoadLib(const char* folder);

    const char* GetLastError() const { return m_LastError.GetText(); }

    // Lists the files (paths) of a folder; by default through the virtual file system.
    using FolderLister = bool (*)(const char* folder, std::vector<std::string>& files);
    static void SetFolderLister(FolderLister lister);

private:
    CHash<CPropTree*, 64u, true> m_Trees;
    // Templates being read resolve against the staging library first, then this one.
    const CPropTreeLibrary* m_Fallback = nullptr;
    Orn::tString<char> m_LastError;
};

// The library through which the game finds its templates (null until created).
extern CPropTreeLibrary* PropTreeLibrary;
