#include "MShipUnitAI.h"

#include "GGame.h"
#include "MCommand.h"
#include "MFormation.h"
#include "MGun.h"
#include "MGunClass.h"
#include "MShipGameUnit.h"
#include "MWeaponDirector.h"
#include "mship.h"

#include "System/OrnRandom.h"

#include <cfloat>
#include <cmath>

MShipUnitAI::Link MShipUnitAI::s_Link;

namespace
{

constexpr int kShipAIRandom = 1;

struct ShipAITableRow
{
    int own;
    float range;
    // Preferred first; a negative type is an entry that fires without moving in.
    int kinds[7];
};

const ShipAITableRow kShipAITables[] = {
    {ET_TORPEDOBOAT, 2500.0f,
     {ET_SUBMARINE, ET_TORPEDOBOAT, ET_DESTROYER, ET_CARGO, ET_CRUISER, ET_MOTHERSHIP, ET_BATTLESHIP}},
    {ET_DESTROYER, 3500.0f,
     {ET_MOTHERSHIP, ET_SUBMARINE, ET_BATTLESHIP, ET_DESTROYER, ET_CRUISER, ET_CARGO, ET_TORPEDOBOAT}},
    {ET_CRUISER, 3000.0f,
     {ET_DESTROYER, ET_CRUISER, ET_MOTHERSHIP, ET_SUBMARINE, ET_BATTLESHIP, ET_CARGO, ET_TORPEDOBOAT}},
    {ET_BATTLESHIP, 3500.0f,
     {ET_BATTLESHIP, ET_MOTHERSHIP, ET_CRUISER, ET_DESTROYER, -ET_SUBMARINE, ET_CARGO, -ET_TORPEDOBOAT}},
    {ET_SUBMARINE, 3000.0f,
     {ET_MOTHERSHIP, ET_CARGO, ET_BATTLESHIP, ET_CRUISER, ET_DESTROYER, -ET_SUBMARINE, -ET_TORPEDOBOAT}},
};

bool CarriesDepthCharges(const MShip& ship)
{
    for (SEntity* c = ship.mChildren.mFirst; c != nullptr; c = c->mNextSibling)
    {
        if (!c->IsA(ET_GUN))
            continue;
        const MGunClass* type = static_cast<MGun*>(c)->GetGunClass();
        if (type != nullptr &&
            (type->gunFunction == MGunClass::DEPTHCHARGE || type->gunFunction == MGunClass::DEPTHCHARGELAUNCHER))
            return true;
    }
    return false;
}

bool OutsideMapBorder(const Orn::cVector3& p)
{
    if (Game == nullptr)
        return false;
    const Orn::cVector3& nw = Game->m_BorderNW;
    const Orn::cVector3& se = Game->m_BorderSE;
    return p.x < nw.x || p.x > se.x || p.z < se.z || p.z > nw.z;
}

} // namespace

MShipUnitAI::TargetSelector::TargetSelector(MShip* own)
    : ship(own)
{
    fillTable(table, own);
}

void MShipUnitAI::TargetSelector::fillTable(TargetTable& out, const SGameEntity* entity)
{
    out.entries.clear();
    out.range = 0.0f;
    if (entity == nullptr)
        return;
    for (const ShipAITableRow& row : kShipAITables)
    {
        if (!entity->IsA(static_cast<EntityTypes>(row.own)))
            continue;
        out.range = row.range;
        for (int kind : row.kinds)
            out.entries.push_back({kind > 0, kind > 0 ? kind : -kind});
        return;
    }
}

void MShipUnitAI::TargetSelector::selectTarget()
{
    best = nullptr;
    bestScore = 0.0f;
    if (ship == nullptr || MWeaponDirector::s_Link.reconEnemies == nullptr)
        return;
    std::vector<SGameEntity*> enemies;
    MWeaponDirector::s_Link.reconEnemies(*ship, enemies);
    for (SGameEntity* e : enemies)
    {
        const SGameEntity* conceptEntity = e != nullptr ? e->SillyConceptEntity() : nullptr;
        if (e == nullptr || (conceptEntity != nullptr && conceptEntity->mUntouchable))
            continue;
        checkTarget(e);
    }
}

void MShipUnitAI::TargetSelector::checkTarget(SGameEntity* c)
{
    if (c == nullptr || !c->IsA(ET_SHIP))
        return;
    const Orn::cVector3 at = c->ValidateWorld().GetTranslation();
    auto* other = static_cast<MShip*>(c);
    if (OutsideMapBorder(at) && s_Link.seemsToRetreat != nullptr && s_Link.seemsToRetreat(*other))
        return;
    if (c->mDeadMeat)
        return;
    const int n = static_cast<int>(table.entries.size());
    for (int w = 1; w <= n; ++w)
    {
        const TargetTable::Entry& entry = table.entries[static_cast<size_t>(w - 1)];
        if (!c->IsA(static_cast<EntityTypes>(entry.type)))
            continue;
        const Orn::cVector3 d = at - ship->ValidateWorld().GetTranslation();
        const float sq = d.x * d.x + d.y * d.y + d.z * d.z;
        const float dist = sq > 1e-10f ? std::sqrt(sq) : 0.0f;
        if (dist >= table.range)
            return;
        const float score = static_cast<float>(n - w) * 10000.0f - dist;
        if (score > bestScore)
        {
            const bool submerged = c->IsA(ET_SUBMARINE) && MWeaponDirector::s_Link.submarineOnSurface != nullptr &&
                                   !MWeaponDirector::s_Link.submarineOnSurface(*c);
            if (submerged && !CarriesDepthCharges(*ship))
                return;
            best = c;
            bestScore = score;
            bestMove = entry.move;
        }
        return;
    }
}

MShipUnitAI::MShipUnitAI(MShipGameUnit* unit)
    : mShipUnit(unit)
    , mShip(unit != nullptr ? unit->GetShip() : nullptr)
    , mUnit(unit)
    , selector(mShip)
    , timer(-Orn::ThreadRandom::GetInRange(kShipAIRandom, 0.0f, 1.0f))
    , keepScore(FLT_MAX)
{
}

void MShipUnitAI::Move(float dt)
{
    if (dt < timer)
    {
        timer -= dt;
        return;
    }
    timer += period - dt;
    if (mShip == nullptr || mUnit == nullptr)
        return;
    const MCommand* first = mUnit->mPrimaryCmds[0].mCmd;
    MFormation* formation = mShip->mFormation;
    if (formation != nullptr && formation->mLeader != nullptr && formation->mLeader != mShip)
    {
        if (first != nullptr && first != &Command_Follow && s_Link.leaveFormation != nullptr)
            s_Link.leaveFormation(*mShip);
        return;
    }
    if (mShip->IsPlayerControlled())
        return;
    const bool tempRunning = mUnit->mTempCmd.mCmd != nullptr;
    if (!mUnit->mFreeMove ||
        (first != nullptr &&
         (first->GetCategory() == MCommand::CategoryTarget || first->GetCategory() == MCommand::CategoryAttack)))
    {
        if (tempRunning)
            mUnit->SetTemporaryCommandReadyState(MGameUnit::CmdDone);
        return;
    }
    SGameEntity* chosen = nullptr;
    SGameEntity* fire = mUnit->GetFireTarget();
    const bool userFire = s_Link.userFireTarget != nullptr && s_Link.userFireTarget(*mShipUnit);
    CmdTarget fireOrder;
    fireOrder.Init(fire, 0.0f);
    if (fire != nullptr && userFire && mUnit->CheckValidCommand(&Command_AttackMove, fireOrder))
    {
        chosen = fire;
    }
    else
    {
        if (!tempRunning)
            keepScore = FLT_MAX;
        selector.selectTarget();
        if (selector.best == nullptr || !(0.8f * keepScore > selector.bestScore))
            return;
        keepScore = selector.bestScore;
        chosen = selector.best;
    }
    if (tempRunning && mUnit->mTempCmd.mTarget.mHasEntity && mUnit->mTempCmd.mTarget.Resolve() == chosen)
        return;
    if (!mUnit->IsTemporaryCommandEnabled())
        return;
    if (selector.bestMove)
    {
        CmdTarget target;
        target.Init(chosen, 0.0f);
        mUnit->SetTemporaryCommand(&Command_AttackMove, target);
    }
    if (fire != nullptr && userFire)
        return;
    if (s_Link.setFireTarget != nullptr)
        s_Link.setFireTarget(*mShipUnit, chosen);
}
