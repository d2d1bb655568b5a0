#pragma once
// Hands the pilot bot the makers of the flight commands (move-to, attack-move, path, land,
// close-to-ship, retreat, take-off) and registers the creators of the saveable ones ("moveto",
// "MoveOnPathCmd", "Land", "CloseToShip"). Called once at start-up; a second call changes
// nothing.

void RegisterPilotFlightCommands();
