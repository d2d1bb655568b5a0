#pragma once
// The computer pilot of one plane: a bot on the plane's tick that reads its squadron's order,
// turns it into pilot commands kept in a queue whose front is the active one, and flies the
// plane through the same control record a player's input fills. Short-lived commands
// (manoeuvres, take-off, standing aside while a player flies) go in front of the order's
// command and leave when they finish. Commands taken out of the queue wait in the trash and
// are left and deleted at the next decision tick, never while one of their own functions runs.

#include "MBot.h"
#include "MEntityPtr.h"

#include <vector>

class MNetEntity;
class MPilotBotCmd;
class cEntityHit;
class MBulletClass;

class MPilotBot : public MBot
{
public:
    // What the pilot is attacking, one record per extrapolation data buffer.
    struct PilotTargetRecord
    {
        MEntityPtr<MNetEntity> mAttacking;
        float mAIControlTime = 256.0f;
    };

    MPilotBot();
    ~MPilotBot() override;

    void Init(TvExtrapolated* owner) override;
    void Move(float dt) override;
    void Kill() override;
    float GetBulletThrowSkillMul() const override;
    SGameEntity* GetTarget() override;

    void InsertCmd(MPilotBotCmd* cmd);
    void SetTakeoff();
    void EndCmd(MPilotBotCmd* cmd);
    void TrashCmd(MPilotBotCmd* cmd);
    void EmptyTrash();
    void ClearTemporaries();
    bool IsFirstCmdInvalid();
    void ManageQueue();
    void ForceUpdate();
    void SetUnitCommand();
    void HandleHit(const cEntityHit& hit);
    float GetWingmanLag();
    float GetBombThrowSkillMul(MBulletClass* bullet) const;

    // The active command; null with an empty queue.
    MPilotBotCmd* GetActiveCmd() const { return mCommands.empty() ? nullptr : mCommands.front(); }
    const PilotTargetRecord& GetReadRecord() const;

    std::vector<MPilotBotCmd*> mCommands;
    std::vector<MPilotBotCmd*> mTrash;
    float mStepTime = 0.0f;
    float mDecisionDelay = -1.0f;
    float mAIControlTime = 256.0f;
    PilotTargetRecord mTargetRecords[2];
};
