#pragma once
// The computer pilot's torpedo run on a ship: the leader approaches at the squadron's travel
// settings, wingmen fly a formation that fans out as the leader nears the drop area; each plane
// lines up on the ship's predicted position from a side that is clear of land, descends to the
// drop height, drops inside a skill-dependent release distance when height, attitude, alignment
// and speed allow and it is over water, then breaks away weaving and comes back while reloaded.
//
// The run's decisions are plain functions of plain values below; the command's states gather
// the values and apply the answers. A plane faster than its torpedo's drop limit never drops:
// near the drop it slows to its drop speed instead of flying on at full power.

#include "MPilotBotCmd.h"
#include "MPilotBotCmdMoveTo.h"
#include "PilotHelpers.h"

#include "Math/cVector3.h"

#include <cstdint>

class MNetEntity;

namespace PilotBotCmd
{
namespace Torpedo
{

enum class State : uint8_t
{
    MoveTo,     // "moveto (torpedo)"
    Follow,     // "follow (torpedo)"
    Done,       // "torpedo/done"
    GoAway,     // "torpedo/goaway"
    Aim,        // "torpedo/aim"
    AttackRun,  // "torpedo/attackrun"
    Prepare,    // "torpedo/prepare"
    Count
};

const char* StateName(State s);
bool InAttackPhase(State s);
// Owed releases wait in aim, attack run and prepare.
bool HoldsReleases(State s);
int WantedBayDoor(State s, bool bayDoorWanted);

struct ChoiceInput
{
    State current = State::MoveTo;
    bool leader = true;
    int runState = 0;
    bool reload = false;
    bool hasTarget = false;
    bool insideRange = false;
    float attackDist = 0.0f;
    float targetDist = 0.0f;
    bool hasTorpedo = true;
    bool safeToFinish = false;
    bool abortRun = false;
    float goAwayDist = 0.0f;
};
// The leader alone turns in from 2.2 times the attack distance.
bool AttackWanted(const ChoiceInput& in);
State ChooseState(const ChoiceInput& in);

// Release distance: the far one within 15 s of a hit.
float ReleaseDist(float timeSinceHit, float nearDist, float farDist);
// 1 at the release distance, below inside; beyond a short one it grows by 1 per 600 m.
float ReleaseRatio(float targetDist, float releaseDist);
// A squadron release limit shrinks both distances in proportion.
void CapReleaseDists(float maxRelease, float& nearDist, float& farDist);

// The time from a drop now until the torpedo reaches the aim point D away: the fall, the slow
// down from the drop speed to the running speed, then the run.
struct RunTime
{
    float time = 0.0f;
    float fallDist = 0.0f;
};
RunTime TorpedoRunTime(float dropSpeed, float fallTime, float travelSpeed, float dist, float error);
// How far ahead the lock leads the ship: the flight to the release point plus the run, in [0, 30].
float TorpedoLeadTime(float targetDist, float releaseDist, float dropSpeed, float speed, float runTime);
// Range with hysteresis, as the level run's.
bool TorpedoInsideRange(bool was, float targetDist, float attackDist, bool reload);

// Approach sectors about the target: sector i is the bearing i * 10 degrees from the target.
constexpr int kSectors = 36;
class SurveyGround
{
public:
    virtual ~SurveyGround() = default;
    virtual float HeightAt(float x, float z) const = 0;
    // A line 1 m above the sea between two points crosses land.
    virtual bool GroundHit(float x0, float z0, float x1, float z1) const = 0;
};
// One survey from (tx, tz); answers the clear count and fills clear[0..36].
int SurveySectors(float tx, float tz, float maxDist, const SurveyGround& ground, float startDist, float startSlope,
                  float slopeStep, bool clear[kSectors + 1]);
// The survey with its relaxed retries; 0 when no side is clear.
int SurveyWithRetries(float tx, float tz, float turnInDist, float attackDist, const SurveyGround& ground,
                      bool clear[kSectors + 1]);
struct SectorChoice
{
    int planeSector = 0;
    int stepsUp = 0;
    int stepsDown = 0;
    float offset = 0.0f;
    bool noCorrection = true;
};
// Turn towards the nearest clear side from the plane's bearing seen from the target.
SectorChoice ChooseSector(float bearingFromTarget, const bool clear[kSectors + 1], int clearCount);

// Prepare: the squadron's requested release window.
struct PrepareWindow
{
    bool release = false;
    bool closed = false;      // the window ended this step
    bool stepEnded = false;   // nothing more this step
    bool wingsLevel = false;  // the last second: wings level, else steer at the aim point
    float countdown = 0.0f;
};
// One step of an armed window (countdown above 0); the run time is the caller's.
PrepareWindow PrepareWindowStep(float countdown, float dt, float v, float bearingErr, float roll);
// A window that expires releases only when lined up.
bool ExpiredWindowReleases(float v, float bearingErr, float roll);
// Lined up closely enough inside 1.5 release ratios to release before the window ends.
bool EarlyWindowReleases(float v, float bearingErr, float roll);
// The formation spreads as the leader closes lined up on the drop area; 1 when not spread.
struct TorpedoFormation
{
    bool active = false;  // bank, avoidance and guns are limited
    float scale = 1.0f;
    float maxBank = 0.0f;
};
TorpedoFormation FormationSpread(float leaderHeight, float leaderDistRatio, float leaderBearingErr);

// Attack run.
float AttackRunOffset(const Orn::cVector3& push, const Orn::cVector3& close, float targetDist, float turnInDist,
                      float sectorHdgOffset);
float AttackRunGlideGain(float planeY, float targetDist);

// Aim.
float DropFactor(float closerMul, float courseDiff);
float AlignmentLimit(float v);
float DropHeightLimit(float v);
struct TorpedoAimInput
{
    float heading = 0.0f;
    float targetHdg = 0.0f;
    float targetDist = 0.0f;
    float releaseDist = 0.0f;
    float v = 0.0f;
    float courseDiff = 0.0f;  // |target heading - plane heading| for a ship, else 0
    bool bomberKind = false;  // level bomber or large recon plane
    float sectorHdgOffset = 0.0f;
    bool noSectorCorrection = true;
    float maxTurnRadius = 0.0f;
    float turnCircleRadius = 0.0f;
    // squadron spacing in the box (72 v', min(50.4 v', 150), 108 v'), v' the step's ratio
    // (0.9 v for bomber kinds)
    Orn::cVector3 push;
    Orn::cVector3 close;
    float height = 0.0f;
    float minHeight = 5.0f;
    float pitch = 0.0f;
    float roll = 0.0f;
    float pitchSpd = 1.0f;
    float maxSpd = 100.0f;
    float turnRoll = 1.0f;
    float width = 10.0f;
    bool hasTorpedo = true;
    float closerMul = 0.6f;
    float fallDist = 0.0f;
    bool overWater = true;
    bool sequencerActive = false;
    float speed = 0.0f;
    float maxTorpSpeed = 1.0e30f;
    float dropSpeed = 0.0f;
};
struct TorpedoAimOutput
{
    float wantedHeading = 0.0f;
    float maxBank = 0.0f;
    float wantedPitch = 0.0f;
    float lowFlight = -1.0f;  // -1: not set
    bool holdDropSpeed = false;  // too fast to drop: wanted speed dropSpeed instead of full power
    float dropDist = 0.0f;
    bool bayDoor = false;
    bool startRelease = false;
    bool gunsOff = false;
    int avoidFlag = -1;
    bool abortRun = false;
    bool near = false;  // the run time is recomputed this step
    float heightError = 0.0f;
};
TorpedoAimOutput TorpedoAimStep(const TorpedoAimInput& in);

// Break-away.
float GoAwaySpacingClamp(float awayHeading, float heading, const Orn::cVector3& push, const Orn::cVector3& close);
struct Weave
{
    float timer = 100.0f;
    float phase = 0.0f;
    float length = 0.0f;
};
// Advances the weave clock; true when a new weave is due (the caller then draws and starts it).
bool StepWeaveClock(Weave& w, float dt, float targetDist, float goAwayDist, float timeSinceHit, bool high);
void StartWeave(Weave& w, float length, float pause);
float WeaveRoll(const Weave& w, float turnSide);


// ---------------------------------------------------------------------------------------------
// The command.

class TorpedoData : public AI::PilotData
{
public:
    TorpedoData(MPlane* plane, SEntity* target);
    ~TorpedoData() override;

    Orn::cVector3 getTargetPos() const override;
    void move(float dt);
    void drawAim();
    bool Reloading() const;
    float ReleaseDistance() const { return ReleaseDist(timeSinceHit, releaseDistNear, releaseDistFar); }
    float Ratio() const { return ReleaseRatio(targetDist, ReleaseDistance()); }
    // The run time for the plane's present speed and height to min(release distance, target).
    void UpdateRunTime();

    int32_t bombRequests = 0;
    bool sectorClear[kSectors + 1] = {};
    int32_t clearSectorCount = kSectors;
    float sectorHdgOffset = 0.0f;
    float wantedHdg = 0.0f;
    int32_t planeSector = 0;
    int32_t stepsUp = 0;
    int32_t stepsDown = 0;
    float dropSpeed = 0.0f;
    float dropAlt = 67.0f;
    float dropAltExtra = 0.0f;
    float releaseDistNear = 0.0f;
    float releaseDistFar = 0.0f;
    float dropCloserMul = 0.6f;
    float turnInDist = 0.0f;
    float attackDist = 0.0f;
    float targetDist = 0.0f;
    float targetHdg = 0.0f;
    float runTime = 0.0f;
    float runTimeError = 0.0f;
    float fallDist = 10.0f;
    int32_t currentAvoidFlag = 255;
    bool checkObstacles = false;
    bool obstacleAhead = false;
    bool noSectorCorrection = true;
    float surveyX = 999999.0f;
    float surveyZ = 999999.0f;
    AI::TargetLock targetLock;
    float checkPeriod = 1.0f;
    float checkTimer = 0.0f;
    bool bayDoorState = false;
    bool insideAttackRange = false;
    bool hasTorpedo = false;
    float timeSinceHit = 3600.0f;

private:
    void SlowChecks();
};

namespace CmdState
{

class TorpedoBase : public AI::PilotState
{
public:
    explicit TorpedoBase(TorpedoData* data) : AI::PilotState(data), mRun(data) {}

protected:
    TorpedoData* mRun;
};

class MoveToAttack : public TorpedoBase
{
public:
    explicit MoveToAttack(TorpedoData* data);
    void enter() override;
    void move(float dt) override;

    float spacingPeriod = 1.0f;
    float spacingTimer = 0.0f;
    float headingOffset = 0.0f;
};

class Aim : public TorpedoBase
{
public:
    explicit Aim(TorpedoData* data);
    void enter() override;
    void leave() override;
    void move(float dt) override;

    AI::BombingHelper releaseSequencer;
    bool abortRun = false;
};

class GoAway : public TorpedoBase
{
public:
    using TorpedoBase::TorpedoBase;
    void enter() override;
    void move(float dt) override;
    // The away heading, limited a step and softened by a crowding mate.
    float AwayHeading();

    float awayHdg = 0.0f;
    float awayAlt = 120.0f;
    float minJinkAlt = 120.0f;
    float goAwayDist = 0.0f;
    float turnSide = 1.0f;
    Weave weave;
};

class Prepare : public MoveTo::CmdState::FollowLeader
{
public:
    explicit Prepare(TorpedoData* data) : FollowLeader(data, 100.0f), mRun(data) {}
    void enter() override;
    void leave() override;
    void move(float dt) override;

    float releaseCountdown = -1.0f;

private:
    TorpedoData* mRun;
};

}  // namespace CmdState

class TorpedoCmdBase : public TorpedoData, public AI::StateCtr
{
public:
    TorpedoCmdBase(MPlane* plane, SEntity* target);
    ~TorpedoCmdBase() override;

    State StateOf(const AI::State* s) const;
    AI::State* StateAt(State s);

    MoveTo::CmdState::MoveTowards moveTo;
    MoveTo::CmdState::FollowLeader follow;
    CmdState::Prepare done;
    CmdState::MoveToAttack attackRun;
    CmdState::GoAway goAway;
    CmdState::Aim aim;
    CmdState::Prepare prepare;
};

class TorpedoCmd : public MPilotBotCmd, public TorpedoCmdBase
{
public:
    TorpedoCmd(MPilotBot* bot, MPlane* plane, SEntity* target);
    ~TorpedoCmd() override;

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
    ChoiceInput Choice() const;
    void moveStateChange();
    void changeTo(State s);
};

MPilotBotCmd* CreateCmd(MPilotBot* bot, MNetEntity* target);
void RegisterFactory();

}  // namespace Torpedo
}  // namespace PilotBotCmd
