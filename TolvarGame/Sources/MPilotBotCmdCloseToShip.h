#pragma once
// The close-to-ship command: the leader flies to one ship (wingmen in formation) and, within
// 1500 m, holds station over it in a racetrack at the squadron's attack altitude. A script's
// drop signal (the squadron's attack-run stage 2) makes every plane release its ordnance on a
// pass near the ship; the platforms are then reloaded and the stage returns to 0 two seconds
// later, ready for the next signal.

#include "MPilotBotCmd.h"
#include "MPilotBotCmdMoveTo.h"
#include "PilotHelpers.h"

#include "Math/cVector3.h"

#include <optional>

class LoadInterface;
class MPilotBot;
class MShip;
class SaveInterface;

namespace PilotBotCmd
{
namespace CloseToShip
{

class CloseToShipData : public AI::PilotData
{
public:
    // A negative begin distance takes 1500 m times the speed ratio.
    CloseToShipData(MPlane* plane, MShip* ship, float beginDist);
    ~CloseToShipData() override;
    // The ship's position; the plane's own while the ship is gone.
    Orn::cVector3 getTargetPos() const override;

    MEntityPtr<MShip> ship;
    bool dropOrdnance = false;
    float targetAlt = 0.0f;
    float beginDist = 0.0f;
};

namespace CmdState
{

class StayClose : public AI::PilotState
{
public:
    explicit StayClose(AI::PilotData* data);
    void move(float dt) override;

    float dropDelay = 1.0f;
    bool dropInProgress = false;
};

}  // namespace CmdState

class CloseToShipBase : public CloseToShipData, public AI::StateCtr
{
public:
    CloseToShipBase(MPlane* plane, MShip* target, float beginDist);

    MoveTo::CmdState::MoveTowards moveState;
    MoveTo::CmdState::FollowLeader followState;
    CmdState::StayClose stayState;
};

class CloseToShipCmd : public MPilotBotCmd, public CloseToShipBase
{
public:
    CloseToShipCmd(MPilotBot* bot, MShip* ship);
    CloseToShipCmd(MPilotBot* bot, LoadInterface& l);
    ~CloseToShipCmd() override;

    std::optional<Orn::cVector3> GetTrgPos() const override;
    int Doing2() const override;
    const char* Doing() const override;
    bool IsAirMode() const override;
    const MCommand* GetUnitCommand() const override;
    int CheckUnitCommand() const override;
    float GetWingmanLag() const override;
    int WantedBayDoorState() const override;
    void Enter() override;
    MPilotBotCmdCreator* getCreator() const override;
    void save(SaveInterface& s) override;
    void Process(float dt) override;

    float dropStarted = -1.0f;

private:
    void registerStates();
};

class CloseToShipCreator : public MPilotBotCmdCreator
{
public:
    CloseToShipCreator() : MPilotBotCmdCreator("CloseToShip") {}
    MPilotBotCmd* create(MPilotBot* bot, LoadInterface& l) override;

    static CloseToShipCreator* msCreator;
};

MPilotBotCmd* CreateCmd(MPilotBot* bot, MShip* ship);

}  // namespace CloseToShip
}  // namespace PilotBotCmd
