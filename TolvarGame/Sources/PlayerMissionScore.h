#pragma once
// A mission's score history in the player profile: every finished scene record of the mission
// added together, and how many were added.

#include "PlayerSceneScore.h"

#include <cstdint>

class LoadInterface;
class SaveInterface;

class PlayerMissionScore
{
public:
    PlayerMissionScore() = default;

    // True when any added play completed the mission.
    bool IsCompleted() const { return sum.mission_completed != 0; }
    // The table "sum" holding the record, then "count".
    void Save(SaveInterface& out) const;
    void Init(LoadInterface& in, int32_t profileVersion);

    PlayerSceneScore sum;
    int32_t count = 0;
};
