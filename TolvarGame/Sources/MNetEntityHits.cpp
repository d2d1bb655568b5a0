// Who hit a networked entity last: the firing unit, its party and category, the player who
// gets the credit and the player who manned the weapon, kept for kill credit and scripts.
#include "MNetEntity.h"

#include "EntityHit.h"
#include "MBulletBase.h"
#include "MBulletClass.h"
#include "MPlane.h"
#include "MShipClass.h"
#include "MUnitCategory.h"
#include "TvExtrapolated.h"
#include "mship.h"

namespace
{
constexpr int kSuicideCategory = 12;

bool IsPlayerSlot(int player)
{
    return player >= 0 && player <= 7;
}

// A plane with a kamikaze load, a kamikaze plane, or a ship built to ram.
bool IsSuicideAttacker(SEntity* hitter)
{
    if (hitter == nullptr)
        return false;
    if (hitter->IsA(ET_KAMIKAZEPLANE))
        return true;
    if (hitter->IsA(ET_PLANE))
        return static_cast<MPlane*>(hitter)->Has_Kamikaze(false);
    if (hitter->IsA(ET_SHIP))
    {
        const MShipClass* type = static_cast<MShip*>(hitter)->GetShipClass();
        return type != nullptr && (type->KamikazeDamage > 0.0f || type->KamikazeBlastDamage > 0.0f);
    }
    return false;
}
} // namespace

int MNetEntity::RoleSlotOfBulletKind(int kind)
{
    switch (kind)
    {
    case 2:
    case 3:
        return 2;
    case 5:
    case 6:
    case 7:
        return 4;
    case 9:
        return 6;
    case 10:
        return 5;
    case 11:
        return 7;
    case 16:
        return 3;
    default:
        return 0;
    }
}

void MNetEntity::ReportHit(const cEntityHit& hit)
{
    if (!mActive || mDeadMeat || mDeadMeatRequested || mKilled)
        return;
    int contact = -1;
    const float blast = hit.GetMaxBlastDamage(contact, 0.0f);
    const float damage = hit.zoneIndex == -1 ? blast : hit.GetHitDamage(0.0f);
    if (damage <= 0.0f)
        return;
    mLastHitTime = TvExtrapolated::CalcTimeSum;
    MBulletBase* record = hit.bullet != nullptr ? hit.bullet->GetBulletBase() : nullptr;
    if (record == nullptr)
        return;
    mLastHitBulletKind = record->bulletClass != nullptr ? record->bulletClass->ClassType : 0;
    mLastHitParty = record->partyIndex;
    if (record->ownerId == 0)
        return;

    SGameEntity* shooter = record->owner.Get();
    if (mSingleAttacker == -1)
        mSingleAttacker = 1;
    else if (mLastBanto.GetId() != 0 && mLastBanto.GetId() != record->ownerId)
        mSingleAttacker = 0;
    mLastBanto.SetId(record->ownerId);
    if (shooter != nullptr)
    {
        if (const auto* categorised = dynamic_cast<const UnitCategory*>(shooter))
            mLastHitCategory = categorised->GetUnitCategory();
        const int owner = static_cast<int>(shooter->mOwnerPlayer);
        mLastBantoPlayerIndex = owner > 8 ? record->playerIndex : owner;
        if (shooter->IsA(ET_PLANE))
        {
            mLastHitRolePlayer = record->playerIndex;
            if (IsPlayerSlot(shooter->mRoleOwner[1]))
                mLastHitRolePlayer = shooter->mRoleOwner[1];
        }
        else if (shooter->IsA(ET_SHIP) || shooter->IsA(ET_LANDFORT))
            mLastHitRolePlayer = shooter->mRoleOwner[RoleSlotOfBulletKind(mLastHitBulletKind)];
        // A fort of a command building credits the building's owner.
        if (shooter->IsA(ET_LANDFORT) && mLastBantoPlayerIndex > 7)
            if (const MVehicle* building = static_cast<MVehicle*>(shooter)->m_Superior)
                mLastBantoPlayerIndex = building->mOwnerPlayer;
        mLastHitEntityId = record->ownerId;
    }
    else
        mLastBantoPlayerIndex = record->playerIndex;

    if (IsSuicideAttacker(hit.bullet))
    {
        record->playerIndex = static_cast<SGameEntity*>(hit.bullet)->mRoleOwner[0];
        mLastHitCategory = kSuicideCategory;
    }
    // The squadron of a plane, the convoy of a land vehicle: the group learns its attacker too.
    if (SGameEntity* group = SillyConceptEntity(); group != nullptr && group != this && group->IsA(ET_NETENTITY))
    {
        auto* unitGroup = static_cast<MNetEntity*>(group);
        unitGroup->mLastBanto.SetId(record->ownerId);
        unitGroup->mLastBantoPlayerIndex = record->playerIndex;
    }
}
