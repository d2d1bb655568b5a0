// The squadron's orders: translating generic orders into attacks, landings and retreats, the
// choice of attack against a target, and leaving the mission area plane by plane.

#include "MPlaneSquadron.h"

#include "CmdTarget.h"
#include "EntityTypes.h"
#include "MAirBase.h"
#include "MCommand.h"
#include "MDevice.h"
#include "MGameUnit.h"
#include "MNetEntityMsgs.h"
#include "MPilotBot.h"
#include "MPilotBotCmd.h"
#include "MPlane.h"
#include "MPlaneClass.h"
#include "MShipClass.h"
#include "MSquadGameUnit.h"
#include "mship.h"

#include <cmath>
#include <strings.h>

namespace
{

constexpr int kNeutralParty = 2;

bool SquadOnSurface(SGameEntity* target)
{
    if (MPlaneSquadron::s_Link.isOnSurface != nullptr)
        return MPlaneSquadron::s_Link.isOnSurface(target);
    return !target->IsA(ET_PLANE) && !target->IsA(ET_PLANESQUADRON) && !target->IsA(ET_SUBMARINE);
}

bool SquadSmallShip(SGameEntity* target, bool andFast)
{
    if (MPlaneSquadron::s_Link.isSmallShip != nullptr)
        return MPlaneSquadron::s_Link.isSmallShip(target, andFast);
    const auto* ship = dynamic_cast<const MShip*>(static_cast<SEntity*>(target));
    const MShipClass* type = ship != nullptr ? ship->GetShipClass() : nullptr;
    if (type == nullptr)
        return false;
    return andFast ? type->IsSmallAndFast() : type->IsSmall();
}

bool SquadPilotGun(const MPlane& plane)
{
    return MPlaneSquadron::s_Link.hasPilotGun == nullptr || MPlaneSquadron::s_Link.hasPilotGun(plane);
}

bool SquadLive(const SEntity* e)
{
    return e != nullptr && !e->mKilled && !e->mDeadMeat;
}

// A kamikaze plane without a gun of its own flies like a rocket: it cannot come back.
bool RocketLikeKamikaze(const MPlane& leader)
{
    return leader.IsA(ET_KAMIKAZEPLANE) && !SquadPilotGun(leader);
}

void SendExited(MNetEntity& entity, int party, int mode)
{
    MExitedCmdMsg msg;
    msg.mParty = party;
    entity.DoCmd(msg, mode);
}

bool SquadIsClient()
{
    return MGameUnit::IsNetworkClient != nullptr && MGameUnit::IsNetworkClient();
}

} // namespace

bool MPlaneSquadron::BorderRect(float rect[4])
{
    const auto border = MSquadGameUnit::s_SquadLink.mapBorder;
    return border != nullptr && border(rect);
}

bool MPlaneSquadron::OutsideBorder(const Orn::cVector3& p)
{
    float r[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (!BorderRect(r))
        return false;
    return !(p.x >= r[0] && p.x <= r[2] && p.z >= r[1] && p.z <= r[3]);
}

bool MPlaneSquadron::AcceptsAttack(const MCommand* kind, SGameEntity* target, bool onSurface, bool withReload) const
{
    const MPlane* leader = GetLeader();
    if (target == nullptr || leader == nullptr)
        return false;
    const bool commandBuilding = target->IsA(ET_COMMANDBUILDING);
    if (target->mParty == mParty || (!commandBuilding && target->mParty == kNeutralParty))
        return false;

    auto any = [this](auto has) {
        for (int i = 0; i < planeCount; ++i)
            if (has(*planes[i]))
                return true;
        return false;
    };
    const bool levelBomber = leader->IsA(ET_LEVELBOMBER);
    const bool bigRecon = leader->IsA(ET_LARGERECONPLANE);
    const bool torpedoBoat = target->IsA(ET_TORPEDOBOAT);
    const bool bombs = any([withReload](const MPlane& p) { return p.Has_Bomb(withReload); });

    if (kind == &Command_AttackMove)
        return true;
    if (kind == &Command_LevelBombAttack)
    {
        if (any([withReload](const MPlane& p) { return p.Has_Paratrooper(withReload); }))
            return onSurface && levelBomber && commandBuilding;
        return onSurface && levelBomber && bombs && !torpedoBoat;
    }
    if (kind == &Command_DiveBombAttack)
        return onSurface && !levelBomber && bombs && !torpedoBoat;
    if (kind == &Command_RocketAttack)
        return onSurface && !torpedoBoat && any([withReload](const MPlane& p) {
                   return s_Link.hasHeavyRocket != nullptr ? s_Link.hasHeavyRocket(p, withReload)
                                                           : p.Has_AnyRocket(withReload);
               });
    if (kind == &Command_TorpedoAttack)
    {
        if (!any([withReload](const MPlane& p) { return p.Has_Torpedo(withReload); }) || SquadSmallShip(target, true))
            return false;
        return onSurface || (s_Link.homingTorpedo != nullptr && s_Link.homingTorpedo(*leader));
    }
    if (kind == &Command_DepthChargeAttack)
        return target->IsA(ET_SUBMARINE) && any([withReload](const MPlane& p) { return p.Has_DepthCharge(withReload); });
    if (kind == &Command_DogfightAttack)
        return EntityHelpers::IsPlane(target) && SquadPilotGun(*leader) && !levelBomber && !bigRecon;
    if (kind == &Command_KamikazeAttack)
    {
        if (!onSurface || !leader->IsA(ET_KAMIKAZEPLANE))
            return false;
        if (!target->IsA(ET_SHIP) || !SquadSmallShip(target, false))
            return true;
        return !SquadPilotGun(*leader);
    }
    if (kind == &Command_StrafeAttack)
        return (onSurface || target->IsA(ET_NAVPOINT)) && SquadPilotGun(*leader) && !levelBomber && !bigRecon;
    if (kind == &Command_DropKamikazeAttack)
        return onSurface && any([withReload](const MPlane& p) { return p.Has_Kamikaze(withReload); });
    return false;
}

const MCommand* MPlaneSquadron::SelectAttackCommand(SGameEntity* target, bool allowSurface, bool allowAir) const
{
    if (GetLeader() == nullptr)
        return &Command_MoveTo;
    if (target == nullptr)
        return nullptr;
    if ((target->mParty == mParty || target->mParty == kNeutralParty) &&
        !(target->IsA(ET_COMMANDBUILDING) && target->mParty != mParty))
        return nullptr;
    const bool onSurface = SquadOnSurface(target);
    const bool withReload = reloadEnabled && MDevice::sReloadEnabled;

    if (!target->IsA(ET_PLANE))
    {
        static const MCommand* const kSurfaceKinds[] = {
            &Command_LevelBombAttack, &Command_DropKamikazeAttack, &Command_DiveBombAttack,  &Command_TorpedoAttack,
            &Command_RocketAttack,    &Command_KamikazeAttack,     &Command_DepthChargeAttack};
        for (const MCommand* kind : kSurfaceKinds)
            if (AcceptsAttack(kind, target, onSurface, withReload))
            {
                if (allowSurface)
                    return kind;
                break;
            }
    }
    const MCommand* air = nullptr;
    if (AcceptsAttack(&Command_DogfightAttack, target, onSurface, withReload))
        air = &Command_DogfightAttack;
    else if (AcceptsAttack(&Command_StrafeAttack, target, onSurface, withReload))
        air = &Command_StrafeAttack;
    return allowAir ? air : nullptr;
}

void MPlaneSquadron::SetAutoAttackTarget(SGameEntity* entity)
{
    if (gameUnit == nullptr)
        return;
    if (entity != nullptr && entity->IsA(ET_PLANE))
    {
        MPlaneSquadron* owner = static_cast<MPlane*>(static_cast<SEntity*>(entity))->GetSquadron();
        entity = owner;
    }
    const MCommand* kind = SelectAttackCommand(entity, true, true);
    CmdTarget target;
    target.Init(entity, 0.0f);
    gameUnit->AddPrimaryCommand(kind != nullptr ? kind : &Command_MoveTo, target);
}

bool MPlaneSquadron::GetRetreatCommand(const MCommand*& kind, CmdTarget& target)
{
    kind = nullptr;
    target = CmdTarget();
    MPlane* leader = GetLeader();
    if (planeClass == nullptr || planeClass->MinWaterSpd == 0.0f || (leader != nullptr && RocketLikeKamikaze(*leader)))
        return false;
    // Home to a live air base of the home base; the base's own checks (support, failures,
    // runways elsewhere) are the air base's to answer.
    SGameEntity* home = homeBase.Get();
    if (reloadEnabled && home != nullptr && SquadLive(home) && MAirBase::Find(home, true) != nullptr)
    {
        kind = &Command_Land;
        target.Init(home, 0.0f);
        return true;
    }
    Move(0.0f);
    Orn::cVector3 centre{0.0f, 0.0f, 0.0f};
    const Orn::cVector3 here = ValidateWorld().GetTranslation();
    if (s_Link.borderZoneCentre == nullptr || !s_Link.borderZoneCentre(here, mParty, centre))
        return false;
    kind = &Command_Retreat;
    target = CmdTarget::Point({centre.x, 0.0f, centre.z});
    return true;
}

void MPlaneSquadron::OrderProcessing(MCmdMsg& msg)
{
    if (mKilled || mDeadMeat || gameUnit == nullptr)
        return;
    const MCommand* kind = msg.GetCommand();
    CmdTarget target = msg.mTarget;
    const bool replace = msg.mOrderFlag;
    MGameUnit& unit = *gameUnit;

    if (kind == &Command_ClearTarget)
    {
        unit.mTempCmdLockTime = 3.0f;
        if (unit.mTempCmdValid)
        {
            unit.SetTemporaryCommandReadyState(MGameUnit::CmdDone);
            return;
        }
        const int n = unit.GetNumPrimaryCommands();
        if (n < 1)
            return;
        const MGameUnit::CmdEntry& last = unit.mPrimaryCmds[n - 1];
        const MCommand* lastKind = last.mCmd;
        const int category = lastKind != nullptr ? lastKind->GetCategory() : MCommand::CategoryNone;
        bool remove = category == MCommand::CategoryTarget || category == MCommand::CategoryAttack ||
                      lastKind == &Command_MoveTo;
        if (lastKind == &Command_MoveOnPath)
        {
            const MGameUnit::MPathHandler* path = unit.GetUserPathHandler(n - 1);
            // Points still ahead beyond the next one: take back only the last point.
            if (path != nullptr &&
                static_cast<int>(path->mUserPath.size()) - path->GetUserPathCursorIndex() >= 2)
            {
                unit.InternalRemoveLastUserPathPoint();
                return;
            }
            remove = true;
        }
        if (!remove)
            return;
        if (n == 1)
            unit.ClearAllPrimaryCommands();
        else
            unit.RemoveInvalidCommand(n - 1);
        return;
    }
    if (kind == &Command_ClearOrders)
    {
        unit.ClearAllPrimaryCommands();
        // Aimed at an entity, the order also hands the leader's role 2 back.
        if (target.mHasEntity && GetLeader() != nullptr)
            GetLeader()->DoRoleCmd(2, 1);
        return;
    }
    if (kind == &Command_SetTarget || kind == &Command_AttackMove)
        kind = SelectAttackCommand(target.mHasEntity ? target.Resolve() : nullptr, true, true);
    else
    {
        if (GetLeader() == nullptr)
            return;
        if (kind == &Command_ReturnToBase)
            GetRetreatCommand(kind, target);
    }
    if (kind == nullptr)
        return;
    if (replace)
    {
        unit.ClearAllPrimaryCommands();
        unit.AddPrimaryCommand(kind, target);
    }
    else if (unit.CanAddCommand(kind))
        unit.AddPrimaryCommand(kind, target);
}

bool MPlaneSquadron::AnyPlaneHas(bool (MPlane::*has)(bool) const, bool withReload) const
{
    for (int i = 0; i < planeCount; ++i)
        if ((planes[i]->*has)(withReload))
            return true;
    return false;
}

bool MPlaneSquadron::Has_Ordnance(bool withReload) const
{
    return AnyPlaneHas(&MPlane::HasOrdnance, withReload);
}

bool MPlaneSquadron::Has_Bomb(bool withReload) const
{
    return AnyPlaneHas(&MPlane::Has_Bomb, withReload);
}

bool MPlaneSquadron::Has_Kamikaze(bool withReload) const
{
    return AnyPlaneHas(&MPlane::Has_Kamikaze, withReload);
}

bool MPlaneSquadron::Has_Torpedo(bool withReload) const
{
    return AnyPlaneHas(&MPlane::Has_Torpedo, withReload);
}

bool MPlaneSquadron::Has_AnyRocket(bool withReload) const
{
    return AnyPlaneHas(&MPlane::Has_AnyRocket, withReload);
}

bool MPlaneSquadron::Has_DepthCharge(bool withReload) const
{
    return AnyPlaneHas(&MPlane::Has_DepthCharge, withReload);
}

bool MPlaneSquadron::HasPilotGun() const
{
    const MPlane* leader = GetLeader();
    return leader != nullptr && SquadPilotGun(*leader);
}

bool MPlaneSquadron::IsRocketLikeKamikaze() const
{
    const MPlane* leader = GetLeader();
    return leader != nullptr && RocketLikeKamikaze(*leader);
}

bool MPlaneSquadron::PilotsAllow(bool (MPilotBotCmd::*safe)()) const
{
    // Planes without a pilot or without a command have nothing to tear apart.
    for (int i = 0; i < planeCount; ++i)
    {
        MPilotBot* bot = planes[i]->GetPilotBot();
        MPilotBotCmd* cmd = bot != nullptr ? bot->GetActiveCmd() : nullptr;
        if (cmd != nullptr && !(cmd->*safe)())
            return false;
    }
    return true;
}

bool MPlaneSquadron::SafeToFinishAttack() const
{
    return PilotsAllow(&MPilotBotCmd::SafeToFinishAttack);
}

bool MPlaneSquadron::SafeToCancelAttack() const
{
    return PilotsAllow(&MPilotBotCmd::SafeToCancelAttack);
}

bool MPlaneSquadron::TargetOnSurface(SGameEntity* target)
{
    return target != nullptr && SquadOnSurface(target);
}

bool MPlaneSquadron::Accepts(const char* command)
{
    if (landed || command == nullptr)
        return false;
    static const char* const kAlways[] = {"clearorders", "returntobase", "settarget", "moveto",
                                          "strafe",      "dogfight",     "land"};
    for (const char* name : kAlways)
        if (strcasecmp(command, name) == 0)
            return true;
    if (strcasecmp(command, "cleartarget") == 0)
    {
        if (gameUnit == nullptr)
            return false;
        CmdTarget current = gameUnit->GetCurrentTarget();
        return current.mHasEntity && current.Resolve() != nullptr;
    }
    // Reloadable ordnance not loaded yet is not there to drop.
    if (strcasecmp(command, "bomb") == 0)
        return AnyPlaneHas(&MPlane::Has_Bomb, false);
    if (strcasecmp(command, "torpedo") == 0)
        return AnyPlaneHas(&MPlane::Has_Torpedo, false);
    return false;
}

bool MPlaneSquadron::Accepts(const char* command, const SEntity* target)
{
    if (landed || command == nullptr)
        return false;
    if (MNetEntity::Accepts(command, target))
        return true;
    if (!Accepts(command))
        return false;
    auto is = [command](const char* name) { return strcasecmp(command, name) == 0; };
    if (target == nullptr)
        return is("moveto") || is("cleartarget");
    const bool friendly = target->mParty == mParty;
    const bool dead = target->mKilled || target->mDeadMeat;
    const MPlane* leader = GetLeader();
    if (is("land"))
    {
        if (planeClass == nullptr)
            return false;
        if (planeClass->MinWaterSpd == 0.0f)
            return target->IsA(ET_SHIP) && friendly;
        return MAirBase::Find(const_cast<SEntity*>(target), true) != nullptr && friendly &&
               (planeClass->CarrierBased || target->IsA(ET_AIRFIELD));
    }
    if (is("moveto"))
    {
        if (target->IsA(ET_SHIP) && friendly)
            return true;
        return EntityHelpers::IsPlane(target) && leader != nullptr && !leader->IsA(ET_LEVELBOMBER) &&
               !leader->IsA(ET_LARGERECONPLANE);
    }
    if (is("settarget"))
        return target->IsA(ET_GAMEENTITY) &&
               SelectAttackCommand(static_cast<SGameEntity*>(const_cast<SEntity*>(target)), true, true) != nullptr;
    if (target->IsA(ET_SHIP))
    {
        if (dead)
            return false;
        return is("strafe") || (is("bomb") && AnyPlaneHas(&MPlane::Has_Bomb, false)) ||
               (is("torpedo") && AnyPlaneHas(&MPlane::Has_Torpedo, false));
    }
    if (target->IsA(ET_LANDFORT) || target->IsA(ET_LANDCONVOY) || target->IsA(ET_SHIPYARD))
    {
        if (dead)
            return false;
        return is("strafe") || (is("bomb") && AnyPlaneHas(&MPlane::Has_Bomb, false));
    }
    if (target->IsA(ET_PLANESQUADRON))
        return (is("strafe") || is("dogfight")) && leader != nullptr && !leader->IsA(ET_LEVELBOMBER);
    return false;
}

bool MPlaneSquadron::IsRetreated() const
{
    return retreatInProgress && OutsideBorder(ValidateWorld().GetTranslation());
}

bool MPlaneSquadron::SeemsToRetreat(bool includePlayerControl) const
{
    MPlane* leader = GetLeader();
    if (includePlayerControl && leader != nullptr && leader->IsPlayerControlled())
        return true;
    if (gameUnit == nullptr)
        return false;
    const MCommand* kind = gameUnit->GetCurrentCommand();
    if (kind == &Command_Retreat)
        return true;
    if (kind == &Command_AttackMove || kind == &Command_MoveTo)
    {
        const CmdTarget& t = gameUnit->GetCurrentTarget();
        return t.mHasPoint && OutsideBorder(t.mPoint);
    }
    if (kind == &Command_MoveOnPath)
    {
        MGameUnitPathCursor* cursor = gameUnit->GetPathCursor(0);
        if (cursor == nullptr)
            return false;
        const MPathEndPoint end = cursor->EndPoint();
        return end.mValid && OutsideBorder(end.mPos);
    }
    return false;
}

void MPlaneSquadron::HandleExit(int)
{
    retreatInProgress = true;
}

void MPlaneSquadron::HandlePlaneExit(MPlane* plane, int party)
{
    if (plane == nullptr || (s_Link.exitsPaused != nullptr && s_Link.exitsPaused()))
        return;
    if (!retreatInProgress && MPlane::s_PlaneLink.reportExitZone != nullptr)
        MPlane::s_PlaneLink.reportExitZone(*plane);
    if (SquadIsClient())
        return;
    if (planeCount <= 1)
    {
        if (s_Link.storeExitZoneParty != nullptr)
            s_Link.storeExitZoneParty(*this, party);
        SetKill(KR_EXITZONE);
        return;
    }
    int remaining = planeCount - 1;
    if (plane == GetLeader())
    {
        // Wingmen already beyond the border go with their leader.
        for (int i = planeCount - 1; i > 0; --i)
        {
            MPlane* wingman = planes[i];
            if (wingman != plane && OutsideBorder(wingman->ValidateWorld().GetTranslation()))
            {
                SendExited(*wingman, party, 7);
                --remaining;
            }
        }
    }
    if (remaining > 0 && !retreatInProgress && SeemsToRetreat(false))
    {
        retreatInProgress = true;
        if (gameUnit != nullptr)
            gameUnit->SetFireStance(MGameUnit::StanceHoldFire);
        attackRun = 0;
        MExitedCmdMsg notice;
        notice.mParty = party;
        notice.mEntityId = mId;
        SendMsgToAllClients(notice);
        Orn::cVector3 middle{0.0f, 0.0f, 0.0f};
        float r[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        if (s_Link.borderMiddle == nullptr || !s_Link.borderMiddle(middle))
        {
            if (BorderRect(r))
                middle = {0.5f * (r[0] + r[2]), 0.0f, 0.5f * (r[1] + r[3])};
        }
        const Orn::cVector3 p = plane->ValidateWorld().GetTranslation();
        const Orn::cVector3 away{middle.x + 1.1f * (p.x - middle.x), p.y, middle.z + 1.1f * (p.z - middle.z)};
        DispatchOrder(Command_MoveTo, CmdTarget::Point(away), true);
    }
    plane->SetKill(KR_EXITZONE);
}

void MPlaneSquadron::TryExit(MPlane* plane, int party)
{
    if (plane == nullptr)
        return;
    MPlaneSquadron* squadron = plane->GetSquadron();
    if (squadron != nullptr && (squadron->mKilled || squadron->mDeadMeat))
        return;
    // A wingman of a squadron that stays does not leave alone.
    if (squadron == nullptr || squadron->retreatInProgress || plane == squadron->GetLeader())
        SendExited(*plane, party, SquadIsClient() ? 2 : 7);
}

void MPlaneSquadron::ForceAllPlaneExited()
{
    retreatInProgress = true;
    const int mode = SquadIsClient() ? 2 : 7;
    for (int i = planeCount - 1; i >= 0; --i)
        SendExited(*planes[i], mParty, mode);
}

namespace
{

const MCommand* PilotAttackFor(MPlaneSquadron* squadron, SGameEntity* target)
{
    return squadron != nullptr ? squadron->SelectAttackCommand(target, true, true) : nullptr;
}

const MCommand* PilotRetreatFor(MPlaneSquadron* squadron, SGameEntity*& base)
{
    base = nullptr;
    const MCommand* kind = nullptr;
    CmdTarget target;
    if (squadron == nullptr || !squadron->GetRetreatCommand(kind, target))
        return nullptr;
    if (kind == &Command_Land)
        base = target.Resolve();
    return kind;
}

void PilotAttackRun(MPlaneSquadron* squadron, int state)
{
    if (squadron != nullptr)
        squadron->SetAttackRunState(state);
}

bool UnitRetreatFor(MPlaneSquadron* squadron, const MCommand** command, CmdTarget* target)
{
    return squadron != nullptr && command != nullptr && target != nullptr &&
           squadron->GetRetreatCommand(*command, *target);
}

bool PlaneSquadronRetreats(MPlaneSquadron* squadron)
{
    return squadron != nullptr && squadron->SeemsToRetreat(true);
}

void PlaneSquadronExit(MPlaneSquadron* squadron, MPlane* plane, int party)
{
    if (squadron != nullptr)
        squadron->HandlePlaneExit(plane, party);
}

} // namespace

void RegisterSquadronOrders()
{
    MPilotBot::s_Link.selectAttackCommand = &PilotAttackFor;
    MPilotBot::s_Link.retreatCommand = &PilotRetreatFor;
    MPilotBot::s_Link.setAttackRunState = &PilotAttackRun;
    MSquadGameUnit::s_SquadLink.retreatCommand = &UnitRetreatFor;
    MSquadGameUnit::s_SquadLink.setAttackRunState = &PilotAttackRun;
    MPlane::s_PlaneLink.squadronSeemsToRetreat = &PlaneSquadronRetreats;
    MPlane::s_PlaneLink.squadronHandlePlaneExit = &PlaneSquadronExit;
}
