#include "MSquadronUnitAI.h"

#include "CmdTarget.h"
#include "EntityTypes.h"
#include "MCommand.h"
#include "MDevice.h"
#include "MGameUnit.h"
#include "MNetEntity.h"
#include "MPlane.h"
#include "MPlaneClass.h"
#include "MPlaneSquadron.h"
#include "MRecon.h"
#include "MSquadGameUnit.h"
#include "PlaneGlobals.h"
#include "SScene.h"

#include <algorithm>

MSquadronUnitAI::Link MSquadronUnitAI::s_Link;

namespace
{

const MCommand* const kOrdnanceAttacks[] = {
    &Command_LevelBombAttack, &Command_DropKamikazeAttack, &Command_DiveBombAttack,    &Command_TorpedoAttack,
    &Command_KamikazeAttack,  &Command_RocketAttack,       &Command_DepthChargeAttack,
};

bool IsOrdnanceAttack(const MCommand* kind)
{
    for (const MCommand* k : kOrdnanceAttacks)
        if (kind == k)
            return true;
    return false;
}

// Every plane of the squadron is beyond the border (true for an empty squadron).
bool AllPlanesOutside(const MPlaneSquadron& squadron)
{
    for (int i = 0; i < squadron.planeCount; ++i)
        if (!MPlaneSquadron::OutsideBorder(squadron.planes[i]->ValidateWorld().GetTranslation()))
            return false;
    return true;
}

bool FighterSquadron(const MPlaneSquadron& squadron)
{
    return squadron.planeClass != nullptr && squadron.planeClass->IsA(ET_FIGHTER);
}

bool SquadronRetreating(const MPlaneSquadron* squadron)
{
    return squadron != nullptr && squadron->gameUnit != nullptr &&
           squadron->gameUnit->GetCurrentCommand() == &Command_Retreat;
}

// The enemies the squadron's party identified at its last recon pass, in the pass's order;
// an enemy squadron is listed as its best-known plane is.
void SquadronReconEnemies(const MPlaneSquadron& squadron, std::vector<MNetEntity*>& out)
{
    out.clear();
    const int own = squadron.mParty;
    if (own < SEntity::PARTY_0 || own > SEntity::PARTY_1)
        return;
    const MRecon::RecList* enemies = MRecon::EnemyList(own);
    if (enemies == nullptr)
        return;
    for (const MRecon::MReconRec* rec : *enemies)
        if (!rec->mEntity->mDeadMeat && !rec->mEntity->mKilled)
            out.push_back(rec->mEntity);
}

float GameGuardDist()
{
    return PlaneGlobals::Instance().General.GuardDist;
}

} // namespace

void MSquadronUnitAI::InstallGameLink()
{
    s_Link.reconEnemies = &SquadronReconEnemies;
    MSquadGameUnit::s_SquadLink.guardDist = &GameGuardDist;
}

MSquadronUnitAI::MSquadronUnitAI(MGameUnit* unit, MPlaneSquadron* squadron)
    : unit(unit)
    , squadron(squadron)
    , freeAttack(this)
    , holdFire(this)
    , guard(this)
    , targetList(this, &holdFire)
{
}

float MSquadronUnitAI::GuardDist() const
{
    const auto dist = MSquadGameUnit::s_SquadLink.guardDist;
    return dist != nullptr ? dist() : 0.0f;
}

bool MSquadronUnitAI::ReloadPossible() const
{
    return squadron->reloadEnabled && MDevice::sReloadEnabled;
}

bool MSquadronUnitAI::LeaderFlownByPerson() const
{
    const MPlane* leader = squadron->GetLeader();
    if (leader == nullptr)
        return false;
    if (leader->mPlayerInControl)
        return true;
    const int owner = leader->mRoleOwner[1];
    return owner != SGameEntity::PLAYER_NONE && !(s_Link.isAIPlayer != nullptr && s_Link.isAIPlayer(owner));
}

void MSquadronUnitAI::ActCommandChanged(bool)
{
    finishRequested = false;
    cancelRequested = false;
    targetLost = false;
}

const MSquadronUnitAI::TargetRule* MSquadronUnitAI::getTargetRule() const
{
    if (squadron->IsRocketLikeKamikaze())
        return &freeAttack;
    const MCommand* first = unit->mPrimaryCmds[0].mCmd;
    const bool holding = first == &Command_MoveTo || first == &Command_Stop || first == &Command_MoveOnPath;
    const bool armed = squadron->HasPilotGun() || squadron->Has_Bomb(false) || squadron->Has_Torpedo(false) ||
                       squadron->Has_DepthCharge(false) || squadron->Has_Kamikaze(false);
    if (holding && armed && unit->mFreeFire)
        return unit->mFreeMove ? static_cast<const TargetRule*>(&freeAttack) : &guard;
    return &holdFire;
}

void MSquadronUnitAI::Move(float dt)
{
    if (unit == nullptr || squadron == nullptr)
        return;
    targetList.rule = getTargetRule();
    targetList.target = nullptr;
    moveTargetInvalidation();
    moveDisengage();
    if (unit->mCmdMode == 2)
    {
        if (!unit->mFreeFire)
            unit->SetTemporaryCommandReadyState(MGameUnit::CmdDone);
        return;
    }
    if (unit->mCmdMode != 1)
        return;
    if (LeaderFlownByPerson() && !(unit->mFreeFire && unit->mFreeMove && squadron->attackRun == 2))
        return;
    if (targetList.rule->needUpdate())
        targetList.updateTargetList(dt);
    else
        targetList.target = nullptr;
    MNetEntity* t = targetList.target;
    MPlane* leader = squadron->GetLeader();
    if (t == nullptr || !unit->IsTemporaryCommandEnabled() || leader == nullptr)
        return;
    CmdTarget ordered = unit->mPrimaryCmds[0].mTarget;
    if (ordered.mHasEntity && ordered.Resolve() == t)
        return;
    if (!leader->IsA(ET_FIGHTER) && unit->GetBehaviour() == 1 && !t->IsA(ET_PLANE) && !t->IsA(ET_PLANESQUADRON))
        return;
    const MCommand* attack = squadron->SelectAttackCommand(t, unit->mFreeMove, true);
    // An order without a kind is no order: nothing is given.
    if (attack == nullptr)
        return;
    const MCommand* first = unit->mPrimaryCmds[0].mCmd;
    // An ordered ordnance attack is never replaced by an automatic one.
    if (IsOrdnanceAttack(first) && IsOrdnanceAttack(attack))
        return;
    if (first == &Command_Stop)
    {
        // Come back to where the squadron stood once the automatic attack ends.
        unit->ClearAllPrimaryCommands();
        unit->AddPrimaryCommand(&Command_MoveTo, CmdTarget::Point(squadron->ValidateWorld().GetTranslation()));
    }
    CmdTarget target;
    target.Init(t, 0.0f);
    unit->SetTemporaryCommand(attack, target);
}

void MSquadronUnitAI::moveTargetInvalidation()
{
    const MCommand* c = unit->GetCurrentCommand();
    if (c == nullptr)
        return;
    CmdTarget current = unit->GetCurrentTarget();
    SGameEntity* e = current.mHasEntity ? current.Resolve() : nullptr;
    const bool reload = ReloadPossible();
    if (IsOrdnanceAttack(c))
    {
        if (!reload && !squadron->Has_Ordnance(false))
        {
            (FighterSquadron(*squadron) ? cancelRequested : finishRequested) = true;
            return;
        }
        if (cancelRequested)
            return;
        if (e == nullptr || !squadron->AcceptsAttack(c, e, MPlaneSquadron::TargetOnSurface(e), reload))
        {
            cancelRequested = true;
            return;
        }
        // A submarine the party no longer detects cannot be depth-charged.
        if (c == &Command_DepthChargeAttack && e->IsA(ET_NETENTITY) &&
            static_cast<MNetEntity*>(e)->GetReconLevel(squadron->mParty) == MReconDataParty::LEVEL_NONE)
            cancelRequested = true;
        return;
    }
    if (c == &Command_Land)
    {
        if (e == nullptr || e->mKilled || e->mRemovalCount > 0)
        {
            finishRequested = true;
            return;
        }
        if (squadron->IsAnyPlayerAvailableInRole(0) && e->mParty != squadron->mParty)
            finishRequested = true;
        return;
    }
    if (MCommand::IsTargetOrAttack(c))
    {
        if (e == nullptr || !squadron->AcceptsAttack(c, e, MPlaneSquadron::TargetOnSurface(e), reload))
        {
            cancelRequested = true;
            return;
        }
    }
    if (c == &Command_DogfightAttack && e != nullptr)
    {
        if (e->IsA(ET_PLANESQUADRON))
        {
            auto* enemy = static_cast<MPlaneSquadron*>(e);
            if (SquadronRetreating(enemy) && AllPlanesOutside(*enemy))
                unit->SetCommandReady(&Command_DogfightAttack, true);
        }
        else if (e->IsA(ET_PLANE) && MPlaneSquadron::OutsideBorder(e->ValidateWorld().GetTranslation()) &&
                 SquadronRetreating(static_cast<MPlane*>(e)->GetSquadron()))
            unit->SetCommandReady(&Command_DogfightAttack, true);
    }
    // The leash of an automatic attack while the squadron is not free to roam.
    if (MCommand::IsTargetOrAttack(c) && unit->mCmdMode == 2 && !(unit->mFreeFire && unit->mFreeMove) &&
        !checkGuardDistance(unit->mTempCmd.mTarget, kLeashFactor))
    {
        unit->SetTemporaryCommandReadyState(MGameUnit::CmdDone);
        targetList.updateTargetList(0.0f);
    }
    if (targetLost)
        cancelRequested = true;
}

void MSquadronUnitAI::moveDisengage()
{
    if (!FighterSquadron(*squadron))
    {
        const bool rockets = squadron->Has_AnyRocket(false);
        if (hadRockets && !rockets && !ReloadPossible())
            finishRequested = true;
        hadRockets = rockets;
    }
    if (finishRequested && squadron->SafeToFinishAttack())
        unit->SetCommandReady(unit->GetCurrentCommand(), true);
    if (cancelRequested && squadron->SafeToCancelAttack())
    {
        CmdTarget first = unit->mPrimaryCmds[0].mTarget;
        SGameEntity* building = first.mHasEntity ? first.Resolve() : nullptr;
        // The squadron flies on to the building instead of turning back.
        if (building != nullptr && building->IsA(ET_COMMANDBUILDING) &&
            MCommand::IsTargetOrAttack(unit->GetCurrentCommand()) && unit->GetNumPrimaryCommands() == 1)
        {
            CmdTarget to;
            to.Init(building, 0.0f);
            unit->AddPrimaryCommand(&Command_MoveTo, to);
        }
        unit->SetCommandReady(unit->GetCurrentCommand(), true);
    }
}

bool MSquadronUnitAI::checkGuardDistance(const CmdTarget& target, float factor) const
{
    const MPathEndPoint patrol = unit->GetPatrolPos();
    if (!patrol.mValid)
        return true;
    Orn::cVector3 q{0.0f, 0.0f, 0.0f};
    if (target.mHasEntity)
    {
        CmdTarget t = target;
        SGameEntity* e = t.Resolve();
        // A target that no longer resolves is nowhere near the guarded point.
        if (e == nullptr)
            return false;
        q = e->ValidateWorld().GetTranslation();
    }
    else if (target.mHasPoint)
        q = target.mPoint;
    const float dx = q.x - patrol.mPos.x;
    const float dz = q.z - patrol.mPos.z;
    const float r = GuardDist() * factor;
    return dx * dx + dz * dz < r * r;
}
