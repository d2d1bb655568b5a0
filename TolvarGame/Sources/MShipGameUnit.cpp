#include "MShipGameUnit.h"

#include "MCommand.h"
#include "MShipUnitAI.h"
#include "MShipClass.h"
#include "MShipNavigatorBot.h"
#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"
#include "mship.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

MShipGameUnitCreateMsg::MShipGameUnitCreateMsg(const MShipGameUnit* unit)
    : MGameUnitCreateMsg(unit)
{
    if (unit == nullptr)
        return;
    mArtilleryEnabled = unit->mArtilleryEnabled;
    mAAEnabled = unit->mAAEnabled;
    mTorpedoEnabled = unit->mTorpedoEnabled;
    mDepthChargeEnabled = unit->mDepthChargeEnabled;
    static_cast<ShipUnitSteering&>(*this) = *unit;
}

void MShipGameUnitCreateMsg::Send(OutputBuffer& out) const
{
    MGameUnitCreateMsg::Send(out);
    out.WriteBool(mArtilleryEnabled);
    out.WriteBool(mAAEnabled);
    out.WriteBool(mTorpedoEnabled);
    out.WriteBool(mDepthChargeEnabled);
    out.WriteBool(mTorpedoAvoidance);
    out.WriteBool(mShipCollisionAvoidance);
    out.WriteBool(mLandCollisionAvoidance);
    out.WriteBool(mCruiseIsHeading);
    out.WriteFloat(mCruiseSteerOrHeading, false, true, FLT_MAX, 32);
    out.WriteFloat(mCruiseThrust, false, true, FLT_MAX, 32);
}

bool MShipGameUnitCreateMsg::Receive(InputBuffer& in)
{
    const bool base = MGameUnitCreateMsg::Receive(in);
    in.ReadBool(&mArtilleryEnabled);
    in.ReadBool(&mAAEnabled);
    in.ReadBool(&mTorpedoEnabled);
    in.ReadBool(&mDepthChargeEnabled);
    in.ReadBool(&mTorpedoAvoidance);
    in.ReadBool(&mShipCollisionAvoidance);
    in.ReadBool(&mLandCollisionAvoidance);
    in.ReadBool(&mCruiseIsHeading);
    in.ReadFloat(&mCruiseSteerOrHeading, false, true, FLT_MAX, 32);
    in.ReadFloat(&mCruiseThrust, false, true, FLT_MAX, 32);
    return base && !in.HasError();
}

MShipGameUnit::MShipGameUnit(MShip* ship)
    : MGameUnit(ship)
    , mShip(ship)
{
    // Cargo ships and carriers keep free fire and free move off.
    if (ship == nullptr || (!ship->IsA(ET_CARGO) && !ship->IsA(ET_MOTHERSHIP)))
    {
        mFreeFire = true;
        mFreeMove = true;
    }
    mUnitAI = new MShipUnitAI(this);
}

MShipGameUnit::~MShipGameUnit() = default;

bool MShipGameUnit::CanAddCommand(const MCommand* command)
{
    if (!MGameUnit::CanAddCommand(command))
        return false;
    const int count = GetNumPrimaryCommands();
    if (count == 0)
        return true;
    const MCommand* last = mPrimaryCmds[count - 1].mCmd;
    if (last == nullptr)
        return true;
    if ((last == &Command_Land || last == &Command_Follow) && count > 1)
        return false;
    const bool lastAttacks =
        last->GetCategory() == MCommand::CategoryTarget || last->GetCategory() == MCommand::CategoryAttack;
    const bool newAttacks =
        command->GetCategory() == MCommand::CategoryTarget || command->GetCategory() == MCommand::CategoryAttack;
    return !lastAttacks || newAttacks;
}

bool MShipGameUnit::IsA(MGameUnitType type) const
{
    const int kind = static_cast<int>(type);
    return kind == kAnyUnit || kind == kArtilleryUnit || kind == kShipUnit;
}

void MShipGameUnit::OnCreateMsg(const MGameUnitCreateMsg& msg)
{
    msg.Apply(this);
    const auto* ship = dynamic_cast<const MShipGameUnitCreateMsg*>(&msg);
    if (ship == nullptr)
        return;
    mArtilleryEnabled = ship->mArtilleryEnabled;
    mAAEnabled = ship->mAAEnabled;
    mTorpedoEnabled = ship->mTorpedoEnabled;
    mDepthChargeEnabled = ship->mDepthChargeEnabled;
    // Non-finite cruise values from the wire keep the unit's own.
    const float steerOrHeading = mCruiseSteerOrHeading;
    const float thrust = mCruiseThrust;
    static_cast<ShipUnitSteering&>(*this) = *ship;
    if (!std::isfinite(mCruiseSteerOrHeading))
        mCruiseSteerOrHeading = steerOrHeading;
    if (!std::isfinite(mCruiseThrust))
        mCruiseThrust = thrust;
}

void MShipGameUnit::CheckCommandsReady()
{
    auto* ship = dynamic_cast<MShip*>(mEntity);
    const int queued = GetNumPrimaryCommands();
    if (ship == nullptr || queued == 0)
        return;
    // A reached order gives way to the next one queued behind it.
    if (mPrimaryReadyState == CmdReady && queued > 1)
    {
        SetPrimaryCommandReadyState(CmdDone);
        return;
    }
    if (mPrimaryReadyState == CmdDone)
        return;
    CmdEntry& head = mPrimaryCmds[0];
    if (head.mCmd == &Command_MoveOnPath)
    {
        MGameUnitPathCursor* cursor = GetPathCursor(0);
        if (cursor == nullptr || cursor->EmptyPath())
            return;
        const Orn::cVector3 at = ship->WPosition();
        const MShipClass* type = ship->GetShipClass();
        const float turn = type != nullptr ? 1.2f * type->GetTurnCircle() : FLT_MAX;
        const float reach = std::min(turn, 2.5f * ship->HullLength);
        const Orn::cVector3 next = cursor->GetPos(-1);
        Orn::cVector2 point(next.x, next.z);
        NavigatorBot::Navigator* navigator = NavigatorBot::Of(*ship);
        const bool reached = navigator != nullptr && navigator->IsFinalPosReached(point);
        if (cursor->UpdateCursorPos(Orn::cVector2(at.x, at.z), reach, false, ship->GetHeading(), 0.5f, reached))
            SetPrimaryCommandReadyState(CmdDone);
        return;
    }
    if (head.mCmd == &Command_AttackMove)
    {
        SGameEntity* target = head.mTarget.mHasEntity ? head.mTarget.Resolve() : nullptr;
        if (target != nullptr && target->IsA(ET_NAVPOINT))
            return;
        const bool live = target != nullptr && !target->mDeadMeat && !target->mKilled;
        const bool enemy = live && target->mParty != ship->mParty && target->mParty != SEntity::PARTY_NEUTRAL;
        if (!enemy)
            SetPrimaryCommandReadyState(CmdDone);
    }
}
