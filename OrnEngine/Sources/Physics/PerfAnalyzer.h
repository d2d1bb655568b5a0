#pragma once

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace Dyn {

enum PerfEnum : int32_t
{
    ePerfRoot = 0,
    ePerfSimulate = 1,
    ePerfCollide = 2,
    ePerfBroadPhase = 3,
    ePerfBroadPhaseUpdate = 4,
    ePerfManifoldUpdate = 14,
    ePerfIntersectLoop = 15,
    ePerfGetManifold = 16,
    ePerfCreateGroups = 22,
    ePerfSolve = 24,
    ePerfSolverPreStep = 25,
    ePerfSolveConstraints = 26,
    ePerfUpdatePosition = 27,
    ePerfSleepGroups = 28,
    ePerfCount = 36,
};

struct PerfElem
{
    PerfElem(const char* text, PerfEnum k) : name(text ? text : ""), kind(k) {}
    ~PerfElem() = default;
    PerfElem(const PerfElem&) = delete;
    PerfElem& operator=(const PerfElem&) = delete;

    PerfElem* CreateChild(const char* text, PerfEnum k);
    void ClearSum();
    // Destroys the children depth first, then this element.
    void Erase();

    PerfElem* parent = nullptr;
    std::vector<PerfElem*> children;
    std::string name;
    PerfEnum kind;
    uint64_t lastTicks = 0;
    uint64_t sumTicks = 0;
    uint32_t calls = 0;
};

// Tree of phase timings of the current frame. Meters opened on other threads than the one that
// built the analyzer are not recorded: concurrent meters would break the nesting.
class PerfAnalyzer
{
public:
    PerfAnalyzer();
    ~PerfAnalyzer();
    PerfAnalyzer(const PerfAnalyzer&) = delete;
    PerfAnalyzer& operator=(const PerfAnalyzer&) = delete;

    void NextFrame();
    PerfElem* GetRoot() const { return root; }
    PerfElem* GetElement(PerfEnum k) const { return (k >= 0 && k < ePerfCount) ? elements[k] : nullptr; }
    uint32_t GetFrameCount() const { return frameCount; }
    bool IsOwnerThread() const { return std::this_thread::get_id() == owner; }

    PerfElem* root;
    PerfElem* current;
    uint32_t frameCount = 0;
    PerfElem* elements[ePerfCount] = {};
    std::thread::id owner;
};

extern PerfAnalyzer* gpPerfAnalyzer;

// Scoped meter: sums monotonic-clock ticks into its kind's element.
class PerfMeter
{
public:
    PerfMeter(const char* text, PerfEnum kind);
    ~PerfMeter();
    PerfMeter(const PerfMeter&) = delete;
    PerfMeter& operator=(const PerfMeter&) = delete;

private:
    uint64_t startTicks = 0;
    PerfElem* element = nullptr;
};

// Tick source of the meters: the monotonic clock in nanoseconds, so no calibration is needed.
class Timer
{
public:
    static uint64_t GetTicks();
    static double m_FrequencyDouble;
};

} // namespace Dyn
