#include "PilotFlightCommands.h"

#include "MPilotBot.h"
#include "MPilotBotCmdCloseToShip.h"
#include "MPilotBotCmdLand.h"
#include "MPilotBotCmdMoveOnPath.h"
#include "MPilotBotCmdMoveTo.h"
#include "MPilotBotCmdRetreat.h"
#include "MPilotBotCmdTakeOff.h"

void RegisterPilotFlightCommands()
{
    MPilotBot::CmdFactories& f = MPilotBot::s_CmdFactories;
    f.moveTo = &PilotBotCmd::MoveTo::CreateCmd;
    f.attackMove = &PilotBotCmd::MoveTo::CreateAttackMoveCmd;
    f.moveOnPath = &PilotBotCmd::MoveOnPath::CreateCmd;
    f.land = &PilotBotCmd::Land::CreateCmd;
    f.closeToShip = &PilotBotCmd::CloseToShip::CreateCmd;
    f.retreat = &PilotBotCmd::Retreat::CreateCmd;
    f.takeoff = &PilotBotCmd::Takeoff::CreateCmd;
    // The creators live for the whole run, linked in this order.
    if (PilotBotCmd::Land::LandCmdCreator::msCreator == nullptr)
        PilotBotCmd::Land::LandCmdCreator::msCreator = new PilotBotCmd::Land::LandCmdCreator;
    if (PilotBotCmd::CloseToShip::CloseToShipCreator::msCreator == nullptr)
        PilotBotCmd::CloseToShip::CloseToShipCreator::msCreator = new PilotBotCmd::CloseToShip::CloseToShipCreator;
    if (PilotBotCmd::MoveTo::MoveToCreator::msCreator == nullptr)
        PilotBotCmd::MoveTo::MoveToCreator::msCreator = new PilotBotCmd::MoveTo::MoveToCreator;
    if (PilotBotCmd::MoveOnPath::MoveOnPathCmd::msCreator == nullptr)
        PilotBotCmd::MoveOnPath::MoveOnPathCmd::msCreator = new PilotBotCmd::MoveOnPath::MoveOnPathCmd::Creator;
}
