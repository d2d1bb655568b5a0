#pragma once

#include "LoadSaveManager.h"
#include "System/cLoadSaveWin32.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <memory>
#include <string>
#include <unistd.h>

// A save layer over a fresh temporary folder, with the game's side initialised.
class SaveFixture : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = testing::TempDir() + "slotsXXXXXX";
        char* made = mkdtemp(pattern.data());
        ASSERT_NE(made, nullptr);
        m_Folder = made;
        m_Layer = std::make_unique<Orn::cLoadSaveWin32>(m_Folder);
        LoadSaveManager::Init();
    }
    void TearDown() override
    {
        LoadSaveManager::Shutdown();
        m_Layer.reset();
        if (DIR* dir = opendir(m_Folder.c_str())) {
            while (dirent* e = readdir(dir))
                if (e->d_name[0] != '.')
                    unlink((m_Folder + "/" + e->d_name).c_str());
            closedir(dir);
        }
        rmdir(m_Folder.c_str());
    }
    // Stores text in a sub-slot through the protocol.
    bool Store(const char* slot, int sub, const std::string& text)
    {
        m_Layer->OpenWriteSlot(slot, sub);
        m_Layer->DoProtocol();
        m_Layer->AppendText(text.data(), text.size());
        m_Layer->DoProtocol();
        return m_Layer->GetProtocolState() == Orn::cLoadSave::STATE_OK;
    }

    std::string m_Folder;
    std::unique_ptr<Orn::cLoadSaveWin32> m_Layer;
};
