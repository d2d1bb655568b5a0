#pragma once

// The sounds of the objective events: slot 0 new objective, 1 objective completed, 2 objective
// failed. Until the sound sample manager exists a slot holds the name of the sample it is to
// load; the mission runtime completes the class with the samples and their playing state.

#include "System/OrnString.h"

enum ObjectiveSound : int
{
    OBJECTIVE_SOUND_NEW = 0,
    OBJECTIVE_SOUND_COMPLETED = 1,
    OBJECTIVE_SOUND_FAILED = 2,
    OBJECTIVE_SOUND_COUNT = 3,
};

class ObjectiveSoundItem
{
public:
    // Replaces the slot's sample by the named one; false, changing nothing, for a slot outside
    // 0 to 2.
    bool LoadSound(ObjectiveSound slot, const Orn::tString<char>& name);
    // The slot's sample name; empty for an empty slot or a slot outside 0 to 2.
    const Orn::tString<char>& GetSoundName(ObjectiveSound slot) const;

private:
    Orn::tString<char> m_SoundNames[OBJECTIVE_SOUND_COUNT];
};
