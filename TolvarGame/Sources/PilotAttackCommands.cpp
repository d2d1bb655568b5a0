#include "PilotAttackCommands.h"

#include "MPilotBotCmdDogfight.h"
#include "MPilotBotCmdKamikaze.h"
#include "MPilotBotCmdRocket.h"
#include "MPilotBotCmdStrafe.h"

void RegisterPilotAttackCommands()
{
    PilotBotCmd::Dogfight::Register();
    PilotBotCmd::Strike::Register();
    PilotBotCmd::Kamikaze::Register();
    PilotBotCmd::Strafe::Register();
}
