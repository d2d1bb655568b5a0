#include "MSquadGameUnit.h"

#include "MCommand.h"
#include "MGameUnitMsg.h"
#include "MPlane.h"
#include "MPlaneClass.h"
#include "MSquadronUnitAI.h"
#include "SGameEntity.h"

#include "System/OrnRandom.h"

#include <algorithm>

MSquadGameUnit::SquadLink MSquadGameUnit::s_SquadLink;

namespace
{
bool SquadClientSide()
{
    return MGameUnit::IsNetworkClient != nullptr && MGameUnit::IsNetworkClient();
}

// An empty target: no entity, no point, radius 0.
CmdTarget SquadEmptyTarget()
{
    return CmdTarget();
}

float SquadFlatDistSq(const Orn::cVector3& a, const Orn::cVector3& b)
{
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}
} // namespace

MSquadGameUnit::MSquadGameUnit(MPlaneSquadron* squadron, TvExtrapolated* extrapolated)
    : MGameUnit(extrapolated)
    , mSquadron(squadron)
{
    const int behaviour = s_SquadLink.initialBehaviour != nullptr ? s_SquadLink.initialBehaviour(squadron) : -1;
    if (behaviour == 0)
    {
        mFreeFire = true;
        mFreeMove = true;
    }
    else
    {
        const bool fighters = s_SquadLink.isFighterSquadron != nullptr && s_SquadLink.isFighterSquadron(squadron);
        mFreeFire = fighters;
        mFreeMove = !fighters;
    }
    mUnitAI = new MSquadronUnitAI(this, squadron);
}

MSquadGameUnit::~MSquadGameUnit() = default;

MSquadronUnitAI* MSquadGameUnit::GetSquadronAI() const
{
    return dynamic_cast<MSquadronUnitAI*>(mUnitAI);
}

MPlane* MSquadGameUnit::Leader() const
{
    return s_SquadLink.leader != nullptr ? s_SquadLink.leader(mSquadron) : nullptr;
}

bool MSquadGameUnit::TargetIsSquadron(const CmdTarget& target) const
{
    if (!target.mHasEntity || s_SquadLink.entity == nullptr)
        return false;
    SGameEntity* self = s_SquadLink.entity(mSquadron);
    if (self == nullptr)
        return false;
    return target.mEntity == self || (target.mEntity == nullptr && target.mEntityId == self->mId);
}

bool MSquadGameUnit::IsA(MGameUnitType type) const
{
    return type == kAnyUnit || type == kSquadronUnit;
}

bool MSquadGameUnit::CanCommandShowOnMap(int index)
{
    if (!MGameUnit::CanCommandShowOnMap(index))
        return false;
    if (index != 0 || mPrimaryCmds[0].mCmd != &Command_MoveTo)
        return true;
    SGameEntity* target = mPrimaryCmds[0].mTarget.Resolve();
    SGameEntity* self = s_SquadLink.entity != nullptr ? s_SquadLink.entity(mSquadron) : nullptr;
    return target == nullptr || self == nullptr || target->GetPilotEntity() != self->GetPilotEntity();
}

bool MSquadGameUnit::StanceIsFreeFire(MFireStance stance)
{
    return stance == StanceFreeFire || stance == StanceFreeAttack;
}

bool MSquadGameUnit::StanceIsFreeMove(MFireStance stance)
{
    // A squadron holding its fire still moves freely.
    return stance == StanceHoldFire || stance == StanceFreeAttack || stance == StanceFreeMove;
}

bool MSquadGameUnit::CheckRemoveLastBeforeAddNew(const MCommand* command, const CmdTarget& target)
{
    if (MGameUnit::CheckRemoveLastBeforeAddNew(command, target))
        return true;
    const bool replaces = MCommand::IsTargetOrAttack(command) || (command == &Command_MoveTo && target.mHasEntity);
    if (!replaces)
        return false;
    const int n = GetNumPrimaryCommands();
    if (n == 0)
        return false;
    const CmdEntry& last = mPrimaryCmds[n - 1];
    if (last.mCmd == &Command_MoveTo && last.mTarget.mHasEntity)
    {
        RemoveInvalidCommand(n - 1);
        return true;
    }
    return false;
}

bool MSquadGameUnit::CanAddCommand(const MCommand* command)
{
    if (!MGameUnit::CanAddCommand(command))
        return false;
    const int n = GetNumPrimaryCommands();
    if (n == 0)
        return true;
    const CmdEntry& last = mPrimaryCmds[n - 1];
    if (last.mCmd == &Command_Land || last.mCmd == &Command_ReturnToBase || last.mCmd == &Command_Retreat)
        return false;
    if (last.mCmd == &Command_MoveTo && last.mTarget.mHasEntity)
        return MCommand::IsTargetOrAttack(command) || command == &Command_MoveTo || command == &Command_MoveOnPath;
    if (MCommand::IsTargetOrAttack(last.mCmd))
        return MCommand::IsTargetOrAttack(command);
    return true;
}

void MSquadGameUnit::OnCreateMsg(const MGameUnitCreateMsg& msg)
{
    msg.Apply(this);
}

MGameUnit::eBehaviour MSquadGameUnit::GetBehaviour() const
{
    return static_cast<eBehaviour>(mFreeFire && mFreeMove ? 0 : 1);
}

void MSquadGameUnit::SetBehaviour(eBehaviour behaviour)
{
    MPlane* leader = Leader();
    if (mSquadron == nullptr || leader == nullptr)
        return;
    int b = static_cast<int>(behaviour);
    if (leader->IsA(ET_KAMIKAZEPLANE) &&
        !(s_SquadLink.hasPilotGun != nullptr && s_SquadLink.hasPilotGun(mSquadron)))
        b = 0;
    if (leader->IsA(ET_FIGHTER))
    {
        SetFreeFire(true);
        SetFreeMove(b != 1);
    }
    else
    {
        SetFreeFire(b != 1);
        SetFreeMove(true);
    }
}

void MSquadGameUnit::ActCommandChanged(bool primary)
{
    MGameUnit::ActCommandChanged(primary);
    if (mPrevPrimaryCmd.mCmd == &Command_Land && s_SquadLink.resetLand != nullptr)
        s_SquadLink.resetLand(mSquadron);
    if (MSquadronUnitAI* ai = GetSquadronAI())
        ai->ActCommandChanged(primary);
    if (s_SquadLink.setAttackRunState != nullptr)
        s_SquadLink.setAttackRunState(mSquadron, 1);
}

bool MSquadGameUnit::HandleTargetInvalidation(CmdTarget* target, bool primary)
{
    SGameEntity* dying = target->Resolve();
    CmdTarget& current = primary ? mPrimaryCmds[0].mTarget : mTempCmd.mTarget;
    const bool same = dying == current.Resolve();
    if (!MGameUnit::HandleTargetInvalidation(target, primary))
        return false;
    if (!same)
        return true;
    // The unit AI picks a new target for the running order instead of ending it.
    MSquadronUnitAI* ai = GetSquadronAI();
    if (!SquadClientSide() && ai != nullptr)
        ai->targetLost = true;
    return false;
}

bool MSquadGameUnit::IsInitialCommand(const MCommand* command, CmdTarget& target)
{
    if (!TargetIsSquadron(target))
        return false;
    if (command == &Command_MoveTo)
        return true;
    if (command == &Command_Stop)
    {
        target = SquadEmptyTarget();
        return true;
    }
    return false;
}

bool MSquadGameUnit::InitCurrentCommand(bool primary)
{
    if (!MGameUnit::InitCurrentCommand(primary))
        return false;
    CmdEntry& front = mPrimaryCmds[0];
    MPlane* leader = Leader();
    if (primary && front.mCmd == &Command_MoveTo && TargetIsSquadron(front.mTarget))
    {
        if (leader != nullptr && leader->IsPlayerControlled())
            SetPrimaryCommandReadyState(CmdReady);
        else if (leader != nullptr)
        {
            const int planes = s_SquadLink.planeCount != nullptr ? s_SquadLink.planeCount(mSquadron) : 0;
            const MPlaneClass* t = leader->GetPlaneClass();
            if (planes <= 1 && leader->GetState() == MPlane::PLANE_WATER && t != nullptr &&
                leader->GetVelocityMagnitude() < 0.5f * t->GetLevelFlightSpd())
            {
                front.mCmd = &Command_Stop;
                front.mTarget = SquadEmptyTarget();
            }
            else
            {
                Orn::cVector3 p = leader->WPosition();
                float border[4] = {0.0f, 0.0f, 0.0f, 0.0f};
                if (s_SquadLink.mapBorder != nullptr && s_SquadLink.mapBorder(border))
                {
                    p.x = std::clamp(p.x, border[0] + 1.0f, border[2] - 1.0f);
                    p.z = std::clamp(p.z, border[1] + 1.0f, border[3] - 1.0f);
                }
                const float cruise = s_SquadLink.cruisingAlt != nullptr ? s_SquadLink.cruisingAlt() : 0.0f;
                p.y = cruise + Orn::ThreadRandom::GetInRange(1, 0.0f, 100.0f);
                CmdTarget hold;
                hold.mHasPoint = true;
                hold.mPoint = p;
                front.mTarget = hold;
            }
            SetPrimaryCommandReadyState(CmdReady);
        }
    }
    const MCommand* current = primary ? front.mCmd : mTempCmd.mCmd;
    if (SquadClientSide() || (current != &Command_Land && current != &Command_Retreat))
        return true;
    const bool keepPlayer = mRetreatOrdered && leader != nullptr && leader->IsPlayerControlled();
    if (!keepPlayer && leader != nullptr && s_SquadLink.resumeAIControl != nullptr)
        s_SquadLink.resumeAIControl(leader);
    SetFreeFire(false);
    mRetreatOrdered = false;
    return true;
}

void MSquadGameUnit::CheckCommandsReady()
{
    MPlane* leader = Leader();
    const MCommand* p = mPrimaryCmds[0].mCmd;
    const int n = GetNumPrimaryCommands();
    bool noOrders = p == nullptr && leader != nullptr;
    const bool selfTarget = p == &Command_MoveTo && TargetIsSquadron(mPrimaryCmds[0].mTarget);
    const bool leaderPlayer = leader != nullptr && leader->IsPlayerControlled();
    if (selfTarget && !leaderPlayer)
        SetPrimaryCommandReadyState(CmdDone);
    if (leaderPlayer && p == &Command_MoveTo && mPrimaryCmds[0].mTarget.mHasPoint && !mPrimaryCmds[0].mTarget.mHasEntity &&
        mPrimaryReadyState == CmdNotReady &&
        SquadFlatDistSq(leader->WPosition(), mPrimaryCmds[0].mTarget.mPoint) < kPlayerReachDist * kPlayerReachDist)
        SetPrimaryCommandReadyState(CmdReady);
    if (p == &Command_Stop)
        SetPrimaryCommandReadyState(CmdReady);
    if (n > 1 && mPrimaryReadyState == CmdNotReady && !MCommand::IsTargetOrAttack(p) && leader != nullptr)
    {
        CmdEntry& q = mPrimaryCmds[n - 1];
        SGameEntity* e = q.mTarget.Resolve();
        if (e != nullptr && (MCommand::IsTargetOrAttack(q.mCmd) || q.mCmd == &Command_MoveTo))
        {
            const float guard = s_SquadLink.guardDist != nullptr ? s_SquadLink.guardDist() : 0.0f;
            const float d = MCommand::IsTargetOrAttack(q.mCmd) ? guard : 0.7f * guard;
            if (SquadFlatDistSq(leader->WPosition(), e->WPosition()) < d * d)
                SetPrimaryCommandReadyState(CmdDone);
        }
    }
    if (mPrimaryReadyState <= CmdReady && p == &Command_MoveOnPath && s_SquadLink.pathCursorAtEnd != nullptr)
    {
        const MPlaneClass* t = leader != nullptr ? leader->GetPlaneClass() : nullptr;
        float r = std::max(1.2f * (t != nullptr ? t->TightestTurnRadius : 0.0f),
                           s_SquadLink.closingDist != nullptr ? s_SquadLink.closingDist() : 0.0f);
        if (leaderPlayer)
            r *= 1.5f;
        if (s_SquadLink.pathCursorAtEnd(*this, r))
            SetPrimaryCommandReadyState(CmdDone);
    }
    if (mPrimaryReadyState == CmdReady && (n > 1 || (leaderPlayer && !selfTarget)))
        SetPrimaryCommandReadyState(CmdDone);
    if (mTempReadyState == CmdReady)
        SetTemporaryCommandReadyState(CmdDone);
    const MSquadronUnitAI* ai = GetSquadronAI();
    const bool disengage = ai != nullptr && ai->finishRequested;
    bool done = false;
    if (mPrimaryReadyState == CmdDone && n <= 1)
    {
        if (disengage || p == &Command_Retreat || p == &Command_ReturnToBase || p == &Command_Land)
            done = true;
        else
            noOrders = true;
    }
    if (mTempReadyState == CmdDone && disengage)
        done = true;
    const bool reload = s_SquadLink.reloadEnabled == nullptr || s_SquadLink.reloadEnabled(mSquadron);
    const bool deviceReload = s_SquadLink.deviceReloadEnabled != nullptr && s_SquadLink.deviceReloadEnabled();
    const bool noAiRetreat = s_SquadLink.aiRetreatDisabled != nullptr && s_SquadLink.aiRetreatDisabled(mSquadron);
    const bool retreatAllowed = !noAiRetreat && !(reload && deviceReload);
    enum Decision
    {
        NONE,
        HOLD,
        RETREAT
    } decision = NONE;
    if (reload)
    {
        if (done)
            decision = retreatAllowed ? RETREAT : HOLD;
        else if (noOrders)
            decision = HOLD;
    }
    else if (done || noOrders || !MCommand::IsTargetOrAttack(p))
    {
        decision = retreatAllowed ? RETREAT : HOLD;
    }
    if (decision == RETREAT)
        Retreat();
    else if (decision == HOLD)
        Hold();
}

void MSquadGameUnit::Retreat()
{
    const MCommand* command = nullptr;
    CmdTarget target;
    if (s_SquadLink.retreatCommand == nullptr || !s_SquadLink.retreatCommand(mSquadron, &command, &target) ||
        command == nullptr)
    {
        Hold();
        return;
    }
    // Asked again while it is already the current order, the retreat leaves the queue and the
    // leader's pilot alone.
    if (mPrimaryCmds[0].mCmd == command && GetNumPrimaryCommands() == 1)
        return;
    ClearAllPrimaryCommands();
    AddPrimaryCommand(command, target);
    mRetreatOrdered = true;
}

void MSquadGameUnit::Hold()
{
    const int n = GetNumPrimaryCommands();
    if (!(n == 0 || (n == 1 && mPrimaryReadyState == CmdDone)))
        return;
    SGameEntity* self = s_SquadLink.entity != nullptr ? s_SquadLink.entity(mSquadron) : nullptr;
    if (self == nullptr)
        return;
    CmdTarget target;
    target.mHasEntity = true;
    target.mEntityId = self->mId;
    target.mEntity = self;
    AddPrimaryCommand(&Command_MoveTo, target);
}
