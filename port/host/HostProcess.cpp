#include "host/HostProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <cstring>

extern char** environ;

namespace HostProcess {

namespace {

// Waits for pid to end, retrying when a signal interrupts; false when it cannot be waited for.
bool WaitFor(pid_t pid, int& status) {
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR)
      return false;
  return true;
}

// Starts the program; 0 or an errno value.
int Spawn(std::vector<char*>& args, int outputFd, pid_t& pid) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (outputFd >= 0)
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
  const int err = std::strchr(args[0], '/') == nullptr
                      ? ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ)
                      : ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return err;
}

}  // namespace

int Run(const std::vector<std::string>& argv, int outputFd, bool wait) {
  if (argv.empty() || argv[0].empty())
    return -1;
  std::vector<char*> args;
  for (const std::string& a : argv)
    args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  int status = 0;
  pid_t pid = 0;
  if (wait) {
    if (Spawn(args, outputFd, pid) != 0 || !WaitFor(pid, status))
      return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Not waited for: an intermediate child starts the program and ends at once, so the program
  // is handed to the system's reaper and never lingers as this process's zombie. The caller
  // waits only for the intermediate child, whose exit status says whether the start worked.
  const pid_t middle = ::fork();
  if (middle < 0)
    return -1;
  if (middle == 0)
    ::_exit(Spawn(args, outputFd, pid) == 0 ? 0 : 1);
  if (!WaitFor(middle, status))
    return -1;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : -1;
}

int StartDelayed(const std::vector<std::string>& argv, unsigned delaySeconds) {
  if (argv.empty() || argv[0].empty())
    return -1;
  // Everything the children need is made before forking: after fork only async-signal-safe
  // calls run.
  std::vector<char*> args;
  for (const std::string& a : argv)
    args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const bool searchPath = std::strchr(args[0], '/') == nullptr;
  const pid_t middle = ::fork();
  if (middle < 0)
    return -1;
  if (middle == 0) {
    const pid_t waiter = ::fork();
    if (waiter < 0)
      ::_exit(1);
    if (waiter > 0)
      ::_exit(0);
    ::setsid();
    timespec left{time_t(delaySeconds), 0};
    while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
    if (searchPath)
      ::execvp(args[0], args.data());
    else
      ::execv(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  if (!WaitFor(middle, status))
    return -1;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : -1;
}

std::vector<std::string> SplitCommandLine(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\n') {
      if (inWord)
        words.push_back(word);
      word.clear();
      inWord = false;
      ++i;
    } else if (c == '\'') {
      inWord = true;
      const size_t end = line.find('\'', i + 1);
      word += line.substr(i + 1, (end == std::string::npos ? line.size() : end) - i - 1);
      i = end == std::string::npos ? line.size() : end + 1;
    } else if (c == '"') {
      inWord = true;
      ++i;
      while (i < line.size() && line[i] != '"') {
        if (line[i] == '\\' && i + 1 < line.size() &&
            (line[i + 1] == '"' || line[i + 1] == '\\' || line[i + 1] == '$' || line[i + 1] == '`'))
          ++i;
        word.push_back(line[i++]);
      }
      ++i;
    } else if (c == '\\' && i + 1 < line.size()) {
      inWord = true;
      word.push_back(line[i + 1]);
      i += 2;
    } else {
      inWord = true;
      word.push_back(c);
      ++i;
    }
  }
  if (inWord)
    words.push_back(word);
  return words;
}

}  // namespace HostProcess
