#pragma once
// The computer pilot's level (horizontal) bombing run on one target unit: approach at the
// squadron's bombing height, line up, release as the predicted impact point draws abreast of
// the target, hold level through the drop, break away and come round again while ordnance
// remains. Wingmen fly a bombing formation behind the leader and release when the squadron asks.
// Several squadrons of one side bombing one target space themselves out by speed so that they
// arrive one after another.
//
// The run's decisions are plain functions of plain values below; the command's states gather
// the values and apply the answers.

#include "MPilotBotCmd.h"
#include "MPilotBotCmdMoveTo.h"
#include "PilotHelpers.h"

#include "Math/cVector3.h"

#include <cstdint>
#include <vector>

class LoadInterface;
class MNetEntity;
class SaveInterface;

namespace PilotBotCmd
{
namespace LevelBomb
{

// The states in registration order; the order is the saved state index.
enum class State : uint8_t
{
    MoveTo,     // "moveto (LevelBomb)"
    Follow,     // "follow (LevelBomb)"
    AttackRun,  // "LevelBomb/attackrun"
    GoAway,     // "LevelBomb/goaway"
    Aim,        // "LevelBomb/aim"
    Prepare,    // "LevelBomb/prepare"
    Release,    // "LevelBomb/release"
    Count
};

const char* StateName(State s);
// Attack run, aim, prepare, release and break-away.
bool InAttackPhase(State s);
// Owed releases wait in aim, attack run, release and prepare; elsewhere one is made per step.
bool HoldsReleases(State s);
// 2 open / 0 closed in the attack phase by the wish of the step, 1 no wish elsewhere.
int WantedBayDoor(State s, bool bayDoorWanted);

struct ChoiceInput
{
    State current = State::MoveTo;
    bool leader = true;
    int runState = 0;
    bool liveTarget = false;
    bool insideRange = false;
    bool bombing = false;  // a drop sequence is in progress
    bool hasOrdnance = true;
    bool safeToFinish = false;
    bool forceRelease = false;
    // prepare
    bool released = false;
    float releaseCountdown = -1.0f;
    // aim
    bool releaseNow = false;
    bool abortRun = false;
    // release
    float holdTimer = 5.0f;
    // goaway
    float targetDist = 0.0f;
    float goAwayDist = 0.0f;
};
State ChooseState(const ChoiceInput& in);

// Run-data arithmetic.
// Where a release made now lands: after the fall and the carpet's extra flight, or for
// paratroopers from their own landing prediction plus the extra flight.
Orn::cVector3 PredictImpact(const Orn::cVector3& planePos, const Orn::cVector3& planeVel, float targetY, float fallTime,
                            float releaseTime, bool paratroopers, const Orn::cVector3& paratrooperHit);
// Inside attack range with hysteresis: in below attackDist, out beyond 1.1 times it.
bool InsideAttackRange(bool was, float targetDist, float attackDist, bool reload);
// How far ahead the lock leads the target: fall + carpet time + the pilot's error - 2, in [0, 30].
float LeadTime(float fallTime, float releaseTime, float releaseError);

struct AimInput
{
    float heading = 0.0f;  // the plane's
    float targetHdg = 0.0f;
    Orn::cVector3 hitPos;  // predicted impact
    Orn::cVector3 aimPos;  // target
    float planeY = 0.0f;
    float turnCircleRadius = 1.0f;
    bool hasOrdnance = true;
    bool forceRelease = false;
    bool releaseNow = false;
    bool abortRun = false;
    Orn::cVector3 push;   // squadron spacing in the box of AimBoxLength
    Orn::cVector3 close;
    float attackAlt = 0.0f;
    float maxSpeed = 0.0f;
    float levelSpeed = 0.0f;
    float startDist = 0.0f;
};
struct AimOutput
{
    bool releaseNow = false;
    bool abortRun = false;
    bool steer = false;  // a heading is written this step
    float wantedHeading = 0.0f;
    float maxBank = 0.0f;
    bool level = false;  // hold the nose level over the target
    float height = 0.0f;
    float heightGain = 0.0f;
    float wantedSpeed = 0.0f;
    bool bayDoor = false;
    int avoidFlag = 255;
    float miss = 0.0f;
};
// Length of the wingmate box ahead of the plane, by the impact point's miss in turn radii.
float AimBoxLength(float miss, float turnCircleRadius);
AimOutput AimStep(const AimInput& in);

// Prepare (wingman in formation): a requested release.
struct PrepareRelease
{
    bool release = false;
    float countdown = 0.0f;
};
PrepareRelease PrepareCountdown(float countdown, float dt, const Orn::cVector3& hitPos, const Orn::cVector3& aimPos,
                                float heading);
// The formation scale that tightens the formation as the aligned leader closes on the target;
// also whether the leader is near enough to narrow avoidance to 3.
float PrepareFormationScale(float leaderDist, float startDist, float leaderBearingErr, bool& nearTarget);

// Squadron spacing.
struct SquadronAtTarget
{
    float dist = 0.0f;  // horizontal, squadron to target
    uint32_t id = 0;
};
struct SpacingGaps
{
    float ahead = -1.0f;
    float behind = -1.0f;
};
// Gaps to the nearest squadron ahead and behind ours (at our distance within 15 m: by id).
SpacingGaps FindSpacingGaps(float ownDist, uint32_t ownId, const std::vector<SquadronAtTarget>& others);
float SpeedFraction(const SpacingGaps& g);
// How far the speed may drift from the spaced speed before the approach takes it over.
float MaxSpeedDiff(float current, const SpacingGaps& g);
// Wanted speed between top speed (fraction 0) and nearly level-flight speed (1).
float SpacedSpeed(float topSpeed, float levelSpeed, float speedFrac);
// The plane's present speed as a fraction, in [0, 1.05].
float CurrentSpeedFraction(float speed, float topSpeed, float levelSpeed);

// Break-away.
float GoAwayDistance(float safeDist, float gunRange, float speedRatio, float draw);
// Turn towards the away heading, 10 degrees a step, straight on near the target; the wingmate
// push may only soften a turn.
float GoAwayTurn(float awayHeading, float heading, float targetDist, float push);


// ---------------------------------------------------------------------------------------------
// The command.

class LevelBombData : public AI::PilotData
{
public:
    LevelBombData(MPlane* plane, SEntity* target);
    // Restored: the lock from "targetLock", every other field as at creation until the keys.
    LevelBombData(MPlane* plane, LoadInterface& l);
    ~LevelBombData() override;

    Orn::cVector3 getTargetPos() const override;
    // The per-step run data: prediction, distance, range, lead.
    void move(float dt);
    // A new aiming error, point precision and release-timing error.
    void drawAim();
    void save(SaveInterface& s) const;
    bool Reloading() const;

    int32_t bombRequests = 0;
    AI::TargetLock targetLock;
    float fallTime = 16.0f;
    float releaseTime = 0.0f;
    float maxSpeed = 0.0f;
    float attackAlt = 1200.0f;
    float startDist = 0.0f;
    float attackDist = 0.0f;
    float targetDist = 0.0f;
    float targetHdg = 0.0f;
    float releaseError = 0.0f;
    int32_t currentAvoidFlag = 255;
    bool bayDoorState = false;
    bool insideAttackRange = false;
    bool hasOrdnance = true;
    Orn::cVector3 calcHitPos{0.0f, 0.0f, 0.0f};

private:
    void initCommon();
};

namespace CmdState
{

class LevelBombBase : public AI::PilotState
{
public:
    explicit LevelBombBase(LevelBombData* data) : AI::PilotState(data), mRun(data) {}

protected:
    LevelBombData* mRun;
};

// The squadron spacing shared by both approach states.
struct Spacing
{
    float speedFrac = 0.0f;
    float spacingPeriod = 1.0f;
    float spacingTimer = 0.0f;
    // Gaps to the squadrons ahead and behind on the same target.
    SpacingGaps Evaluate(LevelBombData& run) const;
    void ApplySpeed(LevelBombData& run) const;
};

class MoveToClose : public MoveTo::CmdState::MoveTowards
{
public:
    MoveToClose(LevelBombData* data, SGameEntity* target);
    MoveToClose(LevelBombData* data, LoadInterfaceSubTable l);
    void enter() override;
    void move(float dt) override;

    float maxSpeedDiff = 1.0f;
    Spacing spacing;

private:
    LevelBombData* mRun;
};

class MoveToAttack : public LevelBombBase
{
public:
    explicit MoveToAttack(LevelBombData* data);
    void enter() override;
    void move(float dt) override;

    float headingOffset = 0.0f;
    Spacing spacing;
};

class Aim : public LevelBombBase
{
public:
    using LevelBombBase::LevelBombBase;
    void enter() override;
    void move(float dt) override;

    bool releaseNow = false;
    bool abortRun = false;
};

class Prepare : public MoveTo::CmdState::FollowLeader
{
public:
    explicit Prepare(LevelBombData* data) : FollowLeader(data, 100.0f), mRun(data) {}
    void enter() override;
    void leave() override;
    void move(float dt) override;

    float releaseCountdown = -1.0f;
    float releaseSpeed = 0.0f;
    bool released = false;

private:
    LevelBombData* mRun;
};

class Release : public LevelBombBase
{
public:
    using LevelBombBase::LevelBombBase;
    void enter() override;
    void move(float dt) override;

    bool triggered = false;
    bool levelRoll = false;
    bool levelPitch = false;
    float holdTimer = 5.0f;
    float releaseSpeed = 0.0f;
};

class GoAway : public LevelBombBase
{
public:
    explicit GoAway(LevelBombData* data);
    void enter() override;
    void move(float dt) override;

    float goAwayDist = 0.0f;
    float turnSide = 1.0f;
};

}  // namespace CmdState

class LevelBombCmdBase : public LevelBombData, public AI::StateCtr
{
public:
    LevelBombCmdBase(MPlane* plane, SEntity* target);
    LevelBombCmdBase(MPlane* plane, LoadInterface& l);
    ~LevelBombCmdBase() override;

    State StateOf(const AI::State* s) const;
    AI::State* StateAt(State s);

    CmdState::MoveToClose moveTo;
    MoveTo::CmdState::FollowLeader follow;
    CmdState::MoveToAttack attackRun;
    CmdState::Aim aim;
    CmdState::Prepare prepare;
    CmdState::Release release;
    CmdState::GoAway goAway;

private:
    void addStates();
};

class LevelBombCmdCreator : public MPilotBotCmdCreator
{
public:
    LevelBombCmdCreator() : MPilotBotCmdCreator("LevelBomb") {}
    MPilotBotCmd* create(MPilotBot* bot, LoadInterface& l) override;

    static LevelBombCmdCreator* msCreator;
};

class LevelBombCmd : public MPilotBotCmd, public LevelBombCmdBase
{
public:
    LevelBombCmd(MPilotBot* bot, MPlane* plane, SEntity* target);
    LevelBombCmd(MPilotBot* bot, MPlane* plane, LoadInterface& l);
    ~LevelBombCmd() override;

    void RenderDebugInfo() override;
    std::optional<Orn::cVector3> GetTrgPos() const override;
    int Doing2() const override;
    const char* Doing() const override;
    std::string Desc() const override;
    bool SafeToFinishAttack() override;
    bool HandleNeedBombing() override;
    const MCommand* GetUnitCommand() const override;
    int CheckUnitCommand() const override;
    float GetWingmanLag() const override;
    int WantedBayDoorState() const override;
    void Enter() override;
    void Leave() override;
    MPilotBotCmdCreator* getCreator() const override;
    void save(SaveInterface& s) override;
    void Process(float dt) override;

    State Current() const { return StateOf(mFSM.mCurrent); }
    void moveStateChange();
    void changeTo(State s);
};

MPilotBotCmd* CreateCmd(MPilotBot* bot, MNetEntity* target);
// Hands the factory to the pilot bot and registers the creator "LevelBomb".
void RegisterFactory();
void UnregisterCreator();

}  // namespace LevelBomb
}  // namespace PilotBotCmd
