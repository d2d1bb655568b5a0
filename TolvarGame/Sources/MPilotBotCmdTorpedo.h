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

#include "Math/cVector3.h"

#include <cstdint>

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

}  // namespace Torpedo
}  // namespace PilotBotCmd
