#pragma once

// The sounds of the objective events: slot 0 new objective, 1 objective completed, 2 objective
// failed. A slot holds the name of its sample (the sound system caches samples by name).
//
// One clock serves all three sounds: a sound requested one second of simulation time or less
// after the last one that played is dropped, not delayed. The clock starts at "never played"
// and is set back so at every mission start, since the simulation time starts again at 0.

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
    static constexpr float kNeverPlayed = -1.0e10f;

    // Replaces the slot's sample by the named one; false, changing nothing, for a slot outside
    // 0 to 2.
    bool LoadSound(ObjectiveSound slot, const Orn::tString<char>& name);
    // The slot's sample name; empty for an empty slot or a slot outside 0 to 2.
    const Orn::tString<char>& GetSoundName(ObjectiveSound slot) const;

    // Plays the slot's sample at simulation time `now` under the one-second rule; true when it
    // played. An empty slot plays nothing and does not count as played.
    bool PlaySoundA(ObjectiveSound slot, float now);
    void ResetClock() { m_LastPlayed = kNeverPlayed; }
    float GetLastPlayed() const { return m_LastPlayed; }

    // The sound system's one-shot sound of a sample, in the "InGameGUI" category with the
    // "Normal" type; unset, a sound that qualifies still counts as played.
    static void (*s_CreateSound)(const Orn::tString<char>& sample);

private:
    Orn::tString<char> m_SoundNames[OBJECTIVE_SOUND_COUNT];
    float m_LastPlayed = kNeverPlayed;
};
