// The frame update of 200 ships with a model (screws, rudder, wakes, funnel smoke, damage smoke)
// beside a loop that makes the same effect, node and wave calls on the recording doubles only
// (the ships' own cost); and the torpedo-threat count of 100 ships over 200 scene torpedoes
// beside the same cone test over a plain array of torpedo records.
#include "GameHelpers.h"
#include "MDestroyer.h"
#include "MGameObject.h"
#include "MTorpedo.h"
#include "MTorpedoClass.h"
#include "SScene.h"
#include "ShipPhysics.h"
#include "TvOcean.h"

#include "3D/c3dNode.h"
#include "3D/cSceneObjectTemplate.h"
#include "System/CPropTree.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{

constexpr int kFrameShips = 200;
constexpr float kFrame = 1.0f / 60.0f;

// A hull with four screws and a rudder, two funnels and four stern-water points.
MGameObjectTemplate* BenchHull()
{
    auto* model = new MGameObjectTemplate("bench/hull.omod");
    const struct
    {
        const char* name;
        int index;
        std::vector<Orn::cVector3> points;
    } auxes[] = {
        {"deckline", 0, {{0, 5, 60}, {0, 5, -60}}}, {"bottomline", 0, {{0, -5, -60}, {0, -5, 60}}},
        {"wave", 0, {{0, 2, 50}, {0, -2, 48}}},     {"wave_stern", 0, {{0, 2, -50}, {0, -2, -48}}},
        {"kemeny", 1, {{0, 12, 5}}},                {"kemeny", 2, {{0, 12, -5}}},
        {"farviz", 1, {{2, -3, -46}}},              {"farviz", 2, {{-2, -3, -46}}},
        {"orrhullam", 1, {{2, 0, 49}, {2, 0, 50}, {2, 1, 49}}},
        {"orrhullam", 2, {{-2, 0, 49}, {-2, 0, 50}, {-2, 1, 49}}},
    };
    int32_t resource = 0;
    for (const auto& a : auxes)
    {
        auto* aux = new MAux;
        aux->m_Name = a.name;
        aux->m_Index = a.index;
        aux->m_Points = a.points;
        model->AddResource(aux);
        ++resource;
    }
    auto* root = new Orn::sSceneItem;
    root->name = "hull";
    model->AddItem(root);
    const char* notes[] = {"csavar_1", "csavar_2", "csavar_3", "csavar_4", "rudder"};
    for (int i = 0; i < 5; ++i)
    {
        auto* note = new MNote;
        note->m_Text = notes[i];
        model->AddResource(note);
        auto* item = new Orn::sSceneItem;
        item->name = notes[i];
        item->parent = 0;
        item->matrix.SetRow(3, Orn::cVector3(i % 2 == 0 ? 2.0f : -2.0f, -3.0f, -45.0f - static_cast<float>(i)));
        item->resources.push_back(resource++);
        model->AddItem(item);
    }
    return model;
}

struct LookFleet
{
    LookFleet()
        : ocean(new TvOcean(nullptr, true))
    {
        TvOcean::SetCurrent(ocean);
        MNetEntity::localPlayerVisibilityForcedGlobally = true;
        model = BenchHull();
        type = new MDestroyerClass;
        type->MaxSpeed = 15.0f;
        type->MaxAccel = 1.0f;
        type->m_Length = 110.0f;
        type->m_Width = 11.0f;
        type->m_Height = 10.0f;
        type->m_HP = 100.0f;
        type->DamageSmokeMax = 4;
        type->Smoke = TvEfxDef::GetEffectDef(20);
        type->BowWave = TvEfxDef::GetEffectDef(11);
        type->WaveStern = TvEfxDef::GetEffectDef(12);
        type->RotorParticle = TvEfxDef::GetEffectDef(13);
        type->BowParticle = TvEfxDef::GetEffectDef(14);
        type->EmitterEfx = TvEfxDef::GetEffectDef(61);
        type->DamageSmokeEfx = {TvEfxDef::GetEffectDef(30)};
        type->m_Template = model;
        type->PrepareFromTemplate(model);
        const CPropTree placement;
        for (int i = 0; i < kFrameShips; ++i)
        {
            auto* ship = static_cast<MShip*>(type->Generate(0));
            Orn::cMatrix4x4 at = Orn::cMatrix4x4::Identity();
            at.SetRow(3, Orn::cVector3(static_cast<float>(i % 20) * 300.0f, 0.0f, static_cast<float>(i / 20) * 300.0f));
            ship->mInitEnv = new InitEnv(&placement);
            ship->SetHierarchy(nullptr, &scene, at);
            ship->InitParentChildren();
            ship->Init();
            // Under way with the rudder over and half the hit points gone: every part moves.
            ship->GetControlManager().Thrust = 0.8f;
            ship->GetControlManager().ToTurn = 0.4f;
            ship->GetPhysics()->SetSpd(10.0f);
            ship->m_HP = 50.0f;
            ship->DamageSmoke.TimeSinceHit = 0.0f;
            ships.push_back(ship);
        }
    }
    ~LookFleet()
    {
        for (MShip* s : ships)
            delete s;
        type->Release();
        model->Release();
        TvOcean::SetCurrent(nullptr);
        ocean->Release();
        MNetEntity::localPlayerVisibilityForcedGlobally = false;
        SEntity::mCreatedEntityPtrList.clear();
        TvEfxDef::Reset();
    }
    TvOcean* ocean;
    SScene scene;
    MGameObjectTemplate* model = nullptr;
    MShipClass* type = nullptr;
    std::vector<MShip*> ships;
};

void BM_ShipFrame_200Ships(benchmark::State& state)
{
    LookFleet fleet;
    for (auto _ : state)
    {
        for (MShip* ship : fleet.ships)
            ship->Move(kFrame);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ShipFrame_200Ships);

// The calls a ship's frame makes on the doubles: its node placed, five parts turned, six wave
// heights, four effects restarted and placed, three sound parameters, alphas of its smokes.
void BM_LookDoubles_200Ships(benchmark::State& state)
{
    LookFleet fleet;
    for (auto _ : state)
    {
        for (MShip* ship : fleet.ships)
        {
            Orn::c3dNode* node = ship->Get3dNode();
            const Orn::cMatrix4x4& world = ship->ValidateWorld();
            node->SetLocalMatrix(world);
            for (Orn::c3dNode* part : ship->PropellerNodes)
                part->SetLocalMatrix(part->GetLocalMatrix());
            ship->RudderNodes[0]->SetLocalMatrix(ship->RudderNodes[0]->GetLocalMatrix());
            float h = 0.0f;
            for (int i = 0; i < 6; ++i)
                h += fleet.ocean->WaveHeight(world.m[3][0] + static_cast<float>(i), world.m[3][2]);
            for (TvEfx* efx : {ship->BowWaveEfx.Get(), ship->SternWaveEfx.Get(), ship->RotorEfx[0].Get(),
                               ship->RotorEfx[1].Get()})
            {
                efx->Restart();
                MShip::PlaceEmitter(*efx, Orn::cVector3(world.m[3][0], h, world.m[3][2]));
            }
            for (TvEfxElement* sound : {ship->EngineSound.Get(), ship->PropellerSound.Get(), ship->BowWaveSound.Get()})
                if (sound != nullptr)
                    sound->SetParam("rpm", h);
            for (const Orn::tRefPtr<TvEfx>& smoke : ship->FunnelSmokeEfx)
                smoke->SetEmitterAlpha(1.0f);
            for (const MDamageSmokeManager::Smoke& smoke : ship->DamageSmoke.Smokes)
                if (smoke.Efx)
                    smoke.Efx->SetEmitterAlpha(1.0f);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LookDoubles_200Ships);

// ---- torpedo threat -----------------------------------------------------------------------

constexpr int kThreatShips = 100;
constexpr int kTorpedoes = 200;

struct TorpedoField
{
    TorpedoField()
    {
        torpedoType = new MTorpedoClass();
        torpedoType->m_WaterTravelSpeed = 40.0f;
        type = new MDestroyerClass;
        type->m_Length = 110.0f;
        type->WallZoneDepth = 6;
        for (int i = 0; i < kThreatShips; ++i)
        {
            auto* ship = static_cast<MShip*>(type->Generate(0));
            Orn::cMatrix4x4 at = Orn::cMatrix4x4::Identity();
            at.SetRow(3, Orn::cVector3(static_cast<float>(i % 10) * 500.0f, 0.0f, static_cast<float>(i / 10) * 500.0f));
            ship->SetHierarchy(nullptr, &scene, at);
            ships.push_back(ship);
        }
        for (int i = 0; i < kTorpedoes; ++i)
        {
            auto* t = new MTorpedo(0);
            t->bulletClass = torpedoType;
            Orn::cMatrix4x4 at = Orn::cMatrix4x4::Identity();
            at.SetRow(3, Orn::cVector3(static_cast<float>((i * 37) % 5000), -2.0f, static_cast<float>((i * 91) % 5000)));
            t->SetLocal(at);
            t->m_Heading = 0.031f * static_cast<float>(i);
            t->m_TimeUnderWater = 1.0f;
            t->m_Flying = true;
            scene.TypeList(ET_TORPEDO).AddTail(t);
            torpedoes.push_back(t);
            records.push_back({at.GetTranslation(), t->m_Heading, 1.0f, 40.0f});
        }
    }
    ~TorpedoField()
    {
        for (MTorpedo* t : torpedoes)
        {
            scene.TypeList(ET_TORPEDO).Remove(t);
            delete t;
        }
        for (MShip* s : ships)
            delete s;
        type->Release();
        torpedoType->Release();
        SEntity::mCreatedEntityPtrList.clear();
    }
    struct Record
    {
        Orn::cVector3 pos;
        float heading;
        float underWater;
        float speed;
    };
    SScene scene;
    MShipClass* type = nullptr;
    MTorpedoClass* torpedoType = nullptr;
    std::vector<MShip*> ships;
    std::vector<MTorpedo*> torpedoes;
    std::vector<Record> records;
};

void BM_DangerousTorpedos_100Ships200Torpedoes(benchmark::State& state)
{
    TorpedoField field;
    for (auto _ : state)
    {
        int total = 0;
        for (MShip* ship : field.ships)
            total += ship->GetNumDangerousTorpedos();
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_DangerousTorpedos_100Ships200Torpedoes);

// The same cone test over plain records.
void BM_TorpedoConeArray_100Ships200Torpedoes(benchmark::State& state)
{
    TorpedoField field;
    std::vector<Orn::cVector3> places;
    for (MShip* ship : field.ships)
        places.push_back(ship->ValidateWorld().GetTranslation());
    for (auto _ : state)
    {
        int total = 0;
        for (const Orn::cVector3& p : places)
            for (const TorpedoField::Record& r : field.records)
            {
                const Orn::cVector3 d = p - r.pos;
                if (r.underWater <= 0.0f || r.pos.y <= -6.0f)
                    continue;
                const float square = d.x * d.x + d.z * d.z;
                const float dist = square <= 1e-10f ? 0.0f : std::sqrt(square);
                const float cone = std::fmin(std::fmax(1.3962635f - 0.15271632f * (dist / r.speed - 2.0f), 0.7853982f),
                                             1.3962635f);
                const float deviation = AngleSub(r.heading, 1.5707964f - std::atan2(d.z, d.x));
                total += std::fabs(deviation) < cone || dist < 55.0f ? 1 : 0;
            }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_TorpedoConeArray_100Ships200Torpedoes);

} // namespace
