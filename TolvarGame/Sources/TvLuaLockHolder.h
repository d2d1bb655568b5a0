#pragma once
// The script lock: a lazily created singleton holding one recursive critical section that
// guards the game's script state. Code outside the script host that reads or writes script
// tables (entity tables, the postponed-call queue) holds it for the duration. Destruction
// leaves the lock once for every open entry, deletes it and clears the singleton.
#include "System/tSingleton.h"

class TvLuaLockHolder : public Orn::tLockHolder<TvLuaLockHolder> {
};
