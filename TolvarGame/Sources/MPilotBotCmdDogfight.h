#pragma once
// The dogfight command: a computer pilot fights one enemy plane squadron with its guns.
//
// Far from the enemy the leader approaches it and the wingmen keep formation. Once the
// squadron's attack run is on and the enemy is near, each plane picks one enemy plane (scored
// by facing, range, angle off the nose and how many squadron mates already attack it), flies
// an attack run, aims (the gun aimer decides when to fire) and between passes flies random
// manoeuvres, chases and head-on evasions. Targets are re-chosen every one to three seconds
// while far, at once when dead, and whenever the gun sight or the enemy valuation offers
// another plane of the same squadron. The command never ends by itself.
//
// A plane without a squadron does nothing and answers 2 to the order check. The save record
// holds "avoidFlags", "_targetLock", "squadName", "inattackrange", "targetfindangle",
// "targetfindweight", "washittimer", "_state_moveTo" and "stateIndex"; restored values that are
// not finite take their creation values.

#include "MEntityPtr.h"
#include "MPilotBotCmd.h"
#include "MPilotBotCmdMoveTo.h"
#include "PilotHelpers.h"

#include "Math/cVector3.h"

#include <optional>
#include <string>

class LoadInterface;
class MPilotBot;
class MPlane;
class MPlaneSquadron;
class SaveInterface;
class SGameEntity;
class cEntityHit;

namespace PilotBotCmd
{
namespace Dogfight
{

class DogfightData : public AI::PilotData
{
public:
    DogfightData(MPilotBot* bot, MPlaneSquadron* squadron);
    DogfightData(MPilotBot* bot, LoadInterface& l);
    ~DogfightData() override;

    Orn::cVector3 getTargetPos() const override;
    void move(float dt);
    // Chooses a plane of the enemy squadron; true when the choice is a plane.
    bool findNewTargetPlane();
    // Takes the plane as target: the lock and the rocket aimer follow it.
    void switchTarget(MPlane* plane);
    // The enemy valuation's offer while the state asks for it; true when the target switched.
    bool searchEnemy();
    // The follow distance of a new manoeuvre after an evasion or a chase.
    float drawFollowDist() const;

    AI::TargetLock targetLock;
    MEntityPtr<MPlane> targetPlane;
    MEntityPtr<MPlaneSquadron> targetSquadron;
    bool inAttackRange = false;
    float targetDist = 9999.0f;
    float targetHorzDist = 9999.0f;
    float targetFindAngle = 0.0f;
    float targetFindWeight = 1.0f;
    float retargetTime = -1.0f;
    float wasHitTime = 99.0f;
    Orn::cVector3 targetLocal{0.0f, 0.0f, 0.0f};
    float targetTanX = 0.0f;
    float targetTanY = 0.0f;

private:
    float scoreCandidate(MPlane* candidate) const;
};

namespace CmdState
{

class DogfightBase : public AI::PilotState
{
public:
    explicit DogfightBase(AI::PilotData* data) : AI::PilotState(data) {}

protected:
    DogfightData& data() const { return *static_cast<DogfightData*>(mData); }
};

class MoveToAttack : public DogfightBase
{
public:
    explicit MoveToAttack(AI::PilotData* data);
    void enter() override;
    void move(float dt) override;

    float spreadPeriod = 1.0f;
    float spreadTime = 0.0f;
    float spreadOffset = 0.0f;
};

class Aim : public DogfightBase
{
public:
    Aim(AI::PilotData* data, int* workAvoidFlags);
    void enter() override;
    void move(float dt) override;

    float boredTime = 0.0f;
    float boredLimit = 0.0f;
    float breakOffDist = 0.0f;
    bool breakOff = false;
    bool headOn = false;

private:
    int* mWorkAvoidFlags;
};

class Maneuver : public DogfightBase
{
public:
    Maneuver(AI::PilotData* data, int* workAvoidFlags);
    void enter() override;
    void move(float dt) override;

    int subMode = 0;
    float bankGoal = 0.0f;
    float dirX = 0.0f;
    float dirZ = 1.0f;
    float replanPeriod = 1.0f;
    float replanTime = 0.0f;
    float wantedPitch = 0.0f;
    float followDist = 0.0f;
    float maneuverTime = 0.0f;
    bool following = false;

private:
    int* mWorkAvoidFlags;
};

class AvoidBase : public DogfightBase
{
public:
    AvoidBase(AI::PilotData* data, int* workAvoidFlags);
    void enter() override;
    void move(float dt) override;
    virtual float getChance() const;

    float avoidTime = 0.0f;
    float stickValue = 0.0f;
    float pullFactor = 0.0f;
    bool clear = false;

protected:
    int* mWorkAvoidFlags;
};

class Avoid_Roll : public AvoidBase
{
public:
    using AvoidBase::AvoidBase;
    void enter() override;
    void move(float dt) override;
    float getChance() const override;
};

class Avoid_Turn : public AvoidBase
{
public:
    using AvoidBase::AvoidBase;
    void enter() override;
    void move(float dt) override;
    float getChance() const override;
};

} // namespace CmdState

class DogfightCmdBase : public DogfightData, public AI::StateCtr
{
public:
    DogfightCmdBase(MPilotBot* bot, MPlaneSquadron* squadron);
    DogfightCmdBase(MPilotBot* bot, LoadInterface& l);
    ~DogfightCmdBase() override;

    void addStates();

    int workAvoidFlags = 255;
    MoveTo::CmdState::MoveTowardsAttack moveState;
    MoveTo::CmdState::FollowLeader followState;
    CmdState::Aim aimState;
    MoveTo::CmdState::FollowLeader prepareState;
    CmdState::Maneuver maneuverState;
    CmdState::MoveToAttack attackRunState;
    CmdState::Avoid_Roll avoidRollState;
    CmdState::Avoid_Turn avoidTurnState;
};

class DogfightCreator;

class DogfightCmd : public MPilotBotCmd, public DogfightCmdBase
{
public:
    DogfightCmd(MPilotBot* bot, MPlaneSquadron* squadron);
    DogfightCmd(MPilotBot* bot, LoadInterface& l);
    ~DogfightCmd() override;

    void RenderDebugInfo() override;
    std::optional<Orn::cVector3> GetTrgPos() const override;
    int Doing2() const override;
    std::string Desc() const override;
    bool HandleHit(const cEntityHit& hit) override;
    const MCommand* GetUnitCommand() const override;
    int CheckUnitCommand() const override;
    bool IsManeuvering() const override;
    MNetEntity* GetAttackingTarget() const override;
    float GetWingmanLag() const override;
    void Enter() override;
    void Leave() override;
    MPilotBotCmdCreator* getCreator() const override;
    void save(SaveInterface& s) override;
    void Process(float dt) override;

    void moveStateChange(float dt);

private:
    void changeState(AI::State* state);
    void startManeuver(float followDist);
    AI::State* fallbackState() const;
};

class DogfightCreator : public MPilotBotCmdCreator
{
public:
    DogfightCreator() : MPilotBotCmdCreator("Dogfight") {}
    MPilotBotCmd* create(MPilotBot* bot, LoadInterface& l) override;

    static DogfightCreator* msCreator;
};

MPilotBotCmd* CreateCmd(MPilotBot* bot, SGameEntity* target);
MPilotBotCmd* CreateCmd(MPilotBot* bot, MPlane* plane);
MPilotBotCmd* CreateCmd(MPilotBot* bot, MPlaneSquadron* squadron);

// Registers the command's creator and its order factory with the pilot bot.
void Register();

} // namespace Dogfight
} // namespace PilotBotCmd
