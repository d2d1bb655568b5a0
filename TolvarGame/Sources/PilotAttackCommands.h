#pragma once
// Hands the pilot bot the makers of the attack commands (dogfight, rocket attack, suicide dive,
// carried suicide weapon, strafing) and registers the creators of the saveable ones
// ("Dogfight", "DropKamikaze"). Called once at start-up; a second call changes nothing.

void RegisterPilotAttackCommands();
