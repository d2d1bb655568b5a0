// The computer pilot: one terrain check of a plane over a 1024 x 1024 height grid beside a plain
// loop over the same bilinear samples, and one decision of 200 pilot bots with a trivial command
// beside the bare control-record write the decision ends with.
#include "MPilotBot.h"
#include "MPilotBotCmd.h"
#include "MPlaneFighter.h"
#include "MPlaneSquadron.h"
#include "PlaneGlobals.h"
#include "TerrainGridLayer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kBots = 200;

// Holds a heading and a height: the least a command can ask for.
class HoldCmd : public MPilotBotCmd {
public:
    explicit HoldCmd(MPilotBot* bot) : MPilotBotCmd(bot, CMD_MOVETO) {}
    bool IsReplacable() const override { return false; }
    void Process(float) override
    {
        mTrgHeading = 0.3f;
        mHdgMode = 2;
        mTrgPitch = 0.05f;
        mPitchMode = 2;
    }
};

MPlaneFighterClass* BenchType()
{
    static MPlaneFighterClass* type = [] {
        auto* t = new MPlaneFighterClass;
        t->RollSpd = 2.5f;
        t->RollAccel = 6.0f;
        t->PitchSpd = 1.2f;
        t->PitchAccel = 3.0f;
        t->YawSpd = 0.5f;
        t->YawAccel = 1.5f;
        t->SlideRatio = 0.5f;
        t->TurnRoll = 1.0f;
        t->TurnRollLeader = 0.8f;
        t->TurnRollSpd = 1.5f;
        t->NegativePitchRatio = 0.6f;
        t->MaxSpd = 140.0f;
        t->StallSpd = 35.0f;
        t->TravelSpeed = 80.0f;
        return t;
    }();
    return type;
}

struct BenchWorld {
    BenchWorld()
    {
        layer.Init(1024);
        squadron.reset(new MPlaneSquadron(1));
        squadron->avoidGridLayer = &layer;
        PlaneGlobals::Instance();
    }
    MPlane* NewPlane(unsigned short id, float x, float speed, float bank)
    {
        auto* plane = static_cast<MPlane*>(BenchType()->Generate(id));
        Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
        const float c = std::cos(bank);
        const float s = std::sin(bank);
        m.SetRow(0, {c, s, 0.0f});
        m.SetRow(1, {-s, c, 0.0f});
        m.SetRow(3, {x, 150.0f, 0.0f});
        plane->SetLocal(m);
        plane->StartInState(MPlane::PLANE_FLYING);
        plane->m_Dynamics.SetVelocity(Orn::cVector3{0.0f, 0.0f, speed});
        plane->CalcPosParams(0.0f);
        plane->m_Squadron = squadron.get();
        planes.emplace_back(plane);
        return plane;
    }
    ~BenchWorld()
    {
        for (auto& p : planes)
            p->m_Squadron = nullptr;
    }
    TerrainGridLayer layer;
    std::unique_ptr<MPlaneSquadron> squadron;
    std::vector<std::unique_ptr<MPlane>> planes;
};

// Arguments: speed (m/s), bank (hundredths of a radian).
void BM_PilotBot_AvoidTerrain(benchmark::State& state)
{
    BenchWorld world;
    MPlane* plane = world.NewPlane(10, 0.0f, static_cast<float>(state.range(0)),
                                   static_cast<float>(state.range(1)) * 0.01f);
    auto* bot = new MPilotBot;
    bot->Init(plane->GetExtrapolated());
    HoldCmd cmd(bot);
    for (auto _ : state) {
        cmd.mYawAreas.Clear();
        cmd.mPitchAreas.Clear();
        cmd.DoAvoidTerrain();
        benchmark::DoNotOptimize(cmd.mPitchAreas);
    }
}
BENCHMARK(BM_PilotBot_AvoidTerrain)->Args({60, 0})->Args({120, 0})->Args({120, 60})->Args({200, 120});

// The same number of bilinear height samples on a plain array, along the same kind of rings.
void BM_PlainGrid_AvoidTerrain(benchmark::State& state)
{
    const int n = 1024;
    std::vector<uint8_t> heights(static_cast<size_t>(n) * n, 0);
    const float cell = 24000.0f / n;
    const float speed = static_cast<float>(state.range(0));
    const float look = 1.1f * 3.0f * speed;
    const int rings = static_cast<int>(look / std::min(cell, 120.0f)) + 1;
    auto height = [&](float x, float z) {
        const float fx = std::clamp((x + 12000.0f) / cell, 0.0f, n - 1.001f);
        const float fz = std::clamp((z + 12000.0f) / cell, 0.0f, n - 1.001f);
        const int i = static_cast<int>(fx);
        const int j = static_cast<int>(fz);
        const float u = fx - i;
        const float v = fz - j;
        const float a = heights[j * n + i] * (1 - u) + heights[j * n + i + 1] * u;
        const float b = heights[(j + 1) * n + i] * (1 - u) + heights[(j + 1) * n + i + 1] * u;
        return (a * (1 - v) + b * v) * 2.0f;
    };
    for (auto _ : state) {
        float sum = 0.0f;
        for (int axis = 0; axis < 2; ++axis)
            for (int r = 1; r <= rings; ++r) {
                const float e = static_cast<float>(r) / rings;
                const int steps = static_cast<int>(e * e * 0.8f * look * 1.2f / std::min(cell, 120.0f)) + 1;
                for (int i = 0; i <= 2 * steps; ++i)
                    sum += height((i - steps) * e * 3.0f, e * look);
            }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PlainGrid_AvoidTerrain)->Args({60, 0})->Args({120, 0})->Args({120, 60})->Args({200, 120});

// One decision tick of 200 bots, per bot.
void BM_PilotBot_Decision200(benchmark::State& state)
{
    BenchWorld world;
    std::vector<MPilotBot*> bots;
    for (int i = 0; i < kBots; ++i) {
        MPlane* plane = world.NewPlane(static_cast<unsigned short>(100 + i), 60.0f * i, 80.0f, 0.1f);
        auto* bot = new MPilotBot;
        bot->Init(plane->GetExtrapolated());
        bot->mCommands.push_back(new HoldCmd(bot));
        bots.push_back(bot);
    }
    for (auto _ : state)
        for (MPilotBot* bot : bots)
            bot->Move(0.1f);
    state.SetItemsProcessed(state.iterations() * kBots);
}
BENCHMARK(BM_PilotBot_Decision200);

// The control record handed to each of the 200 planes, nothing decided.
void BM_BareControls_Decision200(benchmark::State& state)
{
    BenchWorld world;
    for (int i = 0; i < kBots; ++i)
        world.NewPlane(static_cast<unsigned short>(100 + i), 60.0f * i, 80.0f, 0.1f);
    sControl ctrl;
    for (auto _ : state)
        for (auto& plane : world.planes) {
            ctrl.pitch += 1e-6f;
            plane->SetPlayerControls(ctrl);
        }
    state.SetItemsProcessed(state.iterations() * kBots);
}
BENCHMARK(BM_BareControls_Decision200);

} // namespace
