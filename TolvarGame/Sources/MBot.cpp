#include "MBot.h"

#include "InnerComm.h"
#include "MBotClasses.h"
#include "SGameEntity.h"
#include "TvExtrapolated.h"

#include "System/LoadInterface.h"
#include "System/SaveInterface.h"

void (*MBot::TurnGunToRest)(MGun* gun) = nullptr;
bool (*MBot::IsPlayerAI)(int player) = nullptr;

MBot::MBot()
{
    mPriority = 2;
}

// The receiver part drops its links, the process part leaves its owner's list.
MBot::~MBot() = default;

void MBot::Init(TvExtrapolated* owner)
{
    TvExtrapolatedProcess::Init(owner);
    mEntity = nullptr;
    if (owner != nullptr && owner->mEntity != nullptr && owner->mEntity->IsA(ET_GAMEENTITY))
        mEntity = static_cast<SGameEntity*>(owner->mEntity);
    if (mEntity != nullptr && mEntity->IsA(ET_VEHICLE))
        SetBotLevel(static_cast<MSkillLevel>(mEntity->GetSkillLevel()));
    else
        SetBotLevel(SKILL_NORMAL_SP);
}

const char* MBot::getStateName()
{
    return "";
}

void MBot::SetBotLevel(MSkillLevel level)
{
    mSkillLevel = level;
}

bool MBot::CanFireToTarget(const SGameEntity*)
{
    return false;
}

float MBot::GetTargetAccuracy() const
{
    return 1.0f;
}

float MBot::GetBulletThrowSkillMul() const
{
    return 1.0f;
}

void MBot::SetAndCheckAvoidSide(MShip*, int)
{
}

MAvoidZone* MBot::GetDeepestNotContainerAvoidZone()
{
    return nullptr;
}

SGameEntity* MBot::ResolveTarget()
{
    if (!mTargetIsEntity)
        return nullptr;
    if (mTarget == nullptr)
        mTarget = SGameEntity::FromId(mTargetId);
    return mTarget;
}

void MBot::EntityDeadMeat(Sender* sender)
{
    if (!mTargetIsEntity)
        return;
    SGameEntity* target = ResolveTarget();
    if (target != nullptr && static_cast<Sender*>(target) == sender)
        ClearTarget();
}

void MBot::ClearTarget()
{
    if (mTargetIsEntity)
        if (SGameEntity* target = ResolveTarget())
            InnerComm::Disconnect(target, this);
    mTargetPos = {0.0f, 0.0f, 0.0f};
    mTargetIsEntity = false;
    mTargetIsPoint = false;
    mTarget = nullptr;
    mTargetId = 0;
    mRange = 0.0f;
}

void MBot::SetTarget(SGameEntity* target)
{
    if (target == ResolveTarget())
        return;
    ClearTarget();
    if (target == nullptr)
        return;
    mTargetPos = {0.0f, 0.0f, 0.0f};
    mTargetIsEntity = true;
    mTargetIsPoint = false;
    mTarget = target;
    mTargetId = target->mId;
    mRange = 0.0f;
    InnerComm::Connect(target, this);
}

void MBot::SetTarget(const Orn::cVector3& point)
{
    ClearTarget();
    mTargetIsPoint = true;
    mTargetIsEntity = false;
    mTargetPos = point;
    mTarget = nullptr;
    mTargetId = 0;
    mRange = 0.0f;
}

void MBot::SetTargetIsFireTarget(bool)
{
}

bool MBot::HasTarget() const
{
    return mTargetIsEntity || mTargetIsPoint;
}

SGameEntity* MBot::GetTarget()
{
    return ResolveTarget();
}

bool MBot::IsComputerControlled() const
{
    if (mEntity == nullptr)
        return true;
    const int owner = mEntity->mRoleOwner[0];
    if (owner == SGameEntity::PLAYER_NONE)
        return true;
    return IsPlayerAI != nullptr && IsPlayerAI(owner);
}

void MBot::NoTargetMove(float dt, MGun* gun)
{
    if (HasTarget())
    {
        mIdleTime = 0.0f;
        return;
    }
    mIdleTime += dt;
    const float restTime = mBotClass != nullptr ? mBotClass->NoTargetTimeUntilRest : MBotClass::kNoRest;
    if (IsComputerControlled())
    {
        if (mIdleTime > restTime && mIdleTime < kRested)
        {
            mIdleTime = kRested;
            if (gun != nullptr && TurnGunToRest != nullptr)
                TurnGunToRest(gun);
        }
    }
    else if (mIdleTime == kRested)
    {
        // Counting on from a quarter of the rest time, the gun rests once three quarters of
        // it have passed after the computer gets it back.
        mIdleTime = 0.25f * restTime;
    }
}

void MBot::Save(SaveInterface& s)
{
    {
        SaveInterfaceSubTable process = s.CreateTable("_process");
        TvExtrapolatedProcess::Save(process);
    }
    s.SaveValue("level", static_cast<int>(mSkillLevel));
    {
        SaveInterfaceSubTable types = s.CreateTable("trgType");
        types.SaveValue(0, mTargetIsEntity);
        types.SaveValue(1, mTargetIsPoint);
    }
    if (mTargetIsEntity)
    {
        s.SaveValue("eId", static_cast<int>(mTargetId));
        s.SaveEntity("e", ResolveTarget());
    }
    if (mTargetIsPoint)
        s.SaveValue("pos", mTargetPos);
    s.SaveValue("range", mRange);
}

void MBot::Init(LoadInterface& l)
{
    {
        LoadInterfaceSubTable process = l.GetTable("_process");
        TvExtrapolatedProcess::Init(process);
    }
    int level = static_cast<int>(mSkillLevel);
    l.LoadValue("level", level);
    if (level >= SKILL_STUN && level <= SKILL_ELITE)
        mSkillLevel = static_cast<MSkillLevel>(level);
    {
        LoadInterfaceSubTable types = l.GetTable("trgType");
        types.LoadValue(0, mTargetIsEntity, false);
        types.LoadValue(1, mTargetIsPoint, false);
    }
    // Never both: an entity wins over a point.
    if (mTargetIsEntity)
        mTargetIsPoint = false;
    mTargetId = 0;
    mTarget = nullptr;
    mTargetPos = {0.0f, 0.0f, 0.0f};
    if (mTargetIsEntity)
    {
        int id = 0;
        l.LoadValue("eId", id, 0);
        mTargetId = static_cast<uint16_t>(id);
        l.LoadEntity("e", mTarget);
        // Listen to the target again so its dead-meat notice still reaches the bot.
        if (mTarget != nullptr && !InnerComm::IsConnected(mTarget, this))
            InnerComm::Connect(mTarget, this);
    }
    if (mTargetIsPoint)
        l.LoadValue("pos", mTargetPos);
    l.LoadValue("range", mRange, 0.0f);
}
