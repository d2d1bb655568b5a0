#include "TvLuaLibWorld.h"

#include "GGame.h"
#include "MNetEntMsg.h"
#include "MNetEntity.h"
#include "SGameEntity.h"
#include "TvLuaWorldAccess.h"
#include "cScriptParameters.h"

#include <lua.hpp>

#include <cmath>

SGameEntity* WorldEntity(TvLuaCall& c, int i)
{
    if (c.Failed())
        return nullptr;
    if (!c.IsTable(i))
    {
        c.FailRaising("argument %d is not a table", i + 1);
        return nullptr;
    }
    SGameEntity* e = MakeGameEntity(c.State(), i + 1);
    if (e == nullptr)
        c.Fail("argument %d names no entity that is alive", i + 1);
    return e;
}

SGameEntity* TestedEntity(TvLuaCall& c, int i)
{
    return c.Passed(i) ? MakeGameEntity(c.State(), i + 1) : nullptr;
}

bool WorldVector(TvLuaCall& c, int i, Orn::cVector3& out)
{
    if (c.Failed())
        return false;
    if (!c.IsTable(i))
    {
        c.FailRaising("argument %d is not a table", i + 1);
        return false;
    }
    out = MakeVector(c.State(), i + 1);
    if (!std::isfinite(out.x) || !std::isfinite(out.y) || !std::isfinite(out.z))
    {
        c.Fail("argument %d is not a vector of finite numbers", i + 1);
        return false;
    }
    return true;
}

Orn::cVector3 WorldPosition(SGameEntity& entity)
{
    return entity.ValidateWorld().GetTranslation();
}

int ServiceResult(TvLuaCall& c, bool done)
{
    if (!done && !c.Failed())
        c.Fail("not available");
    return c.Failed() ? c.Error() : c.Done();
}

void LogUnavailable(TvLuaCall& c)
{
    c.Fail("not available");
    c.LogFailure();
}

int WorldNetworkMode()
{
    return Game != nullptr ? Game->m_MultiPlayer.GetNetworkMode() : 0;
}

bool IsServerGame()
{
    return WorldNetworkMode() == MMultiPlayer::NM_SERVER;
}

void RouteToEntity(MNetEntity& entity, MNetEntMsg& msg, int mode)
{
    // Sent guaranteed, stamped by the routing, never urgent unless a client's routing makes it so.
    msg.mEntityId = 0;
    msg.mUrgent = false;
    entity.DoCmd(msg, mode, nullptr);
}

void CollectParams(lua_State* L, cScriptParameters& out)
{
    out.Clear();
    if (lua_gettop(L) > 0)
        out.FillExact(L, 1, lua_gettop(L), 4);
}

tScriptParamArray* CopyParams(const cScriptParameters& params, int from)
{
    if (params.Count() <= from)
        return nullptr;
    auto* copy = new tScriptParamArray;
    for (int i = from; i < params.Count(); ++i)
        copy->PushBack(params[i]);
    return copy;
}

const char* ParamText(const cScriptParameters& params, int i)
{
    if (i < 0 || i >= params.Count() || params[i].GetType() != cScriptParam::TYPE_STRING)
        return nullptr;
    return params[i].GetString();
}

void ReadTransition(TvLuaCall& c, int j, sMovCamTransition& out)
{
    lua_State* L = c.State();
    out = sMovCamTransition();
    if (c.Passed(j) && lua_type(L, j + 1) == LUA_TBOOLEAN)
        out.jump = lua_toboolean(L, j + 1) != 0;
    if (c.Passed(j + 1) && lua_type(L, j + 2) == LUA_TNUMBER)
    {
        const float t = static_cast<float>(lua_tonumber(L, j + 2));
        out.time = std::isfinite(t) ? t : 0.0f;
    }
    const bool named = c.Passed(j + 2) && lua_type(L, j + 3) == LUA_TSTRING;
    if (named)
        out.callback = lua_tostring(L, j + 3);
    // Parameters only go with a name; without one they are collected and dropped.
    if (named && c.Size() > j + 3)
    {
        cScriptParameters params;
        params.FillExact(L, j + 4, c.Size(), 4);
        out.params = CopyParams(params, 0);
    }
}

float FoldDayTime(int hours, int minutes, int seconds)
{
    float t = static_cast<float>(hours);
    t += static_cast<float>(minutes) * 0.016666668f;
    t += static_cast<float>(seconds) * 0.00027777778f;
    // fmod, not a loop of additions: huge hours must fold at once.
    if (t < 0.0f)
    {
        t = std::fmod(t, 24.0f);
        if (t < 0.0f)
            t += 24.0f;
        if (t == 0.0f)
            t = 0.0f;  // no negative zero
    }
    if (t > 24.0f)
    {
        t = std::fmod(t, 24.0f);
        if (t == 0.0f)
            t = 24.0f;
    }
    return t;
}

DayTimeFields SplitDayTime(float time)
{
    DayTimeFields f;
    if (!std::isfinite(time) || time < 0.0f || time > 24.0f)
        return f;
    f.hours = static_cast<int>(time);
    const float minutes = (time - static_cast<float>(f.hours)) * 60.0f;
    f.minutes = static_cast<int>(minutes);
    f.seconds = static_cast<int>((minutes - static_cast<float>(f.minutes)) * 60.0f);
    return f;
}

Orn::cVector3 MovCamPolarOffset(float r, float h, float e)
{
    return Orn::cVector3{-r * std::sin(h) * std::cos(e), r * std::sin(e), r * std::cos(h) * std::cos(e)};
}
