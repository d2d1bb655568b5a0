#pragma once
// The computer pilot's depth-charge attack on a submarine: close on it, turn in, pass over it
// low and drop a stick of charges centred on its predicted position, break away and come round
// until the charges are spent. A submarine that stays undetected too long within 1500 m is
// given up. Wingmen wait in formation and drop when the squadron asks.
//
// The attack's decisions are plain functions of plain values below; the command's states gather
// the values and apply the answers.

#include "MPilotBotCmd.h"
#include "MPilotBotCmdMoveTo.h"
#include "PilotHelpers.h"

#include "Math/cVector3.h"

#include <cstdint>

class LoadInterface;
class MNetEntity;
class MSubmarine;
class SaveInterface;

namespace PilotBotCmd
{
namespace DepthCharge
{

enum class State : uint8_t
{
    MoveTo,     // "moveto (DepthCharge)"
    Follow,     // "follow (DepthCharge)"
    Done,       // "DepthCharge/done"
    AttackRun,  // "DepthCharge/attackrun"
    GoAway,     // "DepthCharge/goaway"
    Aim,        // "DepthCharge/aim"
    Prepare,    // "DepthCharge/prepare"
    Leave,      // "DepthCharge/leave"
    TurnTo,     // "DepthCharge/turnto"
    Count
};

const char* StateName(State s);
bool IsAttackState(State s);
// Owed releases wait in aim, attack run, turn-in and prepare.
bool HoldsReleases(State s);
int WantedBayDoor(State s, bool bayDoorWanted);

struct ChoiceInput
{
    State current = State::MoveTo;
    bool leader = true;
    int runState = 0;
    bool hasTarget = false;
    bool insideRange = false;
    bool hasCharges = true;
    bool safeToFinish = false;
    bool reload = false;
    bool overshot = false;        // aim
    float leaveTimer = 5.0f;      // leave
    float hdgDiffToNullRoll = 0;  // turn-in: heading change still to come while rolling out
    float targetHeadingError = 0.0f;
    float startDist = 0.0f;
    float targetDist = 0.0f;
    float goAwayDist = 0.0f;
};
State ChooseState(const ChoiceInput& in);

// Tracking.
// Fall from the plane's height plus 0.15 s, plus 1 s per 50 m of target depth.
float DropTime(float fallTime, float targetY);
float ChargeLeadTime(float targetDist, float speed, float calcPosError);
// In range within attackDist + 100 (held while reloading).
bool ChargeInsideRange(bool was, float targetDist, float attackDist, bool reload);
// Without charges and without reloading: a wingman keeps to its leader's range; otherwise the
// plane's own range without the 100 m margin.
bool EmptyInsideRange(bool leaderIsOther, float leaderDist, float targetDist, float attackDist);
// The lost-contact clock: counts only within 1500 m; true when the lock is to be dropped.
bool StepLostContact(bool detected, float targetDist, float limit, float dt, float& lostTime);
// Along-track distance of the impact point short of the target, and the creep that widens the
// release window while the impact point is inside half a stick.
struct AlongTrack
{
    float dist = 0.0f;
    float creep = 0.0f;
};
AlongTrack StepAlongTrack(float impactDist, float impactHdgErr, float halfStick, float targetDist, float creep,
                          float dt);
float HalfStickLength(int charges, float attackSpeed);

// Aim.
struct ChargeAimInput
{
    float along = 0.0f;   // e
    float window = 0.0f;  // W = half stick + creep
    float heading = 0.0f;
    float targetHdg = 0.0f;
    float targetHeadingError = 0.0f;
    Orn::cVector3 push;  // squadron spacing in the box of ChargeAimBox
    Orn::cVector3 close;
    float planeY = 0.0f;
    float aimAlt = 0.0f;
    float attackSpeed = 0.0f;
    float travelSpeed = 0.0f;
    float levelSpeed = 0.0f;
    bool liveTarget = true;
    bool hasCharges = true;
    float releaseTimer = 0.0f;  // already counted down this step
};
struct ChargeAimOutput
{
    float wantedHeading = 0.0f;
    float maxBank = 0.0f;
    float heightGain = 0.0f;
    float wantedSpeed = 0.0f;
    bool overshot = false;
    bool bayDoor = false;
    int avoidFlag = -1;
    bool release = false;
};
// The spacing box ahead of the plane: x half-size and pad.
void ChargeAimBox(float along, float& boxX, float& padX);
ChargeAimOutput ChargeAimStep(const ChargeAimInput& in);

// Prepare: the requested release and the formation.
struct ChargeRelease
{
    bool release = false;
    bool steer = false;  // steer at the target over the follow steering
    float timer = 0.0f;
};
ChargeRelease PrepareReleaseStep(float timer, float dt, float along, float window, float impactHdgErr);
float ChargeFormationScale(float leaderHeight, float leaderBearingErr, float leaderDist, float flyAboveDist,
                           float turnCircleRadius);

// Turn-in bank: away from the heading error, 1.1 times the turn roll for the big planes.
float TurnToRoll(float targetHeadingError, float turnRoll, bool bomberKind);
// Break-away: at most 25 degrees a step; a crowding mate only reduces the turn.
float ChargeGoAwayHeading(float awayHeading, float heading, const Orn::cVector3& push, const Orn::cVector3& close);


// ---------------------------------------------------------------------------------------------
// The command.

class DepthChargeData : public AI::PilotData
{
public:
    DepthChargeData(MPlane* plane, SEntity* target);
    // Restored: the lock from "_targetLock", everything else as at creation.
    DepthChargeData(MPlane* plane, LoadInterface& l);
    ~DepthChargeData() override;

    Orn::cVector3 getTargetPos() const override;
    void generateTargetRandom();
    void move(float dt);
    bool Reloading() const;
    float AimAlt() const { return _aimAltBase + _aimAltOffset; }

    int32_t _bombRequests = 0;
    float _attackSpeed = 0.0f;
    float _aimAltOffset = 0.0f;
    float _maneuverAlt = 0.0f;
    float _aimAltBase = 0.0f;
    float _startDist = 0.0f;
    float _attackDist = 0.0f;
    float _targetDist = 0.0f;
    float _targetHdg = 0.0f;
    float _targetHeadingError = 0.0f;
    float _halfStickLength = 0.0f;
    float _releaseCreep = 0.0f;
    float _alongTrackDist = 0.0f;
    float _dropTime = 0.0f;
    float _impactHeadingError = 0.0f;
    float _calcPosError = 0.0f;
    float _targetLostTime = 0.0f;
    bool _hasCharges = true;
    bool _insideAttackRange = false;
    bool _bayDoorState = false;
    int32_t _currentAvoidFlag = 255;
    AI::TargetLock _targetLock;
    Orn::cVector3 _calcHitPos{0.0f, 0.0f, 0.0f};

private:
    void initCommon();
};

namespace CmdState
{

class DepthChargeBase : public AI::PilotState
{
public:
    explicit DepthChargeBase(DepthChargeData* data) : AI::PilotState(data), mRun(data) {}

protected:
    DepthChargeData* mRun;
};

class MoveToAttack : public DepthChargeBase
{
public:
    explicit MoveToAttack(DepthChargeData* data);
    void enter() override;
    void move(float dt) override;

    float _offsetPeriod = 1.0f;
    float _offsetTimer = 0.0f;
    float _formationOffset = 0.0f;
};

class TurnTo : public DepthChargeBase
{
public:
    using DepthChargeBase::DepthChargeBase;
    void enter() override;
    void move(float dt) override;

    float _turnRoll = 0.0f;
};

class Aim : public DepthChargeBase
{
public:
    using DepthChargeBase::DepthChargeBase;
    void enter() override;
    void move(float dt) override;

    bool _overshot = false;
    float _releaseTimer = 0.0f;
};

class GoAway : public DepthChargeBase
{
public:
    using DepthChargeBase::DepthChargeBase;
    void enter() override;
    void move(float dt) override;
    float getHeading();

    float _goAwayAlt = 0.0f;
    float _goAwayDist = 0.0f;
    float _turnSide = 0.0f;
};

class Leave : public DepthChargeBase
{
public:
    using DepthChargeBase::DepthChargeBase;
    void enter() override;
    void move(float dt) override;

    float _leaveTimer = 5.0f;
};

class Prepare : public MoveTo::CmdState::FollowLeader
{
public:
    explicit Prepare(DepthChargeData* data) : FollowLeader(data, 100.0f), mRun(data) {}
    void enter() override;
    void leave() override;
    void move(float dt) override;

    float _releaseTimer = -1.0f;
    int32_t _chargesToRelease = 0;

private:
    DepthChargeData* mRun;
};

}  // namespace CmdState

class DepthChargeCmdBase : public DepthChargeData, public AI::StateCtr
{
public:
    DepthChargeCmdBase(MPlane* plane, SEntity* target);
    DepthChargeCmdBase(MPlane* plane, LoadInterface& l);
    ~DepthChargeCmdBase() override;

    State StateOf(const AI::State* s) const;
    AI::State* StateAt(State s);

    MoveTo::CmdState::MoveTowards _state_moveTo;
    MoveTo::CmdState::FollowLeader _state_follow;
    CmdState::Prepare _state_done;
    CmdState::MoveToAttack _state_attackRun;
    CmdState::GoAway _state_goAway;
    CmdState::Aim _state_aim;
    CmdState::Prepare _state_prepare;
    CmdState::Leave _state_leave;
    CmdState::TurnTo _state_turnTo;

private:
    void addStates();
};

class DepthChargeCreator : public MPilotBotCmdCreator
{
public:
    DepthChargeCreator() : MPilotBotCmdCreator("DepthCharge") {}
    MPilotBotCmd* create(MPilotBot* bot, LoadInterface& l) override;

    static DepthChargeCreator* msCreator;
};

class DepthChargeCmd : public MPilotBotCmd, public DepthChargeCmdBase
{
public:
    DepthChargeCmd(MPilotBot* bot, MPlane* plane, SEntity* target);
    DepthChargeCmd(MPilotBot* bot, MPlane* plane, LoadInterface& l);
    ~DepthChargeCmd() override;

    void RenderDebugInfo() override;
    std::optional<Orn::cVector3> GetTrgPos() const override;
    int Doing2() const override;
    const char* Doing() const override;
    std::string Desc() const override;
    bool SafeToFinishAttack() override;
    bool SafeToCancelAttack() override;
    bool HandleNeedBombing() override;
    bool HandleHit(const cEntityHit& hit) override;
    const MCommand* GetUnitCommand() const override;
    int CheckUnitCommand() const override;
    MNetEntity* GetAttackingTarget() const override;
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

MPilotBotCmd* CreateCmd(MPilotBot* bot, MSubmarine* target);
// Hands the factory to the pilot bot and registers the creator "DepthCharge".
void RegisterFactory();
void UnregisterCreator();

}  // namespace DepthCharge
}  // namespace PilotBotCmd
