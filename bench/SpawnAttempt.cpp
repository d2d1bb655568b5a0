// One spawn attempt whose every candidate is blocked: five members on the rings 200 to 2450 m
// around the reference, full circle, against 100, 500 and 2,000 live vehicles. The reference
// tests every member of every candidate against every vehicle without stopping early.
#include "MVehicle.h"
#include "SScene.h"
#include "SpawnFunctions.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

class BenchUnit : public MVehicle
{
public:
    BenchUnit()
        : MVehicle(0, nullptr)
    {
    }
    bool DoCmdSwitch(const MNetEntMsg&) override { return false; }
    void ServerSendCreate(MPlayerInfo*) override {}
    void ServerSendSync(MPlayerData*) override {}
    void ReceiveSync(MNetEntSyncMsg&) override {}
};

// Vehicles far out on a ring of 20 km, and the last one at the reference, which blocks every
// candidate (an enemy radius of 5 km covers the whole band).
struct BlockedWorld
{
    explicit BlockedWorld(int count)
    {
        SScene::GameScene = &scene;
        SpawnManager::s_Services = SpawnManager::Services();
        SpawnManager::s_Services.Border = [](float& minX, float& maxX, float& minZ, float& maxZ) {
            minX = minZ = -50000.0f;
            maxX = maxZ = 50000.0f;
            return true;
        };
        for (int i = 0; i < count; ++i)
        {
            units.push_back(std::make_unique<BenchUnit>());
            BenchUnit* u = units.back().get();
            u->mParty = SEntity::_Party(1);
            Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
            const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
            const float r = i + 1 == count ? 0.0f : 20000.0f;
            m.SetRow(3, Orn::cVector3(r * std::sin(a), 0.0f, r * std::cos(a)));
            u->SetHierarchy(nullptr, &scene, m);
        }
        radii.enemyHorizontal = 5000.0f;
        radii.UpdateSquares();
    }
    ~BlockedWorld()
    {
        units.clear();
        SScene::GameScene = nullptr;
        SEntity::mCreatedEntityPtrList.clear();
    }
    SScene scene;
    std::vector<std::unique_ptr<BenchUnit>> units;
    ExcludeRadii radii;
};

constexpr int kMembers = 5;

void BM_SpawnAttempt_Blocked(benchmark::State& state)
{
    BlockedWorld world(static_cast<int>(state.range(0)));
    std::vector<SpawnRequestMemberData> members;
    for (int i = 0; i < kMembers; ++i)
        members.emplace_back(0, nullptr, "m");
    SpawnRequest request(members, 1, ReferencePosition(Orn::cMatrix4x4::Identity()), -3.1415927f, 3.1415927f, 200.0f,
                         2500.0f, 0, -1, "", world.radii, "", nullptr, nullptr);
    for (auto _ : state)
    {
        request.AttemptSpawn();
        benchmark::DoNotOptimize(request.spawned);
    }
}
BENCHMARK(BM_SpawnAttempt_Blocked)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

// Every candidate of the same rings and arcs, every member, every vehicle, no early exit.
void BM_SpawnAttempt_Reference(benchmark::State& state)
{
    BlockedWorld world(static_cast<int>(state.range(0)));
    std::vector<Orn::cVector3> positions;
    for (const auto& u : world.units)
        positions.push_back(u->WPosition());
    const float offsets[kMembers][2] = {{0, 0}, {-30, 0}, {30, 0}, {-15, -155}, {15, -155}};
    for (auto _ : state)
    {
        int blocked = 0;
        for (float r = 200.0f; r <= 2500.0f; r += 250.0f)
            for (float s = 0.0f; s <= r * 3.1415927f; s += 250.0f)
                for (float side : {1.0f, -1.0f})
                {
                    const float a = side * s / r;
                    for (const auto& o : offsets)
                    {
                        const float x = -r * std::sin(a) + o[0];
                        const float z = r * std::cos(a) + o[1];
                        for (const Orn::cVector3& p : positions)
                        {
                            const float dx = x - p.x;
                            const float dz = z - p.z;
                            blocked += dx * dx + dz * dz < world.radii.enemyHorizontalSq ? 1 : 0;
                        }
                    }
                }
        benchmark::DoNotOptimize(blocked);
    }
}
BENCHMARK(BM_SpawnAttempt_Reference)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
