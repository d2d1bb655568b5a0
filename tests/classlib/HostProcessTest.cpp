#include "host/HostProcess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

TEST(HostProcess, ReportsStartAndExitStatus) {
  struct Case { std::vector<std::string> argv; bool wait; int result; };
  const Case kCases[] = {
      {{"/bin/sh", "-c", "exit 3"}, true, 3},
      {{"true"}, true, 0},
      {{"true"}, false, 0},
      {{"/nonexistent/program"}, true, -1},
      {{"/nonexistent/program"}, false, -1},
      {{"no-such-program-on-path"}, false, -1},
      {{}, false, -1},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(HostProcess::Run(c.argv, -1, c.wait), c.result) << (c.argv.empty() ? "" : c.argv[0]) << c.wait;
}

// A program started without waiting must not stay behind as this process's child: nobody
// would collect it, and every such start would leave a zombie until the game quits.
TEST(HostProcess, UnwaitedProgramIsNotLeftAsChild) {
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  ASSERT_EQ(HostProcess::Run({"/bin/sh", "-c", "echo $$"}, fds[1], false), 0);
  ::close(fds[1]);
  std::string text;
  char buffer[64];
  for (ssize_t got; (got = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
    if (got < 0 && errno == EINTR)
      continue;
    ASSERT_GT(got, 0);
    text.append(buffer, size_t(got));
  }
  ::close(fds[0]);
  const pid_t started = pid_t(std::stol(text));
  ASSERT_GT(started, 0);
  int status = 0;
  errno = 0;
  EXPECT_EQ(::waitpid(started, &status, 0), -1);
  EXPECT_EQ(errno, ECHILD);
}

// The delayed start takes its arguments literally (no shell sees them) and outlives the call.
TEST(HostProcess, DelayedStartRunsTheArgumentVector) {
  char folder[] = "/tmp/sundera-delayed-XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const std::string marker = std::string(folder) + "/a b;$(false)'x";
  EXPECT_EQ(HostProcess::StartDelayed({}, 0), -1);
  ASSERT_EQ(HostProcess::StartDelayed({"/usr/bin/touch", marker}, 0), 0);
  bool seen = false;
  for (int i = 0; i < 400 && !seen; ++i) {  // up to 20 s for a loaded machine
    seen = ::access(marker.c_str(), F_OK) == 0;
    if (!seen)
      ::usleep(50000);
  }
  EXPECT_TRUE(seen);
  ::unlink(marker.c_str());
  ::rmdir(folder);
}
