#pragma once
// The pilot command base and the steering decision every command is.
//
// A command never steers directly: its logic, its pilot proxy, its shooters and the avoidance
// write one-shot wishes into the decision (Init resets them at the start of every decision);
// Apply turns the wishes into targets of the five control axes, GetBotControls moves the
// plane's inputs toward them at a limited rate, ModifyWithAvoidCtrl pushes the result out of
// the intervals the avoidance forbade, and the pilot bot hands the record to the plane.
//
// A command is owned by its bot's queue; it leaves through the bot's trash (SetCompleted) and
// is left and deleted at the next decision, never inside one of its own calls. Its save
// record holds "avoidFlags" first, the kind's own keys, then "stateIndex" last.
//
// Degenerate tuning (a zero divisor, equal ends of a range) selects a fixed fallback; no
// operation reports errors and no NaN reaches the control record.

#include "PilotHelpers.h"

#include "Math/cVector3.h"
#include "System/OrnString.h"

#include <cstdint>
#include <optional>
#include <string>

class LoadInterface;
class MCommand;
class MNetEntity;
class MPilotBot;
class MPilotBotCmdCreator;
class MPlane;
class MPlaneClass;
class MPlaneSquadron;
class SaveInterface;
class SGameEntity;
class TerrainGridLayer;
class cEntityHit;
struct sControl;

class MPilotBotDecision
{
public:
    enum AvoidBits
    {
        AV_TERR = 1,
        AV_VEH = 2,
        AV_GUN = 4,
    };

    // Forbidden intervals of one control input, pairwise disjoint and not touching. An end at
    // or beyond the axis end is stored as -5 or 5.
    class DisabledControlAreas
    {
    public:
        static constexpr int kMaxAreas = 24;

        virtual ~DisabledControlAreas();
        // Merges with every stored interval it overlaps or touches; a 25th disjoint interval
        // is dropped.
        void AddArea(float low, float high);
        void Clear() { mCount = 0; }
        int Count() const { return mCount; }
        float Low(int i) const { return mAreas[i][0]; }
        float High(int i) const { return mAreas[i][1]; }
        // The first interval strictly holding v; false when none does.
        bool Find(float v, float& low, float& high) const;

    private:
        float mAreas[kMaxAreas][2] = {};
        int mCount = 0;
    };

    // One control axis: the plane's input at the start of the decision, the target, and
    // whether a target was written in this decision.
    struct sControlChannel
    {
        float mCur = 0.0f;
        float mTrg = 0.0f;
        bool mSet = false;

        void Set(float t)
        {
            mTrg = t;
            mSet = true;
        }
        float Value() const { return mSet ? mTrg : mCur; }
    };

    // The seven values scripts force on a plane (gun fire is the plane's own); 0 is not forced.
    struct ForcedControls
    {
        float power = 0.0f;
        float yaw = 0.0f;
        float pitch = 0.0f;
        float roll = 0.0f;
        float targetRoll = 0.0f;
        float targetPitch = 0.0f;
    };
    // Reads them; unset, nothing is forced.
    static bool (*s_ForcedControls)(const MPlane* plane, ForcedControls& out);

    explicit MPilotBotDecision(MPlane* plane);
    virtual ~MPilotBotDecision();
    MPilotBotDecision(const MPilotBotDecision&) = delete;
    MPilotBotDecision& operator=(const MPilotBotDecision&) = delete;

    // Every wish back to its default; the channels from the plane's current inputs.
    void Init();
    // Turns the active modes into channel targets.
    void Apply(float dt);
    void GetBotControls(sControl& ctrl, float rate, float dt) const;
    void ModifyWithAvoidCtrl(sControl& ctrl);
    // The heading change while rolling back from `roll` to wings level.
    float calcHdgDiffToNullRoll(float roll) const;
    float getHdgDiffToNullRoll() const;
    float GetTrgHeading() const;
    float GetTrgPitch() const;
    void SetAvoidException(MNetEntity* entity) { mAvoidException = entity; }

    DisabledControlAreas mYawAreas;
    DisabledControlAreas mPitchAreas;
    DisabledControlAreas mRollAreas;
    float mPowerLimit = 1.0f;
    MNetEntity* mAvoidException = nullptr;
    float mTerrainYawRoll = 0.12f;
    float mExactGroundWeight = 0.0f;
    int mAvoidActive = 0;
    uint8_t mMoveMode = 0;
    MPlane* mLeader = nullptr;
    sControlChannel mPower;
    sControlChannel mYaw;
    sControlChannel mRoll;
    sControlChannel mPitch;
    sControlChannel mAirBrake;
    bool mNoSpeedCorr = false;
    float mTrgSpeed = 0.0f;
    float mSpeedMul = 1.0f;
    float mTrgPitch = 0.0f;
    float mTrgHeading = 0.0f;
    float mTrgRoll = 0.0f;
    float mMaxRoll = 20.0f;
    int mHdgMode = 1;
    int mPitchMode = 2;
    int mYawMode = 1;
    int mSpeedMode = 1;
    bool mGunFire = false;
    int mAvoidFlags = 7;
    bool mTurbo = false;
    bool mTurboInput = false;
    float mTurnRollMul = 1.0f;
    MPlane* mPlane = nullptr;
    MPlaneClass* mPlaneClass = nullptr;
    MPlaneSquadron* mSquadron = nullptr;
};

class MPilotBotCmd : public MPilotBotDecision
{
public:
    // One per command family; every manoeuvre shares 15.
    enum CommandID
    {
        CMD_CLOSETOSHIP = 0,
        CMD_DEPTHCHARGE = 1,
        CMD_DOGFIGHT = 2,
        CMD_LAND = 3,
        CMD_LEVELBOMB = 4,
        CMD_DROPKAMIKAZE = 5,
        CMD_MOVEONPATH = 6,
        CMD_MOVETO = 7,
        CMD_PRECISIONBOMB = 8,
        CMD_RETREAT = 9,
        CMD_STRAFE = 10,
        CMD_STRIKE = 11,
        CMD_KAMIKAZE = 12,
        CMD_TAKEOFF = 13,
        CMD_TORPEDO = 14,
        CMD_MANEUVER = 15,
    };

    MPilotBotCmd(MPilotBot* bot, CommandID id);
    // Reads "avoidFlags" of the record.
    MPilotBotCmd(MPilotBot* bot, LoadInterface& l, CommandID id);
    ~MPilotBotCmd() override;

    virtual void RenderDebugInfo();
    virtual SGameEntity* GetTarget() const;
    virtual std::optional<Orn::cVector3> GetTrgPos() const;
    virtual int Doing2() const;
    virtual const char* Doing() const;
    virtual std::string Desc() const;
    virtual bool SafeToFinishAttack();
    virtual bool SafeToCancelAttack();
    virtual bool HandleNeedBombing();
    virtual bool HandleRoleChange();
    virtual bool HandleHit(const cEntityHit& hit);
    virtual bool IsAirMode() const;
    virtual bool IsTemporary() const;
    virtual bool IsReplacable() const;
    virtual const MCommand* GetUnitCommand() const;
    // 1 still serves the squadron's order, 0 stale, 2 not applicable.
    virtual int CheckUnitCommand() const;
    virtual bool IsManeuvering() const;
    virtual MNetEntity* GetAttackingTarget() const;
    virtual float GetWingmanLag() const;
    // 0 closed, 1 left to the squadron leader, 2 open.
    virtual int WantedBayDoorState() const;
    virtual void Enter();
    // Leaves the active state once and clears the machine.
    virtual void Leave();
    virtual MPilotBotCmdCreator* getCreator() const;
    virtual void save(SaveInterface& s);
    virtual void Process(float dt);

    // Ends the command: it goes to the bot's trash now and is deleted at the next decision.
    void SetCompleted();
    void checkDecideAttackRun();
    bool IsDummyBot();
    // The skill block of the bot's level; null before the bot classes are loaded.
    const struct MPilotSkill* SkillData() const;

    // The avoidance pass of one step: gun fire, vehicles, terrain.
    void ProcessAvoid(float dt);
    void DoAvoidFire();
    void DoAvoidTerrain();
    void DoHandleNearbyTerrain(int axis, float lo, float hi, float dLo, float dHi, float look, float roll);

    CommandID mCommandID;
    AI::Timer mAttackRunTimer;
    AI::FSM mFSM;
    AI::PilotShooter mGunShooter;
    AI::RocketShooter mRocketShooter;
    float mFireAvoidTime = 0.0f;
    float mFireAvoidWaitLimit = -1.0f;
    bool mWaterProbeSide = true;
    MPilotBot* mBot = nullptr;

private:
    void InitShooterSkill();
};

// A named factory of one command kind, rebuilding a command from its save record. Creators
// are made by explicit registration at start-up; each links itself at the head of the list.
class MPilotBotCmdCreator
{
public:
    explicit MPilotBotCmdCreator(const char* name);
    virtual ~MPilotBotCmdCreator();
    MPilotBotCmdCreator(const MPilotBotCmdCreator&) = delete;
    MPilotBotCmdCreator& operator=(const MPilotBotCmdCreator&) = delete;

    // A new command of the kind from the record the interface stands on; the caller owns it.
    virtual MPilotBotCmd* create(MPilotBot* bot, LoadInterface& l) = 0;

    // The creator registered under the name (ignoring case); null when none.
    static MPilotBotCmdCreator* Find(const char* name);

    Orn::tString<char> mName;
    MPilotBotCmdCreator* mNext = nullptr;
    static MPilotBotCmdCreator* msFirst;
};
