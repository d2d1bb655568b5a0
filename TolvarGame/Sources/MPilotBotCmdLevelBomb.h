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

#include "Math/cVector3.h"

#include <cstdint>
#include <vector>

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

}  // namespace LevelBomb
}  // namespace PilotBotCmd
