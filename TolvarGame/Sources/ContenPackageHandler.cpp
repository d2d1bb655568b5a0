#include "ContenPackageHandler.h"

#include "cOptions.h"

#include "System/Mac_cFile.h"
#include "System/cFileSystem.h"
#include "classlib/Debugging/CDebugLog.h"
#include "classlib/Registry/CCFXMLTree.h"

#include <cstring>
#include <memory>
#include <vector>

namespace
{

const char kListFile[] = "dlc\\DLC_List.plist";
const char kKeyPrefix[] = "globals.dl_content_";
const char kFolderPrefix[] = "pcopak_DL_Content_";

void ContentLog(const std::string& line)
{
    CDebugLog::GetDebugLog().LogLine("content: " + line);
}

bool StartsWith(const Orn::tString<char>& text, const Orn::tString<char>& prefix)
{
    return text.GetLength() >= prefix.GetLength() &&
           std::memcmp(text.GetText(), prefix.GetText(), prefix.GetLength()) == 0;
}

bool SameNoCase(const Orn::tString<char>& a, const Orn::tString<char>& b)
{
    return a.GetLength() == b.GetLength() && strncasecmp(a.GetText(), b.GetText(), a.GetLength()) == 0;
}

void MaxDepth(CCFXMLTree& node, uint32_t depth, void* data)
{
    (void)node;
    uint32_t& deepest = *static_cast<uint32_t*>(data);
    if (depth > deepest)
        deepest = depth;
}

// The list's elements: each top-level element of the root array, in order. Empty when the
// file is missing, too large, too deep, or not a property list whose root is an array.
std::vector<CCFXMLTree> ReadContentList()
{
    std::vector<CCFXMLTree> elements;
    Orn::cFileSystem* fs = Orn::cFileSystem::s_InstanceDirect;
    if (fs == nullptr || !fs->FileExists(kListFile))
        return elements;
    Orn::Mac_cFile* file = fs->Open(kListFile, Orn::cFileBase::eOpenExisting);
    if (file == nullptr)
        return elements;
    const uint64_t size = file->Size();
    if (size > ContenPackageHandlerWin32::kMaxListBytes)
    {
        ContentLog("list of " + std::to_string(size) + " bytes refused (at most " +
                   std::to_string(ContenPackageHandlerWin32::kMaxListBytes) + ")");
        file->Release();
        return elements;
    }
    std::vector<unsigned char> bytes(size);
    uint32_t read = 0;
    if (size != 0)
        file->Read(bytes.data(), static_cast<uint32_t>(size), &read);
    file->Release();

    CCFXMLTree tree;
    if (read != size || tree.ParseTree(bytes.data(), read) != 0)
    {
        ContentLog("list is not a readable property list");
        return elements;
    }
    uint32_t deepest = 0;
    tree.ProcessTree(&MaxDepth, true, &deepest);
    if (deepest > ContenPackageHandlerWin32::kMaxListDepth)
    {
        ContentLog("list nested " + std::to_string(deepest) + " levels refused");
        return elements;
    }
    CCFXMLTree array = tree.GetChildElement(CString("plist")).GetChildElement(CString("array"));
    if (!array.IsValid())
        return elements;
    array.ProcessTree(
        [](CCFXMLTree& node, uint32_t, void* data) {
            if (node.GetType() == kCFXMLNodeTypeElement)
                static_cast<std::vector<CCFXMLTree>*>(data)->push_back(node);
        },
        false, &elements);
    return elements;
}

struct sIdLookup
{
    bool m_AfterKey = false;
    bool m_Found = false;
    bool m_Done = false;
    CString m_Value;
};

// The "ContentID" of a dictionary element; false when the element is no dictionary or has no
// such key. A value that is not a string gives an empty identifier.
bool ContentIdOf(const CCFXMLTree& element, Orn::tString<char>& identifier)
{
    if (element.GetData() != CString("dict"))
        return false;
    sIdLookup lookup;
    CCFXMLTree dict = element;
    dict.ProcessTree(
        [](CCFXMLTree& node, uint32_t, void* data) {
            auto& l = *static_cast<sIdLookup*>(data);
            if (l.m_Done || node.GetType() != kCFXMLNodeTypeElement)
                return;
            const CString name = node.GetData();
            if (name == CString("key"))
            {
                l.m_AfterKey = node.GetElementEnclosedText(false) == CString("ContentID");
                return;
            }
            if (l.m_AfterKey)
            {
                l.m_Found = true;
                l.m_Done = true;
                if (name == CString("string"))
                    l.m_Value = node.GetElementEnclosedText(false);
            }
        },
        false, &lookup);
    if (!lookup.m_Found)
        return false;
    // Low byte of each UTF-16 unit, up to a unit whose low byte is zero.
    std::string narrow;
    for (char16_t unit : lookup.m_Value.GetText())
    {
        const char byte = static_cast<char>(unit & 0xFF);
        if (byte == 0)
            break;
        narrow += byte;
    }
    identifier = Orn::tString<char>(narrow.c_str());
    return true;
}

} // namespace

// --- records and states --------------------------------------------------------------------

bool ContenPackageHandler::IsActiveById(const Orn::tString<char>& identifier)
{
    (void)identifier;
    return false;
}

void ContenPackageHandler::SetActive(int index, bool active)
{
    if (index < 0 || index >= m_Packages.GetCount())
        return;
    ContenPackage& package = m_Packages[index];
    package.m_Active = active && !package.m_Damaged;
}

void ContenPackageHandler::SetActive(const Orn::tString<char>& key, bool active)
{
    for (int i = 0; i < m_Packages.GetCount(); ++i)
    {
        ContenPackage& package = m_Packages[i];
        if (!package.m_Damaged && SameNoCase(package.m_Key, key))
        {
            package.m_Active = active;
            return;
        }
    }
}

void ContenPackageHandler::SetActiveList(const tKeyList& keys)
{
    for (int i = 0; i < m_Packages.GetCount(); ++i)
        m_Packages[i].m_Active = false;
    for (int i = 0; i < keys.GetCount(); ++i)
        SetActive(keys[i], true);
}

void ContenPackageHandler::SetDisabledList(const tKeyList& keys)
{
    for (int i = 0; i < m_Packages.GetCount(); ++i)
        m_Packages[i].m_Active = !m_Packages[i].m_Damaged;
    for (int i = 0; i < keys.GetCount(); ++i)
        SetActive(keys[i], false);
}

bool ContenPackageHandler::IsNewSunderaContent()
{
    return false;
}

void ContenPackageHandler::RemoveNonExistentDisables(tKeyList& keys) const
{
    int i = 0;
    while (i < keys.GetCount())
    {
        bool named = false;
        for (int p = 0; p < m_Packages.GetCount() && !named; ++p)
            named = StartsWith(m_Packages[p].m_Key, keys[i]);
        if (named)
        {
            ++i;
            continue;
        }
        const int last = keys.GetCount() - 1;
        if (i != last)
            keys[i] = keys[last];
        keys.Resize(last);
    }
}

bool ContenPackageHandler::IsValidIdentifier(const Orn::tString<char>& identifier)
{
    if (identifier.GetLength() == 0)
        return false;
    for (const char* p = identifier.GetText(); *p != 0; ++p)
    {
        const char c = *p;
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-';
        if (!ok)
            return false;
    }
    return true;
}

void ContenPackageHandler::CheckContent(cOptions& options)
{
    if (s_InstanceDirect == nullptr)
        new ContenPackageHandlerWin32();
    ContenPackageHandler* handler = s_InstanceDirect;
    if (!handler->m_Pending)
        return;
    handler->LoadDLCs();
    tKeyList disabled;
    for (const std::string& key : options.DownloadedContent)
        disabled.PushBack(Orn::tString<char>(key.c_str()));
    handler->RemoveNonExistentDisables(disabled);
    options.DownloadedContent.clear();
    for (int i = 0; i < disabled.GetCount(); ++i)
        options.DownloadedContent.emplace_back(disabled[i].GetText());
    handler->SetDisabledList(disabled);
    handler->MountActiveContents();
}

// --- platform part: the list file and the mounts --------------------------------------------

ContenPackageHandlerWin32::ContenPackageHandlerWin32()
{
    EnumerateContentPackages();
    m_Pending = true;
}

ContenPackageHandlerWin32::~ContenPackageHandlerWin32()
{
    Orn::cFileSystem* fs = Orn::cFileSystem::s_InstanceDirect;
    if (fs != nullptr)
    {
        for (int i = 0; i < m_MountedFolders.GetCount(); ++i)
        {
            if (m_MountedFolders[i].GetLength() != 0)
                fs->Unmount(GetMountName(m_MountedFolders[i]), ".");
            if (i < m_MountedPackageFiles.GetCount() && m_MountedPackageFiles[i].GetLength() != 0)
                fs->Unmount(m_MountedPackageFiles[i], ".");
        }
        for (int i = 0; i < m_Packages.GetCount(); ++i)
            if (m_Packages[i].m_Mounted)
                fs->RemoveContentPackage(m_Packages[i].m_Identifier);
    }
}

bool ContenPackageHandlerWin32::IsActiveById(const Orn::tString<char>& identifier)
{
    (void)identifier;
    return true;
}

bool ContenPackageHandlerWin32::IsNewSunderaContent()
{
    return false;
}

void ContenPackageHandlerWin32::EnumerateContentPackages()
{
    m_ListEntryCount = static_cast<int32_t>(ReadContentList().size());
}

void ContenPackageHandlerWin32::LoadDLCs()
{
    m_PreviousPackages = m_Packages;
    m_Packages.Clear();
    const std::vector<CCFXMLTree> elements = ReadContentList();
    const size_t count = std::min(elements.size(), static_cast<size_t>(m_ListEntryCount < 0 ? 0 : m_ListEntryCount));
    for (size_t i = 0; i < count; ++i)
    {
        Orn::tString<char> identifier;
        if (!ContentIdOf(elements[i], identifier))
            continue;
        const Orn::tString<char> key = Orn::tString<char>(kKeyPrefix) + identifier;
        const ContenPackage* previous = nullptr;
        for (int p = 0; p < m_PreviousPackages.GetCount() && previous == nullptr; ++p)
            if (StartsWith(m_PreviousPackages[p].m_Key, key))
                previous = &m_PreviousPackages[p];
        if (previous != nullptr)
        {
            m_Packages.PushBack(*previous);
            continue;
        }
        ContenPackage package;
        package.m_Key = key;
        package.m_Identifier = identifier;
        if (!IsValidIdentifier(identifier))
        {
            ContentLog(std::string("package \"") + identifier.GetText() + "\" refused: bad identifier");
            package.m_Damaged = true;
            package.m_Active = false;
        }
        m_Packages.PushBack(package);
    }
    m_PreviousPackages.Clear();
}

void ContenPackageHandlerWin32::MountActiveContents()
{
    m_MountedFolders.Clear();
    m_MountedPackageFiles.Clear();
    Orn::cFileSystem* fs = Orn::cFileSystem::s_InstanceDirect;
    for (int i = 0; i < m_Packages.GetCount(); ++i)
    {
        ContenPackage& package = m_Packages[i];
        if (!IsValidIdentifier(package.m_Identifier))
            package.m_Damaged = true;
        Orn::tString<char> folder;
        Orn::tString<char> packageFile;
        // A damaged record mounts nothing: its identifier could name a folder outside "dlc".
        if (package.m_Active && !package.m_Mounted && !package.m_Damaged && fs != nullptr)
        {
            folder = Orn::tString<char>(s_ContentRoot.c_str()) + kFolderPrefix + package.m_Identifier;
            Orn::cFileArchive* archive = fs->Mount(GetMountName(folder), ".", -10, true, -1);
            if (archive != nullptr)
            {
                Orn::cStringArray names;
                archive->FindFiles("", "", true, names);
                // The last listed name whose first ".opkg" ends it.
                for (int n = names.GetCount() - 1; n >= 0; --n)
                {
                    const char* text = names[n].GetText();
                    const char* first = std::strstr(text, ".opkg");
                    if (first != nullptr && first + 5 == text + names[n].GetLength())
                    {
                        if (fs->Mount(names[n], ".", -10, false, -1) != nullptr)
                            packageFile = names[n];
                        break;
                    }
                }
            }
            fs->AddContentPackage(package.m_Identifier);
        }
        else if (package.m_Damaged && fs != nullptr)
        {
            fs->RemoveContentPackage(package.m_Identifier);
        }
        package.m_Mounted = package.m_Active && !package.m_Damaged;
        if (package.m_Mounted)
        {
            m_MountedFolders.PushBack(folder);
            m_MountedPackageFiles.PushBack(packageFile);
        }
        else
        {
            m_MountedFolders.PushBack(Orn::tString<char>());
            m_MountedPackageFiles.PushBack(Orn::tString<char>());
        }
    }
    m_Pending = false;
}

void ContenPackageHandlerWin32::GetContentIDs(tKeyList& ids)
{
    for (int i = 0; i < m_Packages.GetCount() && i < m_MountedFolders.GetCount(); ++i)
        if (m_MountedFolders[i].GetLength() != 0 && m_Packages[i].m_Mounted)
            ids.PushBack(m_Packages[i].m_Identifier);
}

Orn::tString<char> ContenPackageHandlerWin32::GetMountName(Orn::tString<char> folder)
{
    return folder + "/";
}
