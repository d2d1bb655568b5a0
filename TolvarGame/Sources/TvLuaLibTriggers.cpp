// Script functions: one-shot triggers on a unit that call a script function back.
//
// Every argument is read and checked before the trigger is made, so a refused call leaves no
// trigger behind. An owner that is no table raises as indexing it would; an owner table that
// names no live unit with a simulation part is logged and adds nothing.
#include "TvLuaLib.h"
#include "TvLuaLibFuncs.h"

#include "CmdTarget.h"
#include "MLuaTrigger.h"
#include "SGameEntity.h"

namespace
{

// The owner's simulation part; null (with the call failed) when there is none.
TvExtrapolated* TriggerOwner(TvLuaCall& c, EntityTypes kind = ET_GAMEENTITY)
{
    if (c.Passed(0) && !c.IsTable(0))
    {
        c.FailRaising("argument 1 is not a table");
        return nullptr;
    }
    SGameEntity* owner = c.Entity(0, kind);
    if (owner == nullptr)
        return nullptr;
    TvExtrapolated* part = owner->GetExtrapolated();
    if (part == nullptr)
        c.Fail("argument 1 has no simulation to run a trigger");
    return part;
}

// Name (argument 2: a text, or nil or left out for none) and callback (argument 3).
struct TriggerNames
{
    Optional<Orn::tString<char>> name;
    Orn::tString<char> callback;
};

bool ReadTriggerNames(TvLuaCall& c, TriggerNames& out)
{
    if (c.Passed(1) && !c.IsNil(1))
    {
        const char* name = c.Text(1);
        if (name != nullptr)
            out.name = Optional<Orn::tString<char>>(Orn::tString<char>(name));
    }
    const char* callback = c.Text(2);
    if (callback != nullptr)
        out.callback = callback;
    return !c.Failed();
}

int AttachTrigger(TvLuaCall& c, TvExtrapolated* owner, const TriggerNames& names, MLuaTrigger* trigger)
{
    trigger->Setup(names.name, names.callback);
    MLuaTrigger::AddTrigger(owner, trigger);
    return c.Done();
}

} // namespace

int luaTV_AddProximityTrigger(lua_State* L)
{
    TvLuaCall c(L, "AddProximityTrigger");
    TvExtrapolated* owner = TriggerOwner(c);
    TriggerNames names;
    ReadTriggerNames(c, names);
    CmdTarget target;
    if (!c.Failed() && c.Passed(3) && !c.IsTable(3))
        c.FailRaising("argument 4 is not a table");
    else if (!c.Failed())
        c.Target(3, target);
    const float radius = c.Float(4);
    if (c.Failed())
        return c.Error();
    return AttachTrigger(c, owner, names, CreateProximityTrigger(target, radius));
}

int luaTV_AddLineOfSightTrigger(lua_State* L)
{
    TvLuaCall c(L, "AddLineOfSightTrigger");
    TvExtrapolated* owner = TriggerOwner(c);
    TriggerNames names;
    ReadTriggerNames(c, names);
    SGameEntity* watched = nullptr;
    if (!c.Failed() && c.Passed(3) && !c.IsTable(3))
        c.FailRaising("argument 4 is not a table");
    else
        watched = c.Entity(3);
    const float range = c.Float(4);
    if (c.Failed())
        return c.Error();
    return AttachTrigger(c, owner, names, CreateLineOfSightTrigger(watched, range));
}

int luaTV_AddSquadOrdnanceDroppedTrigger(lua_State* L)
{
    TvLuaCall c(L, "AddSquadOrdnanceDroppedTrigger");
    TvExtrapolated* owner = TriggerOwner(c, ET_PLANESQUADRON);
    TriggerNames names;
    ReadTriggerNames(c, names);
    if (c.Failed())
        return c.Error();
    return AttachTrigger(c, owner, names, CreateOrdnanceDroppedTrigger());
}

int luaTV_RemoveTrigger(lua_State* L)
{
    TvLuaCall c(L, "RemoveTrigger");
    TvExtrapolated* owner = TriggerOwner(c);
    const char* name = c.Text(1);
    if (c.Failed())
    {
        if (c.Passed(0) && !c.IsTable(0))
            return c.Error();
        c.LogFailure();
        c.PushBool(false);
        return c.Done();
    }
    c.PushBool(MLuaTrigger::RemoveTrigger(owner, Orn::tString<char>(name)));
    return c.Done();
}
