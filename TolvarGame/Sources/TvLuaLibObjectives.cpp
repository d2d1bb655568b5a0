// Script functions: the mission objectives of each player slot.
#include "TvLuaLib.h"
#include "TvLuaLibFuncs.h"

#include "GGame.h"
#include "MPlayerInfo.h"
#include "MMultiPlayer.h"
#include "Objectives.h"
#include "TvLuaInterfaceAccess.h"

#include "Math/cVector3.h"

#include <lua.hpp>

#include <cmath>
#include <vector>

namespace
{

// A number with no fractional part: what selects a party or a slot.
bool ObjIntegerArg(lua_State* L, int index, int& out)
{
    if (lua_type(L, index) != LUA_TNUMBER)
        return false;
    const lua_Number n = lua_tonumber(L, index);
    if (!std::isfinite(n) || std::floor(n) != n || n < -2147483648.0 || n > 2147483647.0)
        return false;
    out = static_cast<int>(n);
    return true;
}

// The slots a call serves, one bit each. Party (argument 1) selects every slot of that party;
// a slot (argument 2) replaces it: always (anyHolder), or only when a human player holds it,
// so that a computer's or an empty slot falls back to the party.
uint32_t ObjSelection(lua_State* L, bool anyHolder)
{
    uint32_t mask = 0;
    int party = 0;
    if (Game != nullptr && ObjIntegerArg(L, 1, party))
        for (int slot = 0; slot < Objectives::kSlotCount; ++slot)
        {
            const MPlayerInfo* p = Game->GetSlotPlayer(slot);
            if (p != nullptr && p->m_Party == party)
                mask |= 1u << slot;
        }
    int slot = 0;
    // A slot outside 0-7 holds no record to read: it selects nothing of its own.
    if (ObjIntegerArg(L, 2, slot) && slot >= 0 && slot < Objectives::kSlotCount)
    {
        const MPlayerInfo* p = Game != nullptr ? Game->GetSlotPlayer(slot) : nullptr;
        if (anyHolder || (p != nullptr && p->m_InUse && !p->m_AIEnabled))
            mask = 1u << slot;
    }
    return mask;
}

// The values of the unit arguments from index `first` on: entities and vectors as they are,
// any other value as a table whose values are taken in traversal order. Each value is kept as
// a registry reference until the slots are served.
class ObjUnitList
{
public:
    ObjUnitList(lua_State* L, int first) : m_L(L)
    {
        const int top = lua_gettop(L);
        for (int i = first; i <= top; ++i)
        {
            if (IsGameEntity(L, i) || IsVector(L, i) || !lua_istable(L, i))
            {
                // Anything that is not a table cannot be walked; it is applied (and read as a
                // vector) like a single value.
                lua_pushvalue(L, i);
                m_Refs.push_back(luaL_ref(L, LUA_REGISTRYINDEX));
                continue;
            }
            lua_pushnil(L);
            while (lua_next(L, i) != 0)
                m_Refs.push_back(luaL_ref(L, LUA_REGISTRYINDEX));  // pops the value, keeps the key
        }
    }
    ~ObjUnitList()
    {
        for (int ref : m_Refs)
            luaL_unref(m_L, LUA_REGISTRYINDEX, ref);
    }
    ObjUnitList(const ObjUnitList&) = delete;
    ObjUnitList& operator=(const ObjUnitList&) = delete;

    // Attaches (or detaches) every value to the named objective of one slot's list.
    void Apply(Objectives& list, const Orn::tString<char>& name, bool add) const
    {
        for (int ref : m_Refs)
        {
            lua_rawgeti(m_L, LUA_REGISTRYINDEX, ref);
            const int top = lua_gettop(m_L);
            if (IsGameEntity(m_L, top))
            {
                MNetEntity* entity = MakeNetEntity(m_L, top);
                if (add)
                    list.ObjectiveAddEntity(name, entity);
                else
                    list.ObjectiveRemoveEntity(name, entity);
            }
            else
            {
                const Orn::cVector3 point = MakeVector(m_L, top);
                if (add)
                    list.ObjectiveAddPosition(name, point);
                else
                    list.ObjectiveRemovePosition(name, point);
            }
            lua_pop(m_L, 1);
        }
    }

private:
    lua_State* m_L;
    std::vector<int> m_Refs;
};

template <typename Fn>
void ForSelectedSlots(uint32_t mask, Fn&& fn)
{
    for (int slot = 0; slot < Objectives::kSlotCount; ++slot)
        if ((mask & (1u << slot)) != 0)
            if (Objectives* list = Objectives::Get(slot))
                fn(*list);
}

int ObjectiveResult(lua_State* L, const char* fnName, bool completed)
{
    TvLuaCall c(L, fnName);
    const uint32_t mask = ObjSelection(L, false);
    const Orn::tString<char> name = c.Text(2);
    if (c.Failed())
        return c.Error();
    Orn::tString<char> text;
    int flagAt = 4;  // argument 5
    if (c.Size() > 3 && !c.IsNil(3))
    {
        text = c.Text(3);
        if (c.Failed())
            return c.Error();
        flagAt = 5;  // argument 6; argument 5 is not read
    }
    const bool quiet = c.Passed(flagAt) && lua_isboolean(L, flagAt + 1) && c.Bool(flagAt);
    ForSelectedSlots(mask, [&](Objectives& list) {
        if (completed)
            list.ObjectiveCompleted(name, text, quiet);
        else
            list.ObjectiveFailed(name, text, quiet);
    });
    return c.Done();
}

int ObjectiveUnits(lua_State* L, const char* fnName, bool add)
{
    TvLuaCall c(L, fnName);
    const uint32_t mask = ObjSelection(L, false);
    const Orn::tString<char> name = c.Text(2);
    if (c.Failed())
        return c.Error();
    const ObjUnitList units(L, 4);
    ForSelectedSlots(mask, [&](Objectives& list) { units.Apply(list, name, add); });
    return c.Done();
}

} // namespace

int luaTV_Objectives_Add(lua_State* L)
{
    TvLuaCall c(L, "Objectives_Add");
    const uint32_t mask = ObjSelection(L, true);
    const Orn::tString<char> name = c.Text(2);
    const Orn::tString<char> text = c.Text(3);
    const Orn::tString<char> typeName = c.Text(4);
    if (c.Failed())
        return c.Error();
    const MissionObjectiveTypes type = FindMissionObjectiveType(typeName);
    // A boolean at argument 6 is the quiet flag; anything else there is the first unit.
    const bool flagGiven = c.Size() > 5 && lua_isboolean(L, 6);
    const bool quiet = flagGiven && c.Bool(5);
    const ObjUnitList units(L, flagGiven ? 7 : 6);
    ForSelectedSlots(mask, [&](Objectives& list) {
        list.ObjectiveAdd(name, text, type, quiet);
        units.Apply(list, name, true);
    });
    return c.Done();
}

int luaTV_Objectives_Completed(lua_State* L)
{
    return ObjectiveResult(L, "Objectives_Completed", true);
}

int luaTV_Objectives_Failed(lua_State* L)
{
    return ObjectiveResult(L, "Objectives_Failed", false);
}

int luaTV_Objectives_AddUnit(lua_State* L)
{
    return ObjectiveUnits(L, "Objectives_AddUnit", true);
}

int luaTV_Objectives_RemoveUnit(lua_State* L)
{
    return ObjectiveUnits(L, "Objectives_RemoveUnit", false);
}

int luaTV_ActivateObjectives(lua_State* L)
{
    TvLuaCall c(L, "ActivateObjectives");
    if (!GetTvLuaInterfaceAccess().SetObjectivesActive(c.Bool(0)))
        return c.NotAvailable();
    return c.Done();
}

int luaTV_EnableObjectivesToggle(lua_State* L)
{
    TvLuaCall c(L, "EnableObjectivesToggle");
    // Absent or false locks the panel.
    if (!GetTvLuaInterfaceAccess().SetObjectivesLocked(!c.Bool(0)))
        return c.NotAvailable();
    return c.Done();
}

int luaTV_Objectives_ClientRefresh(lua_State* L)
{
    TvLuaCall c(L, "Objectives_ClientRefresh");
    // Only a server of a mission game has clients waiting for the debriefing's objectives.
    if (Game == nullptr || Game->m_MultiPlayer.GetNetworkMode() != MMultiPlayer::NETWORK_SERVER ||
        Game->m_MultiPlayer.IsSkirmish())
        return c.Done();
    if (!GetTvLuaInterfaceAccess().RefreshClientObjectives())
        return c.NotAvailable();
    return c.Done();
}
