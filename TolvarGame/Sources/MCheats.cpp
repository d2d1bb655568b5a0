#include "MCheats.h"

#include "SGameEntity.h"
#include "TvLuaLockHolder.h"
#include "cTvLua.h"

#include <lua.hpp>

tScriptParamArray MCheats::CheatMessage(int cheat, bool shift, bool ctrl, bool alt)
{
    cScriptParam message;
    cScriptParam::tMap& table = message.SetTable();
    table[cScriptParamMapKey("F")] = cScriptParam(cheat);
    table[cScriptParamMapKey("Message")] = cScriptParam(kCheatMessage);
    table[cScriptParamMapKey("Shift")] = cScriptParam(shift ? 1 : 0);
    table[cScriptParamMapKey("Ctrl")] = cScriptParam(ctrl ? 1 : 0);
    table[cScriptParamMapKey("Alt")] = cScriptParam(alt ? 1 : 0);
    tScriptParamArray params;
    params.PushBack(message);
    return params;
}

void MCheats::ScriptCheat(int cheat, bool shift, bool ctrl, bool alt)
{
    lua_State* L = SGameEntity::ScriptHost != nullptr ? SGameEntity::ScriptHost->GetState() : nullptr;
    if (L == nullptr)
        return;
    SGameEntity* mission = nullptr;
    {
        Orn::cCriticalSectionLocker lock(TvLuaLockHolder::Instance().m_Lock);
        lua_getglobal(L, "Mission");
        mission = SGameEntity::FromScriptTable(L, -1);
        lua_pop(L, 1);
    }
    if (mission != nullptr)
        mission->Message(CheatMessage(cheat, shift, ctrl, alt));
}
