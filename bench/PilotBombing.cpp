// The torpedo run's approach-side survey (36 walks outward from the target over a terrain grid,
// short ground line tests near the target) on a 1024 x 1024 grid with islands, beside a plain
// loop reading the same grid samples the survey reads.
#include "MPilotBotCmdTorpedo.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kGrid = 1024;
constexpr float kCell = 10.0f;  // metres per sample

struct Terrain
{
    std::vector<float> heights;
    Terrain() : heights(kGrid * kGrid)
    {
        // A few round islands in open sea.
        const float islands[][3] = {{3200, 5600, 500}, {6500, 4300, 350}, {5400, 7100, 700}, {4100, 3300, 250}};
        for (int z = 0; z < kGrid; ++z)
            for (int x = 0; x < kGrid; ++x)
            {
                float h = -30.0f;
                for (const auto& i : islands)
                {
                    const float d = std::hypot(x * kCell - i[0], z * kCell - i[1]);
                    if (d < i[2])
                        h = std::fmax(h, 120.0f * (1.0f - d / i[2]));
                }
                heights[z * kGrid + x] = h;
            }
    }
    float At(float x, float z) const
    {
        const int ix = static_cast<int>(x / kCell);
        const int iz = static_cast<int>(z / kCell);
        if (ix < 0 || iz < 0 || ix >= kGrid || iz >= kGrid)
            return -30.0f;
        return heights[iz * kGrid + ix];
    }
};

const Terrain& SharedTerrain()
{
    static const Terrain t;
    return t;
}

class GridGround : public PilotBotCmd::Torpedo::SurveyGround
{
public:
    explicit GridGround(const Terrain& t) : mT(t) {}
    float HeightAt(float x, float z) const override
    {
        return Read(x, z);
    }
    bool GroundHit(float x0, float z0, float x1, float z1) const override
    {
        const float len = std::hypot(x1 - x0, z1 - z0);
        const int steps = static_cast<int>(len / kCell) + 1;
        for (int i = 0; i <= steps; ++i)
        {
            const float f = static_cast<float>(i) / steps;
            if (Read(x0 + f * (x1 - x0), z0 + f * (z1 - z0)) > 1.0f)
                return true;
        }
        return false;
    }
    mutable long reads = 0;
    // When set, every sample point read is kept.
    mutable std::vector<float>* record = nullptr;

private:
    float Read(float x, float z) const
    {
        ++reads;
        if (record != nullptr)
        {
            record->push_back(x);
            record->push_back(z);
        }
        return mT.At(x, z);
    }
    const Terrain& mT;
};

void BM_TorpedoSurvey_Grid(benchmark::State& state)
{
    const GridGround ground(SharedTerrain());
    bool clear[PilotBotCmd::Torpedo::kSectors + 1];
    for (auto _ : state)
    {
        const int n = PilotBotCmd::Torpedo::SurveyWithRetries(4600.0f, 5200.0f, 2400.0f, 3000.0f, ground, clear);
        benchmark::DoNotOptimize(n);
    }
    state.counters["samples"] = static_cast<double>(ground.reads) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TorpedoSurvey_Grid);

// The same grid samples the survey reads, read in a plain loop with nothing decided.
void BM_PlainLoop_SurveySamples(benchmark::State& state)
{
    const Terrain& t = SharedTerrain();
    std::vector<float> points;
    const GridGround counter(t);
    counter.record = &points;
    bool clear[PilotBotCmd::Torpedo::kSectors + 1];
    PilotBotCmd::Torpedo::SurveyWithRetries(4600.0f, 5200.0f, 2400.0f, 3000.0f, counter, clear);
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (size_t i = 0; i + 1 < points.size(); i += 2)
            sum += t.At(points[i], points[i + 1]);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PlainLoop_SurveySamples);

}  // namespace
