#pragma once
// The staged data folder mounted as the game mounts it: the folder at "." (priority 0) and as
// "persistent_data" (99), the file store (300) and the package "sample.opkg" at 1000. A test
// may mount a folder of loose files of its own beside the data folder.
#include "SampleDataSupport.h"

#include "System/Mac_cFile.h"
#include "System/X86/cFileSystemX86.h"
#include "System/cFileStore.h"
#include "System/cFileSystem.h"
#include "LuaAPI/cLua.h"
#include "ZipArchive/cZipArchive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace SampleData {

class MountedData : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Fs = new Orn::cFileSystemX86();
        Orn::cFileSystem::SetLogSink([this](const char* line) { m_Log.push_back(line); });
        m_Fs->RegisterArchiveHandler(Orn::cFileStoreHandler::InstancePtr());
        m_Fs->RegisterArchiveHandler(Orn::cZipArchiveHandler::InstancePtr());
        const std::string data = StagedDataDir() + "/";
        ASSERT_NE(m_Fs->Mount(data.c_str(), ".", 0, true, -1), nullptr) << data;
        ASSERT_NE(m_Fs->Mount(data.c_str(), "persistent_data", 99, true, -1), nullptr);
        ASSERT_NE(m_Fs->Mount("filestore", ".", 300, false, -1), nullptr);
        m_Package = m_Fs->Mount("sample.opkg", ".", 1000, false, -1);
        ASSERT_NE(m_Package, nullptr) << "sample.opkg was refused";
    }

    void TearDown() override
    {
        delete m_Fs;
        Orn::cFileSystem::SetLogSink(nullptr);
        Orn::cFileStoreHandler::ResetInstance();
        for (const std::string& line : m_Log)
            ADD_FAILURE() << "file system logged: " << line;
    }

    void MountLoose(const std::string& folder, int32_t priority = 0)
    {
        ASSERT_NE(m_Fs->Mount((folder + "/").c_str(), ".", priority, true, -1), nullptr) << folder;
    }

    // The whole file under a virtual name; false when it does not open.
    bool Read(const std::string& name, Bytes& bytes)
    {
        bytes.clear();
        Orn::Mac_cFile* file = m_Fs->Open(name.c_str(), Orn::cFileBase::eOpenExisting);
        if (file == nullptr)
            return false;
        char chunk[4096];
        for (;;) {
            uint32_t got = 0;
            file->Read(chunk, sizeof chunk, &got);
            if (got == 0)
                break;
            bytes.insert(bytes.end(), chunk, chunk + got);
        }
        file->Release();
        return true;
    }

    // The names the package holds, as stored.
    std::vector<std::string> PackageNames() const
    {
        Orn::cStringArray found;
        m_Package->FindFiles("", "", true, found);
        std::vector<std::string> names;
        for (const Orn::tString<char>& name : found)
            names.push_back(name.GetText());
        return names;
    }

    Orn::cFileSystemX86* m_Fs = nullptr;
    Orn::cFileArchive* m_Package = nullptr;
    std::vector<std::string> m_Log;
};

// The mounted data for tests that run scripts: any line the script host logs (a missing key,
// a script error) fails the test.
class MountedScriptData : public MountedData {
protected:
    void SetUp() override
    {
        MountedData::SetUp();
        ScriptLog().clear();
        Orn::cLua::SetLogFunction([](const char* message) { ScriptLog().push_back(message); });
    }

    void TearDown() override
    {
        Orn::cLua::SetLogFunction(nullptr);
        for (const std::string& line : ScriptLog())
            ADD_FAILURE() << "script host logged: " << line;
        MountedData::TearDown();
    }

    static std::vector<std::string>& ScriptLog()
    {
        static std::vector<std::string> log;
        return log;
    }
};

} // namespace SampleData
