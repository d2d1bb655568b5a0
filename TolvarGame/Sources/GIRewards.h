#pragma once
// The debriefing screen's objective lists; the screen itself is not built, so only its data
// side is here. Three groups (primary, secondary, hidden) of four index-aligned lists: the
// objective text with one leading order character, whether it succeeded, the player slot the
// record belongs to (the "Parties" lists hold slots), and the objective's id. One script
// objective gives one record per slot it applies to. The lists live across scenes until a
// scene start empties them. The server and single player fill them from the mission script's
// "Mission.Objectives"; a client receives them from the server.

#include <cstdint>
#include <string>
#include <vector>

class GIRewards
{
public:
    using TextList = std::vector<std::string>;

    static inline TextList primaryObjectives, secondaryObjectives, hiddenObjectives;
    static inline std::vector<bool> primaryResults, secondaryResults, hiddenResults;
    static inline std::vector<int32_t> primaryParties, secondaryParties, hiddenParties;
    static inline TextList primaryID, secondaryID, hiddenID;

    // One group's four lists (0 primary, 1 secondary, 2 hidden).
    struct Group
    {
        TextList& objectives;
        std::vector<bool>& results;
        std::vector<int32_t>& parties;
        TextList& ids;
    };
    static constexpr int kGroupCount = 3;
    static Group GetGroup(int group);

    // A scene starts: all twelve lists empty.
    static void SetRewardsInfo();
    // On the server and in single player: the lists anew from the script table, and on the
    // server sent to every client. A client keeps what the server sent.
    static void CollectAndSendRewardsData();
    // The local player's records into the objective maps of the local player's scene score
    // (the allied maps for a player of party 0, else the Japanese ones).
    static void CollectObjectiveInfo();
};
