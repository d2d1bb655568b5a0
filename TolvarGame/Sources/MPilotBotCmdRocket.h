#pragma once
// The rocket attack command: a computer pilot attacks one target with the rockets its plane
// carries.
//
// The squadron approaches together (the leader toward the target, the wingmen in formation).
// A run starts when the attack is ordered or the plane comes within the attack distance: an
// attack-run approach, a line-up on a shallow glide toward a chosen point of the target,
// rockets released one after another while the target sits in a narrow cone within firing
// range, then a break-away that flies out beyond the target's anti-aircraft reach and turns in
// for the next run. A plane that was hit puts an evasive manoeuvre in front of the command. The
// command never ends by itself and is not saved.
//
// A plane without a squadron does nothing and answers 2 to the order check.

#include "MPilotBotCmd.h"
#include "MPilotBotCmdMoveTo.h"
#include "PilotAttackLink.h"
#include "PilotHelpers.h"

#include "Math/cVector3.h"

#include <optional>
#include <string>

class MNetEntity;
class MPilotBot;
class MRocket;
class cEntityHit;

namespace PilotBotCmd
{
namespace Strike
{

class RocketData : public AI::PilotData
{
public:
    RocketData(MPilotBot* bot, MNetEntity* target);
    ~RocketData() override;

    Orn::cVector3 getTargetPos() const override;
    void calcAttackAngle();
    void move(float dt);

    float attackAngle = 0.0f;
    float attackSlope = 0.0f;
    float attackDist = 0.0f;
    float fireDist = 0.0f;
    float tooCloseDist = 0.0f;
    float attackAltitude = 0.0f;
    float timeSinceHit = 3600.0f;
    float approachSpeed = 0.0f;
    bool insideAttackRange = false;
    float targetSlantDist = 0.0f;
    float targetDist = 0.0f;
    AI::TargetLock lock;
    AI::Timer rangeTimer;
    MRocket* firstRocket = nullptr;
};

namespace CmdState
{

class RocketBase : public AI::PilotState
{
public:
    explicit RocketBase(AI::PilotData* data) : AI::PilotState(data) {}

protected:
    RocketData& data() const { return *static_cast<RocketData*>(mData); }
};

class MoveToAttack : public RocketBase
{
public:
    explicit MoveToAttack(AI::PilotData* data);
    void enter() override;
    void move(float dt) override;

    AI::Timer spacingTimer;
    float headingOffset = 0.0f;
};

class GoTowards : public RocketBase
{
public:
    using RocketBase::RocketBase;
    void enter() override;
    void move(float dt) override;

    float dist = 1400.0f;
    float horizDist = 1400.0f;
    bool aligned = false;
};

class Aim : public RocketBase
{
public:
    using RocketBase::RocketBase;
    void enter() override;
    void move(float dt) override;

    float releaseTimer = 0.0f;
    bool noRocket = false;
    bool tooClose = false;
};

class GoAway : public RocketBase
{
public:
    explicit GoAway(AI::PilotData* data);
    void enter() override;
    void move(float dt) override;

    float flikFlakChance = 0.0f;
    float bankTarget = 0.0f;
    float climbPitch = 0.0f;
    bool done = false;
    PilotAttackLink::RandomTimer headingTimer;
    PilotAttackLink::RandomTimer pitchTimer;
    AI::Timer checkTimer;
    float side = 1.0f;
    float goAwayDist = 1000.0f;

private:
    void newHeading();
    void newClimb();
    // A flik-flak or a tight turn in front of the command; true when one was made.
    bool evade(bool checkAltitude);
};

} // namespace CmdState

class RocketBase : public RocketData, public AI::StateCtr
{
public:
    RocketBase(MPilotBot* bot, MNetEntity* target);
    ~RocketBase() override;

    MoveTo::CmdState::MoveTowards moveState;
    MoveTo::CmdState::FollowLeader followState;
    MoveTo::CmdState::FollowLeader prepareState;
    CmdState::GoTowards goTowardsState;
    CmdState::Aim aimState;
    CmdState::GoAway goAwayState;
    CmdState::MoveToAttack attackRunState;
};

class RocketCmd : public MPilotBotCmd, public RocketBase
{
public:
    RocketCmd(MPilotBot* bot, MNetEntity* target);
    ~RocketCmd() override;

    void RenderDebugInfo() override;
    std::optional<Orn::cVector3> GetTrgPos() const override;
    int Doing2() const override;
    const char* Doing() const override;
    std::string Desc() const override;
    bool HandleHit(const cEntityHit& hit) override;
    const MCommand* GetUnitCommand() const override;
    int CheckUnitCommand() const override;
    float GetWingmanLag() const override;
    int WantedBayDoorState() const override;
    void Enter() override;
    void Leave() override;
    void Process(float dt) override;

    void moveStateChange(float dt);

private:
    AI::State* fallbackState();
};

MPilotBotCmd* CreateCmd(MPilotBot* bot, MNetEntity* target);

// Registers the command's order factory with the pilot bot.
void Register();

} // namespace Strike
} // namespace PilotBotCmd
