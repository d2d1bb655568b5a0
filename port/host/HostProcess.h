#pragma once
// Running external programs with an argument vector (never through a shell).
#include <string>
#include <vector>

namespace HostProcess {

// Runs argv[0] (searched on PATH when it has no "/") with the arguments exactly as given.
// Standard output goes to outputFd when it is 0 or more, else it is inherited. With wait set
// the call returns the program's exit status (-1 when it could not be started or ended by a
// signal); without, it returns 0 once started, -1 if it could not be.
int Run(const std::vector<std::string>& argv, int outputFd, bool wait);

// Starts argv[0] after delaySeconds in its own session, detached from this process (which may
// have ended by then). 0 once the waiting child exists, -1 if it could not be made. No shell
// and no file is involved; the program's path should be absolute.
int StartDelayed(const std::vector<std::string>& argv, unsigned delaySeconds);

// Splits a command line into words the way a POSIX shell quotes them ('...', "...", \x),
// without any expansion: "$HOME", "*" and ";" stay literal text.
std::vector<std::string> SplitCommandLine(const std::string& line);

}  // namespace HostProcess
