#include "MWeaponDirector.h"

#include "CmdTarget.h"
#include "MArtillerySubDirector.h"
#include "MGun.h"
#include "MCommand.h"
#include "MGameUnit.h"
#include "MGunClass.h"
#include "MLineOfSightCache.h"
#include "MNetEntity.h"
#include "MPlane.h"
#include "MPlaneSquadron.h"
#include "MRecon.h"
#include "MVehicle.h"
#include "SGameEntity.h"
#include "SScene.h"
#include "TvExtrapolated.h"
#include "TvGlobals.h"

#include <algorithm>
#include <cmath>

MWeaponDirector::Link MWeaponDirector::s_Link;

const int MWeaponDirector::DCGunFunctions[] = {MGunClass::DEPTHCHARGE, MGunClass::DEPTHCHARGELAUNCHER, kFunctions};
const int MWeaponDirector::TorpedoGunFunctions[] = {MGunClass::TORPEDO, kFunctions};
const int MWeaponDirector::AAGunFunctions[] = {MGunClass::AAMACHINEGUN, MGunClass::FLAK, MGunClass::LIGHTARTILLERYFLAK,
                                               kFunctions};
const int MWeaponDirector::ArtilleryGunFunctions[] = {MGunClass::AAMACHINEGUN, MGunClass::LIGHTARTILLERY,
                                                      MGunClass::MEDIUMARTILLERY, MGunClass::HEAVYARTILLERY,
                                                      MGunClass::LIGHTARTILLERYFLAK, kFunctions};

namespace
{

// A wing leader counts this much farther, so its wingmen are engaged first.
constexpr float kLeaderPenalty = 100.0f;

bool IsArtilleryFunction(int f)
{
    return f == MGunClass::LIGHTARTILLERY || f == MGunClass::MEDIUMARTILLERY || f == MGunClass::HEAVYARTILLERY ||
           f == MGunClass::LIGHTARTILLERYFLAK;
}

bool IsFlakFunction(int f)
{
    return f == MGunClass::FLAK || f == MGunClass::LIGHTARTILLERYFLAK;
}

float DirectorDistance(const Orn::cVector3& a, const Orn::cVector3& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    const float q = dx * dx + dy * dy + dz * dz;
    return q <= 1e-10f ? 0.0f : std::sqrt(q);
}

int GunFunctionOf(const MGun& gun)
{
    if (MWeaponDirector::s_Link.gunFunction != nullptr)
        return MWeaponDirector::s_Link.gunFunction(gun);
    return gun.GetGunClass() != nullptr ? static_cast<int>(gun.GetGunClass()->gunFunction) : MGunClass::PLANEGUN;
}

template <class F>
void ForEachFunction(const int* list, F f)
{
    for (const int* p = list; *p != MWeaponDirector::kFunctions; ++p)
        f(*p);
}

} // namespace

MWeaponDirector::MWeaponDirector()
{
    for (int f = 0; f < kFunctions; ++f)
    {
        autoFireEnabled[f] = true;
        targetClassMask[f] = kMaskAir | kMaskSurface;
        for (int t = 0; t < kTypes; ++t)
            targetTypeEnabled[f][t] = true;
    }
    targetables.reserve(40);
}

MWeaponDirector::~MWeaponDirector() = default;

MVehicle* MWeaponDirector::Vehicle() const
{
    return mEntity != nullptr && mEntity->IsA(ET_VEHICLE) ? static_cast<MVehicle*>(mEntity) : nullptr;
}

float MWeaponDirector::ThinkTime() const
{
    const TvGlobals* g = TvGlobals::InstancePtr();
    return g != nullptr ? g->m_WeaponDirectorThinkTime : 0.0f;
}

void MWeaponDirector::Init(TvExtrapolated* owner)
{
    MBot::Init(owner);
    lineOfSight = std::make_unique<MLineOfSightCache>(Vehicle());
    thinkTimer = ThinkTime();
    for (int f = 0; f < kFunctions; ++f)
    {
        targetClassMask[f] = kMaskAir | kMaskSurface;
        if (f != MGunClass::TORPEDO && f != MGunClass::DEPTHCHARGE)
            autoFireEnabled[f] = true;
    }
    UnitSettings settings;
    MVehicle* v = Vehicle();
    hasUpdater = v != nullptr && s_Link.unitSettings != nullptr && s_Link.unitSettings(*v, settings);
    if (hasUpdater)
    {
        updaterCountdown = 10;
        UpdateSettings(settings, true);
    }
}

void MWeaponDirector::ClearTarget()
{
}

void MWeaponDirector::SetTarget(SGameEntity*)
{
}

void MWeaponDirector::SetTarget(const Orn::cVector3&)
{
}

void MWeaponDirector::SetTarget(const CmdTarget&)
{
}

void MWeaponDirector::UpdateSettings(const UnitSettings& s, bool forced)
{
    MVehicle* v = Vehicle();
    if (forced || s.freeFire != lastSeen.freeFire)
    {
        lastSeen.freeFire = s.freeFire;
        for (int f = 0; f < kFunctions; ++f)
            if (f != MGunClass::TORPEDO && f != MGunClass::DEPTHCHARGE)
                autoFireEnabled[f] = s.freeFire;
        // A plane's own guns defend it whatever the stance.
        if (!s.freeFire && v != nullptr && v->IsA(ET_PLANE))
            autoFireEnabled[MGunClass::PLANEGUN] = autoFireEnabled[MGunClass::AAMACHINEGUN] = true;
    }
    if (forced || s.torpedo != lastSeen.torpedo)
    {
        lastSeen.torpedo = s.torpedo;
        ForEachFunction(TorpedoGunFunctions, [&](int f) { targetClassMask[f] = s.torpedo ? 3 : 0; });
        autoFireEnabled[MGunClass::TORPEDO] = s.torpedo;
    }
    if (forced || s.artillery != lastSeen.artillery)
    {
        lastSeen.artillery = s.artillery;
        ForEachFunction(ArtilleryGunFunctions, [&](int f) {
            targetClassMask[f] = s.artillery ? (targetClassMask[f] | kMaskSurface) : (targetClassMask[f] & ~kMaskSurface);
        });
    }
    if (forced || s.aa != lastSeen.aa)
    {
        lastSeen.aa = s.aa;
        ForEachFunction(AAGunFunctions, [&](int f) {
            targetClassMask[f] = s.aa ? (targetClassMask[f] | kMaskAir) : (targetClassMask[f] & ~kMaskAir);
        });
    }
    // Depth charges follow changes only, never a forced refresh.
    if (s.depthCharge != lastSeen.depthCharge)
    {
        lastSeen.depthCharge = s.depthCharge;
        ForEachFunction(DCGunFunctions, [&](int f) { targetClassMask[f] = s.depthCharge ? 3 : 0; });
        autoFireEnabled[MGunClass::DEPTHCHARGE] = s.depthCharge;
    }
}

void MWeaponDirector::SetWeaponPriorityEnabled(int targetType, int gunFunction, bool on)
{
    if (targetType < 0 || targetType >= kTypes || gunFunction >= kFunctions)
        return;
    if (gunFunction < 0)
    {
        for (int f = 0; f < kFunctions; ++f)
            targetTypeEnabled[f][targetType] = on;
        return;
    }
    targetTypeEnabled[gunFunction][targetType] = on;
}

void MWeaponDirector::SetTargetTorpedoEnabled(bool on)
{
    if (on == torpedoAtFireTarget)
        return;
    torpedoAtFireTarget = on;
    MVehicle* v = Vehicle();
    if (on || v == nullptr || s_Link.gunsOfFunction == nullptr)
        return;
    std::vector<MGun*> guns;
    s_Link.gunsOfFunction(*v, MGunClass::TORPEDO, guns);
    for (MGun* g : guns)
    {
        if (s_Link.clearWeaponTarget != nullptr)
            s_Link.clearWeaponTarget(*g);
        else
            g->ClearWeaponTarget();
    }
}

bool MWeaponDirector::GunValidTarget(int f, SGameEntity* t) const
{
    if (t == nullptr || f < 0 || f >= kFunctions)
        return false;
    if (!t->mActive || t->mDeadMeat || t->mDeadMeatRequested || t->mKilled)
        return false;
    const int type = static_cast<int>(t->mType);
    if (type < 0 || type >= kTypes || !targetTypeEnabled[f][type] || MGun::WeaponPriorityPoint[f][type] == 0)
        return false;
    if (f == MGunClass::TORPEDO && (!t->IsA(ET_SHIP) || t->IsA(ET_TORPEDOBOAT)))
        return false;
    if (t->IsA(ET_SUBMARINE))
    {
        const bool surfaced = s_Link.submarineOnSurface == nullptr || s_Link.submarineOnSurface(*t);
        if (f == MGunClass::DEPTHCHARGE || f == MGunClass::DEPTHCHARGELAUNCHER)
            return !surfaced;
        if (f != MGunClass::TORPEDO)
            return surfaced;
    }
    return true;
}

bool MWeaponDirector::DirectorValidTarget(int f, SGameEntity* t) const
{
    if (!GunValidTarget(f, t))
        return false;
    const int bit = t->IsA(ET_PLANE) ? kMaskAir : kMaskSurface;
    return (targetClassMask[f] & bit) != 0;
}

bool MWeaponDirector::DirectorValidTarget(int f, SGameEntity* t, float& distance)
{
    if (!DirectorValidTarget(f, t))
        return false;
    MVehicle* v = Vehicle();
    if (v == nullptr)
        return false;
    distance = DirectorDistance(v->WPosition(), t->WPosition());
    const float range = std::max(s_Link.maxRange != nullptr ? s_Link.maxRange(*v, f) : 10.0f, 10.0f);
    if (!(distance < range))
        return false;
    if (t->IsA(ET_PLANE) && s_Link.planeIsLeader != nullptr && s_Link.planeIsLeader(*t))
        distance += kLeaderPenalty;
    return true;
}

namespace
{

template <class Test>
bool AnyFunction(const int* list, Test test)
{
    for (const int* p = list; *p != MWeaponDirector::kFunctions; ++p)
        if (test(*p))
            return true;
    return false;
}

} // namespace

bool MWeaponDirector::IsTorpedoAttackEnabled(SGameEntity* t)
{
    MVehicle* v = Vehicle();
    return AnyFunction(TorpedoGunFunctions, [&](int f) {
        return autoFireEnabled[f] && (v == nullptr || s_Link.possibleToFire == nullptr || s_Link.possibleToFire(*v, f)) &&
               DirectorValidTarget(f, t);
    });
}

bool MWeaponDirector::IsDCAttackEnabled(SGameEntity* t)
{
    MVehicle* v = Vehicle();
    return AnyFunction(DCGunFunctions, [&](int f) {
        return autoFireEnabled[f] && (v == nullptr || s_Link.possibleToFire == nullptr || s_Link.possibleToFire(*v, f)) &&
               DirectorValidTarget(f, t);
    });
}

bool MWeaponDirector::IsArtilleryAttackEnabled(SGameEntity* t)
{
    MVehicle* v = Vehicle();
    return AnyFunction(ArtilleryGunFunctions, [&](int f) {
        return autoFireEnabled[f] && (v == nullptr || s_Link.possibleToFire == nullptr || s_Link.possibleToFire(*v, f)) &&
               DirectorValidTarget(f, t);
    });
}

bool MWeaponDirector::IsAAAttackEnabled(SGameEntity* t)
{
    MVehicle* v = Vehicle();
    return AnyFunction(AAGunFunctions, [&](int f) {
        return autoFireEnabled[f] && (v == nullptr || s_Link.possibleToFire == nullptr || s_Link.possibleToFire(*v, f)) &&
               DirectorValidTarget(f, t);
    });
}

bool MWeaponDirector::HasLineOfSight(SGameEntity* target)
{
    return lineOfSight != nullptr && lineOfSight->HasLineOfSight(target);
}

bool MWeaponDirector::HasLineOfSight(const Orn::cVector3& point)
{
    return lineOfSight != nullptr && lineOfSight->HasLineOfSight(point);
}

bool MWeaponDirector::Candidates::Insert(SEntity* target, int value, float distance)
{
    if (count >= kMaxCandidates)
        return false;
    int i = 0;
    while (i < count && (priority[i] > value || (priority[i] == value && entries[i].distance >= distance)))
        ++i;
    for (int j = count; j > i; --j)
    {
        entries[j] = entries[j - 1];
        priority[j] = priority[j - 1];
    }
    entries[i] = {target, distance};
    priority[i] = value;
    ++count;
    return true;
}

bool MWeaponDirector::Candidates::Append(SEntity* target, float distance)
{
    // The ordered and fire targets outrank every enemy of the list: when the table is full
    // the least preferred entry makes room.
    if (count >= kMaxCandidates)
    {
        if (count == 0)
            return false;
        for (int j = 1; j < count; ++j)
        {
            entries[j - 1] = entries[j];
            priority[j - 1] = priority[j];
        }
        --count;
    }
    entries[count] = {target, distance};
    priority[count] = 0;
    ++count;
    return true;
}

void MWeaponDirector::AppendTargetables(SGameEntity* target, Candidates& out)
{
    MVehicle* v = Vehicle();
    targetables.clear();
    target->CollectTargetables(&targetables);
    for (SEntity* point : targetables)
    {
        if (point == nullptr)
            continue;
        const bool seen = point->IsA(ET_GAMEENTITY) ? HasLineOfSight(static_cast<SGameEntity*>(point))
                                                    : HasLineOfSight(point->WPosition());
        if (seen)
            out.Append(point, DirectorDistance(v->WPosition(), point->WPosition()));
    }
}

void MWeaponDirector::CollectCandidates(int f, Candidates& out)
{
    out.count = 0;
    MVehicle* v = Vehicle();
    if (v == nullptr)
        return;
    if (s_Link.possibleToFire != nullptr && !s_Link.possibleToFire(*v, f))
        return;
    const bool automatic = autoFireEnabled[f] && targetClassMask[f] != 0;
    if (automatic && !targetOnly && f != MGunClass::TORPEDO && s_Link.reconEnemies != nullptr)
    {
        std::vector<SGameEntity*> enemies;
        s_Link.reconEnemies(*v, enemies);
        for (SGameEntity* t : enemies)
        {
            float d = 0.0f;
            if (!DirectorValidTarget(f, t, d))
                continue;
            const SGameEntity* owner = t->SillyConceptEntity();
            if (owner != nullptr && owner->mUntouchable)
                continue;
            if (!HasLineOfSight(t))
                continue;
            out.Insert(t, MGun::WeaponPriorityPoint[f][t->mType], d);
        }
    }
    SGameEntity* fire = s_Link.fireTarget != nullptr ? s_Link.fireTarget(*v) : nullptr;
    CmdTarget ordered;
    if (s_Link.attackTarget != nullptr && s_Link.attackTarget(*v, ordered) && ordered.mHasEntity)
    {
        SGameEntity* e = ordered.Resolve();
        float d = 0.0f;
        if (e != nullptr && e != fire && DirectorValidTarget(f, e, d))
            AppendTargetables(e, out);
    }
    float d = 0.0f;
    if (fire != nullptr && DirectorValidTarget(f, fire, d))
        AppendTargetables(fire, out);
}

void MWeaponDirector::AssignGuns(int f, const Candidates& table, SGameEntity* fire)
{
    MVehicle* v = Vehicle();
    std::vector<MGun*> guns;
    s_Link.gunsOfFunction(*v, f, guns);
    for (MGun* gun : guns)
    {
        const int own = GunFunctionOf(*gun);
        SEntity* chosen = nullptr;
        for (int i = table.count - 1; i >= 0 && chosen == nullptr; --i)
        {
            SEntity* c = table.entries[i].target;
            if (IsFlakFunction(own) && c->IsA(ET_PLANE) && table.entries[i].distance < gun->MinFlakRange())
                continue;
            const bool can = s_Link.canGunFire != nullptr ? s_Link.canGunFire(*gun, c) : gun->CanGunFireToTarget(c);
            if (!can)
                continue;
            if (f == MGunClass::TORPEDO && c == fire && !torpedoAtFireTarget)
                continue;
            chosen = c;
        }
        if (chosen == nullptr)
        {
            if (s_Link.clearWeaponTarget != nullptr)
                s_Link.clearWeaponTarget(*gun);
            else
                gun->ClearWeaponTarget();
            continue;
        }
        if (s_Link.setWeaponTarget != nullptr)
            s_Link.setWeaponTarget(*gun, chosen, chosen == fire);
        else
            gun->SetWeaponTarget(chosen, chosen == fire);
        if (IsArtilleryFunction(own) && chosen->IsA(ET_GAMEENTITY))
            SetArtillerySubDirector(static_cast<SGameEntity*>(chosen), gun);
    }
}

void MWeaponDirector::SetArtillerySubDirector(SGameEntity* target, MGun* gun)
{
    if (target == nullptr || target->mId == 0)
        return;
    std::unique_ptr<MArtillerySubDirector>& sub = subDirectors[target->mId];
    if (sub == nullptr || sub->target != target)
        sub = std::make_unique<MArtillerySubDirector>(Vehicle(), target);
    if (gun == nullptr)
        return;
    if (s_Link.setArtilleryError != nullptr)
        s_Link.setArtilleryError(*gun, sub->errorOffset);
    if (!sub->shotFired)
        sub->shotFired = gun->lastShotTime > sub->lastShotTime;
}

void MWeaponDirector::Move(float dt)
{
    if (!active)
        return;
    MVehicle* v = Vehicle();
    if (v == nullptr || v->mDeadMeat)
    {
        active = false;
        return;
    }
    thinkTimer += dt;
    if (thinkTimer < ThinkTime())
        return;
    Think();
}

void MWeaponDirector::Think()
{
    MVehicle* v = Vehicle();
    if (targetOnly && !v->mMovieControlled)
        targetOnly = false;
    if (lineOfSight != nullptr)
        lineOfSight->Age(thinkTimer);
    thinkTimer = 0.0f;
    UnitSettings settings;
    if (hasUpdater && s_Link.unitSettings != nullptr && s_Link.unitSettings(*v, settings))
    {
        bool forced = false;
        if (--updaterCountdown <= 0)
        {
            updaterCountdown = 10;
            forced = true;
        }
        UpdateSettings(settings, forced);
    }
    for (auto it = subDirectors.begin(); it != subDirectors.end();)
    {
        if (it->second->target != nullptr && it->second->vehicle != nullptr)
        {
            it->second->Move();
            ++it;
        }
        else
            it = subDirectors.erase(it);
    }
    if (s_Link.gunsOfFunction == nullptr)
        return;
    SGameEntity* fire = s_Link.fireTarget != nullptr ? s_Link.fireTarget(*v) : nullptr;
    Candidates table;
    for (int f = 0; f < kFunctions; ++f)
    {
        std::vector<MGun*> guns;
        s_Link.gunsOfFunction(*v, f, guns);
        if (guns.empty())
            continue;
        CollectCandidates(f, table);
        AssignGuns(f, table, fire);
    }
}

namespace
{

// The vehicle's guns of a function that still work, in child order.
void DirectorGunsOfFunction(MVehicle& vehicle, int function, std::vector<MGun*>& out)
{
    out.clear();
    for (SEntity* c = vehicle.mChildren.mFirst; c != nullptr; c = c->mNextSibling)
    {
        auto* gun = dynamic_cast<MGun*>(c);
        if (gun != nullptr && !gun->destroyed && !gun->mDeadMeat && gun->gunClass != nullptr &&
            gun->gunClass->gunFunction == function)
            out.push_back(gun);
    }
}

float DirectorMaxRange(MVehicle& vehicle, int function)
{
    std::vector<MGun*> guns;
    DirectorGunsOfFunction(vehicle, function, guns);
    float range = 10.0f;
    for (const MGun* gun : guns)
        range = std::max(range, gun->gunClass->GetDefaultRange());
    return range;
}

// The enemy vehicles the vehicle's party identified at its last recon pass.
void DirectorReconEnemies(MVehicle& vehicle, std::vector<SGameEntity*>& out)
{
    out.clear();
    const int own = vehicle.mParty;
    if (own < SEntity::PARTY_0 || own > SEntity::PARTY_1)
        return;
    const MRecon::RecList* enemies = MRecon::EnemyList(own);
    if (enemies == nullptr)
        return;
    for (const MRecon::MReconRec* rec : *enemies)
    {
        MNetEntity* e = rec->mEntity;
        if (e != &vehicle && !e->mDeadMeat && e->IsA(ET_VEHICLE))
            out.push_back(e);
    }
}

bool DirectorUnitSettings(MVehicle& vehicle, MWeaponDirector::UnitSettings& out)
{
    const MGameUnit* unit = vehicle.GetGameUnitData();
    if (unit == nullptr)
        return false;
    out.freeFire = unit->mFreeFire;
    out.artillery = unit->mArtilleryEnabled;
    out.aa = unit->mAAEnabled;
    out.torpedo = unit->mTorpedoEnabled;
    out.depthCharge = unit->mDepthChargeEnabled;
    return true;
}

// The current order's entity target when the order is an attack.
bool DirectorAttackTarget(MVehicle& vehicle, CmdTarget& out)
{
    const MGameUnit* unit = vehicle.GetGameUnitData();
    const MCommand* command = unit != nullptr ? unit->GetCurrentCommand() : nullptr;
    const int category = command != nullptr ? command->GetCategory() : MCommand::CategoryNone;
    if (category != MCommand::CategoryTarget && category != MCommand::CategoryAttack)
        return false;
    out = unit->GetCurrentTarget();
    return true;
}

bool DirectorPlaneIsLeader(const SGameEntity& plane)
{
    const auto* p = dynamic_cast<const MPlane*>(&plane);
    const MPlaneSquadron* squadron = p != nullptr ? p->GetSquadron() : nullptr;
    return squadron != nullptr && squadron->GetLeader() == p;
}

} // namespace

void MWeaponDirector::InstallGameLink()
{
    s_Link.gunsOfFunction = &DirectorGunsOfFunction;
    s_Link.maxRange = &DirectorMaxRange;
    s_Link.reconEnemies = &DirectorReconEnemies;
    s_Link.unitSettings = &DirectorUnitSettings;
    s_Link.attackTarget = &DirectorAttackTarget;
    s_Link.planeIsLeader = &DirectorPlaneIsLeader;
}
