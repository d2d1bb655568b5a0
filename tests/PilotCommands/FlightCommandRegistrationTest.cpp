// The flight commands reach the pilot bot and the saved ones their creators by name.
#include "PilotFlightCommands.h"

#include "MPilotBot.h"
#include "MPilotBotCmd.h"

#include <gtest/gtest.h>

TEST(PilotFlightCommands, RegistersMakersAndCreatorsOnce)
{
    const MPilotBot::CmdFactories saved = MPilotBot::s_CmdFactories;
    RegisterPilotFlightCommands();
    MPilotBotCmdCreator* const first = MPilotBotCmdCreator::Find("moveto");
    RegisterPilotFlightCommands();
    for (const char* name : {"moveto", "MoveOnPathCmd", "Land", "CloseToShip"})
        EXPECT_NE(MPilotBotCmdCreator::Find(name), nullptr) << name;
    EXPECT_EQ(MPilotBotCmdCreator::Find("moveto"), first);
    const MPilotBot::CmdFactories& f = MPilotBot::s_CmdFactories;
    EXPECT_NE(f.moveTo, nullptr);
    EXPECT_NE(f.attackMove, nullptr);
    EXPECT_NE(f.moveOnPath, nullptr);
    EXPECT_NE(f.land, nullptr);
    EXPECT_NE(f.closeToShip, nullptr);
    EXPECT_NE(f.retreat, nullptr);
    EXPECT_NE(f.takeoff, nullptr);
    MPilotBot::s_CmdFactories = saved;
}
