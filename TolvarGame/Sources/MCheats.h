#pragma once

// Developer cheats. A cheat is a message to the running mission's script entity: what a cheat
// number does is the mission script's choice. The developer console is the only caller.

#include "cScriptParam.h"

class MCheats
{
public:
    // Message kind of cheats (kind 0 is the dead-meat notice).
    static constexpr int kCheatMessage = 4;

    // Sends the cheat table to the entity that the script global "Mission" names through its
    // "Ptr" and "ID". Nothing is sent without a mission, or when the table does not name a
    // live entity (a stale or forged pointer is never followed).
    void ScriptCheat(int cheat, bool shift, bool ctrl, bool alt);
    // Switches the local player to the other side (0 and 1 only: any other party goes to 0),
    // runs that side's reconnaissance pass, tells every live entity of the running scene with
    // its unchanged recon level for that side, rebuilds the entity lists at once and lets the
    // in-game unit selector pick a unit of the new side.
    void NextParty();
    // The developer console's cheat commands, matched ignoring case: "nextparty" switches side,
    // "missionphase" sends cheat 1 with Shift. False for any other command.
    bool ConsoleCommand(const char* command);
    // The message: one table of F, Message, Shift, Ctrl and Alt, the flags as integers 0 and 1.
    static tScriptParamArray CheatMessage(int cheat, bool shift, bool ctrl, bool alt);
};
