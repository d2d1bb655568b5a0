#pragma once
// Runs the built game headless as a process of its own and reads the run log it writes into
// this test process's XDG state folder. Every wait has a bound far beyond what a run takes on
// a loaded machine and short of CTest's limit for the test, so that a run that hangs fails its
// test with a message and leaves no game behind, instead of CTest killing the test mutely.
// A test program using it names its game-run tests in GAME_RUNS (tests/CMakeLists.txt).
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace GameRun {

// A bounded run loads a scene and plays a few seconds of it: a few seconds, or tens under the
// sanitizers on a busy machine. A test making three runs stays within the 900 s CTest gives
// the game-run tests (GAME_RUNS in cmake/SunderaArea.cmake).
constexpr std::chrono::seconds kRunBound{240};

// Starts `sundera --data DATA --headless ARGS` (ARGS split at spaces), output dropped or, with
// an output file, written there; the process id, -1 when it could not start.
inline pid_t Start(const std::string& dataDir, const std::string& args, const std::string& output = "")
{
    const std::string program = std::string(TestPaths::BinaryDir()) + "/bin/sundera";
    std::vector<std::string> words = {program, "--data", dataDir, "--headless"};
    std::istringstream split(args);
    for (std::string word; split >> word;)
        words.push_back(word);
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0)
    {
        const int null = output.empty() ? open("/dev/null", O_WRONLY)
                                        : open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(null, 1);
        dup2(null, 2);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    return child;
}

// Waits for the game to exit: its exit code, -1 when a signal ended it. Past the bound it is
// killed, the test fails and the answer is -1.
inline int Finish(pid_t child, std::chrono::seconds bound = kRunBound)
{
    if (child < 0)
    {
        ADD_FAILURE() << "the game could not be started";
        return -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + bound;
    int status = 0;
    pid_t done = 0;
    while ((done = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (done == 0)
    {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        ADD_FAILURE() << "the game was still running after " << bound.count() << " s and was killed";
        return -1;
    }
    return done == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// `sundera --data DATA --headless ARGS`, output dropped; the exit code, -1 when it did not exit.
inline int Run(const std::string& dataDir, const std::string& args)
{
    return Finish(Start(dataDir, args));
}

inline std::string ReadLog()
{
    std::ifstream in(std::string(std::getenv("XDG_STATE_HOME")) + "/sundera/sundera log.txt");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Waits until the run log holds the line; false when it did not within the bound.
inline bool WaitForLogLine(const std::string& line, std::chrono::seconds bound = kRunBound)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (ReadLog().find(line + "\n") == std::string::npos)
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Each line appears, in this order.
inline void ExpectInOrder(const std::string& log, const std::vector<std::string>& lines)
{
    size_t at = 0;
    for (const std::string& line : lines)
    {
        const size_t found = log.find(line + "\n", at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << log;
        at = found + line.size();
    }
}

} // namespace GameRun
