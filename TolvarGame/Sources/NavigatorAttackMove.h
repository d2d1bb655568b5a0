#pragma once
// The navigator state of a surface ship under an attack order. Once a second it picks how to
// go at the target: the ordinary move (the director chooses heading, aim point and thrust at
// every decision step), a kamikaze boat's ramming run, attack runs over a submarine that
// dived while tracked, or a search round the last known place of a lost one. A carrier that
// no other carrier escorts does not move at all: its order is reported done at once.
//
// Sub-states are entered and left only by this state; leaving the state leaves the active
// sub-state but keeps it recorded, so that the next entry goes back to it and chooses anew
// on the first step.

#include "AIStates.h"
#include "MShipNavigatorBot.h"
#include "NavigatorAttackMoveDirector.h"

namespace NavigatorBot
{

class NS_AttackMoveSubState : public NS_NavigateBase
{
public:
    using NS_NavigateBase::NS_NavigateBase;
    bool isAttackState() const override { return true; }
    const MCommand* unitCommand() const override;
    // A word for the debug line; empty for the empty sub-state.
    virtual const char* debugWord() const { return ""; }

protected:
    // Heading mode on the ship's present heading with the drive stopped.
    void HoldCourse();
    // Heading mode on h; the thrust requests are left alone.
    void SteerToHeading(float h);
    void ReportDone();
};

class NS_AttackMoveSubState_Empty : public NS_AttackMoveSubState
{
public:
    using NS_AttackMoveSubState::NS_AttackMoveSubState;
    void enter() override {}
};

class NS_AttackMoveSubState_Move : public NS_AttackMoveSubState
{
public:
    explicit NS_AttackMoveSubState_Move(NavigatorData* data);
    void enter() override;
    void leave() override;
    void move(float dt) override;
    const char* debugWord() const override { return " move"; }

    AttackMoveDirector director;
    float landingCheckTimer = 1.0f;
};

class NS_AttackMoveSubState_Kamikaze : public NS_AttackMoveSubState
{
public:
    using NS_AttackMoveSubState::NS_AttackMoveSubState;
    void enter() override;
    void move(float dt) override;
    const char* debugWord() const override { return " kamikaze"; }

    bool finalRun = false;
};

class NS_AttackMoveSubState_TargetSubmerged : public NS_AttackMoveSubState
{
public:
    using NS_AttackMoveSubState::NS_AttackMoveSubState;
    void enter() override;
    void move(float dt) override;
    const char* debugWord() const override { return " submerged"; }

    float turnedAngle = 0.0f;
    bool attackRun = true;
    float rangeFactor = 2.5f;
};

class NS_AttackMoveSubState_Wander : public NS_AttackMoveSubState
{
public:
    using NS_AttackMoveSubState::NS_AttackMoveSubState;
    void enter() override;
    void leave() override;
    void move(float dt) override;
    const char* debugWord() const override { return " wandering"; }

    float startDist = 0.0f;
    float depthChargeTime = 0.0f;
    float searchTime = 0.0f;

private:
    // Every depth-charge thrower of the ship fires once.
    void DropDepthCharges();
};

class NS_AttackMove : public NavigatorState
{
public:
    explicit NS_AttackMove(NavigatorData* data);
    ~NS_AttackMove() override;
    void enter() override;
    void leave() override;
    void move(float dt) override;
    void renderDebug(int x, int y) const override;
    const MCommand* unitCommand() const override;

    NS_AttackMoveSubState* activeSubState() const { return static_cast<NS_AttackMoveSubState*>(subStateMachine.mCurrent); }

    NS_AttackMoveSubState_Move moveSubState;
    NS_AttackMoveSubState_Kamikaze kamikazeSubState;
    NS_AttackMoveSubState_TargetSubmerged submergedSubState;
    NS_AttackMoveSubState_Wander wanderSubState;
    NS_AttackMoveSubState_Empty emptySubState;
    AI::Timer subStateTimer;
    AI::FSM subStateMachine;

private:
    // A carrier moves against a target only in company of another carrier.
    bool EscortedOrNoCarrier() const;
    void ChooseSubState();
    void Switch(NS_AttackMoveSubState* to);
};

} // namespace NavigatorBot
