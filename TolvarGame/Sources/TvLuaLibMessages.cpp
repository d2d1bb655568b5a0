// Script functions: message maps, radio messages shown here or voiced on a remote player's
// machine, and the warning centre's event listeners.
#include "TvLuaLib.h"
#include "TvLuaLibFuncs.h"
#include "TvLuaLibWorld.h"

#include "GGame.h"
#include "MMultiPlayer.h"
#include "MPlayerInfo.h"
#include "MScriptSentMsgs.h"
#include "SGameEntity.h"
#include "TvLuaMessaging.h"

#include <lua.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace
{

TvLuaMessaging* Messaging(TvLuaCall& c)
{
    TvLuaMessaging* m = TvLuaMessaging::Get();
    if (m == nullptr && !c.Failed())
        c.Fail("not available");
    return m;
}

// A string gives one name, a table the text of each value in traversal order (a value with
// no text gives an empty name), anything else none. Numbers alone are not names.
std::vector<std::string> MessageNames(lua_State* L, int index)
{
    std::vector<std::string> names;
    if (lua_type(L, index) == LUA_TSTRING)
    {
        names.emplace_back(lua_tostring(L, index));
        return names;
    }
    if (!lua_istable(L, index))
        return names;
    lua_pushnil(L);
    while (lua_next(L, index) != 0)
    {
        // lua_tostring would turn a number value into a string in place; read a copy.
        lua_pushvalue(L, -1);
        const char* text = lua_tostring(L, -1);
        names.emplace_back(text != nullptr ? text : "");
        lua_pop(L, 2);
    }
    return names;
}

// A unit argument: no unit for nil or a table naming none; raises for a value that is no
// table, as indexing it would.
SGameEntity* MessageUnit(TvLuaCall& c, int i)
{
    if (!c.Passed(i) || c.IsNil(i))
        return nullptr;
    if (!c.IsTable(i))
    {
        c.FailRaising("argument %d is not a table", i + 1);
        return nullptr;
    }
    return MakeGameEntity(c.State(), i + 1);
}

int ManageMessageMap(lua_State* L, const char* name, uint32_t operation)
{
    TvLuaCall c(L, name);
    const int index = c.Int(1);
    const char* map = c.Text(0);
    if (c.Failed())
        return c.Error();
    TvLuaMessaging* m = TvLuaMessaging::Get();
    if (m != nullptr && operation == MManageMessagesMsg::kLoad)
        m->LoadMessageMap(map, index);
    else if (m != nullptr)
        m->UnloadMessageMap(map, index);
    // The clients get the map even when this machine has no provider for it.
    if (IsServerGame())
        Game->m_MultiPlayer.SendMsgToAllClients(MManageMessagesMsg(map, static_cast<uint32_t>(index), operation));
    if (m == nullptr)
    {
        c.Fail("not available");
        return c.Error();
    }
    return c.Done();
}

} // namespace

int luaTV_LoadMessageMap(lua_State* L)
{
    return ManageMessageMap(L, "LoadMessageMap", MManageMessagesMsg::kLoad);
}

int luaTV_UnloadMessageMap(lua_State* L)
{
    return ManageMessageMap(L, "UnloadMessageMap", MManageMessagesMsg::kUnload);
}

int luaTV_EnableMessages(lua_State* L)
{
    TvLuaCall c(L, "EnableMessages");
    SGameEntity* unit = c.Size() >= 2 ? MakeGameEntity(L, 1) : nullptr;
    const bool enable = c.Size() >= 2 ? c.Bool(1) : (c.Size() == 1 ? c.Bool(0) : true);
    TvLuaMessaging* m = Messaging(c);
    if (c.Failed())
        return c.Error();
    if (unit != nullptr)
    {
        m->SetUnitSilenced(unit, !enable);
        return c.Done();
    }
    m->SetMessagesDisabled(!enable);
    if (!enable)
        m->ClearWaitingQueue();
    return c.Done();
}

int luaTV_AddListener(lua_State* L)
{
    TvLuaCall c(L, "AddListener");
    const char* name = c.Text(1);
    const char* kind = c.Text(0);
    if (!c.Failed() && !c.IsTable(2))
        c.FailRaising("argument 3 is not a table");
    TvLuaMessaging* m = Messaging(c);
    if (c.Failed())
        return c.Error();
    m->AddLuaListener(kind, name, L, 3);
    return c.Done();
}

int luaTV_RemoveListener(lua_State* L)
{
    TvLuaCall c(L, "RemoveListener");
    const char* kind = c.Text(0);
    const char* name = c.Text(1);
    TvLuaMessaging* m = Messaging(c);
    if (c.Failed())
        return c.Error();
    m->RemoveLuaListener(kind, name);
    return c.Done();
}

int luaTV_IsListenerActive(lua_State* L)
{
    TvLuaCall c(L, "IsListenerActive");
    const char* kind = c.Text(0);
    const char* name = c.Text(1);
    TvLuaMessaging* m = Messaging(c);
    const bool active = !c.Failed() && m->IsLuaListenerActive(kind, name);
    c.LogFailure();
    c.PushBool(active);
    return c.Done();
}

int luaTV_DisplayMessage(lua_State* L)
{
    TvLuaCall c(L, "DisplayMessage");
    if (Game == nullptr)
        c.Fail("not available");
    if (c.Failed())
        return c.Error();
    const int mySlot = Game->GetMyPlayerSlotIndex();
    // A whole number first is the player slot; the messages follow it.
    bool slotGiven = false;
    if (c.IsNumber(0))
    {
        const float first = c.Float(0);
        slotGiven = std::isfinite(first) && std::floor(first) == first;
    }
    const int slot = slotGiven ? c.Int(0) : mySlot;
    const int at = slotGiven ? 1 : 0;
    const std::vector<std::string> names = MessageNames(L, at + 1);
    // Units counted over all arguments, the slot included.
    SGameEntity* unit1 = c.Size() > 2 ? MessageUnit(c, at + 1) : nullptr;
    SGameEntity* unit2 = c.Size() > 3 ? MessageUnit(c, at + 2) : nullptr;
    if (c.Failed())
        return c.Error();
    if (slot == mySlot)
    {
        TvLuaMessaging* m = Messaging(c);
        if (c.Failed())
            return c.Error();
        m->DisplayMessage(names, unit1, unit2);
        return c.Done();
    }
    if (slot < 0 || slot >= MPlayerInfo::kPlayerCount || names.empty())
        return c.Done();
    const MPlayerInfo* player = Game->m_SlotTable[slot];
    if (player == nullptr || !player->m_InUse || (player->m_SlotDefault && !player->m_AIEnabled) ||
        player->m_Peer == nullptr)
        return c.Done();
    Game->m_MultiPlayer.SendMsgToClient(player->m_Peer, WarningManager::MVoiceOverMsg(names.front()));
    return c.Done();
}

int luaTV_OverrideMessage(lua_State* L)
{
    TvLuaCall c(L, "OverrideMessage");
    const std::vector<std::string> names = c.Size() >= 1 ? MessageNames(L, 1) : std::vector<std::string>();
    SGameEntity* unit1 = c.Size() >= 2 ? MessageUnit(c, 1) : nullptr;
    SGameEntity* unit2 = c.Size() >= 3 ? MessageUnit(c, 2) : nullptr;
    TvLuaMessaging* m = Messaging(c);
    if (c.Failed())
        return c.Error();
    m->OverrideMessage(names, unit1, unit2);
    return c.Done();
}
