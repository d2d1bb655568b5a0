// Script functions: the simulation clock, the target of a unit's order, visual effects and the
// scene's hidden objects.
#include "TvLuaLibFuncs.h"
#include "TvLuaLibWorld.h"

#include "CEdFiler.h"
#include "CmdTarget.h"
#include "GGame.h"
#include "MNetEntity.h"
#include "SGameEntity.h"
#include "TvEfx.h"
#include "TvExtrapolated.h"
#include "TvLuaEffectHandles.h"
#include "TvLuaWorldAccess.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdint>

namespace
{

// A run-ahead advances in steps of 0.2 s; a script's huge time never keeps the call busy.
constexpr float kRunAheadStep = 0.2f;
constexpr int kMaxRunAheadSteps = 50;

// The handle a script passes: a light userdata's value, 0 for anything else.
uintptr_t EffectHandle(TvLuaCall& c, int i)
{
    if (!c.Passed(i) || lua_type(c.State(), i + 1) != LUA_TLIGHTUSERDATA)
        return 0;
    return reinterpret_cast<uintptr_t>(lua_touserdata(c.State(), i + 1));
}

} // namespace

int luaTV_GameTime(lua_State* L)
{
    TvLuaCall c(L, "GameTime");
    c.PushFloat(TvExtrapolated::CalcTimeSum);
    return c.Done();
}

int luaTV_GetPrimaryTarget(lua_State* L)
{
    TvLuaCall c(L, "GetPrimaryTarget");
    SGameEntity* e = WorldEntity(c, 0);
    if (c.Failed() && !c.LogFailure())
        return c.Error();
    if (e == nullptr || !e->IsA(ET_NETENTITY))
    {
        c.PushNil();
        return c.Done();
    }
    const CmdTarget target = static_cast<MNetEntity*>(e)->GetCmdTarget();
    if (target.mHasEntity)
    {
        // The id names the target; an address alone is never followed.
        SGameEntity* t = SGameEntity::FromId(target.mEntityId);
        if (t == nullptr && target.mEntity != nullptr)
            t = SGameEntity::FromId(target.mEntity->mId);
        c.PushEntity(t != nullptr && !t->mKilled ? t : nullptr);
    }
    else if (target.mHasPoint)
        c.PushVector(target.mPoint);
    else
        c.PushNil();
    return c.Done();
}

int luaTV_Effect(lua_State* L)
{
    TvLuaCall c(L, "Effect");
    SGameEntity* e = c.Size() >= 3 ? TestedEntity(c, 2) : nullptr;
    Orn::cVector3 position{0.0f, 0.0f, 0.0f};
    WorldVector(c, 1, position);
    const char* name = c.Text(0);
    float runAhead = c.Size() >= 4 ? c.Float(3) : 0.0f;
    if (c.Failed())
        return c.Error();
    int id = 0;
    if (!GetTvLuaWorldAccess().FindEffect(name, id))
    {
        c.Fail("no effect is named \"%s\"", name);
        return c.Error();
    }
    const Orn::tRefPtr<TvEfxDef> def = TvEfxDef::GetEffectDef(id, true);
    if (def.Get() == nullptr)
        return c.Done();
    Orn::c3dNode* node = e != nullptr ? e->Get3dNode() : nullptr;
    Orn::tRefPtr<TvEfx> efx = node != nullptr ? TvEfx::Get(def, node, position, true, false, nullptr)
                                              : TvEfx::Get(def, static_cast<Orn::cScene*>(nullptr), position, false, nullptr);
    if (efx.Get() == nullptr)
        return c.Done();
    efx->m_ReleaseWhenEnded = 1;
    Orn::cCamera* camera = Game != nullptr ? Game->m_GameCamera : nullptr;
    for (int step = 0; runAhead > 0.0f && step < kMaxRunAheadSteps; ++step)
    {
        efx->UpdateMe(std::min(runAhead, kRunAheadStep), camera);
        runAhead -= kRunAheadStep;
    }
    const uintptr_t handle = TvLuaEffectHandles::Add(efx);
    if (handle == 0)
        return c.Done();
    lua_newtable(L);
    lua_pushliteral(L, "Pointer");
    lua_pushlightuserdata(L, reinterpret_cast<void*>(handle));
    lua_rawset(L, -3);
    return c.Done();
}

int luaTV_DestroyEffect(lua_State* L)
{
    TvLuaCall c(L, "DestroyEffect");
    const uintptr_t handle = EffectHandle(c, 0);
    if (handle == 0)
    {
        // No handle at all (none given, or a value that is none) ends every effect.
        TvLuaEffectHandles::KillAll();
        return c.Done();
    }
    TvEfxManager::InstantKill(TvLuaEffectHandles::Find(handle));
    return c.Done();
}

int luaTV_StopEffect(lua_State* L)
{
    TvLuaCall c(L, "StopEffect");
    if (TvEfx* efx = TvLuaEffectHandles::Find(EffectHandle(c, 0)))
    {
        efx->Stop();
        efx->m_ReleaseWhenEnded = 1;
    }
    return c.Done();
}

int luaTV_FindHiddenEntity(lua_State* L)
{
    TvLuaCall c(L, "FindHiddenEntity");
    const char* name = c.Text(0);
    c.LogFailure();
    c.PushBool(name != nullptr && EdFiler != nullptr && EdFiler->IsHiddenObjectExist(name));
    return c.Done();
}
