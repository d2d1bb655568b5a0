#pragma once
// Downloadable content: one record per package of the content list "dlc\DLC_List.plist", with
// its active, mounted and damaged state; the player's disabled list applied; the folder and
// package archive of every active package mounted below the game data (priority -10), and the
// package identifiers handed to the file system so that loaders pick up each package's own
// variants of files. The platform class reads the list and mounts; only it is ever created.
//
// The options create the handler and drive it once (LoadDLCs, RemoveNonExistentDisables,
// SetDisabledList, MountActiveContents); later changes to the active flags mount nothing.
//
// An identifier must be made of letters, digits, '_' and '-' (it becomes part of a folder
// path); a record whose identifier is empty or has other characters is damaged: it is kept in
// the list, can never be activated and mounts nothing. The list file is refused beyond
// kMaxListBytes or kMaxListDepth levels of nesting.

#include "System/OrnArray.h"
#include "System/OrnString.h"
#include "System/tSingleton.h"

#include <cstdint>
#include <string>

class cOptions;

class ContenPackageHandler : public Orn::tSingletonDirect<ContenPackageHandler>
{
public:
    struct ContenPackage
    {
        Orn::tString<char> m_Key;        // "globals.dl_content_" + identifier
        Orn::tString<char> m_Identifier; // the list's "ContentID"
        bool m_Active = true;
        bool m_Mounted = false;
        bool m_Damaged = false;
        bool m_Spare = false;
        int32_t m_SpareValue = -1;
    };
    using tKeyList = Orn::tArray<Orn::tString<char>>;

    ContenPackageHandler() = default;
    ~ContenPackageHandler() override = default;

    virtual bool IsActiveById(const Orn::tString<char>& identifier);
    virtual void SetActive(int index, bool active);
    virtual void SetActive(const Orn::tString<char>& key, bool active);
    virtual void SetActiveList(const tKeyList& keys);
    virtual void SetDisabledList(const tKeyList& keys);
    virtual bool IsNewSunderaContent();
    virtual void EnumerateContentPackages() {}
    virtual void MountActiveContents() {}
    virtual void LoadDLCs() {}
    virtual void GetContentIDs(tKeyList& ids) { (void)ids; }

    // Drops every entry that begins no record's key (case-sensitive); the order of the rest
    // is not kept.
    void RemoveNonExistentDisables(tKeyList& keys) const;

    // The options' content step: create the handler if needed and, while it is pending, read
    // the list, apply the disabled list and mount.
    static void CheckContent(cOptions& options);

    static bool IsValidIdentifier(const Orn::tString<char>& identifier);

    Orn::tArray<ContenPackage> m_Packages;
    Orn::tArray<ContenPackage> m_PreviousPackages;
    bool m_Pending = true;
};

class ContenPackageHandlerWin32 : public ContenPackageHandler
{
public:
    static constexpr uint32_t kMaxListBytes = 1u << 20;
    static constexpr uint32_t kMaxListDepth = 16;

    ContenPackageHandlerWin32();
    ~ContenPackageHandlerWin32() override;

    bool IsActiveById(const Orn::tString<char>& identifier) override;
    bool IsNewSunderaContent() override;
    void EnumerateContentPackages() override;
    void MountActiveContents() override;
    void LoadDLCs() override;
    void GetContentIDs(tKeyList& ids) override;

    // The mount name of a content folder: the folder handler takes paths with a trailing
    // separator only.
    static Orn::tString<char> GetMountName(Orn::tString<char> folder);
    // The host folder that holds the content folders ("<data>/dlc/"); set by the application
    // from the data folder it mounted.
    static void SetContentRoot(const std::string& root) { s_ContentRoot = root; }
    static const std::string& GetContentRoot() { return s_ContentRoot; }

    tKeyList m_MountedFolders;
    tKeyList m_MountedPackageFiles;
    int32_t m_ListEntryCount = 0;

private:
    static inline std::string s_ContentRoot;
};
