#pragma once
// The computer pilot's dive and glide bombing attack on one target unit. The leader flies to
// the target, wingmen keep formation until the squadron's run is on; then each plane climbs
// above the target, rolls over into a dive (or, when it cannot dive, flies a shallow glide),
// releases at its release height, pulls out and climbs away for another run while it has bombs.
//
// Every decision is a plain function of plain values below, so that the flight of one step can
// be checked without a scene; the command's states gather the values and apply the answers.
// No divisor reaches a decision unguarded: a zero pitch rate, span or distance answers the
// limiting case instead of NaN.

#include "MPilotBotCmd.h"
#include "MPilotBotCmdMoveTo.h"
#include "PilotHelpers.h"

#include "Math/cVector3.h"

#include <cstdint>

class MNetEntity;

namespace PilotBotCmd
{
namespace PrecisionBomb
{

// The states in registration order; the order is the saved state index.
enum class State : uint8_t
{
    MoveTo,     // "moveto (DiveBomb)"
    Follow,     // "follow (DiveBomb)"
    Done,       // "DiveBomb/done"
    GoAway,     // "DiveBomb/goaway"
    AimDive,    // "DiveBomb/aimdive"
    AimGlide,   // "DiveBomb/aimglide"
    FlyAbove,   // "DiveBomb/flyabove"
    Prepare,    // "DiveBomb/prepare"
    TurnDown,   // "DiveBomb/turndown"
    AttackRun,  // "DiveBomb/attackrun"
    Count
};

const char* StateName(State s);
// The eight states of the run itself (not moving to the target or following).
bool IsAttackState(State s);
// Owed releases wait in these states and are made one per step in the others.
bool HoldsReleases(State s);
// 2 open in the dive, 0 closed in the other attack states, 1 no wish while moving or following.
int WantedBayDoor(State s);

// What the state choice reads.
struct ChoiceInput
{
    State current = State::MoveTo;
    bool leader = true;
    bool inRange = false;
    int runState = 0;           // the squadron's attack-run state
    bool hasTarget = false;     // the lock holds a target entity
    bool hasBomb = false;
    bool reload = false;        // squadron and global reloading both on
    bool safeToFinish = false;
    // "DiveBomb/flyabove"
    bool ready = false;
    bool diveChosen = false;
    bool newRun = false;
    // the aim states
    bool diveValid = true;
    bool diveFinished = false;
    bool glideFinished = false;
    // "DiveBomb/turndown": the nose is down
    float pitch = 0.0f;
    float roll = 0.0f;
    // "DiveBomb/goaway": clear of the target
    float targetDist = 0.0f;
    float awayDist = 0.0f;
    float planeY = 0.0f;
    float targetY = 0.0f;
    float attackAlt = 0.0f;
    float maxAttackAlt = 0.0f;
};
State ChooseState(const ChoiceInput& in);
// Out of "DiveBomb/goaway": far enough out and high enough.
bool ClearOfTarget(const ChoiceInput& in);
// The side to roll into the dive: the remembered one (+-1), else by the bank beyond 20 degrees,
// else by a draw in [0, 1024) (at most 511 left).
int TurnDownSide(int remembered, float roll, uint32_t draw);

struct FinishInput
{
    bool baseSafe = true;  // nobody watches this plane or its squadron
    bool hasTarget = false;
    bool targetDead = false;
    bool reload = false;
    bool inAttackState = false;
    bool hasBomb = false;
    float distToTarget = 0.0f;  // straight line
    float safeDist = 0.0f;
    float speedRatio = 1.0f;
};
bool SafeToFinish(const FinishInput& in);

// One target geometry step.
struct GeometryInput
{
    Orn::cVector3 planePos;
    Orn::cVector3 planeVel;
    Orn::cVector3 targetPos;
    bool hasTarget = false;
    bool wasInRange = false;
    float attackDist = 0.0f;
    bool reload = false;
    bool hasBomb = true;
    bool leaderIsOther = false;  // the squadron's leader is another plane
    float leaderDist = 0.0f;     // the leader's horizontal distance to the target
    bool forced = false;
    float fallTime = 0.0f;       // of a bomb released now, from the plane's height over the target
    float predictError = 0.0f;
};
struct GeometryResult
{
    bool inRange = false;
    bool updated = false;    // distance and heading were refreshed
    bool predicted = false;  // the impact point was predicted (the target is excluded from avoidance)
    float targetDist = 0.0f;
    float targetHeading = 0.0f;
    Orn::cVector3 impactPos;
    float leadTime = 0.0f;
};
GeometryResult TargetGeometry(const GeometryInput& in);
// The release height only ever falls: min(current, the squadron's limit - 5 % of it).
float LowerReleaseAlt(float releaseAlt, float maxReleaseAlt);
// The heading the attack states treat as the direction of flight: the nose's heading (turned
// round when inverted), blended towards the heading of the up axis as the dive steepens.
float ForwardDir(float heading, float pitch, float roll, float upHeading);

// The pilot's dive-bombing skill values used by the aim states.
struct AimSkill
{
    float newReleaseMul = 0.6f;
    float maxPowerCtrl = 1.0f;
    float minPowerCtrl = 0.0f;
    float maxBrakeCtrl = 1.0f;
    float minBrakeCtrl = 0.0f;
    float aimPitchRatio = 1.0f;
    float aimPrecDist = 0.0f;
    float aimPrecMul = 1.0f;
    float aimPrecPullPlus = 0.01f;
    float aimPrecPullMinus = 0.01f;
};

struct DiveInput
{
    Orn::cVector3 planePos;
    Orn::cVector3 targetPos;
    Orn::cVector3 impactPos;
    float fwd = 0.0f;  // ForwardDir
    float pitch = 0.0f;
    float roll = 0.0f;
    float speed = 0.0f;
    float pitchSpd = 1.0f;  // the type's pitch rate
    float targetSide = 0.0f;     // the target's x in the plane's own frame
    float targetForward = 1.0f;  // and its z
    float attackAlt = 0.0f;
    float releaseAlt = 0.0f;
    float flyAboveAlt = 0.0f;
    float releaseTimer = 0.0f;  // already counted down this step
    AimSkill skill;
};
struct DiveOutput
{
    bool abandon = false;  // too shallow and too close: glide instead; nothing else applies
    float elevator = 0.0f;
    float aileron = 0.0f;
    float rudder = 0.0f;
    float throttle = 0.0f;
    float brake = 0.0f;
    float error = 0.0f;  // along-track miss beyond the margin (the raw miss above -30 degrees)
    bool release = false;
    bool finished = false;
};
DiveOutput AimDiveStep(const DiveInput& in);

struct GlideInput
{
    Orn::cVector3 planePos;
    Orn::cVector3 targetPos;
    Orn::cVector3 impactPos;
    float fwd = 0.0f;
    float pitch = 0.0f;
    float releaseAlt = 0.0f;
    float safeClimb = 0.3f;  // the type's safe climb angle
    float stickSpacing = 5.0f;
    float releaseTimer = 0.0f;  // already counted down this step
    AimSkill skill;
};
struct GlideOutput
{
    bool steerToBearing = false;  // far off: heading mode towards the target
    float bearing = 0.0f;
    float bankMul = 1.0f;
    float rudder = 0.0f;  // close in: wings level, rudder only, avoidance narrowed to 3
    float wantedPitch = 0.0f;
    float throttle = 0.0f;
    float brake = 0.0f;
    float ratio = 0.0f;
    bool release = false;
    bool finished = false;
};
GlideOutput AimGlideStep(const GlideInput& in);
// Spacing of the first release window of a glide: max((bombs - 1) * speed * 0.07, 5).
float GlideStickSpacing(int bombs, float attackSpeed);
// How many bombs a glide release drops: a pair, or the last one.
int GlideReleaseCount(int bombs);

// "DiveBomb/flyabove": the flags the state keeps between steps.
struct FlyAboveFlags
{
    bool diveChosen = false;
    bool ready = false;
    bool newRun = false;
    bool oldStyleLatched = false;
    bool overTarget = false;
    int turnSide = 0;
};
struct FlyAboveInput
{
    Orn::cVector3 planePos;
    Orn::cVector3 planeVel;
    Orn::cVector3 targetPos;
    Orn::cVector3 targetVel;
    Orn::cVector3 impactPos;
    float heading = 0.0f;
    float heightLimit = 0.0f;  // the squadron's maxattackalt (attack height + target height alone)
    bool oldStyle = false;
    bool recon = false;
    float turnRadius = 0.0f;        // the command's drawn radius
    float turnCircleRadius = 0.0f;  // the type's
    float flyAboveAlt = 0.0f;
    float releaseAlt = 0.0f;
    float newReleaseMul = 0.6f;
    float speedRatio = 1.0f;
};
// Steps up to the course; the squadron spacing query that follows depends on the dive choice.
struct FlyAboveCourse
{
    float dist = 0.0f;  // to where the target is seen in 3 s
    float diff = 0.0f;  // its bearing off the nose
    float heightLimit = 0.0f;
    int avoidMask = -1;       // -1: unchanged
    float rollLimit = -1.0f;  // -1: unchanged
    float bankMul = -1.0f;    // -1: unchanged
    bool wingsLevel = false;  // passing over the target: wings level, rudder only
    float rudder = 0.0f;
    float course = 0.0f;
    float minStep = 0.0f;
    float maxStep = 0.0f;
};
FlyAboveCourse FlyAboveSteer(const FlyAboveInput& in, FlyAboveFlags& flags);
// The squadron spacing push p and closeness w turned into a speed change and a course offset;
// a dive also picks its turn side here.
struct FlyAboveSpacing
{
    float speedAdj = 0.0f;
    float offset = 0.0f;
};
FlyAboveSpacing FlyAboveSpace(const Orn::cVector3& push, const Orn::cVector3& close, float dist, FlyAboveFlags& flags);
// The wanted heading from the course, limited to the step bounds.
float FlyAboveHeading(float heading, const FlyAboveCourse& c, float offset);
// Height over the target: 0 hold level (pitch 0), else a wanted height and gain.
struct FlyAboveHeight
{
    bool level = false;
    float height = 0.0f;
    float gain = 0.0f;
};
FlyAboveHeight FlyAboveAltitude(float h, float targetY, float heightLimit, float attackAlt, float altSpan, float dist);
float FlyAboveSpeed(float attackSpeed, float safeControlSpd, float speedAdj);

// Pull-out reserve: the height lost while pulling the nose up from the dive, plus 50 m.
float PullOutReserve(float pitch, float roll, float speed, float pitchSpd);

struct TurnDownOutput
{
    bool rollMode = false;  // wanted roll (else aileron)
    float roll = 0.0f;
    float aileron = 0.0f;
    bool elevatorMode = false;  // direct elevator (else a wanted pitch of 0)
    float elevator = 0.0f;
    bool pullingNext = false;
};
TurnDownOutput TurnDownStep(float pitch, float roll, float rollSide, bool pulling);

// Climb of the go-away: towards the attack height, full climb below 60 m, none above 300 m.
float GoAwayClimbPitch(float safeClimb, float attackHeight, float planeY);
// Pulling out of the dive: throttle up and brakes off as the nose comes up.
void GoAwayPullOut(float pitch, float& throttle, float& brake);


// ---------------------------------------------------------------------------------------------
// The command.

class PrecisionBombData : public AI::PilotData
{
public:
    PrecisionBombData(MPlane* plane, SEntity* target);
    ~PrecisionBombData() override;

    // The lock's world aim point.
    Orn::cVector3 getTargetPos() const override;
    // The per-step target geometry; `forced` predicts the impact even out of range.
    void move(float dt, bool forced);
    // A new aiming error, point precision and weights, and lead-time error.
    void drawAim();
    bool Reloading() const;
    int RunState() const;

    int32_t bombRequests = 0;
    AI::TargetLock lock;
    float attackSpeed = 0.0f;
    float releaseAlt = 0.0f;
    float attackAlt = 0.0f;
    float altSpan = 0.0f;
    float turnRadius = 0.0f;
    float attackDist = 0.0f;
    float targetDist = 0.0f;
    float targetHeading = 0.0f;
    float timeSinceHit = 3600.0f;
    float predictError = 0.0f;
    int32_t avoidMask = 255;
    bool inRange = false;
    bool hasBomb = false;
    float flyAboveAlt = 0.0f;
    Orn::cVector3 impactPos{0.0f, 0.0f, 0.0f};
};

namespace CmdState
{

class BombBase : public AI::PilotState
{
public:
    explicit BombBase(PrecisionBombData* data) : AI::PilotState(data), mBomb(data) {}
    // The heading treated as the direction of flight, meaningful in a vertical dive.
    float getForwardDir() const;

protected:
    PrecisionBombData* mBomb;
};

class MoveToAttack : public BombBase
{
public:
    explicit MoveToAttack(PrecisionBombData* data);
    void enter() override;
    void move(float dt) override;

    float reaimPeriod = 0.4f;
    float reaimTimer = 0.0f;
    float headingOffset = 0.0f;
};

class FlyAbove : public BombBase
{
public:
    using BombBase::BombBase;
    void enter() override;
    void leave() override;
    void move(float dt) override;

    FlyAboveFlags flags;
};

class TurnDown : public BombBase
{
public:
    using BombBase::BombBase;
    void enter() override;
    void leave() override;
    void move(float dt) override;

    float rollSide = 1.0f;
    bool pulling = false;
};

class AimDive : public BombBase
{
public:
    using BombBase::BombBase;
    void enter() override;
    void leave() override;
    void move(float dt) override;

    bool finished = false;
    bool diveValid = true;
    float releaseTimer = 0.0f;
};

class AimGlide : public BombBase
{
public:
    using BombBase::BombBase;
    void enter() override;
    void move(float dt) override;

    bool finished = false;
    float releaseTimer = 0.0f;
    float stickSpacing = 5.0f;
};

class GoAway : public BombBase
{
public:
    using BombBase::BombBase;
    void enter() override;
    void move(float dt) override;

    float turnSide = 0.0f;
    float awayHeading = 0.0f;
    float awayDist = 0.0f;
    float weaveTimer = 100.0f;
    float weaveClock = 0.0f;
    float weaveLength = 0.0f;
};

// Formation keeping while the squadron has not decided its run.
class Prepare : public MoveTo::CmdState::FollowLeader
{
public:
    explicit Prepare(AI::PilotData* data) : FollowLeader(data, 100.0f) {}
};

}  // namespace CmdState

class PrecisionBombCmdBase : public PrecisionBombData, public AI::StateCtr
{
public:
    PrecisionBombCmdBase(MPlane* plane, SEntity* target);
    ~PrecisionBombCmdBase() override;

    State StateOf(const AI::State* s) const;
    AI::State* StateAt(State s);

    MoveTo::CmdState::MoveTowards moveTo;
    MoveTo::CmdState::FollowLeader follow;
    CmdState::Prepare done;
    CmdState::GoAway goAway;
    CmdState::AimDive aimDive;
    CmdState::AimGlide aimGlide;
    CmdState::FlyAbove flyAbove;
    CmdState::Prepare prepare;
    CmdState::TurnDown turnDown;
    CmdState::MoveToAttack attackRun;
};

class PrecisionBombCmd : public MPilotBotCmd, public PrecisionBombCmdBase
{
public:
    PrecisionBombCmd(MPilotBot* bot, MPlane* plane, SEntity* target);
    ~PrecisionBombCmd() override;

    void RenderDebugInfo() override;
    std::optional<Orn::cVector3> GetTrgPos() const override;
    int Doing2() const override;
    const char* Doing() const override;
    std::string Desc() const override;
    bool SafeToFinishAttack() override;
    bool HandleNeedBombing() override;
    bool HandleHit(const cEntityHit& hit) override;
    const MCommand* GetUnitCommand() const override;
    int CheckUnitCommand() const override;
    float GetWingmanLag() const override;
    int WantedBayDoorState() const override;
    void Enter() override;
    void Leave() override;
    void Process(float dt) override;

    State Current() const { return StateOf(mFSM.mCurrent); }
    void moveStateChange();
    void changeTo(State s);
};

// The pilot bot's factory for a dive-bombing order on a networked target.
MPilotBotCmd* CreateCmd(MPilotBot* bot, MNetEntity* target);
// Hands the factory to the pilot bot.
void RegisterFactory();

}  // namespace PrecisionBomb
}  // namespace PilotBotCmd
