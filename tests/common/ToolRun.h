#pragma once
// Runs one of the build's command-line tools by its argument list (no shell) and keeps what it
// printed, for tests that make their fixtures with the tools or check the tools themselves.
#include "TestPaths.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace ToolRun {

struct Result
{
    int exitCode = -1; // -1: the tool did not start or did not exit normally
    std::string out;
    std::string err;
};

inline std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs program (a path, or a name looked up in PATH) with args, no shell. Output goes through
// files named after the program and this process, so parallel test programs never share them.
inline Result RunProgram(const std::string& program, const std::vector<std::string>& args)
{
    Result result;
    const std::string name = program.substr(program.find_last_of('/') + 1);
    const std::string stem = std::string(TestPaths::HomeDir()) + "/" + name + "-" + std::to_string(getpid());
    const std::string outPath = stem + ".out";
    const std::string errPath = stem + ".err";
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return result;
    int status = 0;
    pid_t waited;
    do
        waited = waitpid(pid, &status, 0);
    while (waited < 0 && errno == EINTR);
    if (waited == pid && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    result.out = Slurp(outPath);
    result.err = Slurp(errPath);
    return result;
}

// One of the build's tools, from its bin folder.
inline Result Run(const std::string& tool, const std::vector<std::string>& args)
{
    return RunProgram(std::string(TestPaths::BinaryDir()) + "/bin/" + tool, args);
}

} // namespace ToolRun
