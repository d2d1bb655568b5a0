// The floating hull's tick for 64 ships of 24 pressure points on a wavy sea beside the bare
// wave-height queries at the same points (the hull's own cost), and one step of the sea's wave
// generator beside a direct inverse transform of the same spectrum.
#include "MDestroyer.h"
#include "MShipClass.h"
#include "SScene.h"
#include "ShipPhysics.h"
#include "TvOcean.h"
#include "3D/COceanWaveGenerator.h"
#include "Physics/Body.h"
#include "Physics/Scene.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <memory>
#include <vector>

namespace
{

constexpr int kHullShips = 64;
constexpr int kHullPoints = 24;

struct FloatingFleet
{
    FloatingFleet()
        : sea(nullptr, false)
    {
        const Dyn::SceneDesc desc;
        physics = std::make_unique<Dyn::Scene>(&desc);
        sea.Update(5.0f);
        TvOcean::SetCurrent(&sea);
        type = new MDestroyerClass;
        type->MaxSpeed = 15.0f;
        type->MaxAccel = 1.0f;
        type->m_Length = 110.0f;
        type->m_Width = 11.0f;
        type->m_Height = 10.0f;
        type->m_Mass = 2000.0f;
        for (int i = 0; i < kHullPoints; ++i)
        {
            PressurePoint p;
            p.ForcePerDepth = type->m_Mass * 10.0f / (kHullPoints * 4.0f);
            p.WaterlineY = 0.0f;
            p.DeckY = 6.0f;
            p.BottomY = -4.0f;
            p.Position = Orn::cVector3(i % 2 == 0 ? -4.0f : 4.0f, 6.0f, -50.0f + 100.0f * static_cast<float>(i / 2) / 11.0f);
            type->PressurePoints.push_back(p);
        }
        for (int i = 0; i < kHullShips; ++i)
        {
            auto* ship = static_cast<MShip*>(type->Generate(0));
            Orn::cMatrix4x4 at = Orn::RotY(0.1f * static_cast<float>(i));
            at.SetRow(3, Orn::cVector3(static_cast<float>(i % 8) * 250.0f, 0.0f, static_cast<float>(i / 8) * 250.0f));
            ship->SetHierarchy(nullptr, &scene, at);
            ship->InitParentChildren();
            ship->Init();
            ship->GetPhysics()->CreateBody(physics.get());
            ship->GetPhysics()->SetSpd(8.0f);
            ships.push_back(ship);
        }
    }
    ~FloatingFleet()
    {
        for (MShip* s : ships)
        {
            s->GetPhysics()->Release();
            delete s;
        }
        type->Release();
        SEntity::mCreatedEntityPtrList.clear();
        TvOcean::SetCurrent(nullptr);
    }
    TvOcean sea;
    std::unique_ptr<Dyn::Scene> physics;
    SScene scene;
    MShipClass* type = nullptr;
    std::vector<MShip*> ships;
};

void BM_ShipHull_CalcForces(benchmark::State& state)
{
    FloatingFleet fleet;
    for (auto _ : state)
        for (MShip* ship : fleet.ships)
            ship->GetPhysics()->CalcForces(0.05f);
    state.SetItemsProcessed(state.iterations() * kHullShips);
}
BENCHMARK(BM_ShipHull_CalcForces);

void BM_ShipHull_WaveHeightOnly(benchmark::State& state)
{
    FloatingFleet fleet;
    for (auto _ : state)
        for (MShip* ship : fleet.ships)
        {
            const Dyn::Matrix& pose = ship->GetPhysics()->GetBody()->GetPosition();
            float sum = 0.0f;
            for (const PressurePoint& p : fleet.type->PressurePoints)
            {
                const Dyn::Vector at = pose.TransformPoint({p.Position.x, p.Position.y, p.Position.z});
                sum += fleet.sea.WaveHeight(at.x, at.z);
            }
            benchmark::DoNotOptimize(sum);
        }
    state.SetItemsProcessed(state.iterations() * kHullShips);
}
BENCHMARK(BM_ShipHull_WaveHeightOnly);

void BM_OceanWaves_GeneratorUpdate(benchmark::State& state)
{
    COceanWaveGenerator generator;
    float t = 0.0f;
    for (auto _ : state)
    {
        generator.DoUpdateOceanMap(t);
        t += 0.05f;
        benchmark::DoNotOptimize(generator.HeightAt(3, 5));
    }
}
BENCHMARK(BM_OceanWaves_GeneratorUpdate);

// The same field by summing every wave number at every sample.
void BM_OceanWaves_DirectDFT(benchmark::State& state)
{
    COceanWaveGenerator generator;
    std::vector<std::complex<float>> twiddle(64);
    for (int k = 0; k < 64; ++k)
        twiddle[static_cast<size_t>(k)] = std::polar(1.0f, 2.0f * 3.14159265f * static_cast<float>(k) / 64.0f);
    std::vector<std::complex<float>> spectrum(64 * 64);
    std::vector<float> field(64 * 64);
    float t = 0.0f;
    for (auto _ : state)
    {
        for (int m = -32; m < 32; ++m)
            for (int n = -32; n < 32; ++n)
            {
                const float w = generator.Omega(m, n);
                const std::complex<float> e(std::cos(w * t), std::sin(w * t));
                spectrum[static_cast<size_t>((m + 32) * 64 + (n + 32))] =
                    generator.H0(m, n) * e + std::conj(generator.H0(-m, -n)) * std::conj(e);
            }
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
            {
                std::complex<float> sum = 0.0f;
                for (int m = -32; m < 32; ++m)
                    for (int n = -32; n < 32; ++n)
                        sum += spectrum[static_cast<size_t>((m + 32) * 64 + (n + 32))] * twiddle[static_cast<size_t>((n * x + m * y) & 63)];
                field[static_cast<size_t>(y * 64 + x)] = -sum.real();
            }
        t += 0.05f;
        benchmark::DoNotOptimize(field.data());
    }
}
BENCHMARK(BM_OceanWaves_DirectDFT)->Unit(benchmark::kMillisecond);

} // namespace
