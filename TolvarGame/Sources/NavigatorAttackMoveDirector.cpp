#include "NavigatorAttackMoveDirector.h"

#include "AvoidZoneMath.h"
#include "GameHelpers.h"
#include "MAvoidZone.h"
#include "MAvoidZoneLayer.h"
#include "MBulletClass.h"
#include "MFormation.h"
#include "MGameUnit.h"
#include "MGun.h"
#include "MGunClass.h"
#include "MShipClass.h"
#include "MShipGameUnit.h"
#include "MShipNavigatorBot.h"
#include "MWeaponDirector.h"
#include "ShipGlobals.h"
#include "mship.h"

#include "System/OrnRandom.h"

#include <algorithm>
#include <cmath>

using Orn::cVector2;
using Orn::cVector3;

namespace NavigatorBot
{

namespace
{

constexpr float kAmPi = 3.14159265f;
constexpr float kSectorAngle = 0.104719765f; // 6 degrees
constexpr float kHalfSector = 0.05235988f;
constexpr float kUnsetThrust = 9999.0f;
constexpr int kDefaultBuildingRange = 500;

float AmDraw(float lo, float hi)
{
    return Orn::ThreadRandom::GetInRange(1, lo, hi);
}

float AmClamp(float v, float lo, float hi)
{
    return std::min(std::max(v, lo), hi);
}

cVector2 AmPlanar(const cVector3& v)
{
    return cVector2(v.x, v.z);
}

cVector2 AmPlanarPos(const SEntity* e)
{
    return AmPlanar(e->ValidateWorld().GetRow(3));
}

// Distance and heading of a planar vector; a vector of squared length 1e-10 or less has both 0.
float AmLength(const cVector2& v)
{
    const float sq = v.LengthSq();
    return sq > 1e-10f ? std::sqrt(sq) : 0.0f;
}

float AmHeading(const cVector2& v)
{
    return v.LengthSq() > 1e-10f ? AngleSub(AvoidMath::Heading(v), 0.0f) : 0.0f;
}

bool AmCanLand(const MShip* ship)
{
    const MShipClass* type = ship != nullptr ? ship->GetShipClass() : nullptr;
    return type != nullptr && type->CapableOfLanding();
}

int AmBuildingRange(int (*range)(SGameEntity*), SGameEntity* building)
{
    return range != nullptr && building != nullptr ? range(building) : kDefaultBuildingRange;
}

// The first working gun of a function on the ship, in child order.
MGun* AmFirstGun(const MShip* ship, int function)
{
    for (SEntity* c = ship->mChildren.mFirst; c != nullptr; c = c->mNextSibling)
    {
        if (c->mDeadMeat || !c->IsA(ET_GUN))
            continue;
        auto* gun = static_cast<MGun*>(c);
        if (gun->gunClass != nullptr && gun->gunClass->gunFunction == function && gun->Operate())
            return gun;
    }
    return nullptr;
}

int AmLoadedTubes(const MShip* ship)
{
    int n = 0;
    for (SEntity* c = ship->mChildren.mFirst; c != nullptr; c = c->mNextSibling)
    {
        if (c->mDeadMeat || !c->IsA(ET_GUN))
            continue;
        const auto* gun = static_cast<const MGun*>(c);
        if (gun->gunClass != nullptr && gun->gunClass->gunFunction == MGunClass::TORPEDO && gun->Operate())
            n += gun->GetNumLoadedBarrels(0.0f);
    }
    return n;
}

bool AmIsLive(const SEntity* e)
{
    return e != nullptr && !e->mDeadMeat && !e->mKilled;
}

} // namespace

AttackMoveDirector::Link AttackMoveDirector::s_Link;

AttackMoveDirector::AttackMoveDirector(NavigatorData* d)
    : data(d)
{
    MShip* ship = d != nullptr ? d->ship : nullptr;
    for (int i = 0; i < kDirections; ++i)
    {
        Entry& e = entries[i];
        e.ship = ship;
        e.director = this;
        e.angle = AngleSub(static_cast<float>(i) * kSectorAngle, 0.0f);
        // The angle taken in [0, 2 pi) for the direction, as compass (sin, cos).
        float a = e.angle < 0.0f ? e.angle + AvoidMath::kTwoPi : e.angle;
        const float m = 1.5707964f - a;
        e.dir = cVector3(std::cos(m), 0.0f, std::sin(m));
    }
    ResetEntries();
}

AttackMoveDirector::~AttackMoveDirector() = default;

int AttackMoveDirector::Sector(float h)
{
    float a = std::fmod(h + kHalfSector, AvoidMath::kTwoPi);
    if (a < 0.0f)
        a += AvoidMath::kTwoPi;
    const int s = static_cast<int>(a * static_cast<float>(kDirections) / AvoidMath::kTwoPi);
    return std::clamp(s, 0, kDirections - 1);
}

void AttackMoveDirector::ResetEntries()
{
    for (Entry& e : entries)
    {
        e.damage = e.damageScore = e.rangeScore = e.headingScore = e.prevDirScore = e.threatScore = 0.0f;
        std::fill(e.damageParts, e.damageParts + 4, 0.0f);
        e.blocked = false;
        e.clearDist = 1000.0f;
        e.probeTimer = AmDraw(0.0f, 2.0f);
    }
}

float AttackMoveDirector::TurnRadius() const
{
    return data->ship != nullptr ? data->ship->GetTurnRadius(1.0f) : 0.0f;
}

float AttackMoveDirector::ArtilleryRange() const
{
    const MShip* ship = data->ship;
    float range = 10.0f;
    const int artillery[] = {MGunClass::LIGHTARTILLERY, MGunClass::MEDIUMARTILLERY, MGunClass::HEAVYARTILLERY,
                             MGunClass::LIGHTARTILLERYFLAK};
    for (int f : artillery)
        range = std::max(range, ship->GetGroupRange(f));
    return range;
}

void AttackMoveDirector::SetParams(float dt)
{
    MShip* ship = data->ship;
    const MShipClass* type = data->shipClass;
    thrust = kUnsetThrust;
    ownTableTimer -= dt;
    enemyTableTimer -= dt;
    heading = ship->GetHeading();
    const cVector2 pos = AmPlanarPos(ship);
    const cVector2 targetPos = AmPlanar(data->lastKnownTargetPos);
    const float dist = AmLength(targetPos - pos);
    targetDist = dist;
    const float turnRadius = TurnRadius();
    const float maxSpeed = type != nullptr ? type->MaxSpeed : 0.0f;
    probeLength = std::max(1.5f * turnRadius, 10.0f * maxSpeed);
    aimTimer -= dt;
    if (aimTimer < 0.0f)
    {
        aimComputed = false;
        aimTimer = AmDraw(2.0f, 3.0f);
    }
    SGameEntity* target = data->targetEntity;
    const bool shipTarget = target != nullptr && target->IsA(ET_SHIP);
    const bool building = target != nullptr && target->IsA(ET_COMMANDBUILDING);
    landingTimer -= dt;
    MAvoidZoneLayer* wall = type != nullptr ? type->GetWallZone() : nullptr;

    if (shipTarget)
    {
        bool behindWall = false;
        aimPoint = data->lastKnownTargetPos;
        auto* targetShip = static_cast<MShip*>(target);
        MBot* bot = targetShip->GetNavigatorBot();
        const MAvoidZone* deepest = bot != nullptr ? bot->GetDeepestNotContainerAvoidZone() : nullptr;
        if (deepest != nullptr && wall != nullptr && deepest->GetDepth() < wall->GetDepth())
        {
            // The target lies in water too shallow for this ship: aim at the nearest point
            // outside the wall.
            const cVector2 out = wall->GetOutsidePos(targetPos, 25.0f, true);
            aimPoint = cVector3(out.x, 0.0f, out.y);
            behindWall = (out - targetPos).LengthSq() > 1.0f;
        }
        const bool wasOne = mode == 1;
        mode = 0;
        if (!ship->IsA(ET_SUBMARINE) && target->IsA(ET_SUBMARINE) && !behindWall && type != nullptr &&
            !type->IsSmall() && dist < (wasOne ? 2.1f : 1.9f) * turnRadius)
        {
            mode = 1;
            probeLength = std::min(probeLength, dist);
        }
    }
    else
    {
        mode = 0;
        if (building)
        {
            if (target->mParty == ship->mParty)
                mode = 2;
            else if (AmCanLand(ship))
            {
                const float r = std::max(2.0f * turnRadius, 300.0f);
                const bool free = s_Link.hasEmptyLandingPoint != nullptr && s_Link.hasEmptyLandingPoint(target);
                const float reach = r + static_cast<float>(AmBuildingRange(s_Link.landingRange, target));
                mode = ship->IsA(ET_LANDINGSHIP) && free && dist <= reach ? 3 : 4;
                if (landingTimer < 0.0f)
                {
                    aimComputed = false;
                    aimTimer = 1.0f;
                    landingTimer = 1.0f;
                }
            }
            else if (target->mParty == SEntity::PARTY_NEUTRAL)
                mode = 2;
        }
        if (!aimComputed)
        {
            aimComputed = true;
            aimTimer = std::max(aimTimer, 1.0f);
            AimAtNonShip(target);
        }
    }

    if (mode == 1 || mode == 3)
        approachMode = 0;
    else if (mode == 2 || mode == 4)
        approachMode = 1;
    else if (rocketShip)
        approachMode = 2;
    else if (shipTarget)
        approachMode = 0;
    else
        approachMode = Controller::sDontStopFiring != 0 ? 0 : 1;

    pathDir = data->controller.GetPathFinderDir(pos, hasStarboardCorner, hasPortCorner);
    if (rocketShip)
    {
        const float a = ArtilleryRange();
        inRocketBand = a - 400.0f < dist && dist < a;
    }
    if (mode == 2 && building && !hasStarboardCorner && !hasPortCorner)
        pathDir = AmHeading(AmPlanarPos(target) - pos);
    headingSector = Sector(heading);

    // The ship as the victim of the target or of a nearby enemy.
    MVehicle::DamageCalculationParams& x = exposureParams;
    x.distance = dist;
    x.targetSize = type != nullptr ? type->m_Length : 100.0f;
    x.targetHP = ship->GetHP();
    x.armour = type != nullptr ? type->m_Armour : 0.0f;
    x.underwaterArmour = type != nullptr ? type->GetUnderwaterArmour() : 0.0f;
    x.damageThreshold = type != nullptr ? type->DamageThreshold : 10000.0f;
    x.bearing = pathDir;
    x.timeWindow = 20.0f;
    x.loadTime = 30.0f;
    x.torpedoTerm = 5.0f;
    x.torpedoDistance = 0.0f;
    x.countAAGuns = x.countArtillery = x.countTorpedoes = x.countDepthCharges = true;
    x.checkFireDirection = false;
    x.countLoadedBarrels = false;

    SetTargetParams(target, dist);

    if (ownTableTimer < 0.0f && mode == 0 && !rocketShip)
    {
        ship->FillDamageRangeTable(attackParams, ownDamageTable, true);
        ownTableTimer = 1.5f;
    }
    if (target == nullptr)
    {
        enemyDamageTable.Clear();
        enemyTableTimer = -1.0f;
    }
    else if (target->IsA(ET_VEHICLE))
    {
        x.timeWindow = 20.0f;
        x.torpedoTerm = 5.0f;
        x.checkFireDirection = false;
        x.countLoadedBarrels = false;
        if (mode == 0 && enemyTableTimer < 0.0f)
        {
            enemyDamageTable.Clear();
            static_cast<MVehicle*>(target)->FillDamageRangeTable(x, enemyDamageTable, false);
            enemyTableTimer = 2.0f;
        }
    }

    if (MWeaponDirector* director = ship->m_WeaponDirector)
        director->SetTargetTorpedoEnabled(attackParams.countTorpedoes && dist < attackParams.torpedoDistance + 50.0f);

    if (mode == 2 || mode == 4)
    {
        if (stuckTime < 0.0f)
            stuckTime = 1.0f;
    }
    else
        stuckTime = -1.0f;
}

void AttackMoveDirector::AimAtNonShip(SGameEntity* target)
{
    MShip* ship = data->ship;
    const MShipClass* type = data->shipClass;
    const cVector3 shipPos = ship->ValidateWorld().GetRow(3);
    if (mode == 3)
    {
        cVector3 land;
        if (s_Link.landingPosition == nullptr || !s_Link.landingPosition(target, *ship, land))
            return;
        aimPoint = land;
        const float near = std::max(2.5f * TurnRadius(), 300.0f);
        if ((land - shipPos).LengthSq() < near * near)
        {
            // Close to the landing point the ship may run onto the beach.
            data->controller.landAvoidance = false;
            const bool landing = s_Link.isLanding != nullptr && s_Link.isLanding(*ship);
            if (!landing && s_Link.startLanding != nullptr)
                s_Link.startLanding(target, *ship);
        }
        return;
    }
    if (mode == 4)
    {
        cVector3 at;
        if (s_Link.attackMovePos != nullptr && s_Link.attackMovePos(target, *ship, at))
            aimPoint = at;
        return;
    }
    const cVector3 targetPos = data->lastKnownTargetPos;
    aimPoint = targetPos;
    MAvoidZoneLayer* wall = type != nullptr ? type->GetWallZone() : nullptr;
    MAvoidZone* zone = wall != nullptr ? wall->IsInside(AmPlanar(targetPos)) : nullptr;
    if (zone == nullptr)
        return;
    // A target on land: look for open water from which it can be seen and reached.
    float raise = 50.0f;
    if (target != nullptr && target->IsA(ET_VEHICLE))
        if (const MVehicleClass* vt = static_cast<MVehicle*>(target)->GetClass())
            raise = std::max(vt->m_Height, 50.0f);
    const cVector3 eye(targetPos.x, targetPos.y + raise, targetPos.z);
    float search = 0.0f;
    if (mode == 2 && target != nullptr && target->IsA(ET_COMMANDBUILDING))
        search = static_cast<float>(AmBuildingRange(s_Link.captureRange, target)) - 600.0f;
    else
    {
        const float a = ArtilleryRange();
        search = std::max(0.6f * a, a - 600.0f);
    }
    const cVector2 t = AmPlanar(targetPos);
    const cVector2 s = AmPlanar(shipPos);
    float best = AvoidMath::kFar;
    for (const Entry& e : entries)
    {
        const cVector2 d(e.dir.x, e.dir.z);
        cVector2 hit;
        int edge = -1;
        if (!zone->CheckHit(t + d * 100000.0f, t, hit, edge))
            continue;
        const cVector2 c2 = hit + d * 100.0f;
        const cVector3 c(c2.x, 60.0f, c2.y);
        if (s_Link.landscapeBlocks != nullptr && s_Link.landscapeBlocks(eye, c))
            continue;
        if (!((c2 - t).LengthSq() < search * search))
            continue;
        const float away = (c2 - s).LengthSq();
        if (away < best)
        {
            best = away;
            const cVector2 p = hit + d * 10.0f;
            aimPoint = cVector3(p.x, 0.0f, p.y);
        }
    }
}

void AttackMoveDirector::SetTargetParams(SGameEntity* target, float dist)
{
    MShip* ship = data->ship;
    MShipGameUnit* unit = ship->GetShipGameUnit();
    MWeaponDirector* director = ship->m_WeaponDirector;
    MVehicle::DamageCalculationParams& a = attackParams;
    a.distance = dist;
    a.bearing = pathDir;
    a.torpedoDistance = 0.0f;
    const bool aaOk = unit == nullptr || unit->mAAEnabled;
    const bool artilleryOk = unit == nullptr || unit->mArtilleryEnabled;
    const bool dcOk = unit == nullptr || unit->mDepthChargeEnabled;
    const bool torpedoOk = unit == nullptr || unit->mTorpedoEnabled;
    MGun* tube = AmFirstGun(ship, MGunClass::TORPEDO);
    const float torpedoRange = tube != nullptr ? tube->gunClass->GetDefaultRange() : 0.0f;
    if (target != nullptr && target->IsA(ET_VEHICLE))
    {
        auto* victim = static_cast<MVehicle*>(target);
        const MVehicleClass* vt = victim->GetClass();
        const bool shipTarget = target->IsA(ET_SHIP);
        a.armour = vt != nullptr ? vt->m_Armour : 0.0f;
        a.underwaterArmour = vt != nullptr ? vt->GetUnderwaterArmour() : 0.0f;
        a.targetHP = victim->GetHP();
        a.targetSize = vt != nullptr ? vt->m_Length : 100.0f;
        a.damageThreshold = 10000.0f;
        if (shipTarget)
            if (const MShipClass* st = static_cast<MShip*>(target)->GetShipClass())
                a.damageThreshold = st->DamageThreshold;
        a.countAAGuns = aaOk && (director == nullptr || director->IsAAAttackEnabled(target));
        a.countArtillery = artilleryOk && (director == nullptr || director->IsArtilleryAttackEnabled(target));
        a.countDepthCharges = shipTarget && dcOk && (director == nullptr || director->IsDCAttackEnabled(target));
        a.countTorpedoes = shipTarget && torpedoOk;
        a.torpedoTerm = 0.0f;
        // A badly damaged ship spends its torpedoes more boldly.
        const float h = 3.0f - 5.0f * ship->GetHPPercentage();
        const float health = h >= 1.0f ? std::min(h, 3.0f) : 1.0f;
        if (a.countTorpedoes)
        {
            a.countTorpedoes = director == nullptr || director->IsTorpedoAttackEnabled(target);
            const MBulletClass* torpedo = tube != nullptr ? tube->gunClass->GetDefaultBulletClass() : nullptr;
            if (a.countTorpedoes && torpedo != nullptr)
            {
                const ProjectileDamage figures = ProjectileDamage::Of(*torpedo);
                a.torpedoTerm = victim->GetNumHitsToDie(&figures, true, 0.0f, ShipGlobals::Instance().WaterTickDamage) *
                                health;
                if (AmLoadedTubes(ship) > 0)
                {
                    // Torpedoes already running at the target count against the need.
                    float running = 0.5f * static_cast<float>(ship->GetNumLaunchedTorpedos(victim));
                    if (running < a.torpedoTerm && shipTarget)
                        running = std::max(running, 0.2f * static_cast<float>(static_cast<MShip*>(target)->GetNumDangerousTorpedos()));
                    a.torpedoTerm -= running;
                    if (!(a.torpedoTerm > 0.0f))
                        a.countTorpedoes = false;
                }
            }
        }
        if (a.countTorpedoes)
        {
            if (tube == nullptr)
                a.countTorpedoes = false;
            else
            {
                const float accuracy = tube->GetBotTargetAccuracy(MGunClass::TORPEDO);
                a.torpedoDistance = ShipGlobals::Instance().GetDistToAccuracy(MGunClass::TORPEDO, a.targetSize,
                                                                              torpedoRange, accuracy);
                a.torpedoDistance =
                    std::min(a.torpedoDistance, std::max(enemyDamageTable.GetMinNonDamageDist(), 300.0f) * health);
            }
        }
    }
    else
    {
        a.targetSize = 100.0f;
        a.targetHP = 10000.0f;
        a.armour = a.underwaterArmour = 0.0f;
        a.damageThreshold = 10000.0f;
        a.countAAGuns = aaOk;
        a.countArtillery = artilleryOk;
        a.countDepthCharges = dcOk;
        a.countTorpedoes = torpedoOk;
        a.torpedoTerm = torpedoOk ? 5.0f : 0.0f;
        a.torpedoDistance = torpedoOk ? 0.8f * torpedoRange : 0.0f;
    }
    a.timeWindow = 20.0f;
    a.loadTime = 30.0f;
    a.checkFireDirection = false;
    a.countLoadedBarrels = true;
}

void AttackMoveDirector::ClearDamage()
{
    for (Entry& e : entries)
    {
        e.damage = 0.0f;
        std::fill(e.damageParts, e.damageParts + 4, 0.0f);
        e.damageScore = 0.0f;
    }
}

void AttackMoveDirector::ScoreDamage()
{
    if ((hasStarboardCorner && hasPortCorner) || mode == 1 || mode == 2 || mode == 3)
        return;
    if (mode == 4)
    {
        if (!(targetDist - idealDist < 300.0f))
            return;
        // Turn the beam towards the building.
        for (Entry& e : entries)
        {
            const float off = std::fabs(AngleSub(attackParams.bearing, e.angle));
            e.damageScore = off < 0.5f * kAmPi ? std::min(1.0f, off * 0.8333333f)
                                               : std::min(1.0f, (kAmPi - off) * 0.8333333f);
        }
        return;
    }
    MShip* ship = data->ship;
    SGameEntity* target = data->targetEntity;
    if (!data->targetKnown || targetDist > ship->GetWeaponRange() || (rocketShip && !inRocketBand))
        return;
    if (MWeaponDirector* director = ship->m_WeaponDirector)
    {
        const bool sight = target != nullptr ? director->HasLineOfSight(target)
                                             : director->HasLineOfSight(data->lastKnownTargetPos);
        if (!sight)
            return;
    }
    MVehicle::DamageCalculationParams p = attackParams;
    p.loadTime = 60.0f;
    p.bearing = pathDir;
    p.timeWindow = 20.0f;
    p.checkFireDirection = true;
    p.countLoadedBarrels = true;
    const float bearing = p.bearing;
    float most = 1.0f;
    for (Entry& e : entries)
    {
        MVehicle::DamageCalculationParams q = p;
        q.bearing = AngleSub(bearing, e.angle);
        e.damage = ship->CalcDamage(q);
        e.damageParts[0] = q.artilleryDamage;
        e.damageParts[1] = q.gunDamage;
        e.damageParts[2] = q.torpedoDamage;
        e.damageParts[3] = q.depthChargeDamage;
        most = std::max(most, e.damage);
    }
    const float w = ShipGlobals::Instance().MyDamageWeight;
    for (Entry& e : entries)
        e.damageScore = e.damage / most * w;
}

void AttackMoveDirector::CalcIdealDist()
{
    MShip* ship = data->ship;
    SGameEntity* target = data->targetEntity;
    const MShipClass* type = data->shipClass;
    auto keepWithin = [this](float lo, float hi) {
        if (idealDist < lo || idealDist > hi)
            idealDist = AmDraw(lo, hi);
    };
    if (hasStarboardCorner && hasPortCorner)
        idealDist = -1000.0f;
    else if (attackDistOverride >= 0.0f)
        idealDist = attackDistOverride;
    else if (mode == 1 || mode == 3)
        idealDist = -1000.0f;
    else if (target != nullptr && target->IsA(ET_SUBMARINE) && type != nullptr && !type->IsSmall())
        idealDist = -1000.0f;
    else if (mode == 4)
    {
        const bool building = target != nullptr && target->IsA(ET_COMMANDBUILDING);
        float lo = building ? static_cast<float>(AmBuildingRange(s_Link.landingRange, target)) - 300.0f : 1000.0f;
        if (ship->IsFormationLeader())
            lo -= 200.0f;
        keepWithin(lo, lo + 250.0f);
    }
    else if (mode == 2)
    {
        float lo = 800.0f;
        float hi = 1200.0f;
        if (target != nullptr && target->IsA(ET_COMMANDBUILDING))
        {
            const float r = static_cast<float>(AmBuildingRange(s_Link.captureRange, target));
            const float length = type != nullptr ? type->m_Length : 0.0f;
            lo = r * AmClamp(0.5f + (length - 100.0f) * 0.00125f, 0.5f, 0.75f);
            hi = 0.85f * r;
        }
        if (ship->IsFormationLeader())
        {
            const float h = hi;
            lo = std::min(lo, 0.72f * h);
            hi = 0.8f * h;
        }
        keepWithin(lo, hi);
    }
    else if (rocketShip)
    {
        const float a = ArtilleryRange();
        keepWithin(0.92f * a, 0.98f * a);
    }
    else
    {
        idealDist = enemyDamageTable.GetMinNonDamageDist() + 300.0f;
        const float most = ownDamageTable.GetMaxDamage();
        float best = AvoidMath::kFar;
        const float step = 0.5f * MVehicle::DamageRangeTable::RangeStep;
        for (int i = 0; i < 119; ++i)
        {
            const float d = MVehicle::DamageRangeTable::RangeStep + step * static_cast<float>(i);
            const float own = ownDamageTable.GetDamage(d);
            if (!(own > 0.0f))
                continue;
            const float enemy = enemyDamageTable.GetDamage(d);
            const float ratio = most != 0.0f ? own / most : 1.0f;
            const float cost = (1.0f / own) * attackParams.targetHP * std::max(enemy, 1.0f) * AmClamp(2.0f - ratio, 1.0f, 2.0f);
            // Ties go to the longer range.
            if (cost <= best)
            {
                best = cost;
                idealDist = d;
            }
        }
    }

    const float b = std::max(1.5f * TurnRadius(), 250.0f);
    if (attackParams.countTorpedoes && attackParams.torpedoDistance > 0.0f && AmLoadedTubes(ship) > 0)
        idealDist = std::min(idealDist, attackParams.torpedoDistance - b);

    // How many b the ship is too far (negative: too close).
    float g = (targetDist - idealDist) / b;
    if (rocketShip)
        g += g >= 0.0f ? 1.25f : -1.25f;
    const float a = std::fabs(g);
    const float l = 0.43633235f - (a - 0.3f) * 0.4363324f;
    float bend = 0.0f;
    float slope = 0.0f;
    if (l >= 0.0f)
    {
        bend = std::min(l, 0.43633235f);
        slope = 0.2f * bend;
    }
    float c = 0.0f;
    if (!rocketShip || mode != 0)
    {
        if (g < 0.0f)
        {
            const float m = std::min(1.0f, a);
            c = ((m * m + m) * 0.5f * kAmPi + kAmPi) * 0.5f;
        }
    }
    else if (g >= 0.0f)
        approachMode = 2;
    else
    {
        approachMode = 0;
        c = kAmPi;
    }
    const float w = ShipGlobals::Instance().IdealDistWeight;
    const float p1 = AngleAdd(pathDir, c);
    const float p2 = AngleSub(pathDir, c);
    for (Entry& e : entries)
    {
        const float v = std::min(std::fabs(AngleSub(e.angle, p1)), std::fabs(AngleSub(e.angle, p2)));
        const float s = v <= bend ? (bend > 0.0f ? v / bend * slope : 0.0f) : slope - bend + v;
        e.rangeScore = AmClamp(w - w * s / kAmPi, std::min(0.0f, w), std::max(0.0f, w));
    }
}

void AttackMoveDirector::CalcNearbyEnemiesDamage(float dt)
{
    if (mode == 1 || mode == 3)
    {
        for (Entry& e : entries)
            e.threatScore = 0.0f;
        return;
    }
    MShip* ship = data->ship;
    const cVector2 pos = AmPlanarPos(ship);
    enemyScanTimer -= dt;
    if (enemyScanTimer < 0.0f)
    {
        enemyScanTimer = AmDraw(2.0f, 3.0f);
        std::vector<SGameEntity*> known;
        if (MWeaponDirector::s_Link.reconEnemies != nullptr)
            MWeaponDirector::s_Link.reconEnemies(*ship, known);
        for (SGameEntity* e : known)
        {
            if (e == nullptr || e == data->targetEntity || !e->IsA(ET_VEHICLE))
                continue;
            const float reach = static_cast<MVehicle*>(e)->GetWeaponRange() + 200.0f;
            if (!((AmPlanarPos(e) - pos).LengthSq() < reach * reach))
                continue;
            const bool listed = std::any_of(nearbyEnemies.begin(), nearbyEnemies.end(),
                                            [e](const std::unique_ptr<NearbyEnemy>& n) { return n->vehicle.Get() == e; });
            if (listed)
                continue;
            auto entry = std::make_unique<NearbyEnemy>();
            entry->vehicle = e;
            nearbyEnemies.push_back(std::move(entry));
        }
    }
    exposureParams.countLoadedBarrels = true;
    exposureParams.loadTime = 30.0f;
    cVector2 sum(0.0f, 0.0f);
    for (size_t i = 0; i < nearbyEnemies.size();)
    {
        NearbyEnemy& n = *nearbyEnemies[i];
        SGameEntity* e = n.vehicle.Get();
        const float reach = e != nullptr && e->IsA(ET_VEHICLE) ? static_cast<MVehicle*>(e)->GetWeaponRange() + 300.0f : 0.0f;
        if (!AmIsLive(e) || !((AmPlanarPos(e) - pos).LengthSq() < reach * reach))
        {
            nearbyEnemies.erase(nearbyEnemies.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        n.updateTimer -= dt;
        if (n.updateTimer < 0.0f)
        {
            const cVector2 away = pos - AmPlanarPos(e);
            n.enemyDist = AmLength(away);
            n.awayDir = n.enemyDist > 0.0f ? away * (1.0f / n.enemyDist) : cVector2(0.0f, 0.0f);
            MVehicle::DamageCalculationParams p = exposureParams;
            p.bearing = AmHeading(away);
            p.checkFireDirection = true;
            p.distance = n.enemyDist;
            n.enemyDamage = std::max(1.0f, static_cast<MVehicle*>(e)->CalcDamage(p));
            n.updateTimer = AmDraw(2.0f, 3.0f);
        }
        sum += n.awayDir * n.enemyDamage;
        ++i;
    }
    const ShipGlobals& g = ShipGlobals::Instance();
    if (sum.LengthSq() <= 1.0f || g.NearbyEnemyReference == 0.0f)
    {
        for (Entry& e : entries)
            e.threatScore = 0.0f;
        return;
    }
    const float away = AmHeading(sum);
    const float w = g.NearbyEnemyWeight;
    const float b = AmClamp(AmLength(sum) / g.NearbyEnemyReference * w, std::min(0.0f, w), std::max(0.0f, w));
    for (Entry& e : entries)
        e.threatScore = AmClamp(b * (1.0f - AngleSub(e.angle, away) / kAmPi), std::min(0.0f, b), std::max(0.0f, b));
}

void AttackMoveDirector::ScoreHeadings(float dt)
{
    float reference = bestDir;
    float factor = 1.0f;
    if (stuckTime > 0.0f)
    {
        if (s_Link.isLanding != nullptr && s_Link.isLanding(*data->ship))
            stuckTime += dt;
        if (stuckTime > 40.0f)
        {
            // Stuck at the building too long: escape the opposite way.
            if (escapeSector == kNoSector)
                escapeSector = (Sector(bestDir) + kDirections / 2) % kDirections;
            reference = entries[escapeSector].angle;
            factor = 5.0f;
            int apart = std::abs(Sector(bestDir) - escapeSector);
            apart = std::min(apart, kDirections - apart);
            if (apart <= 12)
            {
                stuckTime = -1.0f;
                escapeSector = kNoSector;
            }
        }
    }
    const ShipGlobals& g = ShipGlobals::Instance();
    const float w1 = g.NearestMoveDirWeight;
    const float w2 = factor * g.PrevMoveDirWeight;
    const float range = g.PrevMoveDirRange;
    for (Entry& e : entries)
    {
        e.headingScore = AmClamp(w1 * (1.0f - std::fabs(AngleSub(heading, e.angle)) / kAmPi), std::min(0.0f, w1),
                                 std::max(0.0f, w1));
        e.prevDirScore = range == 0.0f ? w2
                                       : AmClamp(w2 * (1.0f - std::fabs(AngleSub(reference, e.angle)) / range),
                                                 std::min(0.0f, w2), std::max(0.0f, w2));
    }
}

void AttackMoveDirector::SetBestMoveDir(float dt)
{
    MShip* ship = data->ship;
    if (mode == 3)
    {
        for (Entry& e : entries)
            e.blocked = false;
    }
    else
    {
        MAvoidZoneLayer* layer = ship->GetAvoidZone();
        const cVector2 pos = AmPlanarPos(ship);
        const cVector2 start = layer != nullptr ? layer->GetOutsidePos(pos, 3.0f, true) : pos;
        float q[kDirections];
        float most = 0.0f;
        for (int i = 0; i < kDirections; ++i)
        {
            Entry& e = entries[i];
            const float side = AngleSub(e.angle, pathDir);
            const bool free = !((hasStarboardCorner && side < 0.0f) || (hasPortCorner && side > 0.0f));
            if (!free)
                e.clearDist = 0.0f;
            e.probeTimer -= dt;
            if (e.probeTimer < 0.0f)
            {
                e.blocked = false;
                e.probeTimer = 2.0f;
                e.clearDist = probeLength;
                const float c =
                    probeLength * AmClamp((std::fabs(AngleSub(pathDir, e.angle)) - 0.34906587f) * 0.5729578f, 0.0f, 1.0f);
                cVector2 hit;
                const cVector2 end = start + cVector2(e.dir.x, e.dir.z) * c;
                if (layer != nullptr && c > 0.0f && layer->CheckHit(start, end, hit))
                {
                    e.blocked = true;
                    e.clearDist = AmLength(hit - start);
                }
            }
            q[i] = !free || e.blocked ? (probeLength > 0.0f ? e.clearDist / probeLength : 0.0f) : 1.0f;
            most = std::max(most, q[i]);
        }
        if (most > 0.0f && most < 1.0f)
            for (float& v : q)
                v /= most;
        const float w = ShipGlobals::Instance().IdealDistWeight;
        for (int i = 0; i < kDirections; ++i)
        {
            Entry& e = entries[i];
            if (q[i] > 0.85f)
                e.blocked = false;
            else
            {
                e.damageScore = e.prevDirScore = e.threatScore = 0.0f;
                e.rangeScore = -w;
            }
        }
    }

    int best = 0;
    for (int i = 1; i < kDirections; ++i)
        if (entries[i].Score() > entries[best].Score())
            best = i;
    bestDir = entries[best].angle;

    if (inRocketBand && !hasStarboardCorner && !hasPortCorner)
    {
        const cVector2 pos = AmPlanarPos(ship);
        float b = AmHeading(AmPlanar(data->lastKnownTargetPos) - pos);
        const float margin = AmClamp(400.0f - (std::fabs(AngleSub(heading, b)) - 0.2f) * 350.0f, 50.0f, 400.0f);
        if (ArtilleryRange() - margin > targetDist)
            b = AngleAdd(b, kAmPi);
        bestDir = b;
    }

    // Turn side: the way that crosses fewer blocked sectors.
    const int o = Sector(bestDir);
    const int k = headingSector;
    bool toPort = false;
    if (o == k)
        toPort = AngleSub(heading, bestDir) >= 0.0f;
    else
    {
        bool flag = !entries[k].blocked;
        auto count = [this, o, k, &flag](int stepDir) {
            int cost = 0;
            for (int s = k; s != o; s = (s + stepDir + kDirections) % kDirections)
            {
                if (!entries[s].blocked)
                {
                    cost += 1;
                    flag = true;
                }
                else if (flag)
                    cost += 60;
            }
            return cost;
        };
        const int down = count(-1);
        const int up = count(1);
        toPort = down <= up;
    }
    constexpr float kForcedTurn = 2.617994f; // 150 degrees
    if (toPort)
    {
        const float d = AngleSub(heading, bestDir);
        steerHeading = d <= -0.1f || d >= kForcedTurn ? AngleSub(heading, kForcedTurn) : bestDir;
    }
    else
    {
        const float d = AngleSub(bestDir, heading);
        steerHeading = d <= -0.1f || d >= kForcedTurn ? AngleAdd(heading, kForcedTurn) : bestDir;
    }
}

void AttackMoveDirector::SetThrust()
{
    MShip* ship = data->ship;
    SGameEntity* target = data->targetEntity;
    const bool building = target != nullptr && target->IsA(ET_COMMANDBUILDING);
    const float e = std::fabs(AngleSub(heading, steerHeading));
    if (thrust > 1000.0f)
        thrust = AmClamp(1.0f - (e - 0.5235988f) * 0.71619713f, 0.5f, 1.0f);
    const float dist = targetDist;
    const float ideal = idealDist;
    float limit = 1.0f;
    if (mode == 4)
    {
        if (s_Link.isLanding != nullptr && s_Link.isLanding(*ship))
        {
            thrust = 0.0f;
            return;
        }
        if (hasStarboardCorner || hasPortCorner)
            limit = 1.0f;
        else
        {
            const float stand = building ? static_cast<float>(AmBuildingRange(s_Link.landingRange, target)) - 300.0f : ideal;
            if (dist - stand < 50.0f)
            {
                thrust = 0.0f;
                return;
            }
            limit = AmClamp((dist - stand) * 0.00375f + 0.25f, 0.25f, 1.0f);
            const float near = stand + (ship->IsFormationLeader() ? 100.0f : 200.0f);
            if (building && dist < near && s_Link.hasEmptyLandingPoint != nullptr && s_Link.hasEmptyLandingPoint(target))
                limit = 0.1f;
        }
    }
    else if (mode == 2)
        limit = AmClamp((dist - ideal - 50.0f) * 0.0024f + 0.4f, 0.4f, 1.0f);
    float lower = -limit;
    float upper = limit;
    if (approachMode == 1)
    {
        if (ideal > dist - 80.0f)
            lower = upper = 0.0f;
    }
    else if (approachMode == 2)
    {
        const float h = dist - ideal;
        const bool turning = e >= 0.2617994f;
        if (!turning)
        {
            if (h >= -50.0f)
            {
                const float m = std::min(limit, AmClamp((h - 50.0f) * 0.0125f, 0.0f, 2.0f));
                lower = -m;
                upper = m;
            }
            else
                thrust = -std::min(AmClamp((-50.0f - h) * 0.025f, 0.0f, 0.5f), limit);
        }
    }
    thrust = AmClamp(thrust, lower, upper);
}

} // namespace NavigatorBot
