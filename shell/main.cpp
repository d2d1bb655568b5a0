// Process entry. Options: --data DIR (the data folder; else $SUNDERA_DATA, else the sample
// data staged beside bin), --headless (no window system), --ticks N or --seconds S (the run's
// bound), --version; the words after "--" are the game's command line, after the stored one.
// Bad options end the process with a message and status 2 before anything starts.
#include "CSunderaGame.h"

#include "GGame.h"
#include "System/Win32/OrnRenderWindowWin32.h"
#include "classlib/Debugging/CDebugLog.h"
#include "host/HostEventLoop.h"
#include "host/HostFolders.h"
#include "host/HostWindow.h"
#include "winapi/User Interface/MessageAPI.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

volatile std::sig_atomic_t sQuitSignal = 0;

void OnQuitSignal(int)
{
  sQuitSignal = 1;
}

int Usage(const char* problem)
{
  std::fprintf(stderr,
               "sundera: %s\n"
               "usage: sundera [--data DIR] [--headless] [--ticks N | --seconds S] [--version] [-- WORD...]\n",
               problem);
  return 2;
}

bool ParseTicks(const char* text, int32_t& out)
{
  if (!text || *text < '0' || *text > '9')
    return false;
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text, &end, 10);
  if (errno != 0 || *end != '\0' || v <= 0 || v > INT32_MAX)
    return false;
  out = int32_t(v);
  return true;
}

bool ParseSeconds(const char* text, float& out)
{
  if (!text || *text == '\0')
    return false;
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  if (errno != 0 || *end != '\0' || !std::isfinite(v) || v <= 0.0 || v > 1.0e7)
    return false;
  out = float(v);
  return true;
}

// The folder holding bin/: the staged sample data lies beside it.
std::string BundledDataFolder()
{
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0)
    return "data";
  std::string path(self, size_t(n));
  const size_t bin = path.rfind('/');
  const size_t root = bin == std::string::npos ? std::string::npos : path.rfind('/', bin - 1);
  return root == std::string::npos ? std::string("data") : path.substr(0, root) + "/data";
}

}  // namespace

int main(int argc, char** argv)
{
  unsetenv("DYLD_INSERT_LIBRARIES");

  std::string dataOption;
  bool headless = false;
  int32_t ticks = 0;
  float seconds = 0.0f;
  int words = argc;
  for (int i = 1; i < argc; ++i)
  {
    const char* a = argv[i];
    if (std::strcmp(a, "--") == 0)
    {
      words = i + 1;
      break;
    }
    if (std::strcmp(a, "--version") == 0)
    {
      std::printf("sundera %s\n", SUNDERA_VERSION);
      return 0;
    }
    if (std::strcmp(a, "--headless") == 0)
      headless = true;
    else if (std::strcmp(a, "--data") == 0)
    {
      if (i + 1 >= argc || argv[i + 1][0] == '\0')
        return Usage("--data needs a folder");
      dataOption = argv[++i];
    }
    else if (std::strcmp(a, "--ticks") == 0)
    {
      if (i + 1 >= argc || !ParseTicks(argv[i + 1], ticks))
        return Usage("--ticks needs a whole number from 1 to 2147483647");
      ++i;
    }
    else if (std::strcmp(a, "--seconds") == 0)
    {
      if (i + 1 >= argc || !ParseSeconds(argv[i + 1], seconds))
        return Usage("--seconds needs a positive number of seconds");
      ++i;
    }
    else
      return Usage((std::string("unknown option ") + a).c_str());
  }
  if (ticks > 0 && seconds > 0.0f)
    return Usage("give --ticks or --seconds, not both");

  CDebugLog& log = CDebugLog::GetDebugLog();
  log.SetLogOutputs(CDebugLog::kLogConsole | CDebugLog::kLogFile);

  const std::string dataFolder = HostFolders::DataFolder(dataOption, BundledDataFolder());
  CMacGame::SetDataFolder(dataFolder);
  std::string why;
  const char* backend = Host::SelectWindowBackend(headless, &why);
  log.LogLine(std::string("window system: ") + backend + (why.empty() ? "" : " (" + why + ")"));

  GGame::s_TickBound = ticks;
  GGame::s_SecondsBound = seconds;

  // The words after "--" are the game's; the shell's switches come from the stored command
  // line, which the shell's command-line step reads.
  std::vector<CString> gameWords;
  for (int i = words; i < argc; ++i)
    gameWords.emplace_back(argv[i]);
  CMacGame::SetGameWords(gameWords);

  // A signal asks the game window to quit, as the shell's Quit command does.
  struct sigaction action = {};
  action.sa_handler = &OnQuitSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  const Host::HostTimerId watch = Host::HostEventLoop::Get().AddTimer(0.1, 0.1, [](Host::HostTimerId) {
    if (!sQuitSignal)
      return;
    sQuitSignal = 0;
    if (auto* window = static_cast<Orn::cRenderWindowWin32*>(Orn::cRenderWindow::s_InstanceDirect))
      PostMessageA(window->GetHWND(), WM_QUIT, 0, 0);
  });

  log.LogLine("start-up chain");
  int32_t result = 0;
  {
    CSunderaGame game;
    result = game.Run();
  }
  Host::HostEventLoop::Get().RemoveTimer(watch);
  log.LogLine("shell result: " + std::to_string(result));
  log.LogLine("shutdown complete");
  return 0;
}
