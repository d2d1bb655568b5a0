#include "ModelFixture.h"

#include "3D/cSceneManager.h"
#include "ToolRun.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>


namespace ModelTest {

namespace {

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

ToolResult RunChunktool(const std::vector<std::string>& args)
{
    const ToolRun::Result run = ToolRun::Run("chunktool", args);
    ToolResult result;
    result.exitCode = run.exitCode;
    result.err = run.err;
    return result;
}

std::string Model(uint32_t version, const std::string& content)
{
    return "chunk OMOD\nu32 " + std::to_string(version) + "\n" + content + "\nend\n";
}

void ModelFiles::SetUp()
{
    static int s_Serial = 0;
    m_Folder = std::string(TestPaths::HomeDir()) + "/models-" + std::to_string(++s_Serial);
    std::filesystem::create_directories(m_Folder);
    m_Fs = new Orn::cFileSystemX86();
    Orn::cFileSystem::SetLogSink([this](const char* line) { m_Log.push_back(line); });
    ASSERT_NE(m_Fs->Mount((m_Folder + "/").c_str(), ".", 0, true, -1), nullptr);
}

void ModelFiles::TearDown()
{
    Orn::cSceneManager::ResetInstance();
    delete m_Fs;
    Orn::cFileSystem::SetLogSink(nullptr);
}

bool ModelFiles::Write(const std::string& name, const std::string& description)
{
    const std::string text = m_Folder + "/" + name + ".chunks";
    std::filesystem::create_directories(std::filesystem::path(m_Folder + "/" + name).parent_path());
    std::ofstream(text, std::ios::binary | std::ios::trunc) << description;
    const ToolResult run = RunChunktool({"write", text, m_Folder + "/" + name});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.exitCode == 0;
}

void ModelFiles::WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes)
{
    std::ofstream(m_Folder + "/" + name, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> ModelFiles::ReadBytes(const std::string& name) const
{
    const std::string text = ReadText(m_Folder + "/" + name);
    return std::vector<uint8_t>(text.begin(), text.end());
}

} // namespace ModelTest
