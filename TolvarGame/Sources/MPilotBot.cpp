#include "MPilotBot.h"

#include "MBotClasses.h"
#include "MNetEntity.h"
#include "TvExtrapolated.h"

// The pilot's command step, queue upkeep and controls belong to the pilot commands' code;
// until it lands a pilot bot joins its plane, keeps its records and flies nothing.

MPilotBot::MPilotBot()
{
    mBotClass = PilotBotClass;
}

MPilotBot::~MPilotBot() = default;

void MPilotBot::Init(TvExtrapolated* owner)
{
    MBot::Init(owner);
    mTargetRecords[0].mAIControlTime = 256.0f;
    mTargetRecords[1].mAIControlTime = 256.0f;
}

void MPilotBot::Move(float)
{
}

void MPilotBot::Kill()
{
    TvExtrapolatedProcess::Kill();
}

float MPilotBot::GetBulletThrowSkillMul() const
{
    return 1.0f;
}

SGameEntity* MPilotBot::GetTarget()
{
    return nullptr;
}

const MPilotBot::PilotTargetRecord& MPilotBot::GetReadRecord() const
{
    return mTargetRecords[TvExtrapolated::DataReadIndex & 1];
}
