#pragma once
// Shared fixtures of the file-system tests: a fresh file system per test, a small in-memory
// archive with scripted contents, and helpers to turn bytes into files and back.

#include "System/Mac_cFile.h"
#include "System/cFileArchive.h"
#include "System/cFileArchiveHandler.h"
#include "System/cFileStore.h"
#include "System/cFileSystem.h"
#include "System/cMemoryFile.h"
#include "System/cPath.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace FsTest
{
using Orn::tString;
using Bytes = std::vector<uint8_t>;

inline Bytes ToBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// Reproducible bytes that deflate cannot shrink.
inline Bytes Noise(size_t size, uint32_t seed)
{
    Bytes bytes(size);
    uint32_t x = seed;
    for (auto& b : bytes)
    {
        x = x * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(x >> 24);
    }
    return bytes;
}

inline Orn::cMemoryFile* MemoryFileOf(const Bytes& bytes)
{
    return Orn::cMemoryFile::DuplicateMemory(bytes.empty() ? reinterpret_cast<const void*>("") : bytes.data(),
                                             bytes.size());
}

// Everything a file delivers from its start.
inline std::string ReadAll(Orn::Mac_cFile* file)
{
    std::string out;
    if (file == nullptr)
        return out;
    file->SetFilePointer(0, Orn::cFileBase::eFilePosBegin);
    char chunk[4096];
    for (;;)
    {
        uint32_t got = 0;
        file->Read(chunk, sizeof chunk, &got);
        if (got == 0)
            break;
        out.append(chunk, got);
    }
    return out;
}

// An archive over a map of names (held exactly as given) to contents. It answers names
// without regard to case, like every archive, and records the names it was asked for.
class FakeArchive : public Orn::cFileArchive
{
public:
    explicit FakeArchive(const std::string& name, std::map<std::string, std::string> files = {})
        : cFileArchive(tString<char>(name.c_str()))
        , m_Files(std::move(files))
    {
    }

    Orn::Mac_cFile* OpenFile(const tString<char>& name, eOpenModeFlag mode) override
    {
        m_Asked.push_back(name.GetText());
        if ((mode & eOpenWrite) != 0)
            return nullptr;
        const std::string* content = Find(name);
        return content == nullptr ? nullptr : MemoryFileOf(ToBytes(*content));
    }
    bool OpenFileOverlapped(const tString<char>& name, const tString<char>& userText,
                            Orn::tOverlappedCallback callback, eOpenModeFlag) override
    {
        if (!m_AcceptOverlapped)
            return false;
        m_Pending.push_back({name.GetText(), userText.GetText(), callback});
        return true;
    }
    bool FileExists(const tString<char>& name) const override { return Find(name) != nullptr; }
    void FindFiles(const tString<char>& folder, const tString<char>& extension, bool recursive,
                   Orn::cStringArray& result) const override
    {
        for (const auto& file : m_Files)
            if (Orn::cPath::Match(folder, extension, recursive, tString<char>(file.first.c_str())))
                result.PushBack(tString<char>(file.first.c_str()));
    }
    bool GetNativeFileName(tString<char>&) const override { return false; }
    Orn::sFileDate GetFileDate(const tString<char>&) const override { return Orn::sFileDate(); }
    // Finishes every pending overlapped read: the file when it exists, else a failed read
    // (null file), as a host folder whose read fails at its finish.
    void Tick() override
    {
        std::vector<sPending> pending;
        pending.swap(m_Pending);
        for (const sPending& p : pending)
        {
            const std::string* content = Find(tString<char>(p.name.c_str()));
            Orn::cMemoryFile* file = content != nullptr ? MemoryFileOf(ToBytes(*content)) : nullptr;
            p.callback(file, tString<char>(p.name.c_str()), tString<char>(p.userText.c_str()));
            Orn::SafeRelease(file);
        }
    }

    std::map<std::string, std::string> m_Files;
    std::vector<std::string> m_Asked;
    bool m_AcceptOverlapped = false;

private:
    struct sPending
    {
        std::string name;
        std::string userText;
        Orn::tOverlappedCallback callback;
    };
    std::vector<sPending> m_Pending;

    const std::string* Find(const tString<char>& name) const
    {
        for (const auto& file : m_Files)
            if (Orn::cPath::SameNoCase(tString<char>(file.first.c_str()), name))
                return &file.second;
        return nullptr;
    }
};

// A fresh file system for each test, with the file store registered and the log captured.
class FileSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Fs = new Orn::cFileSystem();
        m_Fs->SetFatalErrorHook(&FileSystemTest::CountFatal);
        s_FatalCount = 0;
        m_Log.clear();
        Orn::cFileSystem::SetLogSink([this](const char* line) { m_Log.push_back(line); });
    }
    void TearDown() override
    {
        delete m_Fs;
        Orn::cFileSystem::SetLogSink(nullptr);
        if (Orn::cFileStoreHandler::s_Instance.load() != nullptr)
            Orn::cFileStoreHandler::ResetInstance();
    }

    // Mounts a fake archive; the mount takes the creation reference.
    FakeArchive* MountFake(const std::string& name, std::map<std::string, std::string> files, int32_t priority,
                           const char* mountPoint = ".", bool nonCached = false)
    {
        FakeArchive* archive = new FakeArchive(name, std::move(files));
        m_Fs->MountArchive(archive, tString<char>(mountPoint), priority, nonCached);
        return archive;
    }

    Orn::cFileStore* MountStore()
    {
        Orn::cFileStoreHandler* handler = Orn::cFileStoreHandler::InstancePtr();
        m_Fs->RegisterArchiveHandler(handler);
        m_Fs->Mount("filestore", ".", 300, false, -1);
        return handler->GetFileStore();
    }

    // Puts bytes into the file store under a name (the store keeps its own reference).
    void Store(const std::string& name, const Bytes& bytes)
    {
        Orn::cMemoryFile* file = MemoryFileOf(bytes);
        Orn::cFileStoreHandler::InstancePtr()->GetFileStore()->AddFile(tString<char>(name.c_str()), file);
        file->Release();
    }

    std::string OpenText(const std::string& name)
    {
        Orn::Mac_cFile* file = m_Fs->Open(tString<char>(name.c_str()), Orn::cFileBase::eOpenExisting);
        if (file == nullptr)
            return "<none>";
        const std::string text = ReadAll(file);
        file->Release();
        return text;
    }

    bool LogHas(const std::string& part) const
    {
        for (const std::string& line : m_Log)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }

    static void CountFatal() { ++s_FatalCount; }

    Orn::cFileSystem* m_Fs = nullptr;
    std::vector<std::string> m_Log;
    static inline int s_FatalCount = 0;
};
} // namespace FsTest
