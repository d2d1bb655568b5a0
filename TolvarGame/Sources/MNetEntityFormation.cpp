// Formation membership of networked entities: the requests that travel as messages and the
// membership changes made when they are processed, identically on every machine.
#include "MNetEntity.h"

#include "MFormation.h"
#include "MGameUnit.h"
#include "MNetEntCreateMsg.h"
#include "MNetEntityMsgs.h"
#include "ShipGlobals.h"
#include "mship.h"

#include <vector>

void (*MNetEntity::sFormationUseReport)(int player) = nullptr;

namespace
{

int FormationUnitCount(const MFormation* formation)
{
    int count = 0;
    for (int i = 0; i < formation->mCount; ++i)
        if (formation->mUnits[i].mUnit != nullptr)
            ++count;
    return count;
}

// A member that can still take part: live and in the formation.
bool FormationMemberUsable(const MNetEntity* unit, const MFormation* formation)
{
    return unit->mActive && !unit->mDeadMeat && !unit->mKilled && unit->mFormation == formation;
}

MShip* FormationShip(MNetEntity* unit)
{
    return unit != nullptr && unit->IsA(ET_SHIP) ? static_cast<MShip*>(unit) : nullptr;
}

void ReportFormationUseOf(const MNetEntity& entity)
{
    const int player = entity.mRoleOwner[0];
    if (player >= 0 && player <= 7 && MNetEntity::sFormationUseReport != nullptr)
        MNetEntity::sFormationUseReport(player);
}

} // namespace

bool MNetEntity::IsFormationLeader() const
{
    return mFormation != nullptr && mFormation->mLeader == this;
}

bool MNetEntity::IsFormationFollower() const
{
    return mFormation != nullptr && mFormation->mLeader != this;
}

MNetEntity* MNetEntity::GetFormationLeader() const
{
    return mFormation != nullptr ? mFormation->mLeader : nullptr;
}

void MNetEntity::JoinFormation(MNetEntity* target)
{
    if (target == nullptr || !Accepts("follow", target))
        return;
    ReportFormationUseOf(*this);
    MJoinFormationCmdMsg msg;
    msg.mTargetId = target->mId;
    DoCmd(msg, 7);
}

void MNetEntity::LeaveFormation(MNetEntity* newLeader)
{
    if (mFormation == nullptr)
        return;
    if (newLeader != nullptr && !FormationMemberUsable(newLeader, mFormation))
        return;
    ReportFormationUseOf(*this);
    MLeaveFormationCmdMsg msg;
    msg.mTargetId = newLeader != nullptr ? newLeader->mId : 0;
    DoCmd(msg, 7);
}

void MNetEntity::DisbandFormation()
{
    if (mFormation == nullptr)
        return;
    // The requests only travel, so the membership read here stays as it is during the loop.
    std::vector<MNetEntity*> members;
    for (int i = 0; i < mFormation->mCount; ++i)
    {
        MNetEntity* unit = mFormation->mUnits[i].mUnit;
        if (unit != nullptr && unit != mFormation->mLeader)
            members.push_back(unit);
    }
    if (mFormation->mLeader != nullptr)
        members.push_back(mFormation->mLeader);
    for (MNetEntity* unit : members)
        unit->LeaveFormation(nullptr);
}

void MNetEntity::InternalJoinFormation(MNetEntity* target)
{
    if (target == nullptr || target == this || mDeadMeat || target->mDeadMeat)
        return;
    MFormation* joined = target->mFormation;
    MFormation* own = mFormation;
    if (joined != nullptr && joined == own)
        return;
    const bool leadsOwn = own != nullptr && own->mLeader == this;
    const int bringing = leadsOwn ? FormationUnitCount(own) : 1;
    const int there = joined != nullptr ? FormationUnitCount(joined) : 1;
    if (static_cast<float>(there + bringing) > ShipGlobals::Instance().FormationMaxCount)
        return;

    std::vector<MNetEntity*> moving{this};
    if (leadsOwn && bringing > 1)
        for (int i = 0; i < own->mCount; ++i)
        {
            MNetEntity* unit = own->mUnits[i].mUnit;
            if (unit != nullptr && unit != this)
                moving.push_back(unit);
        }

    MNetEntity* joinPoint = nullptr;
    if (joined != nullptr)
        joinPoint = joined->mLeader;
    else
    {
        joined = MFormation::CreateFormation(target);
        joinPoint = target;
    }

    if (moving.size() == 1)
    {
        if (own != nullptr)
            InternalLeaveFormation(own->mLeader);
        // A leader that can no longer lead does not hold a follower back.
        if (own != nullptr && mFormation == own)
            InternalLeaveFormation(nullptr);
    }
    else
    {
        // Followers first, last collected first, each handing the lead to this one; this one
        // goes last and the old record goes with it.
        for (size_t i = moving.size() - 1; i >= 1; --i)
            moving[i]->InternalLeaveFormation(this);
        InternalLeaveFormation(nullptr);
    }

    for (MNetEntity* unit : moving)
    {
        joined->AddUnit(unit);
        if (MGameUnit* gameUnit = unit->GetGameUnitData())
            gameUnit->OnJoinFormation(joinPoint);
    }
}

void MNetEntity::InternalLeaveFormation(MNetEntity* newLeader)
{
    MFormation* formation = mFormation;
    if (formation == nullptr)
        return;
    if (newLeader == nullptr || newLeader == this)
    {
        newLeader = formation->GetNewAvailableLeader(this);
        if (newLeader == this)
            newLeader = formation->GetNewAvailableLeader(this);
    }
    else if (!FormationMemberUsable(newLeader, formation))
        return;
    if (MGameUnit* gameUnit = GetGameUnitData())
        gameUnit->OnLeaveFormation(newLeader);
    if (newLeader != nullptr && newLeader != formation->mLeader)
        formation->SetNewLeader(FormationShip(newLeader), FormationShip(this));
    // The last member's departure deletes the record.
    formation->RemoveUnit(this, false);
    mFormation = nullptr;
}

void MNetEntity::PostInit()
{
    SGameEntity::PostInit();
    const auto* msg = mInitEnv != nullptr ? dynamic_cast<const MNetEntCreateMsg*>(mInitEnv->GetCreateMsg()) : nullptr;
    if (msg == nullptr || !msg->mInFormation)
        return;
    if (msg->mFormationIsLeader)
    {
        if (mFormation == nullptr)
            MFormation::CreateFormation(this);
        mFormation->mType = msg->mFormationType;
        mFormation->mShape = msg->mFormationShape;
        mFormation->SetFormationShape(msg->mFormationShape);
        return;
    }
    MNetEntity* leader = FromNetId(msg->mFormationLeader);
    if (leader == nullptr || leader == this)
        return;
    InternalJoinFormation(leader);
    MFormation::FormPosition* slot = mFormation != nullptr ? mFormation->GetFormPosition(this) : nullptr;
    if (slot == nullptr)
        return;
    if (mFormation->mType == MNetEntCreateMsg::kSquadronFormation)
    {
        slot->mRelativePosition =
            Orn::cVector3(msg->mFormationPos[0], msg->mFormationPos[1], msg->mFormationPos[2]);
        return;
    }
    for (int i = 0; i < 4; ++i)
    {
        slot->mX[i] = msg->mFormationOffsetA[i];
        slot->mZ[i] = msg->mFormationOffsetB[i];
    }
}
