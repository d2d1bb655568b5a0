#pragma once
// Model files for tests, written from chunk descriptions by chunktool into a folder of this
// test process and read back through a mounted file system, as the game reads its models.
#include "TestPaths.h"

#include "3D/cSceneManager.h"
#include "System/X86/cFileSystemX86.h"
#include "System/cFileSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ModelTest {

// Exit code of chunktool and what it printed on standard error.
struct ToolResult {
    int exitCode = -1;
    std::string err;
};
ToolResult RunChunktool(const std::vector<std::string>& args);

// A model description around resource and hierarchy text: version, then the text as the top
// chunk's content.
std::string Model(uint32_t version, const std::string& content);

class ModelFiles : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes NAME from the description with chunktool; false when the tool refused it.
    bool Write(const std::string& name, const std::string& description);
    // Writes raw bytes as NAME (for damage chunktool cannot describe).
    void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes);
    std::vector<uint8_t> ReadBytes(const std::string& name) const;

    std::string m_Folder;
    Orn::cFileSystemX86* m_Fs = nullptr;
    std::vector<std::string> m_Log;
};

} // namespace ModelTest
