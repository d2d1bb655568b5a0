#include "SampleDataSupport.h"

#include "TestPaths.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

extern char** environ;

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
    ToolRun run;
    const std::string program = std::string(TestPaths::BinaryDir()) + "/bin/" + tool;
    const std::string capture = ScratchDir();
    const std::string outPath = capture + "/out";
    const std::string errPath = capture + "/err";
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    int status = 0;
    pid_t waited;
    do
        waited = waitpid(pid, &status, 0);
    while (waited < 0 && errno == EINTR);
    if (waited == pid && WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    run.out = ReadText(outPath);
    run.err = ReadText(errPath);
    return run;
}

} // namespace SampleData
