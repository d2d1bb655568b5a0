#include "SampleDataSupport.h"

#include "TestPaths.h"
#include "ToolRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>


namespace SampleData {

std::string SourceDataDir()
{
    return std::string(TestPaths::SourceDir()) + "/data";
}

std::string StagedDataDir()
{
    return std::string(TestPaths::BinaryDir()) + "/data";
}

std::string ScratchDir()
{
    const std::string parent = std::string(TestPaths::HomeDir()) + "/scratch";
    std::filesystem::create_directories(parent);
    std::string pattern = parent + "/XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        return parent;
    return pattern;
}

bool ReadFile(const std::string& path, Bytes& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

std::string ReadText(const std::string& path)
{
    Bytes bytes;
    ReadFile(path, bytes);
    return std::string(bytes.begin(), bytes.end());
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

bool Exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

ToolRun RunTool(const char* tool, const std::vector<std::string>& args)
{
    const ::ToolRun::Result result = ::ToolRun::Run(tool, args);
    ToolRun run;
    run.exitCode = result.exitCode;
    run.out = result.out;
    run.err = result.err;
    return run;
}

} // namespace SampleData
