#pragma once
// The strafing command: a computer pilot's gun attack on one target, a networked unit or a
// navigation point.
//
// The leader flies toward the target and the wingmen keep their slots. Within attack reach a
// plane turns in along a shallow dive line, aims its forward guns at a chosen point of the
// target (the gun aimer fires; the rocket aimer is handed the target), breaks away past the
// target at a random bank and climb, and turns back for the next run. A plane that was hit
// before or during the break-away may throw in an evasive manoeuvre. The runs repeat for as
// long as the squadron's order stands; the command is not saved.
//
// A plane without a squadron does nothing and answers 2 to the order check.

#include "MEntityPtr.h"
#include "MPilotBotCmd.h"
#include "MPilotBotCmdMoveTo.h"
#include "PilotAttackLink.h"
#include "PilotHelpers.h"

#include "Math/cVector3.h"

#include <optional>
#include <string>

class MPilotBot;
class SGameEntity;
class cEntityHit;

namespace PilotBotCmd
{
namespace Strafe
{

class StrafeData : public AI::PilotData
{
public:
    StrafeData(MPilotBot* bot, SGameEntity* target);
    ~StrafeData() override;

    Orn::cVector3 getTargetPos() const override;
    void calcAttackAngle();
    void move(float dt);
    // The navigation point, else the locked entity; null when neither.
    SGameEntity* targetEntity() const;

    float attackAngle = 0.0f;
    float attackAngleTan = 0.0f;
    float goAwayDist = 0.0f;
    float shootDist = 0.0f;
    float tooCloseDist = 0.0f;
    float runStartAlt = 0.0f;
    float timeSinceHit = 3600.0f;
    float attackSpeed = 0.0f;
    float bulletSpeed = 0.0f;
    bool inRange = false;
    MEntityPtr<SGameEntity> navTarget;
    AI::TargetLock lock;
    float rangeCheckPeriod = 1.0f;
    float rangeCheckTimer = 0.0f;
    bool largePlane = false;
};

namespace CmdState
{

class StrafeBase : public AI::PilotState
{
public:
    explicit StrafeBase(AI::PilotData* data) : AI::PilotState(data) {}

protected:
    StrafeData& data() const { return *static_cast<StrafeData*>(mData); }
};

class MoveToAttack : public StrafeBase
{
public:
    explicit MoveToAttack(AI::PilotData* data);
    void enter() override;
    void move(float dt) override;

    float reaimPeriod = 1.0f;
    float reaimTimer = 0.0f;
    float headingOffset = 0.0f;
};

class GoTowards : public StrafeBase
{
public:
    using StrafeBase::StrafeBase;
    void enter() override;
    void move(float dt) override;

    float targetDist = 800.0f;
    float targetHorizDist = 800.0f;
    bool aligned = false;
};

class Aim : public StrafeBase
{
public:
    using StrafeBase::StrafeBase;
    void enter() override;
    void move(float dt) override;

    bool tooClose = false;
    bool breakOff = false;
};

class GoAway : public StrafeBase
{
public:
    explicit GoAway(AI::PilotData* data);
    void enter() override;
    void move(float dt) override;

    float flikFlakChance = 0.0f;
    float bankAngle = 0.0f;
    float climbPitch = 0.0f;
    bool done = false;
    PilotAttackLink::RandomTimer bankTimer;
    PilotAttackLink::RandomTimer climbTimer;
    float distCheckPeriod = 1.0f;
    float distCheckTimer = 0.0f;

private:
    void drawBank();
    void drawClimb();
};

} // namespace CmdState

class StrafeBase : public StrafeData, public AI::StateCtr
{
public:
    StrafeBase(MPilotBot* bot, SGameEntity* target);
    ~StrafeBase() override;

    MoveTo::CmdState::MoveTowards moveState;
    MoveTo::CmdState::FollowLeader followState;
    MoveTo::CmdState::FollowLeader prepareState;
    CmdState::GoTowards goTowardsState;
    CmdState::Aim aimState;
    CmdState::GoAway goAwayState;
    CmdState::MoveToAttack attackRunState;
};

class StrafeCmd : public MPilotBotCmd, public StrafeBase
{
public:
    StrafeCmd(MPilotBot* bot, SGameEntity* target);
    ~StrafeCmd() override;

    void RenderDebugInfo() override;
    std::optional<Orn::cVector3> GetTrgPos() const override;
    int Doing2() const override;
    const char* Doing() const override;
    std::string Desc() const override;
    bool HandleHit(const cEntityHit& hit) override;
    const MCommand* GetUnitCommand() const override;
    int CheckUnitCommand() const override;
    float GetWingmanLag() const override;
    void Enter() override;
    void Leave() override;
    void Process(float dt) override;

    void moveStateChange(float dt);

private:
    AI::State* fallbackState();
};

MPilotBotCmd* CreateCmd(MPilotBot* bot, SGameEntity* target);

// Registers the command's order factory with the pilot bot.
void Register();

} // namespace Strafe
} // namespace PilotBotCmd
