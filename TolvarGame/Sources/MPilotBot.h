#pragma once
// The computer pilot of one plane: a bot on the plane's tick that reads its squadron's order,
// turns it into pilot commands kept in a queue whose front is the active one, and flies the
// plane through the same control record a player's input fills. Short-lived commands
// (manoeuvres, take-off, standing aside while a player flies) go in front of the order's
// command and leave when they finish. Commands taken out of the queue wait in the trash and
// are left and deleted at the next decision tick, never while one of their own functions runs.

#include "MBot.h"
#include "MCondition.h"
#include "MEntityPtr.h"

#include <vector>

class CmdTarget;
class MAirBase;
class MCommand;
class MPlaneSquadron;
class MNetEntity;
class MPilotBotCmd;
class MRocket;
class MPlane;
class MShip;
class MSubmarine;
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

    // The creators of the order's commands, filled at start-up by the command families. An
    // order whose creator is missing creates nothing (one log line per bot and order kind).
    struct CmdFactories
    {
        MPilotBotCmd* (*moveTo)(MPilotBot* bot, const CmdTarget& target) = nullptr;
        MPilotBotCmd* (*attackMove)(MPilotBot* bot, const CmdTarget& target) = nullptr;
        MPilotBotCmd* (*moveOnPath)(MPilotBot* bot) = nullptr;
        MPilotBotCmd* (*precisionBomb)(MPilotBot* bot, MNetEntity* target) = nullptr;
        MPilotBotCmd* (*levelBomb)(MPilotBot* bot, MNetEntity* target) = nullptr;
        MPilotBotCmd* (*dropKamikaze)(MPilotBot* bot, MNetEntity* target) = nullptr;
        MPilotBotCmd* (*torpedo)(MPilotBot* bot, MNetEntity* target) = nullptr;
        MPilotBotCmd* (*strafe)(MPilotBot* bot, SGameEntity* target) = nullptr;
        MPilotBotCmd* (*strike)(MPilotBot* bot, MNetEntity* target) = nullptr;
        MPilotBotCmd* (*kamikaze)(MPilotBot* bot, MNetEntity* target) = nullptr;
        MPilotBotCmd* (*dogfight)(MPilotBot* bot, SGameEntity* target) = nullptr;
        MPilotBotCmd* (*land)(MPilotBot* bot, MAirBase* base) = nullptr;
        MPilotBotCmd* (*closeToShip)(MPilotBot* bot, MShip* ship) = nullptr;
        MPilotBotCmd* (*depthCharge)(MPilotBot* bot, MSubmarine* submarine) = nullptr;
        MPilotBotCmd* (*retreat)(MPilotBot* bot) = nullptr;
        MPilotBotCmd* (*takeoff)(MPilotBot* bot, bool prepare) = nullptr;
    };
    static CmdFactories s_CmdFactories;

    // What the bot needs of subsystems that do not answer yet; unset, the safe answer.
    struct Link
    {
        // The squadron's attack for its payload and the target (AttackMove); null for none.
        const MCommand* (*selectAttackCommand)(MPlaneSquadron* squadron, SGameEntity* target) = nullptr;
        // The squadron's retreat order: Land (with its base entity) or Retreat; null for none.
        const MCommand* (*retreatCommand)(MPlaneSquadron* squadron, SGameEntity*& base) = nullptr;
        // The air base of an entity that takes the squadron; null for none.
        MAirBase* (*findAirBase)(SGameEntity* entity, MPlaneSquadron* squadron) = nullptr;
        // The squadron's leader decides an attack run.
        void (*setAttackRunState)(MPlaneSquadron* squadron, int state) = nullptr;
        // The squadron's plane carries a pilot gun; unset, true.
        bool (*hasPilotGun)(MPlane* plane) = nullptr;
        // The player flies the plane directly (manual control flag of its unit).
        bool (*manualControl)(MPlane* plane) = nullptr;
        // The bomb-aiming panel follows this plane or its squadron.
        bool (*bombPanelFollows)(MPlane* plane) = nullptr;
        // The selected scene's "DummyAIEnabled" party (-1 none); false without a selected scene.
        // Unset, a scene without one.
        bool (*dummyAIParty)(int& party) = nullptr;
        // The speed of the ship whose runway the plane stands on; 0 for none.
        float (*runwayShipSpeed)(MPlane* plane) = nullptr;
        // Calls back for every ship of the scene (go-away heading's flak check).
        void (*forEachShip)(void (*fn)(MShip* ship, void* ctx), void* ctx) = nullptr;
        // The plane's first rocket still attached, by the selector; null for none.
        MRocket* (*firstRocket)(MPlane* plane, bool select) = nullptr;
        // Muzzle speed of the plane's guns; unset, 800.
        float (*bulletSpeed)(MPlane* plane) = nullptr;
        // A ship's anti-aircraft reach and weight (flak, machine guns).
        void (*shipFlak)(MShip* ship, float& reach, float& weight) = nullptr;
    };
    static Link s_Link;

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
    MPlane* GetPlane() const;
    // One decision tick of `tick` seconds (the gathered step time).
    void Decide(float tick);
    // The command for an order (after ReturnToBase and AttackMove are resolved); null for none.
    MPilotBotCmd* CreateOrderCmd(const MCommand* order, CmdTarget& target, SGameEntity* retreatBase);

    // The active command; null with an empty queue.
    MPilotBotCmd* GetActiveCmd() const { return mCommands.empty() ? nullptr : mCommands.front(); }
    const PilotTargetRecord& GetReadRecord() const;

private:
    void StepCommand(MPilotBotCmd& cmd, float tick);

public:

    std::vector<MPilotBotCmd*> mCommands;

    std::vector<MPilotBotCmd*> mTrash;
    float mStepTime = 0.0f;
    float mDecisionDelay = -1.0f;
    float mAIControlTime = 256.0f;
    PilotTargetRecord mTargetRecords[2];
};

// The leave-alone command's end: holds once no player flies the plane directly.
class AIControlNeeded : public MCondition
{
public:
    explicit AIControlNeeded(MPlane* plane = nullptr);
    bool Test() const override;
    ~AIControlNeeded() override;
    void Init(LoadInterface& l) override;
    void Save(SaveInterface& s) override;

    MEntityPtr<MPlane> mPlane;
};

// Registers the pilot bot with the plane (creation, kill, wingman lag) and the manoeuvres'
// creators; the command families register their own factories and creators.
void RegisterPilotBot();
