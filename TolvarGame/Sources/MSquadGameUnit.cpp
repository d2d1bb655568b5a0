#include "MSquadGameUnit.h"

MSquadGameUnit::SquadLink MSquadGameUnit::s_SquadLink;

MSquadGameUnit::MSquadGameUnit(MPlaneSquadron* squadron, TvExtrapolated* extrapolated)
    : MGameUnit(extrapolated)
    , mSquadron(squadron)
{
}

MSquadGameUnit::~MSquadGameUnit() = default;

bool MSquadGameUnit::IsA(MGameUnitType type) const
{
    return type == kAnyUnit || type == kSquadronUnit;
}

bool MSquadGameUnit::CanCommandShowOnMap(int index)
{
    return MGameUnit::CanCommandShowOnMap(index);
}

bool MSquadGameUnit::StanceIsFreeFire(MFireStance stance)
{
    return MGameUnit::StanceIsFreeFire(stance);
}

bool MSquadGameUnit::StanceIsFreeMove(MFireStance stance)
{
    return MGameUnit::StanceIsFreeMove(stance);
}

bool MSquadGameUnit::CheckRemoveLastBeforeAddNew(const MCommand* command, const CmdTarget& target)
{
    return MGameUnit::CheckRemoveLastBeforeAddNew(command, target);
}

bool MSquadGameUnit::CanAddCommand(const MCommand* command)
{
    return MGameUnit::CanAddCommand(command);
}

void MSquadGameUnit::OnCreateMsg(const MGameUnitCreateMsg& msg)
{
    MGameUnit::OnCreateMsg(msg);
}

MGameUnit::eBehaviour MSquadGameUnit::GetBehaviour() const
{
    return MGameUnit::GetBehaviour();
}

void MSquadGameUnit::SetBehaviour(eBehaviour behaviour)
{
    MGameUnit::SetBehaviour(behaviour);
}

void MSquadGameUnit::ActCommandChanged(bool primary)
{
    MGameUnit::ActCommandChanged(primary);
}

bool MSquadGameUnit::HandleTargetInvalidation(CmdTarget* target, bool primary)
{
    return MGameUnit::HandleTargetInvalidation(target, primary);
}

bool MSquadGameUnit::InitCurrentCommand(bool primary)
{
    return MGameUnit::InitCurrentCommand(primary);
}

void MSquadGameUnit::CheckCommandsReady() {}

bool MSquadGameUnit::IsInitialCommand(const MCommand*, CmdTarget&)
{
    return false;
}
