#pragma once
// The move-on-path command: the squadron's leader flies to the current point of the path its
// unit follows (the unit advances the cursor), at the point's own altitude or, for points on
// the water and near the path's end, at the squadron's travel altitude; every other plane keeps
// its formation slot. The command has no completion of its own: it stays while the unit's
// order is a path order on the same path entity.

#include "MPilotBotCmd.h"
#include "MPilotBotCmdMoveTo.h"
#include "PilotHelpers.h"

#include "Math/cVector3.h"

#include <optional>
#include <string>

class LoadInterface;
class MPilotBot;
class SaveInterface;

namespace PilotBotCmd
{
namespace MoveOnPath
{

class MoveOnPathData : public AI::PilotData
{
public:
    explicit MoveOnPathData(MPlane* plane);
    Orn::cVector3 getTargetPos() const override { return targetPos; }
    ~MoveOnPathData() override;

    // Takes the goal from the unit's path cursor.
    void move();
    // The goal for a path point and the path's end (when the cursor has one).
    void takePathPoint(const Orn::cVector3& point, bool hasEnd, const Orn::cVector3& end);

    float altOffset = 0.0f;
    float travelAltOffset = 50.0f;
    Orn::cVector3 targetPos{0.0f, 0.0f, 0.0f};
};

class MoveOnPathCmdBase : public MoveOnPathData, public AI::StateCtr
{
public:
    explicit MoveOnPathCmdBase(MPlane* plane) : MoveOnPathData(plane) {}
};

namespace CmdState
{

class MoveOnPathBase : public AI::PilotState
{
public:
    explicit MoveOnPathBase(AI::PilotData* data) : AI::PilotState(data) {}
};

class MoveOnPath : public MoveOnPathBase
{
public:
    using MoveOnPathBase::MoveOnPathBase;
    void move(float dt) override;
};

class Circle : public MoveOnPathBase
{
public:
    using MoveOnPathBase::MoveOnPathBase;
    void move(float dt) override;
    void renderDebugInfo() override;

    bool circleSide = false;
};

}  // namespace CmdState

class MoveOnPathCmd : public MPilotBotCmd, public MoveOnPathCmdBase
{
public:
    explicit MoveOnPathCmd(MPilotBot* bot);
    MoveOnPathCmd(MPilotBot* bot, LoadInterface& l);
    ~MoveOnPathCmd() override;

    void RenderDebugInfo() override;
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

    class Creator : public MPilotBotCmdCreator
    {
    public:
        Creator() : MPilotBotCmdCreator("MoveOnPathCmd") {}
        MPilotBotCmd* create(MPilotBot* bot, LoadInterface& l) override;
    };
    static Creator* msCreator;

    CmdState::MoveOnPath pathState;
    MoveTo::CmdState::FollowLeader followState;
    CmdState::Circle circleState;
    AI::Timer stateTimer;

private:
    void buildStates();
    AI::State* chooseState();
};

MPilotBotCmd* CreateCmd(MPilotBot* bot);

}  // namespace MoveOnPath
}  // namespace PilotBotCmd
