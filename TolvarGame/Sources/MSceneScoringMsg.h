#pragma once
// 21: one piece of one player's scene score record, or one scoring text. The server sends a
// finished record to every client as a series of these, the in-game totals, awards to a remote
// player and that player's end texts; a client sends its map use and its achievement counters
// for its own slot.
//
// On the wire: slot s6, kind s8, then by kind (f32 = the raw IEEE bits, text = 8-bit length,
// cut at 255):
//   0  the summary fields; 1 map_usage f32; 2-10 and 19-20 text, value s32 (the score, medal,
//   loss and achievement tables, 20 an award); 11-14 category s6, relation s3, category2 s6,
//   value s32 (kill and damage tables); 15 category s6, f32; 16 category s6, relation s3,
//   value s32; 17 category s6, value s32; 18 the grand total s32; 21-23 text (end texts).
// A kind outside 0-23 carries the header only.

#include "MMultiMsg.h"

#include <cstdint>
#include <functional>
#include <string>

class PlayerSceneScore;
class Scoring;

class MSceneScoringMsg : public MGuaranteedMsg
{
public:
    enum Kind : int32_t
    {
        KIND_SUMMARY = 0,
        KIND_MAP_USAGE = 1,
        KIND_MISSION_SCORE = 2,
        KIND_ACTION_SCORE = 3,
        KIND_SHIP_SCORE = 4,
        KIND_PLANE_SCORE = 5,
        KIND_COMMAND_SCORE = 6,
        KIND_MISSION_MEDAL = 7,
        KIND_ACTION_MEDAL = 8,
        KIND_ALLIED_LOSS = 9,
        KIND_JAPANESE_LOSS = 10,
        KIND_PLAYER_KILL = 11,
        KIND_PLAYER_DAMAGE = 12,
        KIND_PARTY_KILL = 13,
        KIND_PARTY_DAMAGE = 14,
        KIND_UNIT_USAGE = 15,
        KIND_UNIT_REMAINING = 16,
        KIND_UNIT_SUICIDE = 17,
        KIND_TOTAL = 18,
        KIND_ACHIEVEMENT_COUNTER = 19,
        KIND_ACHIEVEMENT = 20,
        KIND_END_CONDITION = 21,
        KIND_USN_VICTORY = 22,
        KIND_IJN_VICTORY = 23,
    };
    static constexpr size_t kMaxText = 255;

    MSceneScoringMsg();
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    // Copies the summary fields (kind 0) from a record.
    void SetSummary(const PlayerSceneScore& record);
    // The record as the series of messages a server sends its clients at the scene end: the
    // summary, then each entry of the score, medal, achievement, loss, usage, kill, damage,
    // remaining and suicide tables in key order. One message object is reused for the series.
    static void ForEachOfRecord(const PlayerSceneScore& record, const std::function<void(const MSceneScoringMsg&)>& send);
    // Sends all eight records of the scoring to every client; a server of a game that is no
    // skirmish only.
    static void SendSceneScoresToClients(const Scoring& scoring);

    // Applies the message to its slot's record. A client takes every kind from the server; a
    // server takes only map use and achievement counters, and only for the sender's own slot.
    // Returns whether anything was applied.
    bool Process(Scoring& scoring, bool atServer, int senderSlot) const;

    int32_t kind = KIND_SUMMARY;
    int32_t slot = -1;
    float play_time = 0.0f;
    float completion_time = 0.0f;
    float map_usage = 0.0f;
    int32_t mission_completed = 0;
    int32_t ranking = 0;
    int32_t difficulty = 0;
    int32_t totals[7] = {};
    int32_t multiHostedGames = 0;
    int32_t multiWins = 0;
    int32_t completedWithoutFighting = 0;
    int32_t completedWithoutMap = 0;
    int32_t winnerMode = 0;
    int32_t allied_party = 0;
    int32_t japanese_party = 0;
    int32_t multiAlliedGames = 0;
    int32_t multiJapaneseGames = 0;
    int32_t usedSlot = 0;
    std::string text;
    int32_t relation = 0;
    int32_t category = 0;
    int32_t category2 = 0;
    int32_t value = 0;
    float floatValue = 0.0f;
};

void RegisterSceneScoringMsgs();
