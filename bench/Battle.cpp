// How fast the first battle runs, against real time (20 ticks a simulated second).
//
// BM_Battle_Run/N loads "battle01.scn" from the staged data beside the build's bin folder, in this
// process and as the headless run does it (no window system, the null sound device, fixed steps,
// the automatic runner), and runs N battle ticks; the process is bound to one core. The game's
// own result line gives the battle's simulated and wall seconds from the battle's start, so the
// scene's loading is not counted; "x_real_time" is their ratio (the goal is 50 or more) and
// "ticks_per_s" the ticks per wall second. A game runs once a process: one iteration.
#include "CSunderaGame.h"

#include "GGame.h"
#include "classlib/Debugging/CDebugLog.h"
#include "host/HostWindow.h"

#include <benchmark/benchmark.h>

#include <sched.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string BuildFolder()
{
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return ".";
    // <build>/bench/bench_Battle
    return std::filesystem::path(std::string(self, size_t(n))).parent_path().parent_path().string();
}

// "…, 120.00 s simulated, 0.52 s wall, 230.77x real time": the two figures, 0 when absent.
bool ParseResult(const std::string& log, double& simulated, double& wall)
{
    const size_t line = log.rfind("\nresult: ");
    if (line == std::string::npos)
        return false;
    const size_t sim = log.find(" s simulated, ", line);
    const size_t wallAt = log.find(" s wall, ", line);
    if (sim == std::string::npos || wallAt == std::string::npos)
        return false;
    const size_t simStart = log.rfind(' ', sim - 1) + 1;
    const size_t wallStart = log.rfind(' ', wallAt - 1) + 1;
    simulated = std::strtod(log.c_str() + simStart, nullptr);
    wall = std::strtod(log.c_str() + wallStart, nullptr);
    return wall > 0.0;
}

void BM_Battle_Run(benchmark::State& state)
{
    const int ticks = static_cast<int>(state.range(0));
    const std::string build = BuildFolder();
    const std::filesystem::path home = std::filesystem::temp_directory_path() /
                                       ("sundera-bench-battle-" + std::to_string(getpid()));
    std::filesystem::create_directories(home);
    setenv("XDG_STATE_HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "null", 1);

    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu() < 0 ? 0 : sched_getcpu(), &one);
    sched_setaffinity(0, sizeof one, &one);

    CDebugLog::GetDebugLog().SetLogOutputs(CDebugLog::kLogFile);
    CMacGame::SetDataFolder(build + "/data");
    std::string why;
    Host::SelectWindowBackend(true, &why);
    GGame::s_TickBound = ticks;
    const std::vector<CString> words = {CString("fixfps"), CString("auto"), CString("test"),
                                        CString("LoadWaitQuit:training,1"), CString("battle01.scn")};
    CMacGame::SetGameWords(words);

    for (auto _ : state)
    {
        CSunderaGame game;
        benchmark::DoNotOptimize(game.Run());
    }

    // The log is named after the process: "<state>/sundera/bench_Battle log.txt".
    std::string log;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home))
        if (entry.path().filename().string().find(" log.txt") != std::string::npos)
        {
            std::ifstream in(entry.path());
            log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    double simulated = 0.0;
    double wall = 0.0;
    if (!ParseResult(log, simulated, wall))
        state.SkipWithError("the battle logged no result line (is the data staged beside bin?)");
    else
    {
        state.counters["x_real_time"] = simulated / wall;
        state.counters["ticks_per_s"] = simulated * 20.0 / wall;
    }
    std::filesystem::remove_all(home);
}

BENCHMARK(BM_Battle_Run)->Arg(2000)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
