// One flight step of 500 planes (forces with the rotation, the integration and the engines)
// beside a minimal point-mass step with the same thrust, lift, gravity and drag over a plain
// array of planes.
#include "LuaAPI/cLua.h"
#include "MPlaneDynamics.h"
#include "MPlaneInternals.h"
#include "PlaneDynamicsDouble.h"
#include "PlaneGlobals.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kPlanes = 500;
constexpr float kTick = 0.05f;

// The tuning values the step reads, in place of the data file.
const char* const kTuning = R"(
PlaneGlobals = { Dynamics = { Ceiling = 3000, CeilingForce = 0.05, RotationFactors = { A = 2, B = 1.5, C = 0.3 },
  DragFuncPower = 1.5, WheelFrictionSpeed = {0.2, 0.8}, WheelFrictionAccel = {0.8, 1.2}, RunwayYawTurnSpdLimit = {5, 20},
  AccelCheatFallPitchRange = {0.1, 0.8}, MinDragSpdMul = 0.3, MaxDragSpdMul = 1.2, MaxDragPitch = 0.8, AccelCheatMul = 1,
  SpdMultipliers = { StallRangeMin = 0.8, StallRangeMax = 1, ControlRangeMin = 0.5, ControlRangeMax = 1.2,
    DragRangeMin = 0.5, DragRangeMax = 1.5, LevelFlight = 1.4, TurboMultiplier = 1.5 },
  DeadMeat = {}, Water = {} },
  Rotor = { SpeedBase = 60, IdlePowerSpeed = 0.4, MaxPowerSpeed = 1, RotorSpeedChange = 0.8 },
  Sound = { IdleSafetyTime = 2, PitchChangeRate = 1, VolumeChangeRate = 1, EngineMaxFreq = 1 },
  BombCamera = {}, Wanderer = {}, Pilot = { General = {}, Avoidance = { Gunfire = {}, Vehicle = {} },
  Follow = {}, MoveTo = {}, DepthCharge = {}, DiveBomb = {}, Landing = {} } }
)";

bool ReadTuning(const char* path, std::string& out)
{
    if (std::string(path) != PlaneGlobals::kFileName)
        return false;
    out = kTuning;
    return true;
}

void NoPackageFiles(const char*, std::vector<std::string>&) {}
void QuietScripts(const char*) {}

void LoadTuning()
{
    static bool loaded = false;
    if (loaded)
        return;
    Orn::sLuaFileSystem fs;
    fs.ReadFile = ReadTuning;
    fs.GetContentFileNames = NoPackageFiles;
    fs.ListFolder = NoPackageFiles;
    Orn::cLua::SetFileSystem(fs);
    Orn::cLua::SetFundamentals(" ", 1);
    Orn::cLua::SetLogFunction(QuietScripts);
    PlaneGlobals::Instance();
    loaded = true;
}

struct BenchPlane
{
    PlaneDynamicsTest::PlaneDouble host;
    std::unique_ptr<MPlaneDynamics> dyn;
    MEngineManager engines;
    MEngineManager::sTypeView engineType;
};

void BM_PlaneDynamics_FlightStep(benchmark::State& state)
{
    LoadTuning();
    std::vector<std::unique_ptr<BenchPlane>> planes;
    for (int i = 0; i < kPlanes; ++i)
    {
        auto p = std::make_unique<BenchPlane>();
        p->host.type = PlaneDynamicsTest::SampleFighter();
        p->host.in.state = MPlaneDynamicsHost::STATE_FLYING;
        p->host.in.flying = true;
        p->host.in.timeInState = 10.0f;
        p->host.in.pwrF = p->host.in.pwrInput = 0.5f + 0.001f * static_cast<float>(i);
        p->host.in.rollF = 0.2f;
        p->dyn = std::make_unique<MPlaneDynamics>(&p->host);
        p->dyn->Init();
        p->dyn->SetVelocity(80.0f);
        p->engineType.numEngines = 2;
        p->engines.view.flying = true;
        p->engines.init(&p->engineType, MEngineManager::NoteLookup(), MEngineManager::NoteLookup(), true);
        planes.push_back(std::move(p));
    }
    for (auto _ : state)
    {
        for (auto& p : planes)
        {
            p->host.in.engineRpm = p->engines.rpm;
            p->dyn->MoveCalcDynFlight(kTick);
            p->engines.view.pwrInput = p->host.in.pwrInput;
            p->engines.calcMove(kTick);
        }
        benchmark::DoNotOptimize(planes.front()->dyn->mVelocity);
    }
    state.SetItemsProcessed(state.iterations() * kPlanes);
}
BENCHMARK(BM_PlaneDynamics_FlightStep);

// The same forces on a bare point mass, flying level along z.
struct PointMass
{
    float vy = 0.0f;
    float vz = 80.0f;
    float power = 0.5f;
};

void BM_PointMass_FlightStep(benchmark::State& state)
{
    const MPlaneFlightValues type = PlaneDynamicsTest::SampleFighter();
    const float levelFlight = 1.4f * type.StallSpd;
    std::vector<PointMass> planes(kPlanes);
    for (int i = 0; i < kPlanes; ++i)
        planes[static_cast<size_t>(i)].power = 0.5f + 0.001f * static_cast<float>(i);
    for (auto _ : state)
    {
        for (PointMass& p : planes)
        {
            const float speed = std::sqrt(p.vy * p.vy + p.vz * p.vz);
            const float q = speed / levelFlight;
            const float lift = 9.81f * (q < 1.0f ? q * q : 1.0f);
            const float drag = type.DragCoef * speed * speed;
            p.vz += kTick * (p.power * type.Accel - drag * p.vz / speed);
            p.vy += kTick * (lift - 9.81f - drag * p.vy / speed);
        }
        benchmark::DoNotOptimize(planes.front().vz);
    }
    state.SetItemsProcessed(state.iterations() * kPlanes);
}
BENCHMARK(BM_PointMass_FlightStep);

} // namespace
