#pragma once

// The player's score history over missions, owned by the player profile and stored as the
// profile's "Score" table. Only the operations the profile calls are declared so far; the
// scoring subsystem defines the class.

#include <cstdint>

class LoadInterface;
class SaveInterface;

namespace Orn {
template <typename T>
class tString;
}

class PlayerScore
{
public:
    PlayerScore();
    ~PlayerScore();
    PlayerScore(const PlayerScore&) = delete;
    PlayerScore& operator=(const PlayerScore&) = delete;

    // Write and read the current table (the caller has entered "Score").
    void Save(SaveInterface& out) const;
    void Init(LoadInterface& in);

    // True when the mission of that name was completed.
    bool IsCompleted(const Orn::tString<char>& mission) const;
    // The sum of the ranked multiplayer scores over every map.
    int32_t GetTotalMultiScore() const;
};
