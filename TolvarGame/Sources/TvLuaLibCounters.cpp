// Script functions: kills and losses kept out of or added to the scoring, the counters
// panel's timer and the stick option.
#include "TvLuaLib.h"
#include "TvLuaLibFuncs.h"

#include "GGame.h"
#include "GICounters.h"
#include "SGameEntity.h"
#include "Scoring.h"
#include "cOptions.h"

namespace
{

Scoring* KillScoring(TvLuaCall& c)
{
    Scoring* scoring = Game != nullptr ? Game->m_Scoring.get() : nullptr;
    if (scoring == nullptr && !c.Failed())
        c.Fail("not available");
    return scoring;
}

} // namespace

int luaTV_Scoring_IgnoreEntityKill(lua_State* L)
{
    TvLuaCall c(L, "Scoring_IgnoreEntityKill");
    if (c.Passed(0) && !c.IsTable(0))
        c.FailRaising("argument 1 is not a table");
    // A table naming no live entity adds nothing: a null entry would ignore every kill of a
    // unit that has no scoring entity.
    const SGameEntity* entity = c.Entity(0);
    Scoring* scoring = KillScoring(c);
    if (c.Failed())
        return c.Error();
    scoring->IgnoreEntityKill(entity);
    return c.Done();
}

int luaTV_Scoring_AddPartyLoss(lua_State* L)
{
    TvLuaCall c(L, "Scoring_AddPartyLoss");
    const int party = c.Int(0);
    const char* name = c.Text(1);
    // Left out, the count is 1; passed as nil (or any non-number) it reads 0.
    const int count = c.Size() >= 3 ? c.Int(2) : 1;
    Scoring* scoring = KillScoring(c);
    if (c.Failed())
        return c.Error();
    scoring->AddPartyLossTrick(party, name, count);
    return c.Done();
}

int luaTV_Counters_SetCounterTimer(lua_State* L)
{
    TvLuaCall c(L, "SetCounterTimer");
    const float seconds = c.Float(0);
    GICounters* counters = GICounters::GetActive();
    if (counters == nullptr && !c.Failed())
        c.Fail("not available");
    if (c.Failed())
        return c.Error();
    counters->SetTimer(seconds);
    return c.Done();
}

int luaTV_IsSwapSticksEnabled(lua_State* L)
{
    TvLuaCall c(L, "IsSwapSticksEnabled");
    c.PushBool(Options.swapSticks);
    return c.Done();
}
