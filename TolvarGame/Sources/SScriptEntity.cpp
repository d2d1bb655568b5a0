#include "SScriptEntity.h"

#include "TvLuaLockHolder.h"
#include "cTvLua.h"

#include "System/cCriticalSection.h"

#include <lua.hpp>

SScriptEntity::SScriptEntity()
    : SGameEntity(false, 0)
{
    mType = ET_SCRIPTENTITY;
}

SScriptEntity::~SScriptEntity()
{
    lua_State* L = ScriptHost != nullptr ? ScriptHost->GetState() : nullptr;
    if (L == nullptr || mThisTableKey.IsEmpty())
        return;
    Orn::cCriticalSectionLocker lock(TvLuaLockHolder::Instance().m_Lock);
    lua_getglobal(L, "thisTable");
    if (lua_istable(L, -1))
    {
        lua_pushstring(L, mThisTableKey.GetText());
        lua_pushnil(L);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

bool SScriptEntity::IsA(EntityTypes type) const
{
    return type == ET_NULL || type == ET_GAMEENTITY || type == ET_SCRIPTENTITY || type == mType;
}
