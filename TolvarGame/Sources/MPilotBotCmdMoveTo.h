#pragma once
// The move-to command and the states the other pilot commands build on.
//
// The squadron's leader flies to the ordered point or entity at the squadron's travel altitude
// and speed and circles there once it has closed in, reporting the order done; every other
// plane keeps its formation slot (FollowLeader). The attack-move command is the same command
// reporting the attack-move order; its order check is the move-to check, so it is rebuilt on
// every pass of the bot until the squadron finds an attack for the target.
//
// Shared states:
//  - MoveSpeedCalc: the cruise speed, between the level-flight and the wanted speed, slowed
//    for wingmen that fall behind (the squadron's smallest lag).
//  - MoveTowards / MoveTowardsAttack: the approach to an entity within an altitude band that
//    rises with the distance; with the entity gone the plane flies level and asks its bot to
//    rebuild its queue.
//  - FollowLeader: the wingman's formation keeping: slot and lag, the follow-point planner and
//    the in-slot control law. A plane that leads, or has no squadron, is not steered by it.
//
// A plane that loses its squadron keeps flying level: the commands do nothing and their order
// check answers 2.

#include "MPilotBotCmd.h"
#include "MPlaneSquadron.h"
#include "PilotHelpers.h"
#include "PlaneGlobals.h"
#include "Receiver.h"

#include "Math/cVector3.h"

#include <optional>
#include <string>
#include <vector>

class CmdTarget;
class LoadInterface;
class LoadInterfaceSubTable;
class MNetEntity;
class MPilotBot;
class SaveInterface;
class SaveInterfaceSubTable;
class SEntity;
class SGameEntity;
class Sender;

namespace PilotBotCmd
{
namespace MoveTo
{

// Where an order's goal comes from.
class PositionSource
{
public:
    explicit PositionSource(const Orn::cVector3& position) : mPosition(position) {}
    virtual ~PositionSource();
    virtual SGameEntity* getTargetEntity() const;

    Orn::cVector3 mPosition;
};

class SimplePosition : public PositionSource
{
public:
    explicit SimplePosition(const Orn::cVector3& position) : PositionSource(position) {}
};

class EntityPosition : public PositionSource
{
public:
    explicit EntityPosition(SGameEntity* entity);
    SGameEntity* getTargetEntity() const override { return mEntity; }

    SGameEntity* mEntity = nullptr;
};

// A new source for an order target (its entity resolved and cached in the target); the caller
// owns it.
PositionSource* makePositionSource(const CmdTarget& target);

// A leader's choice of its squadron's travel altitude on entering a route: the cruising
// altitude of the first kind of ordnance it carries when that kind asks for it, else the
// small- or large-plane travel altitude; left alone while a script holds it.
void chooseTravelAltitude(MPlane* plane, MPlaneSquadron* squadron);

namespace CmdState
{

using FollowParams = PlaneGlobalsRecord::sFollow;

class MoveSpeedCalc : public AI::PilotState
{
public:
    explicit MoveSpeedCalc(AI::PilotData* data) : AI::PilotState(data) {}

    // The speed to fly for a wanted speed, the level-flight speed and the distance to go.
    float calcMoveSpd(float wantedSpeed, float levelSpeed, float dist) const;
};

class MoveTowards : public MoveSpeedCalc, public Receiver
{
public:
    MoveTowards(AI::PilotData* data, SGameEntity* target, float minAlt, float diffAlt, float refDist);
    MoveTowards(AI::PilotData* data, LoadInterfaceSubTable l);
    ~MoveTowards() override;

    void move(float dt) override;
    void EntityKilled(Sender* sender) override;
    // Cruise speed for the horizontal distance to the target.
    virtual void setMoveSpeed(float dist);

    void save(SaveInterfaceSubTable s);
    void setAlts(float minAlt, float diffAlt, float refDist);

    SGameEntity* target = nullptr;
    float minAlt = 0.0f;
    float diffAlt = 0.0f;
    float refDist = 0.0f;
};

class MoveTowardsAttack : public MoveTowards
{
public:
    MoveTowardsAttack(AI::PilotData* data, MNetEntity* target, float minAlt, float diffAlt, float refDist);
    MoveTowardsAttack(AI::PilotData* data, LoadInterfaceSubTable l);

    // As MoveTowards, at the type's "MaxSpd" as the wanted speed.
    void setMoveSpeed(float dist) override;
};

class FollowLeader : public AI::PilotState
{
public:
    // The float is not read (callers pass 100, the first low-altitude cap).
    FollowLeader(AI::PilotData* data, float unused);
    ~FollowLeader() override;

    void enter() override;
    void leave() override;
    void move(float dt) override;
    void renderDebugInfo() override;
    bool IsFollowState() const override;

    // Refreshes leader, slot and the in-position test; false when there is no leader to follow.
    bool updateFollowParams();
    // 0 (the leader should wait) to 1 (fly on).
    float getWingmanLag() const;
    // Plans the point to steer to.
    void setMovePosition();
    void setControls(float dt);

    MEntityPtr<MPlane> leader;
    MPlaneSquadron::FormationPosition slot;
    Orn::cVector3 followPoint{0.0f, 0.0f, 0.0f};
    Orn::cVector3 circleCentre{0.0f, 0.0f, 0.0f};
    float circleRadius = -1.0f;
    Orn::cVector3 turnPoint{0.0f, 0.0f, 0.0f};
    const FollowParams* followParams = nullptr;
    float scanPeriod = 0.6f;
    float scanTimer = 0.0f;
    Orn::cVector3 aimPoint{0.0f, 0.0f, 0.0f};
    bool shootWithLeader = false;
    bool inPosition = false;
    float altCap = 100.0f;
    float formationSpread = 1.0f;
    float speedTerm = 0.0f;
    float positionTerm = 0.0f;

    // The vehicles a party currently sees (the reconnaissance lists); unset, none.
    static void (*s_SeenVehicles)(int party, std::vector<SEntity*>& out);

private:
    void scanTargets();
    void slotLaw();
    bool formationLock();
};

class MoveTo : public MoveSpeedCalc
{
public:
    using MoveSpeedCalc::MoveSpeedCalc;
    void move(float dt) override;
};

class Circle : public MoveSpeedCalc
{
public:
    using MoveSpeedCalc::MoveSpeedCalc;
    void move(float dt) override;
    void renderDebugInfo() override;

    bool circleSide = false;
};

}  // namespace CmdState

class MoveToData : public AI::PilotData
{
public:
    explicit MoveToData(MPlane* plane);
    Orn::cVector3 getTargetPos() const override { return targetPos; }
    ~MoveToData() override;
    virtual void SetCommandFinished() = 0;

    // Refreshes the goal from the entity and the squadron's travel altitude.
    void updateTargetPos();
    // The squadron's cruise speed, or a fast target entity's speed near it.
    float baseSpeed() const;

    float altOffset = 0.0f;
    MEntityPtr<SEntity> targetEntity;
    Orn::cVector3 targetPos{0.0f, 0.0f, 0.0f};
    AI::Timer updateTrgPosTimer{0.5f, 0.0f};
    bool closingComplete = false;
    float closingTime = 0.0f;
    float trgDist = 0.0f;
    float approachMargin = 50.0f;
    float orderRadius = 0.0f;
};

class MoveToBase : public MoveToData, public AI::StateCtr
{
public:
    explicit MoveToBase(MPlane* plane) : MoveToData(plane) {}
};

class MoveToCmd : public MPilotBotCmd, public MoveToBase
{
public:
    // Takes and deletes the source.
    MoveToCmd(MPilotBot* bot, PositionSource* source);
    MoveToCmd(MPilotBot* bot, LoadInterface& l);
    ~MoveToCmd() override;

    std::optional<Orn::cVector3> GetTrgPos() const override;
    int Doing2() const override;
    const char* Doing() const override;
    std::string Desc() const override;
    const MCommand* GetUnitCommand() const override;
    int CheckUnitCommand() const override;
    float GetWingmanLag() const override;
    void Enter() override;
    void Leave() override;
    MPilotBotCmdCreator* getCreator() const override;
    void save(SaveInterface& s) override;
    void Process(float dt) override;
    void SetCommandFinished() override;

    CmdState::MoveTo moveState;
    CmdState::FollowLeader followState;
    CmdState::Circle circleState;
    AI::Timer stateTimer;

private:
    void buildStates();
    AI::State* chooseState() const;
};

class MoveToAttackCmd : public MoveToCmd
{
public:
    using MoveToCmd::MoveToCmd;
    const MCommand* GetUnitCommand() const override;
};

class MoveToCreator : public MPilotBotCmdCreator
{
public:
    MoveToCreator() : MPilotBotCmdCreator("moveto") {}
    MPilotBotCmd* create(MPilotBot* bot, LoadInterface& l) override;

    static MoveToCreator* msCreator;
};

MPilotBotCmd* CreateCmd(MPilotBot* bot, const CmdTarget& target);
MPilotBotCmd* CreateAttackMoveCmd(MPilotBot* bot, const CmdTarget& target);

}  // namespace MoveTo
}  // namespace PilotBotCmd
