#include "System/CPropTreeLibrary.h"

#include "System/CPropTree.h"
#include "System/cFileSystem.h"
#include "System/cTokenFile.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

CPropTreeLibrary* PropTreeLibrary = nullptr;

namespace {

CPropTreeLibrary::FolderLister s_FolderLister = nullptr;

// The files of a folder of the virtual file system, as paths below it.
bool ListThroughFileSystem(const char* folder, std::vector<std::string>& files)
{
    Orn::cFileSystem* fs = Orn::cFileSystem::s_InstanceDirect;
    if (fs == nullptr)
        return false;
    std::string prefix = folder;
    for (char& c : prefix)
        c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    while (!prefix.empty() && prefix.back() == '/')
        prefix.pop_back();
    for (const Orn::tString<char>& found : fs->FindFiles(Orn::tString<char>(folder), "", false)) {
        std::string name = found.GetText();
        std::string lowered = name;
        for (char& c : lowered)
            c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        files.push_back(lowered.rfind(prefix + "/", 0) == 0 ? name : prefix + "/" + name);
    }
    return true;
}

} // namespace

CPropTreeLibrary::CPropTreeLibrary() = default;
CPropTreeLibrary::~CPropTreeLibrary() = default;

void CPropTreeLibrary::SetFolderLister(FolderLister lister)
{
    s_FolderLister = lister;
}

const CPropTree* CPropTreeLibrary::Get(const char* name) const
{
    const auto* item = m_Trees.finditem(name);
    if (item)
        return item->m_Value;
    return m_Fallback ? m_Fallback->Get(name) : nullptr;
}

void CPropTreeLibrary::Add(const char* name, CPropTree* tree)
{
    if (name && tree)
        m_Trees.Add(name, tree);
    else
        delete tree;
}

bool CPropTreeLibrary::Load(Orn::cTokenFile& file)
{
    m_LastError = "";
    CPropTreeLibrary staging;
    staging.m_Fallback = this;
    for (;;) {
        const std::string name = file.ReadToken().GetText();
        if (file.IsEOF())
            break;
        auto fail = [&](const char* what) {
            m_LastError = ("line " + std::to_string(file.GetLine()) + ": " + what).c_str();
            return false;
        };
        if (!file.IsQuoted() && name.size() == 1 &&
            (std::strchr(CPropTree::kSeparators, name[0]) || name[0] == ';'))
            return fail("template name expected");
        file.accept();
        auto tree = std::make_unique<CPropTree>();
        if (!file.IsQuoted() && std::strcmp(file.ReadToken().GetText(), ":") == 0) {
            file.accept();
            const CPropTree* base = staging.Get(file.ReadToken().GetText());
            if (file.IsEOF() || base == nullptr)
                return fail("unknown base template");
            tree->Merge(base, false);
            file.accept();
        }
        if (!tree->Load(&file, true, &staging)) {
            m_LastError = CPropTree::GetLastError();
            return false;
        }
        staging.Add(name.c_str(), tree.release());
    }
    staging.m_Trees.ForEach([this](const Orn::tString<char>& key, CPropTree* tree) {
        Add(key.GetText(), tree->Clone());
    });
    return true;
}

bool CPropTreeLibrary::LoadText(const char* text)
{
    Orn::cTokenFile file;
    file.OpenText(text, text ? std::strlen(text) : 0, CPropTree::kSeparators);
    return Load(file);
}

bool CPropTreeLibrary::LoadLib(const char* folder)
{
    std::vector<std::string> files;
    const FolderLister lister = s_FolderLister ? s_FolderLister : ListThroughFileSystem;
    if (!lister(folder ? folder : "", files)) {
        m_LastError = (std::string("cannot list ") + (folder ? folder : "")).c_str();
        return false;
    }
    std::sort(files.begin(), files.end());
    bool ok = true;
    for (const std::string& path : files) {
        Orn::cTokenFile file;
        if (!file.Open(Orn::tString<char>(path.c_str()), CPropTree::kSeparators) || !Load(file))
            ok = false;
    }
    return ok;
}
