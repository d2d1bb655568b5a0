// The squadron unit AI's target rules (hold fire, guard, free attack) and its target list.
#include "MSquadronUnitAI.h"

#include "EntityTypes.h"
#include "MCommand.h"
#include "MGameUnit.h"
#include "MNetEntity.h"
#include "MPlane.h"
#include "MPlaneSquadron.h"
#include "MSquadGameUnit.h"
#include "PlaneParams.h"
#include "mship.h"

#include <cmath>

namespace
{

float RuleDistance(const Orn::cVector3& a, const Orn::cVector3& b)
{
    const Orn::cVector3 d = a - b;
    const float sq = d.x * d.x + d.y * d.y + d.z * d.z;
    return sq > 1e-10f ? std::sqrt(sq) : 0.0f;
}

Orn::cVector3 RuleWorldPos(const SEntity& e)
{
    return e.ValidateWorld().GetTranslation();
}

// The attack list of an attack order; null for an order no list belongs to.
const PlaneParams::List* AttackListFor(const MCommand* kind, const MPlane& leader, const MPlaneSquadron& squadron)
{
    PlaneParams& lists = PlaneParams::Instance();
    if (kind == &Command_LevelBombAttack)
        return &lists.levelBombList;
    if (kind == &Command_DiveBombAttack)
        return &lists.diveBombList;
    if (kind == &Command_TorpedoAttack)
        return &lists.torpedoList;
    if (kind == &Command_DepthChargeAttack)
        return &lists.depthChargeList;
    if (kind == &Command_KamikazeAttack || kind == &Command_DropKamikazeAttack)
        return &lists.kamikazeList;
    if (kind == &Command_RocketAttack)
        return &lists.rocketList;
    if (kind == &Command_DogfightAttack || kind == &Command_StrafeAttack)
    {
        const bool fighter =
            leader.IsA(ET_FIGHTER) || (leader.IsA(ET_KAMIKAZEPLANE) && squadron.HasPilotGun());
        return fighter ? &lists.fighterGunList : &lists.nonFighterGunList;
    }
    return nullptr;
}

} // namespace

bool MSquadronUnitAI::PassesUntouchable(SEntity* entity)
{
    if (entity == nullptr)
        return false;
    auto* game = dynamic_cast<SGameEntity*>(entity);
    SGameEntity* conceptEntity = game != nullptr ? game->SillyConceptEntity() : nullptr;
    return conceptEntity == nullptr || !conceptEntity->mUntouchable;
}

// ---- rules ----

float MSquadronUnitAI::TargetRule::getTargetValue(MNetEntity*) const
{
    return 0.0f;
}

bool MSquadronUnitAI::TargetRule::isValidTarget(MNetEntity* entity) const
{
    return PassesUntouchable(entity);
}

float MSquadronUnitAI::Rule_FreeFireBase::getTargetValue(MNetEntity* entity) const
{
    if (entity == nullptr)
        return 0.0f;
    // A squadron is valued through its leader.
    if (!entity->IsA(ET_VEHICLE))
    {
        if (!entity->IsA(ET_PLANESQUADRON))
            return 0.0f;
        entity = static_cast<MPlaneSquadron*>(entity)->GetLeader();
        if (entity == nullptr)
            return 0.0f;
    }
    if (!isValidTarget(entity))
        return 0.0f;
    const MPlane* ownLeader = owner->squadron->GetLeader();
    if (ownLeader == nullptr)
        return 0.0f;
    if (s_Link.leaderSees != nullptr && !s_Link.leaderSees(*ownLeader, *entity))
        return 0.0f;
    const int priority = getTargetValueHelper(entity, BombAttackEnabled());
    if (priority == 0)
        return 0.0f;
    const float d = getTargetDist(entity);
    return static_cast<float>(priority) + (d >= 1.0f ? 0.5f / d : 0.5f);
}

int MSquadronUnitAI::Rule_FreeFireBase::getTargetValueHelper(MNetEntity* entity, bool surfaceAllowed) const
{
    if (!PassesUntouchable(entity))
        return 0;
    const MPlaneSquadron& own = *owner->squadron;
    const MPlane* leader = own.GetLeader();
    if (leader == nullptr)
        return 0;
    const MCommand* kind = own.SelectAttackCommand(entity, surfaceAllowed, true);
    const PlaneParams::List* list = AttackListFor(kind, *leader, own);
    return list != nullptr ? PlaneParams::Instance().findValue(*list, entity) : 0;
}

float MSquadronUnitAI::Rule_FreeFireBase::getTargetDist(MNetEntity* entity) const
{
    return RuleDistance(RuleWorldPos(*owner->squadron), RuleWorldPos(*entity));
}

float MSquadronUnitAI::Rule_Guard::getTargetDist(MNetEntity* entity) const
{
    const float own = Rule_FreeFireBase::getTargetDist(entity);
    const MPathEndPoint patrol = owner->unit->GetPatrolPos();
    const Orn::cVector3 guarded = patrol.mValid ? patrol.mPos : RuleWorldPos(*owner->squadron);
    return own + 0.5f * RuleDistance(RuleWorldPos(*entity), guarded);
}

bool MSquadronUnitAI::Rule_Guard::isValidTarget(MNetEntity* entity) const
{
    const MPathEndPoint patrol = owner->unit->GetPatrolPos();
    if (!patrol.mValid)
        return true;
    if (entity == nullptr)
        return false;
    const Orn::cVector3 p = RuleWorldPos(*entity);
    const float dx = p.x - patrol.mPos.x;
    const float dz = p.z - patrol.mPos.z;
    const float r = owner->GuardDist();
    return dx * dx + dz * dz < r * r;
}

// ---- target list ----

bool MSquadronUnitAI::TargetList::isValidTarget(MNetEntity* entity) const
{
    if (entity == nullptr || entity->IsA(ET_PLANE))
        return false;
    if (entity->IsA(ET_SHIP) && MPlaneSquadron::OutsideBorder(RuleWorldPos(*entity)) &&
        static_cast<MShip*>(entity)->SeemsToRetreat(false))
        return false;
    if (entity->IsA(ET_PLANESQUADRON) && static_cast<MPlaneSquadron*>(entity)->IsRetreated())
        return false;
    if (!PassesUntouchable(entity))
        return false;
    // The defences of a base are not chosen by themselves.
    if (entity->IsA(ET_LANDFORT))
    {
        const SGameEntity* conceptEntity = entity->SillyConceptEntity();
        if (conceptEntity != nullptr && (conceptEntity->IsA(ET_SHIPYARD) || conceptEntity->IsA(ET_AIRFIELD)))
            return false;
    }
    return rule == nullptr || rule->isValidTarget(entity);
}

void MSquadronUnitAI::TargetList::updateTargetList(float)
{
    if (rule == nullptr || s_Link.reconEnemies == nullptr)
    {
        target = nullptr;
        return;
    }
    std::vector<MNetEntity*> enemies;
    s_Link.reconEnemies(*owner->squadron, enemies);
    float best = 0.0f;
    MNetEntity* candidate = nullptr;
    for (MNetEntity* e : enemies)
    {
        if (e == nullptr || !isValidTarget(e) || !PassesUntouchable(e))
            continue;
        const float v = rule->getTargetValue(e);
        if (v > best)
        {
            best = v;
            candidate = e;
        }
    }
    if (target != nullptr && rule->getTargetValue(target) + kHoldMargin >= best)
        return;
    target = candidate;
}
