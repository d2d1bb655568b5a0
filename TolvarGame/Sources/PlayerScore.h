#pragma once

// The player's score history over missions, owned by the player profile and stored as the
// profile's "Score" table: per mission every finished scene added together with a play
// count, the best single-player total per mission, and the summed totals of ranked online
// games per map. Names compare without regard to case.

#include "PlayerMissionScore.h"
#include "System/OrnString.h"

#include <cstdint>
#include <map>

class LoadInterface;
class SaveInterface;

class PlayerScore
{
public:
    PlayerScore();
    ~PlayerScore();
    PlayerScore(const PlayerScore&) = delete;
    PlayerScore& operator=(const PlayerScore&) = delete;

    using Name = Orn::tString<char>;

    // Write and read the current table (the caller has entered "Score"). Mission records of
    // profiles before version 2 read as empty.
    void Save(SaveInterface& out) const;
    void Init(LoadInterface& in, int32_t profileVersion);

    // Adds a finished scene's record under the mission's name. Outside network play the
    // best single total follows; in network play only a ranked online game adds to the
    // map's sum.
    void AddSceneScore(const Name& mission, const PlayerSceneScore& record, bool networked, bool rankedOnline);
    // Forgets every mission's history; the best and online totals stay.
    void ClearMissionScores() { missionScores.clear(); }

    // True when the mission of that name was completed.
    bool IsCompleted(const Orn::tString<char>& mission) const;
    // The sum of the ranked multiplayer scores over every map.
    int32_t GetTotalMultiScore() const;

    std::map<Name, PlayerMissionScore> missionScores;
    std::map<Name, int32_t> singleBestScores;
    std::map<Name, int32_t> MultiScores;
};
