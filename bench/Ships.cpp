// One fixed tick of 200 ships beside a loop that calls only the hull doubles the ships call
// (the ships' own cost), and the ship sync and guns sync of a 30-turret ship packed and
// unpacked beside a memcpy of the same fields.
#include "MDestroyer.h"
#include "MShipMsgs.h"
#include "SScene.h"
#include "ShipPhysics.h"
#include "TvExtrapolated.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{

constexpr int kShips = 200;
constexpr int kTurrets = 30;
constexpr float kTick = 0.05f;

struct ShipFleet
{
    ShipFleet()
    {
        type = new MDestroyerClass;
        type->MaxSpeed = 15.0f;
        type->MaxAccel = 1.0f;
        type->m_Length = 110.0f;
        type->m_Width = 11.0f;
        type->m_Height = 10.0f;
        for (int i = 0; i < kShips; ++i)
        {
            auto* ship = static_cast<MShip*>(type->Generate(0));
            Orn::cMatrix4x4 at = Orn::RotY(0.01f * static_cast<float>(i));
            at.SetRow(3, Orn::cVector3(static_cast<float>(i % 20) * 300.0f, 0.0f, static_cast<float>(i / 20) * 300.0f));
            ship->SetHierarchy(nullptr, &scene, at);
            ship->InitParentChildren();
            ship->Init();
            // Full ahead with a little rudder: the hull and the track both move every tick.
            ship->SendControl(1.0f, 0.3f, false);
            ships.push_back(ship);
        }
    }
    ~ShipFleet()
    {
        for (MShip* s : ships)
            delete s;
        type->Release();
        SEntity::mCreatedEntityPtrList.clear();
    }
    SScene scene;
    MShipClass* type = nullptr;
    std::vector<MShip*> ships;
};

void BM_ShipTick_200Ships(benchmark::State& state)
{
    ShipFleet fleet;
    for (auto _ : state)
    {
        for (MShip* ship : fleet.ships)
        {
            ship->MoveExtrapolate(kTick);
            ship->ActualizePrePhase();
            ship->MoveCalcMovement(kTick);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ShipTick_200Ships);

// The same hull calls, made straight on 200 hulls.
void BM_HullDoubles_200Hulls(benchmark::State& state)
{
    ShipHullLink link;
    link.maxAccel = 1.0f;
    link.maxSpeed = 15.0f;
    link.turnRate = [](const MShip*, float rudder) { return -0.05f * rudder; };
    std::vector<std::unique_ptr<ShipPhysics>> hulls;
    for (int i = 0; i < kShips; ++i)
    {
        hulls.push_back(std::make_unique<ShipPhysics>(nullptr));
        hulls.back()->SetLink(link);
    }
    for (auto _ : state)
    {
        for (auto& h : hulls)
        {
            h->Extrapolate(kTick);
            h->CalcForces(kTick);
            h->Accelerate(15.0f, kTick);
            h->AngularAccelerate(0.3f, kTick);
            h->Move(kTick);
            h->MoveForcedSync(false);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_HullDoubles_200Hulls);

struct TurretShip
{
    TurretShip()
    {
        MShip::s_ShipLink.turningGunCount = [](const MShip&) { return kTurrets; };
        MShip::s_ShipLink.fillGunRecord = [](const MShip&, int gun, ShipGunSyncRecord& r) {
            for (int a = 0; a < ShipGunSyncRecord::kAngles; ++a)
            {
                r.mChanged[a] = true;
                r.mAngles[a] = 0.01f * static_cast<float>(gun + a);
            }
        };
    }
    ~TurretShip() { MShip::ResetShipLink(); }
    ShipFleet fleet;
};

// Both syncs of one ship, packed into a packet and read back.
void BM_ShipSync_PackUnpack30Turrets(benchmark::State& state)
{
    TurretShip t;
    MShip& ship = *t.fleet.ships.front();
    uint8_t packet[1400];
    for (auto _ : state)
    {
        OutputBuffer out(packet, sizeof packet);
        MShip::MSyncMsg(ship).Send(out);
        MShip::MGunsSyncMsg(ship, true, false).Send(out);
        InputBuffer in(packet, out.GetBytesUsed());
        MShip::MSyncMsg sync;
        sync.Receive(in);
        MShip::MGunsSyncMsg guns;
        guns.Receive(in);
        benchmark::DoNotOptimize(guns.mCount);
        benchmark::DoNotOptimize(sync.mPosX);
    }
}
BENCHMARK(BM_ShipSync_PackUnpack30Turrets);

// The same fields as whole floats copied in and out.
void BM_Memcpy_SyncFields30Turrets(benchmark::State& state)
{
    TurretShip t;
    MShip& ship = *t.fleet.ships.front();
    uint8_t packet[1400];
    for (auto _ : state)
    {
        const MShip::MSyncMsg sync(ship);
        const MShip::MGunsSyncMsg guns(ship, true, false);
        float fields[8] = {sync.mPosX, sync.mPosZ, sync.mHeading, sync.mYawRate,
                           sync.mVelX, sync.mVelZ, sync.mThrust,  sync.mSteer};
        size_t at = 0;
        std::memcpy(packet + at, fields, sizeof fields);
        at += sizeof fields;
        for (int g = 0; g < guns.mCount; ++g)
        {
            std::memcpy(packet + at, guns.mRecords[g].mAngles, sizeof guns.mRecords[g].mAngles);
            at += sizeof guns.mRecords[g].mAngles;
        }
        MShip::MSyncMsg back;
        std::memcpy(&back.mPosX, packet, sizeof(float));
        MShip::MGunsSyncMsg backGuns;
        size_t from = sizeof fields;
        for (int g = 0; g < guns.mCount; ++g)
        {
            std::memcpy(backGuns.mRecords[g].mAngles, packet + from, sizeof backGuns.mRecords[g].mAngles);
            from += sizeof backGuns.mRecords[g].mAngles;
        }
        benchmark::DoNotOptimize(backGuns.mRecords[kTurrets - 1].mAngles[3]);
        benchmark::DoNotOptimize(back.mPosX);
    }
}
BENCHMARK(BM_Memcpy_SyncFields30Turrets);

} // namespace
