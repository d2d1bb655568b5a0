// Script functions: radio dialogues, narrative titles, the countdown, day time and weather.
#include "TvLuaLibFuncs.h"
#include "TvLuaLibWorld.h"

#include "GGame.h"
#include "MManageDialogsMsg.h"
#include "MMultiPlayer.h"
#include "TvLuaWorldAccess.h"
#include "cScriptParameters.h"

#include <lua.hpp>

#include <string>
#include <vector>

namespace
{

// The collecting title functions: argument 1 the title, 2 an optional callback name, the rest
// the callback's parameters. Titles and names must be texts; a number there is not one.
int TitleFromParams(lua_State* L, const char* name, TvLuaWorldAccess::eTitleMode mode)
{
    TvLuaCall c(L, name);
    cScriptParameters params;
    CollectParams(L, params);
    const char* title = ParamText(params, 0);
    const char* callback = params.Count() >= 2 ? ParamText(params, 1) : "";
    if (title == nullptr)
        c.Fail("argument 1 is not a text");
    else if (callback == nullptr)
        c.Fail("argument 2 is not a text");
    if (c.Failed())
        return c.Error();
    return ServiceResult(c, GetTvLuaWorldAccess().TitleAdd(mode, title, callback, CopyParams(params, 2)));
}

} // namespace

// --- Dialogues ----------------------------------------------------------------------------------

int luaTV_StartDialog(lua_State* L)
{
    TvLuaCall c(L, "StartDialog");
    const char* name = c.Text(0);
    c.Table(1);
    if (c.Failed())
        return c.Error();
    if (!GetTvLuaWorldAccess().StartDialog(name, L, 2))
        return ServiceResult(c, false);
    // Each client starts the dialogue from the messages of its sequence.
    if (WorldNetworkMode() == MMultiPlayer::NM_SERVER)
    {
        MManageDialogsMsg msg;
        msg.mName = name;
        msg.mCommand = MManageDialogsMsg::kCmdStart;
        msg.mDefinition = MManageDialogsMsg::BuildDefinition(msg.mName, L, 2);
        Game->m_MultiPlayer.SendMsgToAllClients(msg);
    }
    return c.Done();
}

int luaTV_BreakDialog(lua_State* L)
{
    TvLuaCall c(L, "BreakDialog");
    const char* name = c.Text(0);
    if (c.Failed())
        return c.Error();
    return ServiceResult(c, GetTvLuaWorldAccess().BreakDialog(name));
}

int luaTV_KillDialog(lua_State* L)
{
    TvLuaCall c(L, "KillDialog");
    const char* name = c.Text(0);
    if (c.Failed())
        return c.Error();
    return ServiceResult(c, GetTvLuaWorldAccess().KillDialog(name));
}

int luaTV_GetActDialogIDs(lua_State* L)
{
    TvLuaCall c(L, "GetActDialogIDs");
    std::vector<std::string> names;
    if (!GetTvLuaWorldAccess().GetActDialogIDs(names))
    {
        LogUnavailable(c);
        names.clear();
    }
    lua_newtable(L);
    int key = 1;
    for (const std::string& n : names)
    {
        lua_pushstring(L, n.c_str());
        lua_rawseti(L, -2, key++);
    }
    return c.Done();
}

// --- Narrative titles ---------------------------------------------------------------------------

int luaTV_MissionNarrativeSize(lua_State* L)
{
    TvLuaCall c(L, "MissionNarrativeSize");
    int size = 0;
    if (!GetTvLuaWorldAccess().TitleQueueSize(size))
    {
        LogUnavailable(c);
        size = 0;
    }
    c.PushInt(size);
    return c.Done();
}

int luaTV_MissionNarrativeEnqueue(lua_State* L)
{
    return TitleFromParams(L, "MissionNarrativeEnqueue", TvLuaWorldAccess::TITLE_ENQUEUE);
}

int luaTV_MissionNarrativeUrgent(lua_State* L)
{
    return TitleFromParams(L, "MissionNarrativeUrgent", TvLuaWorldAccess::TITLE_URGENT);
}

int luaTV_MissionNarrativeOverride(lua_State* L)
{
    return TitleFromParams(L, "MissionNarrativeOverride", TvLuaWorldAccess::TITLE_OVERRIDE);
}

int luaTV_MissionNarrativeParty(lua_State* L)
{
    TvLuaCall c(L, "MissionNarrativeParty");
    const int party = c.Int(0);
    const char* title = c.Text(1);
    if (!c.Failed() && (party < 0 || party > 2))
        c.Fail("party %d is outside 0-2", party);
    if (c.Failed())
        return c.Error();
    return ServiceResult(c, GetTvLuaWorldAccess().TitleParty(party, title));
}

int luaTV_MissionNarrativePlayer(lua_State* L)
{
    TvLuaCall c(L, "MissionNarrativePlayer");
    const int slot = c.Int(0);
    const char* title = c.Text(1);
    // The slot indexes the eight player records: any other value is ignored.
    if (!c.Failed() && (slot < 0 || slot > 7))
        c.Fail("slot %d is outside 0-7", slot);
    if (c.Failed())
        return c.Error();
    return ServiceResult(c, GetTvLuaWorldAccess().TitlePlayer(slot, title));
}

int luaTV_MissionNarrativeClear(lua_State* L)
{
    TvLuaCall c(L, "MissionNarrativeClear");
    return ServiceResult(c, GetTvLuaWorldAccess().TitleClear());
}

// --- Countdown ----------------------------------------------------------------------------------

int luaTV_Countdown(lua_State* L)
{
    TvLuaCall c(L, "Countdown");
    cScriptParameters params;
    CollectParams(L, params);
    const char* title = ParamText(params, 0);
    const char* callback = params.Count() >= 4 ? ParamText(params, 3) : "";
    const bool numbers = params.Count() >= 3 && params[1].GetType() == cScriptParam::TYPE_NUMBER &&
                         params[2].GetType() == cScriptParam::TYPE_NUMBER;
    if (title == nullptr || callback == nullptr || !numbers)
        c.Fail("expects a title, a value, a duration and an optional callback name");
    if (c.Failed())
        return c.Error();
    const float value = params[1].GetNumber();
    const float duration = params[2].GetNumber();
    if (!GetTvLuaWorldAccess().SetCountdown(title, value, duration, callback, CopyParams(params, 4)))
        c.Fail("not available");
    else if (WorldNetworkMode() == MMultiPlayer::NM_SERVER)
        Game->m_MultiPlayer.ServerSendCountdown(title, value, duration);
    return c.Failed() ? c.Error() : c.Done();
}

int luaTV_CountdownCancel(lua_State* L)
{
    TvLuaCall c(L, "CountdownCancel");
    float left = 0.0f;
    if (!GetTvLuaWorldAccess().CancelCountdown(left))
    {
        LogUnavailable(c);
        left = 0.0f;
    }
    c.PushFloat(left > 0.0f ? left : 0.0f);
    if (WorldNetworkMode() == MMultiPlayer::NM_SERVER)
        Game->m_MultiPlayer.ServerSendCancelCountdown();
    return c.Done();
}

int luaTV_CountdownTimeLeft(lua_State* L)
{
    TvLuaCall c(L, "CountdownTimeLeft");
    float left = 0.0f;
    if (!GetTvLuaWorldAccess().CountdownTimeLeft(left))
    {
        LogUnavailable(c);
        left = 0.0f;
    }
    c.PushFloat(left > 0.0f ? left : 0.0f);
    return c.Done();
}

// --- Day time and weather -----------------------------------------------------------------------

int luaTV_SetDayTime(lua_State* L)
{
    TvLuaCall c(L, "SetDayTime");
    const int hours = c.Int(0);
    const int minutes = c.Size() >= 2 ? c.Int(1) : 0;
    const int seconds = c.Size() >= 3 ? c.Int(2) : 0;
    if (c.Failed())
        return c.Error();
    return ServiceResult(c, GetTvLuaWorldAccess().SetDayTime(FoldDayTime(hours, minutes, seconds)));
}

int luaTV_GetDayTime(lua_State* L)
{
    TvLuaCall c(L, "GetDayTime");
    float time = 0.0f;
    if (!GetTvLuaWorldAccess().GetDayTime(time))
    {
        LogUnavailable(c);
        time = 0.0f;
    }
    DayTimeFields fields = SplitDayTime(time);
    lua_newtable(L);
    lua_pushliteral(L, "hours");
    lua_pushinteger(L, fields.hours);
    lua_rawset(L, -3);
    lua_pushliteral(L, "minutes");
    lua_pushinteger(L, fields.minutes);
    lua_rawset(L, -3);
    lua_pushliteral(L, "seconds");
    lua_pushinteger(L, fields.seconds);
    lua_rawset(L, -3);
    return c.Done();
}

int luaTV_SetWeather(lua_State* L)
{
    TvLuaCall c(L, "SetWeather");
    const char* name = c.Text(0);
    if (c.Failed())
        return c.Error();
    return ServiceResult(c, GetTvLuaWorldAccess().SetWeather(name));
}
