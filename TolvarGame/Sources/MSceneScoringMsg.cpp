#include "MSceneScoringMsg.h"

#include "GGame.h"
#include "MMultiPlayer.h"
#include "PlayerSceneScore.h"
#include "Scoring.h"
#include "System/BinaryBuffer.h"
#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <cfloat>

namespace
{

bool IsTextKind(int32_t kind)
{
    return (kind >= MSceneScoringMsg::KIND_MISSION_SCORE && kind <= MSceneScoringMsg::KIND_JAPANESE_LOSS) ||
           kind >= MSceneScoringMsg::KIND_ACHIEVEMENT_COUNTER;
}

bool HasValueAfterText(int32_t kind)
{
    return kind <= MSceneScoringMsg::KIND_ACHIEVEMENT;
}

// The map a text kind writes into; null for the kinds that carry no such entry.
PlayerSceneScore::ScoreMap* TextMapOf(PlayerSceneScore& record, int32_t kind)
{
    switch (kind)
    {
    case MSceneScoringMsg::KIND_MISSION_SCORE:
        return &record.missionScoreMap;
    case MSceneScoringMsg::KIND_ACTION_SCORE:
        return &record.actionScoreMap;
    case MSceneScoringMsg::KIND_SHIP_SCORE:
        return &record.shipScoreMap;
    case MSceneScoringMsg::KIND_PLANE_SCORE:
        return &record.planeScoreMap;
    case MSceneScoringMsg::KIND_COMMAND_SCORE:
        return &record.commandScoreMap;
    case MSceneScoringMsg::KIND_MISSION_MEDAL:
        return &record.missionMedals;
    case MSceneScoringMsg::KIND_ACTION_MEDAL:
        return &record.actionMedals;
    case MSceneScoringMsg::KIND_ALLIED_LOSS:
        return &record.allied_losses;
    case MSceneScoringMsg::KIND_JAPANESE_LOSS:
        return &record.japanese_losses;
    case MSceneScoringMsg::KIND_ACHIEVEMENT_COUNTER:
        return &record.achievements;
    default:
        return nullptr;
    }
}

} // namespace

MSceneScoringMsg::MSceneScoringMsg() : MGuaranteedMsg(MT_SCENESCORING) {}

void MSceneScoringMsg::SetSummary(const PlayerSceneScore& record)
{
    kind = KIND_SUMMARY;
    play_time = record.play_time;
    completion_time = record.completion_time;
    map_usage = record.map_usage;
    mission_completed = record.mission_completed;
    ranking = record.ranking;
    difficulty = record.difficulty;
    const int32_t parts[7] = {record.total.mission, record.total.action,  record.total.ship, record.total.plane,
                              record.total.command, record.total.badge,   record.total.total};
    for (int i = 0; i < 7; ++i)
        totals[i] = parts[i];
    multiHostedGames = record.multiHostedGames;
    multiWins = record.multiWins;
    completedWithoutFighting = record.completedWithoutFighting;
    completedWithoutMap = record.completedWithoutMap;
    winnerMode = record.winnerMode;
    allied_party = record.allied_party;
    japanese_party = record.japanese_party;
    multiAlliedGames = record.multiAlliedGames;
    multiJapaneseGames = record.multiJapaneseGames;
    usedSlot = record.usedSlot;
}

void MSceneScoringMsg::ForEachOfRecord(const PlayerSceneScore& record,
                                       const std::function<void(const MSceneScoringMsg&)>& send)
{
    MSceneScoringMsg msg;
    msg.slot = record.usedSlot;
    msg.SetSummary(record);
    send(msg);
    const std::pair<Kind, const PlayerSceneScore::ScoreMap*> texts[] = {
        {KIND_MISSION_SCORE, &record.missionScoreMap}, {KIND_ACTION_SCORE, &record.actionScoreMap},
        {KIND_SHIP_SCORE, &record.shipScoreMap},       {KIND_PLANE_SCORE, &record.planeScoreMap},
        {KIND_COMMAND_SCORE, &record.commandScoreMap}, {KIND_MISSION_MEDAL, &record.missionMedals},
        {KIND_ACTION_MEDAL, &record.actionMedals},     {KIND_ACHIEVEMENT_COUNTER, &record.achievements},
        {KIND_ALLIED_LOSS, &record.allied_losses},     {KIND_JAPANESE_LOSS, &record.japanese_losses},
    };
    for (const auto& [kind, map] : texts)
        for (const auto& [name, value] : *map)
        {
            msg.kind = kind;
            msg.text = name.substr(0, kMaxText);
            msg.value = value;
            send(msg);
        }
    msg.text.clear();
    for (const auto& [category, seconds] : record.unit_usage)
    {
        msg.kind = KIND_UNIT_USAGE;
        msg.category = category;
        msg.floatValue = seconds;
        send(msg);
    }
    // The kill tables are keyed relation, category, category2; the damage tables category,
    // relation, category2: each goes out as the receiver files it.
    const auto threeLevels = [&](Kind kind, const PlayerSceneScore::KillTable& table, bool relationFirst) {
        for (const auto& [a, middle] : table)
            for (const auto& [b, inner] : middle)
                for (const auto& [category2, value] : inner)
                {
                    msg.kind = kind;
                    msg.relation = relationFirst ? a : b;
                    msg.category = relationFirst ? b : a;
                    msg.category2 = category2;
                    msg.value = value;
                    send(msg);
                }
    };
    threeLevels(KIND_PLAYER_KILL, record.player_kills, true);
    threeLevels(KIND_PARTY_KILL, record.party_kills, true);
    threeLevels(KIND_PARTY_DAMAGE, record.party_damages, false);
    threeLevels(KIND_PLAYER_DAMAGE, record.player_damages, false);
    msg.category2 = 0;
    for (const auto& [relation, counts] : record.unit_remaining)
        for (const auto& [category, value] : counts)
        {
            msg.kind = KIND_UNIT_REMAINING;
            msg.relation = relation;
            msg.category = category;
            msg.value = value;
            send(msg);
        }
    msg.relation = 0;
    for (const auto& [category, value] : record.unit_suicide)
    {
        msg.kind = KIND_UNIT_SUICIDE;
        msg.category = category;
        msg.value = value;
        send(msg);
    }
}

void MSceneScoringMsg::SendSceneScoresToClients(const Scoring& scoring)
{
    if (Game == nullptr || Game->m_MultiPlayer.GetNetworkMode() != MMultiPlayer::NETWORK_SERVER ||
        Game->m_MultiPlayer.IsSkirmish())
        return;
    MMultiPlayer& session = Game->m_MultiPlayer;
    for (int slot = 0; slot < Scoring::kSlotCount; ++slot)
        if (const PlayerSceneScore* record = scoring.Record(slot))
            ForEachOfRecord(*record, [&session](const MSceneScoringMsg& msg) { session.SendMsgToAllClients(msg); });
}

void MSceneScoringMsg::Send(OutputBuffer& out) const
{
    MGuaranteedMsg::Send(out);
    out.WriteSInt(slot, 6);
    out.WriteSInt(kind, 8);
    if (kind == KIND_SUMMARY)
    {
        out.WriteSInt(mission_completed, 3);
        out.WriteSInt(ranking, 4);
        out.WriteSInt(difficulty, 4);
        out.WriteSInt(usedSlot, 5);
        out.WriteSInt(allied_party, 3);
        out.WriteSInt(japanese_party, 3);
        out.WriteSInt(multiJapaneseGames, 4);
        out.WriteSInt(multiAlliedGames, 4);
        for (int32_t t : totals)
            out.WriteSInt(t, 32);
        out.WriteFloat(map_usage, false, true, FLT_MAX, 32);
        out.WriteFloat(play_time, false, true, FLT_MAX, 32);
        out.WriteFloat(completion_time, false, true, FLT_MAX, 32);
        out.WriteSInt(multiHostedGames, 6);
        out.WriteSInt(multiWins, 6);
        out.WriteSInt(completedWithoutFighting, 6);
        out.WriteSInt(completedWithoutMap, 6);
        out.WriteSInt(winnerMode, 32);
    }
    else if (kind == KIND_MAP_USAGE)
        out.WriteFloat(map_usage, false, true, FLT_MAX, 32);
    else if (kind >= KIND_PLAYER_KILL && kind <= KIND_UNIT_SUICIDE)
    {
        out.WriteSInt(category, 6);
        if (kind == KIND_UNIT_USAGE)
        {
            out.WriteFloat(floatValue, false, true, FLT_MAX, 32);
            return;
        }
        if (kind != KIND_UNIT_SUICIDE)
            out.WriteSInt(relation, 3);
        if (kind <= KIND_PARTY_DAMAGE)
            out.WriteSInt(category2, 6);
        out.WriteSInt(value, 32);
    }
    else if (kind == KIND_TOTAL)
        out.WriteSInt(totals[6], 32);
    else if (IsTextKind(kind) && kind <= KIND_IJN_VICTORY)
    {
        out.WriteCString(text);
        if (HasValueAfterText(kind))
            out.WriteSInt(value, 32);
    }
}

void MSceneScoringMsg::Receive(InputBuffer& in)
{
    MGuaranteedMsg::Receive(in);
    in.ReadSInt(&slot, 6);
    in.ReadSInt(&kind, 8);
    if (kind == KIND_SUMMARY)
    {
        in.ReadSInt(&mission_completed, 3);
        in.ReadSInt(&ranking, 4);
        in.ReadSInt(&difficulty, 4);
        in.ReadSInt(&usedSlot, 5);
        in.ReadSInt(&allied_party, 3);
        in.ReadSInt(&japanese_party, 3);
        in.ReadSInt(&multiJapaneseGames, 4);
        in.ReadSInt(&multiAlliedGames, 4);
        for (int32_t& t : totals)
            in.ReadSInt(&t, 32);
        in.ReadFloat(&map_usage, false, true, FLT_MAX, 32);
        in.ReadFloat(&play_time, false, true, FLT_MAX, 32);
        in.ReadFloat(&completion_time, false, true, FLT_MAX, 32);
        in.ReadSInt(&multiHostedGames, 6);
        in.ReadSInt(&multiWins, 6);
        in.ReadSInt(&completedWithoutFighting, 6);
        in.ReadSInt(&completedWithoutMap, 6);
        in.ReadSInt(&winnerMode, 32);
    }
    else if (kind == KIND_MAP_USAGE)
        in.ReadFloat(&map_usage, false, true, FLT_MAX, 32);
    else if (kind >= KIND_PLAYER_KILL && kind <= KIND_UNIT_SUICIDE)
    {
        in.ReadSInt(&category, 6);
        if (kind == KIND_UNIT_USAGE)
        {
            in.ReadFloat(&floatValue, false, true, FLT_MAX, 32);
            return;
        }
        if (kind != KIND_UNIT_SUICIDE)
            in.ReadSInt(&relation, 3);
        if (kind <= KIND_PARTY_DAMAGE)
            in.ReadSInt(&category2, 6);
        in.ReadSInt(&value, 32);
    }
    else if (kind == KIND_TOTAL)
        in.ReadSInt(&totals[6], 32);
    else if (IsTextKind(kind) && kind <= KIND_IJN_VICTORY)
    {
        in.ReadCString(text);
        if (HasValueAfterText(kind))
            in.ReadSInt(&value, 32);
    }
}

bool MSceneScoringMsg::Process(Scoring& scoring, bool atServer, int senderSlot) const
{
    PlayerSceneScore* record = scoring.Record(slot);
    if (record == nullptr)
        return false;
    if (atServer && (slot != senderSlot || (kind != KIND_MAP_USAGE && kind != KIND_ACHIEVEMENT_COUNTER)))
        return false;
    // Table keys outside the record's ranges would make entries nothing reads or writes back.
    const bool keysInRange = category >= 0 && category < 20 && category2 >= 0 && category2 < 20 && relation >= 0 &&
                             relation < PlayerSceneScore::kRelationCount;
    switch (kind)
    {
    case KIND_SUMMARY:
        record->play_time = play_time;
        record->completion_time = completion_time;
        record->map_usage = map_usage;
        record->mission_completed = mission_completed;
        record->ranking = ranking;
        record->difficulty = difficulty;
        record->total = {totals[0], totals[1], totals[2], totals[3], totals[4], totals[5], totals[6]};
        record->multiHostedGames = multiHostedGames;
        record->multiWins = multiWins;
        record->completedWithoutFighting = completedWithoutFighting;
        record->completedWithoutMap = completedWithoutMap;
        record->winnerMode = winnerMode;
        record->allied_party = allied_party;
        record->japanese_party = japanese_party;
        record->multiAlliedGames = multiAlliedGames;
        record->multiJapaneseGames = multiJapaneseGames;
        record->usedSlot = usedSlot;
        return true;
    case KIND_MAP_USAGE:
        record->map_usage = map_usage;
        return true;
    case KIND_PLAYER_KILL:
    case KIND_PARTY_KILL:
        if (!keysInRange)
            return false;
        (kind == KIND_PLAYER_KILL ? record->player_kills : record->party_kills)[relation][category][category2] = value;
        return true;
    case KIND_PLAYER_DAMAGE:
    case KIND_PARTY_DAMAGE:
        if (!keysInRange)
            return false;
        (kind == KIND_PLAYER_DAMAGE ? record->player_damages : record->party_damages)[category][relation][category2] =
            value;
        return true;
    case KIND_UNIT_USAGE:
        if (!keysInRange)
            return false;
        record->unit_usage[category] = floatValue;
        return true;
    case KIND_UNIT_REMAINING:
        if (!keysInRange)
            return false;
        record->unit_remaining[relation][category] = value;
        return true;
    case KIND_UNIT_SUICIDE:
        if (!keysInRange)
            return false;
        record->unit_suicide[category] = value;
        return true;
    case KIND_TOTAL:
        record->total.total = totals[6];
        return true;
    case KIND_ACHIEVEMENT:
        scoring.SetAchievement(slot, text.c_str(), value, false);
        return true;
    case KIND_END_CONDITION:
        record->SetEndConditionText(text);
        return true;
    case KIND_USN_VICTORY:
        record->SetUSNVictoryText(text);
        return true;
    case KIND_IJN_VICTORY:
        record->SetIJNVictoryText(text);
        return true;
    default:
        break;
    }
    if (PlayerSceneScore::ScoreMap* map = TextMapOf(*record, kind))
    {
        (*map)[text] = value;
        return true;
    }
    return false;
}

void RegisterSceneScoringMsgs()
{
    MMultiMsg::RegisterFactory(MMultiMsg::MT_SCENESCORING, &MMultiMsg::MakeMsg<MSceneScoringMsg>);
    // Clients send their own slot's map use and counters; Process checks the slot and kind.
    MMultiPlayer::DeclareOrigin(MMultiMsg::MT_SCENESCORING, MMultiPlayer::ORIGIN_ANY);
    // The session's final broadcast sends the game's scene scores, unless another sender was
    // installed first.
    if (MMultiPlayer::SessionEndHooks().SendSceneScores == nullptr)
        MMultiPlayer::SessionEndHooks().SendSceneScores = [] {
            if (Game != nullptr && Game->m_Scoring != nullptr)
                MSceneScoringMsg::SendSceneScoresToClients(*Game->m_Scoring);
        };
}
