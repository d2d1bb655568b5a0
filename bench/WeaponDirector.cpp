// One weapon director think over 200 reconnoitred enemies and 30 guns beside a ranking of the
// same candidates by std::stable_sort (the director's ranking alone), and one tick of the AA
// gunners of 200 guns (compare with the 50 ms fixed tick).
#include "MBotClasses.h"
#include "MGun.h"
#include "MGunClass.h"
#include "MTurningGun.h"
#include "MVehicle.h"
#include "MVehicleClass.h"
#include "MWeaponDirector.h"
#include "SScene.h"
#include "TvExtrapolated.h"
#include "TvGlobals.h"
#include "robots.h"

#include "System/OrnRandom.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{

constexpr int kEnemies = 200;
constexpr int kDirectorGuns = 30;
constexpr int kAAGuns = 200;

class BenchKind : public MVehicleClass
{
public:
    const char* GetTypeStr() const override { return "BenchKind"; }
};

class BenchVehicle : public MVehicle
{
public:
    explicit BenchVehicle(MVehicleClass* type) : MVehicle(0, type) {}
    bool DoCmdSwitch(const MNetEntMsg&) override { return false; }
    void ServerSendCreate(MPlayerInfo*) override {}
    void ServerSendSync(MPlayerData*) override {}
    void ReceiveSync(MNetEntSyncMsg&) override {}
};

const EntityTypes kEnemyTypes[] = {ET_DESTROYER, ET_CRUISER, ET_BATTLESHIP, ET_TORPEDOBOAT, ET_FIGHTER};
const int kGunFunctions[] = {MGunClass::AAMACHINEGUN, MGunClass::LIGHTARTILLERY, MGunClass::HEAVYARTILLERY};

struct Battle
{
    Battle()
    {
        std::memset(MGun::WeaponPriorityPoint, 0, sizeof MGun::WeaponPriorityPoint);
        for (int f : kGunFunctions)
        {
            int place = 1;
            for (EntityTypes t : kEnemyTypes)
                MGun::WeaponPriorityPoint[f][t] = place++;
        }
        TvGlobals::Instance().m_WeaponDirectorThinkTime = 0.5f;
        s_Battle = this;
        MWeaponDirector::Link& l = MWeaponDirector::s_Link;
        l.gunsOfFunction = [](MVehicle&, int f, std::vector<MGun*>& out) { out = s_Battle->guns[f]; };
        l.reconEnemies = [](MVehicle&, std::vector<SGameEntity*>& out) { out = s_Battle->enemies; };
        l.maxRange = [](MVehicle&, int) { return 20000.0f; };
        l.gunFunction = [](const MGun& g) {
            for (int f = 0; f < MWeaponDirector::kFunctions; ++f)
                for (const MGun* own : s_Battle->guns[f])
                    if (own == &g)
                        return f;
            return 0;
        };
        l.canGunFire = [](MGun&, SEntity*) { return true; };
        l.setWeaponTarget = [](MGun&, SEntity*, bool) {};
        l.clearWeaponTarget = [](MGun&) {};
        type = new BenchKind;
        ship = new BenchVehicle(type);
        ship->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
        Orn::ThreadRandom::SetSeed(1, 99);
        for (int i = 0; i < kEnemies; ++i)
        {
            auto* e = new SGameEntity(true, 0);
            e->mType = kEnemyTypes[i % 5];
            e->mActive = true;
            e->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
            e->Relocate({Orn::ThreadRandom::GetInRange(1, -9000.0f, 9000.0f), 0.0f,
                         Orn::ThreadRandom::GetInRange(1, -9000.0f, 9000.0f)});
            enemies.push_back(e);
        }
        for (int i = 0; i < kDirectorGuns; ++i)
        {
            auto* g = new MGun(0);
            const int f = kGunFunctions[i % 3];
            guns[f].push_back(g);
            allGuns.push_back(g);
        }
        director.Init(static_cast<TvExtrapolated*>(ship));
    }
    ~Battle()
    {
        MWeaponDirector::s_Link = MWeaponDirector::Link();
        for (MGun* g : allGuns)
            delete g;
        director.Kill();
        ship->RemoveProcess(&director);
        delete ship;
        type->Release();
        SEntity::mCreatedEntityPtrList.clear();
        TvGlobals::ResetInstance();
    }
    static inline Battle* s_Battle = nullptr;
    SScene scene;
    BenchKind* type = nullptr;
    BenchVehicle* ship = nullptr;
    std::vector<SGameEntity*> enemies;
    std::vector<MGun*> guns[MWeaponDirector::kFunctions];
    std::vector<MGun*> allGuns;
    MWeaponDirector director;
};

void BM_WeaponDirector_Think(benchmark::State& state)
{
    Battle battle;
    for (auto _ : state)
    {
        // One whole think interval per iteration: the line-of-sight answers age as in play.
        battle.director.Move(0.5f);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WeaponDirector_Think);

// The same candidates of the three gun functions ranked by a stable sort on (priority,
// distance): the director's ranking without its tests, sight and gun assignment.
void BM_StableSort_Candidates(benchmark::State& state)
{
    Battle battle;
    struct Candidate
    {
        SEntity* target;
        int priority;
        float distance;
    };
    std::vector<Candidate> candidates;
    for (auto _ : state)
    {
        for (int f : kGunFunctions)
        {
            candidates.clear();
            for (SGameEntity* e : battle.enemies)
            {
                const Orn::cVector3 p = e->WPosition();
                candidates.push_back({e, MGun::WeaponPriorityPoint[f][e->mType], std::sqrt(p.x * p.x + p.z * p.z)});
            }
            std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
                return a.priority != b.priority ? a.priority < b.priority : a.distance < b.distance;
            });
            benchmark::DoNotOptimize(candidates.data());
        }
    }
}
BENCHMARK(BM_StableSort_Candidates);

struct AABattery
{
    AABattery()
    {
        Orn::ThreadRandom::SetSeed(1, 5);
        auto* cls = new MAAGunnerBotClass;
        for (MAAGunnerBotClass::Level& l : cls->mLevels)
            l = {0.5f, 0.0f, 2.0f, 1.0f};
        botClass = cls;
        carrier = new SGameEntity(true, 0);
        carrier->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
        plane = new SGameEntity(true, 0);
        plane->mType = ET_PLANE;
        plane->mParty = static_cast<SEntity::_Party>(1);
        plane->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
        plane->Relocate({100.0f, 400.0f, 800.0f});
        for (int i = 0; i < kAAGuns; ++i)
        {
            auto* gun = new M_Turning_Gun(0);
            gun->SetHierarchy(carrier, &scene, Orn::cMatrix4x4::Identity());
            auto* bot = new MAAGunnerBot;
            bot->mBotClass = botClass;
            bot->Init(static_cast<TvExtrapolated*>(gun));
            bot->SetTarget(plane);
            bots.push_back(bot);
        }
    }
    ~AABattery()
    {
        for (MAAGunnerBot* b : bots)
            delete b;
        delete botClass;
        SEntity::mCreatedEntityPtrList.clear();
    }
    SScene scene;
    MBotClass* botClass = nullptr;
    SGameEntity* carrier = nullptr;
    SGameEntity* plane = nullptr;
    std::vector<MAAGunnerBot*> bots;
};

void BM_AAGunners_200Guns_OneTick(benchmark::State& state)
{
    AABattery battery;
    for (auto _ : state)
        for (MAAGunnerBot* b : battery.bots)
            b->Move(0.05f);
}
BENCHMARK(BM_AAGunners_200Guns_OneTick);

} // namespace
