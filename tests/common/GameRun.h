#pragma once
// Runs the built game headless as a process of its own and reads the run log it writes into
// this test process's XDG state folder.
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace GameRun {

// `sundera --data DATA --headless ARGS`, output dropped; the exit code, -1 when it did not exit.
inline int Run(const std::string& dataDir, const std::string& args)
{
    const std::string cmd = std::string(TestPaths::BinaryDir()) + "/bin/sundera --data '" + dataDir +
                            "' --headless " + args + " >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string ReadLog()
{
    std::ifstream in(std::string(std::getenv("XDG_STATE_HOME")) + "/sundera/sundera log.txt");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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
