// Script functions: the scene's scoring controls, totals, score values and medals.
#include "TvLuaLib.h"
#include "TvLuaLibFuncs.h"

#include "GGame.h"
#include "LuaSaveInterface.h"
#include "MMultiPlayer.h"
#include "MPlayerInfo.h"
#include "MPlayerProfile.h"
#include "MSceneScoringMsg.h"
#include "PlayerScore.h"
#include "SGameEntity.h"
#include "Scoring.h"
#include "TvExtrapolated.h"
#include "cTvLua.h"

#include <lua.hpp>

#include <cmath>

namespace
{

Scoring* GameScoring(TvLuaCall& c)
{
    Scoring* scoring = Game != nullptr ? Game->m_Scoring.get() : nullptr;
    if (scoring == nullptr && !c.Failed())
        c.Fail("not available");
    return scoring;
}

bool ScoringNetworked()
{
    return Game->m_MultiPlayer.IsNetworkGame();
}

// The slot a scoring call acts on and the position of its own first argument: networked,
// argument 1 is the slot; otherwise the game's own slot. slotForm: a call of exactly three
// arguments without network carries an unused slot first.
struct ScoringPlayer
{
    Scoring* scoring = nullptr;
    int slot = -1;
    int first = 0;
};

bool ReadScoringPlayer(TvLuaCall& c, ScoringPlayer& out, bool slotForm = false)
{
    out.scoring = GameScoring(c);
    if (c.Failed())
        return false;
    out.slot = Game->GetMyPlayerSlotIndex();
    out.first = 0;
    if (ScoringNetworked())
    {
        out.slot = c.Int(0);
        out.first = 1;
    }
    else if (slotForm && c.Size() == 3)
    {
        c.Int(0);
        out.first = 1;
    }
    return !c.Failed();
}

// The set and add shapes: a name and a value after the player argument.
int ScoreWrite(lua_State* L, const char* name, Scoring::Kind kind, bool slotForm, bool add)
{
    TvLuaCall c(L, name);
    ScoringPlayer p;
    if (!ReadScoringPlayer(c, p, slotForm))
        return c.Error();
    const char* key = c.Text(p.first);
    const int value = c.Int(p.first + 1);
    if (c.Failed())
        return c.Error();
    if (add)
        p.scoring->AddScore(kind, p.slot, key, value);
    else
        p.scoring->SetScore(kind, p.slot, key, value);
    return c.Done();
}

int ScoreGet(lua_State* L, const char* name, Scoring::Kind kind)
{
    TvLuaCall c(L, name);
    ScoringPlayer p;
    if (!ReadScoringPlayer(c, p))
        return c.Error();
    const char* key = c.Text(p.first);
    if (c.Failed())
        return c.Error();
    c.PushInt(p.scoring->GetScore(kind, p.slot, key));
    return c.Done();
}

int MedalSet(lua_State* L, const char* name, Scoring::Medal kind)
{
    TvLuaCall c(L, name);
    ScoringPlayer p;
    if (!ReadScoringPlayer(c, p))
        return c.Error();
    const char* key = c.Text(p.first);
    const bool awarded = c.Size() > p.first + 1 ? c.Bool(p.first + 1) : true;
    if (c.Failed())
        return c.Error();
    p.scoring->SetMedal(kind, p.slot, key, awarded);
    return c.Done();
}

// The local player's record: the own slot when networked, slot 0 otherwise; null when that
// slot is outside the table.
PlayerSceneScore* LocalSceneScore(Scoring& scoring)
{
    return scoring.Record(ScoringNetworked() ? Game->GetMyPlayerSlotIndex() : 0);
}

// A whole number within the int range, as a slot argument must be.
bool IsWholeNumber(TvLuaCall& c, int i)
{
    if (!c.IsNumber(i))
        return false;
    const double number = lua_tonumber(c.State(), i + 1);
    return std::isfinite(number) && number == std::floor(number);
}

// Sends an end text of the given kind to a remote player's machine; false for a player that
// is not remote (its text belongs to this machine's record).
bool SendEndText(const MPlayerInfo* player, int slot, int32_t kind, const char* text)
{
    if (player == nullptr || !player->m_NetworkPlayer || player->m_Peer == nullptr)
        return false;
    MSceneScoringMsg msg;
    msg.slot = slot;
    msg.kind = kind;
    msg.text = std::string(text).substr(0, MSceneScoringMsg::kMaxText);
    Game->m_MultiPlayer.ServerSendSceneInGameScoring(msg, player);
    return true;
}

MPlayerProfile* ScoringProfile(TvLuaCall& c)
{
    MPlayerProfile* profile = Game != nullptr ? Game->m_PlayerProfile.get() : nullptr;
    if (profile == nullptr && !c.Failed())
        c.Fail("not available");
    return profile;
}

} // namespace

int luaTV_Scoring_SetFinalScoringFunctionName(lua_State* L)
{
    TvLuaCall c(L, "Scoring_SetFinalScoringFunctionName");
    Scoring* scoring = GameScoring(c);
    const char* name = c.Failed() ? nullptr : c.Text(0);
    if (c.Failed())
        return c.Error();
    scoring->SetFinalScoringFunctionName(name);
    return c.Done();
}

int luaTV_Scoring_RealPlayTimeRunning(lua_State* L)
{
    TvLuaCall c(L, "Scoring_RealPlayTimeRunning");
    Scoring* scoring = GameScoring(c);
    if (c.Failed())
        return c.Error();
    c.PushBool(scoring->RealPlayTimeRunning(c.Bool(0)));
    return c.Done();
}

int luaTV_Scoring_GetRealPlayTime(lua_State* L)
{
    TvLuaCall c(L, "Scoring_GetRealPlayTime");
    Scoring* scoring = GameScoring(c);
    if (c.Failed())
        return c.Error();
    c.PushFloat(scoring->GetRealPlayTime());
    return c.Done();
}

int luaTV_Scoring_SetMissionCompleted(lua_State* L)
{
    TvLuaCall c(L, "Scoring_SetMissionCompleted");
    ScoringPlayer p;
    if (!ReadScoringPlayer(c, p))
        return c.Error();
    const bool completed = c.Size() > p.first ? c.Bool(p.first) : true;
    p.scoring->SetMissionCompleted(p.slot, completed, TvExtrapolated::CalcTimeSum);
    return c.Done();
}

int luaTV_Scoring_SetRanking(lua_State* L)
{
    TvLuaCall c(L, "Scoring_SetRanking");
    ScoringPlayer p;
    if (!ReadScoringPlayer(c, p))
        return c.Error();
    const int ranking = c.Int(p.first);
    if (c.Failed())
        return c.Error();
    p.scoring->SetRanking(p.slot, ranking);
    return c.Done();
}

int luaTV_Scoring_ForceRefreshScoringTable(lua_State* L)
{
    TvLuaCall c(L, "Scoring_ForceRefreshScoringTable");
    ScoringPlayer p;
    if (!ReadScoringPlayer(c, p))
        return c.Error();
    cTvLua* host = SGameEntity::ScriptHost;
    if (host == nullptr || host->GetState() != L)
        c.Fail("not available");
    if (c.Failed())
        return c.Error();
    const PlayerSceneScore* record = p.scoring->Record(p.slot);
    if (record == nullptr)
        return c.Done();
    p.scoring->Summarize(p.slot);
    const Orn::cLua::cVariable table = host->GetLua().GetGlobalTable().PushTable("scoring");
    LuaSaveInterface out(table);
    record->Save(out);
    if (ScoringNetworked())
        out.SaveValue("playerIndex", ScriptValue(p.slot));
    return c.Done();
}

int luaTV_Scoring_GetTotalMissionScore(lua_State* L)
{
    TvLuaCall c(L, "Scoring_GetTotalMissionScore");
    ScoringPlayer p;
    if (!ReadScoringPlayer(c, p))
        return c.Error();
    c.PushInt(p.scoring->GetTotalMissionScore(p.slot));
    return c.Done();
}

int luaTV_Scoring_ClearAllMissionsScore(lua_State* L)
{
    TvLuaCall c(L, "Scoring_ClearAllMissionsScore");
    Scoring* scoring = GameScoring(c);
    if (c.Failed())
        return c.Error();
    if (Game->m_PlayerProfile != nullptr && Game->m_PlayerProfile->GetScore() != nullptr)
        Game->m_PlayerProfile->GetScore()->ClearMissionScores();
    scoring->Clear();
    return c.Done();
}

int luaTV_Scoring_ClearPlayerScore(lua_State* L)
{
    TvLuaCall c(L, "ClearPlayerScore");
    Scoring* scoring = GameScoring(c);
    if (c.Failed())
        return c.Error();
    // Only a whole number names a slot; a digit text or a fraction changes nothing.
    if (!IsWholeNumber(c, 0))
        return c.Done();
    const double slot = lua_tonumber(L, 1);
    if (slot < 0.0 || slot >= Scoring::kSlotCount)
        return c.Done();
    scoring->ClearPlayerScore(static_cast<int>(slot));
    return c.Done();
}

int luaTV_Scoring_IgnorePlayersPartyLosses(lua_State* L)
{
    TvLuaCall c(L, "Scoring_IgnorePlayersPartyLosses");
    Scoring* scoring = GameScoring(c);
    if (c.Failed())
        return c.Error();
    scoring->IgnorePlayersPartyLosses();
    return c.Done();
}

int luaTV_Scoring_SetMissionScore(lua_State* L)
{
    return ScoreWrite(L, "Scoring_SetMissionScore", Scoring::Kind::Mission, false, false);
}

int luaTV_Scoring_GetMissionScore(lua_State* L)
{
    return ScoreGet(L, "Scoring_GetMissionScore", Scoring::Kind::Mission);
}

int luaTV_Scoring_AddMissionScore(lua_State* L)
{
    return ScoreWrite(L, "Scoring_AddMissionScore", Scoring::Kind::Mission, false, true);
}

int luaTV_Scoring_SetMissionMedal(lua_State* L)
{
    return MedalSet(L, "Scoring_SetMissionMedal", Scoring::Medal::Mission);
}

int luaTV_Scoring_SetActionScore(lua_State* L)
{
    return ScoreWrite(L, "Scoring_SetActionScore", Scoring::Kind::Action, true, false);
}

int luaTV_Scoring_GetActionScore(lua_State* L)
{
    return ScoreGet(L, "Scoring_GetActionScore", Scoring::Kind::Action);
}

int luaTV_Scoring_AddActionScore(lua_State* L)
{
    return ScoreWrite(L, "Scoring_AddActionScore", Scoring::Kind::Action, true, true);
}

int luaTV_Scoring_SetShipScore(lua_State* L)
{
    return ScoreWrite(L, "Scoring_SetShipScore", Scoring::Kind::Ship, true, false);
}

int luaTV_Scoring_GetShipScore(lua_State* L)
{
    return ScoreGet(L, "Scoring_GetShipScore", Scoring::Kind::Ship);
}

int luaTV_Scoring_AddShipScore(lua_State* L)
{
    return ScoreWrite(L, "Scoring_AddShipScore", Scoring::Kind::Ship, true, true);
}

int luaTV_Scoring_SetPlaneScore(lua_State* L)
{
    return ScoreWrite(L, "Scoring_SetPlaneScore", Scoring::Kind::Plane, true, false);
}

int luaTV_Scoring_GetPlaneScore(lua_State* L)
{
    return ScoreGet(L, "Scoring_GetPlaneScore", Scoring::Kind::Plane);
}

int luaTV_Scoring_AddPlaneScore(lua_State* L)
{
    return ScoreWrite(L, "Scoring_AddPlaneScore", Scoring::Kind::Plane, true, true);
}

int luaTV_Scoring_SetCommandScore(lua_State* L)
{
    return ScoreWrite(L, "Scoring_SetCommandScore", Scoring::Kind::Command, true, false);
}

int luaTV_Scoring_GetCommandScore(lua_State* L)
{
    return ScoreGet(L, "Scoring_GetCommandScore", Scoring::Kind::Command);
}

int luaTV_Scoring_AddCommandScore(lua_State* L)
{
    return ScoreWrite(L, "Scoring_AddCommandScore", Scoring::Kind::Command, true, true);
}

int luaTV_Scoring_SetActionMedal(lua_State* L)
{
    return MedalSet(L, "Scoring_SetActionMedal", Scoring::Medal::Action);
}

int luaTV_Scoring_GetUnitTypeShotDown(lua_State* L)
{
    TvLuaCall c(L, "Scoring_GetUnitTypeShotDown");
    Scoring* scoring = GameScoring(c);
    if (c.Failed())
        return c.Error();
    const bool allied = c.Bool(0);
    const char* type = c.Text(1);
    if (c.Failed())
        return c.Error();
    const PlayerSceneScore* record = LocalSceneScore(*scoring);
    int32_t count = 0;
    if (record != nullptr)
    {
        const PlayerSceneScore::ScoreMap& losses = allied ? record->allied_losses : record->japanese_losses;
        const auto it = losses.find(type);
        if (it != losses.end())
            count = it->second;
    }
    c.PushInt(count);
    return c.Done();
}

int luaTV_Scoring_GetPlayerShotDown(lua_State* L)
{
    TvLuaCall c(L, "Scoring_GetPlayerShotDown");
    Scoring* scoring = GameScoring(c);
    if (c.Failed())
        return c.Error();
    int slot = 0;
    if (c.Size() == 1 && IsWholeNumber(c, 0))
    {
        const double number = lua_tonumber(L, 1);
        slot = number >= 0.0 && number < Scoring::kSlotCount ? static_cast<int>(number) : -1;
    }
    const PlayerSceneScore* record = scoring->Record(slot);
    c.PushInt(record != nullptr ? record->EnemyPlanesShotDown() : 0);
    return c.Done();
}

int luaTV_Multi_GetPlayers(lua_State* L)
{
    TvLuaCall c(L, "Multi_GetPlayers");
    if (Game == nullptr)
        c.Fail("not available");
    if (c.Failed())
        return c.Error();
    lua_newtable(L);
    for (int slot = 0; slot < MPlayerInfo::kPlayerCount; ++slot)
    {
        const MPlayerInfo* player = Game->m_SlotTable[slot];
        if (player == nullptr || player->m_SlotDefault)
            continue;
        lua_pushinteger(L, player->m_Party);
        lua_rawseti(L, -2, slot);
    }
    return c.Done();
}

int luaTV_GetPlayerDetails(lua_State* L)
{
    TvLuaCall c(L, "GetPlayerDetails");
    if (Game == nullptr)
        c.Fail("not available");
    if (c.Failed())
        return c.Error();
    lua_newtable(L);
    for (int slot = 0; slot < MPlayerInfo::kPlayerCount; ++slot)
    {
        const MPlayerInfo* player = Game->m_SlotTable[slot];
        if (!GGame::TakesPart(player))
            continue;
        lua_newtable(L);
        lua_pushinteger(L, player->m_Party);
        lua_setfield(L, -2, "party");
        lua_pushboolean(L, player->m_SlotDefault);
        lua_setfield(L, -2, "ai");
        lua_pushinteger(L, player->m_PlayerIndex);
        lua_setfield(L, -2, "playerindex");
        lua_pushinteger(L, slot);
        lua_setfield(L, -2, "playerslot");
        lua_pushstring(L, player->m_Name.GetText());
        lua_setfield(L, -2, "playerName");
        lua_pushinteger(L, player->m_AISkillLevel);
        lua_setfield(L, -2, "ailevel");
        lua_rawseti(L, -2, slot);
    }
    return c.Done();
}

int luaTV_Scoring_SetConditionMessage(lua_State* L)
{
    TvLuaCall c(L, "Scoring_SetConditionMessage");
    ScoringPlayer p;
    if (!ReadScoringPlayer(c, p))
        return c.Error();
    const char* text = c.Text(p.first);
    if (c.Failed())
        return c.Error();
    if (p.slot < 0 || p.slot >= MPlayerInfo::kPlayerCount)
        return c.Done();
    // A remote player's text goes to that player's machine, never into this one's record.
    const MPlayerInfo* player = Game->m_SlotTable[p.slot];
    if (SendEndText(player, p.slot, MSceneScoringMsg::KIND_END_CONDITION, text))
        return c.Done();
    if (player != nullptr && player->m_NetworkPlayer)
        return c.Done();
    if (PlayerSceneScore* record = LocalSceneScore(*p.scoring))
        record->SetEndConditionText(text);
    return c.Done();
}

int luaTV_Scoring_SetVictoryMessage(lua_State* L)
{
    TvLuaCall c(L, "Scoring_SetVictoryMessage");
    Scoring* scoring = GameScoring(c);
    const char* usn = c.Failed() ? nullptr : c.Text(0);
    const char* ijn = c.Failed() ? nullptr : c.Text(1);
    if (c.Failed())
        return c.Error();
    PlayerSceneScore* record = LocalSceneScore(*scoring);
    for (int slot = 0; slot < MPlayerInfo::kPlayerCount; ++slot)
    {
        const MPlayerInfo* player = Game->m_SlotTable[slot];
        // Computer players get nothing; remote players get theirs by message.
        if (player == nullptr || !player->m_InUse || player->m_SlotDefault)
            continue;
        if (player->m_NetworkPlayer)
        {
            SendEndText(player, slot, MSceneScoringMsg::KIND_USN_VICTORY, usn);
            SendEndText(player, slot, MSceneScoringMsg::KIND_IJN_VICTORY, ijn);
            continue;
        }
        if (record != nullptr)
        {
            record->SetUSNVictoryText(usn);
            record->SetIJNVictoryText(ijn);
        }
    }
    return c.Done();
}

int luaTV_SetAchievements(lua_State* L)
{
    TvLuaCall c(L, "SetAchievements");
    Scoring* scoring = GameScoring(c);
    if (c.Failed())
        return c.Error();
    int slot = Game->GetMyPlayerSlotIndex();
    int first = 0;
    if (IsWholeNumber(c, 0))
    {
        slot = c.Int(0);
        first = 1;
    }
    const char* name = c.Text(first);
    const int count = c.Size() > first + 1 ? c.Int(first + 1) : 1;
    if (c.Failed())
        return c.Error();
    scoring->SetAchievement(slot, name, count, false);
    return c.Done();
}

int luaTV_Scoring_GrantUnlock(lua_State* L)
{
    TvLuaCall c(L, "Scoring_GrantUnlock");
    MPlayerProfile* profile = ScoringProfile(c);
    const char* name = c.Failed() ? nullptr : c.Text(0);
    if (c.Failed())
        return c.Error();
    // The set folds case: a name granted twice in other letters is one entry.
    profile->m_NewUnlocks.insert(MPlayerProfile::Text(name));
    return c.Done();
}

int luaTV_Scoring_IsUnlocked(lua_State* L)
{
    TvLuaCall c(L, "Scoring_IsUnlocked");
    MPlayerProfile* profile = ScoringProfile(c);
    const char* names = c.Failed() ? nullptr : c.Text(0);
    if (c.Failed())
        return c.Error();
    c.PushBool(profile->IsUnlocked(MPlayerProfile::Text(names)));
    return c.Done();
}

int luaTV_Scoring_GrantBonus(lua_State* L)
{
    TvLuaCall c(L, "Scoring_GrantBonus");
    MPlayerProfile* profile = ScoringProfile(c);
    const char* id = c.Failed() ? nullptr : c.Text(0);
    const char* first = c.Failed() ? nullptr : c.Text(1);
    const char* second = c.Failed() ? nullptr : c.Text(2);
    // A text value keeps its text; anything else is read as a number.
    const bool textValue = c.Passed(3) && lua_type(L, 4) == LUA_TSTRING;
    const char* valueText = textValue && !c.Failed() ? c.Text(3) : nullptr;
    const int value = textValue ? 0 : c.Int(3);
    if (c.Failed())
        return c.Error();
    using Text = MPlayerProfile::Text;
    if (textValue)
        profile->AddBonus(Text(id), Text(first), Text(second), Text(valueText));
    else
        profile->AddBonus(Text(id), Text(first), Text(second), value);
    return c.Done();
}
