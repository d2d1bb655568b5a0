#pragma once

#include "System/OrnString.h"

namespace Orn {
class cLua;
}

// The game's side of the save-slot layer (Orn::cLoadSave): the layer's script state, the
// protocol driver, and the ids of named static scene objects.
//
// Loaded sub-slot text runs in a fresh data-only script state (no io, os, package, file or
// chunk loading; bytecode refused; instruction and memory limits). Only when the whole text
// ran does that state replace the layer's previous one, so a malformed or truncated save is
// never partly applied.
class LoadSaveManager {
public:
    LoadSaveManager();
    virtual ~LoadSaveManager();

    // Prepares the save protocol: installs the text runner and an empty script state.
    static void Init();
    // Releases the layer's script state and the runner.
    static void Shutdown();
    // Clears the save system's script tables ("thisTable" and every table a load left).
    static void CleanUpLua();
    // The layer's current script state (null before Init).
    static Orn::cLua* GetLua();

    // Runs one protocol step of the save layer, shows the message it asks for, and then calls
    // `step` once. Ignored while a callback is pending.
    static void DoProtocol(void (*step)());
    static bool IsCallbackPending();

    // Shows a message of the save layer (a text id); answers the button chosen. Until the
    // interface installs one, messages are only logged.
    using MessageShower = int (*)(const char* textId, bool withButtons);
    static void SetMessageShower(MessageShower shower);

    // The id reserved for the named static scene object: the same name always gets the same
    // id, taken from the local ids kStaticIdFirst..kStaticIdLast; 0 when they are used up.
    static constexpr int kStaticIdFirst = 7168;
    static constexpr int kStaticIdLast = 8191;
    static unsigned short GetStaticStuffID(const Orn::tString<char>& name);
    static void ResetStaticStuffIDs();
};

// A completion callback that does nothing.
void DummyLoadSaveCallback();
