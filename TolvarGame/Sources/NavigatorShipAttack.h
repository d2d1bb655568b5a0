#pragma once
// "sub_attack": a computer submarine's torpedo attack. Two sub-states: "approach" closes in
// at medium depth along the controller's path; "fire" flies repeated runs in and out between
// an inner and an outer distance, pointing the bow or the stern tubes at a lead-corrected aim
// point, and picks depth and periscope. The torpedo gunners fire; this state only places the
// boat. Sub-states change at one-second checks only.
//
// The submarine's depth and periscope are reached through SubmarineLink; unset, its depth
// requests go nowhere. Its torpedo tubes are the ship's own torpedo guns unless the link
// answers for them.

#include "AIStates.h"
#include "MShipNavigatorBot.h"

class MShip;
class SGameEntity;

namespace NavigatorBot
{

// What the attack needs of the submarine and of its torpedo tubes.
struct SubmarineLink
{
    // Depth levels 0 surface, 1 periscope depth, 2 medium, 3 deep.
    void (*setDepthLevel)(MShip& sub, int level) = nullptr;
    int (*targetDepthLevel)(const MShip& sub) = nullptr;
    // Periscope: 0 lowered, 1 raised, 2 damaged; whether the boat has one; the world height of
    // periscope depth.
    int (*periscopeState)(const MShip& sub) = nullptr;
    void (*setPeriscopeState)(MShip& sub, int state) = nullptr;
    bool (*hasPeriscope)(const MShip& sub) = nullptr;
    float (*periscopeLevel)(const MShip& sub) = nullptr;
    // Tubes of one end that are working and loaded within the look-ahead; the end's smallest
    // reload time (3600 without tubes); the slowest torpedo the tubes hold.
    int (*loadedTubes)(const MShip& ship, bool forward, float lookAhead) = nullptr;
    float (*reloadTime)(const MShip& ship, bool forward) = nullptr;
    float (*slowestTorpedoSpeed)(const MShip& ship) = nullptr;
    // The torpedo gunner's fire distance against the target; negative without a gunner.
    float (*fireDist)(const MShip& ship, const SGameEntity& target) = nullptr;
};

class SNS_AttackSubState : public NavigatorState
{
public:
    using NavigatorState::NavigatorState;
    bool isAttackState() const override { return true; }
    const MCommand* unitCommand() const override;

    static SubmarineLink sLink;

protected:
    // The fire distance, or a negative value without a torpedo gunner.
    float FireDist() const;
    // Horizontal distance less the half lengths (the target's only when it is a ship).
    float SurfaceDist() const;
    int Loaded(bool forward, float lookAhead) const;
    float ReloadTime(bool forward) const;
    void SetDepthLevel(int level) const;
    void SteerHeading(float heading) const;
    void DirectThrust(float thrust) const;
};

class SNS_AttackSubState_Approach : public SNS_AttackSubState
{
public:
    using SNS_AttackSubState::SNS_AttackSubState;
    void move(float dt) override;
    float mDist = 0.0f;
};

class SNS_AttackSubState_Fire : public SNS_AttackSubState
{
public:
    using SNS_AttackSubState::SNS_AttackSubState;
    void enter() override;
    void move(float dt) override;

    int mLoadedTotal = 0;
    float mSinceShot = 100.0f;
    float mForwardReload = 3600.0f;
    float mBackReload = 3600.0f;
    bool mUseBow = true;
    float mToggleTimer = 0.0f;
    bool mClosing = true;
    int mTooClose = 0;
    int mForwardLoaded = 0;
    int mBackLoaded = 0;
    float mInner = 0.0f;
    float mOuter = 0.0f;
    float mLookAhead = 10.0f;
    float mSwapPeriod = 40.0f;
    float mTurnHold = -1.0f;
    float mPrevThrust = 0.0f;
    int mThrustCounter = 0;

private:
    void DrawDistances();
    void DecideDepth(float diff);
};

class SNS_ShipAttack : public SNS_AttackSubState, public AI::StateCtr
{
public:
    explicit SNS_ShipAttack(NavigatorData* data);
    void move(float dt) override;
    void renderDebug(int x, int y) const override;
    // The active sub-state's name.
    const char* subStateName() const;

    SNS_AttackSubState_Approach mApproach;
    SNS_AttackSubState_Fire mFire;
    AI::Timer mCheck;
    AI::FSM mFsm;
};

} // namespace NavigatorBot
