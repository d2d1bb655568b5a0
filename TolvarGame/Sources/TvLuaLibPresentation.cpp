// Script functions: screen and sound fades, black bars, the end of the mission and the
// please-wait screen outside scene loading.
#include "TvLuaLib.h"
#include "TvLuaLibFuncs.h"

#include "GGame.h"
#include "GVSpace.h"
#include "SEntity.h"
#include "TvGlobals.h"
#include "TvLuaPresentation.h"

#include "Math/cMatrix4x4.h"
#include "Math/cVector3.h"

#include <algorithm>
#include <cmath>
#include <lua.hpp>
#include <vector>

namespace
{

// Game over: the player's input is held at this group and level from then on.
constexpr int kGameOverInputGroup = 30;
constexpr int kGameOverInputLevel = 5;
constexpr float kShortestSoundFade = 0.01f;

TvLuaPresentation* Presentation(TvLuaCall& c)
{
    TvLuaPresentation* p = TvLuaPresentation::Get();
    if (p == nullptr && !c.Failed())
        c.Fail("not available");
    return p;
}

float DefaultFadeTime()
{
    return TvGlobals::Instance().m_BlackoutDefaultTime;
}

// A caption argument: its text when passed and readable, else none.
const char* Caption(TvLuaCall& c, int i)
{
    if (!c.Passed(i) || c.IsNil(i))
        return "";
    const char* text = c.Text(i);
    return text != nullptr ? text : "";
}

} // namespace

int luaTV_Blackout(lua_State* L)
{
    TvLuaCall c(L, "Blackout");
    const bool on = c.Bool(0);
    const char* caption = Caption(c, 1);
    float time = DefaultFadeTime();
    if (c.Size() > 2)
    {
        if (lua_type(L, 3) == LUA_TBOOLEAN)
            time = c.Bool(2) ? 0.0f : DefaultFadeTime();  // true: an instant cut
        else
            time = c.Float(2);
    }
    const float alpha = c.Size() > 3 ? c.Float(3) : 1.0f;
    TvLuaPresentation* p = Presentation(c);
    if (c.Failed())
        return c.Error();
    // The alpha counts only when fading in; fading out always ends clear.
    p->Blackout(on ? alpha : 0.0f, time, caption);
    return c.Done();
}

int luaTV_SoundFade(lua_State* L)
{
    TvLuaCall c(L, "SoundFade");
    const float target = c.Float(0);
    const char* caption = Caption(c, 1);
    const float time = c.Size() > 2 ? c.Float(2) : DefaultFadeTime();
    TvLuaPresentation* p = Presentation(c);
    if (c.Failed())
        return c.Error();
    const float speed = std::fabs(p->SoundLevel() - target) / std::max(time, kShortestSoundFade);
    p->SoundFade(target, speed, caption);
    return c.Done();
}

int luaTV_MusicFade(lua_State* L)
{
    TvLuaCall c(L, "MusicFade");
    const float level = c.Float(0);
    TvLuaPresentation* p = Presentation(c);
    if (c.Failed())
        return c.Error();
    p->MusicFade(level);
    return c.Done();
}

int luaTV_BlackBars(lua_State* L)
{
    TvLuaCall c(L, "BlackBars");
    const bool start = c.Bool(0);
    TvLuaPresentation* p = Presentation(c);
    if (c.Failed())
        return c.Error();
    p->EngineMovieCameraBlackBars(start);
    p->NewMovieCameraBlackBars(start);
    return c.Done();
}

int luaTV_GameOver(lua_State* L)
{
    TvLuaCall c(L, "GameOver");
    TvLuaPresentation* p = Presentation(c);
    if (Game == nullptr && !c.Failed())
        c.Fail("not available");
    if (c.Failed())
        return c.Error();
    Game->SetInputGroupLevel(kGameOverInputGroup, kGameOverInputLevel);
    p->DisableWarningMessages();
    p->ClearWarningQueue();
    // Party 0's known units stop taking damage; the unknown list is left alone.
    std::vector<SEntity*> units;
    for (const TvLuaPresentation::ReconList list :
         {TvLuaPresentation::RECON_OWN, TvLuaPresentation::RECON_ENEMY, TvLuaPresentation::RECON_NEUTRAL})
    {
        units.clear();
        p->ReconUnits(0, list, units);
        for (SEntity* unit : units)
            if (unit != nullptr && !unit->mDeadMeat)
                unit->SetInvincible(1.0f);
    }
    return c.Done();
}

int luaTV_Loading_Start(lua_State* L)
{
    TvLuaCall c(L, "Loading_Start");
    TvLuaPresentation* p = Presentation(c);
    if (Game == nullptr && !c.Failed())
        c.Fail("not available");
    if (c.Failed())
        return c.Error();
    if (p->SceneLoadingDepth() > 0)
        return c.Done();
    p->ClearWarningQueue();
    Game->SetPaused(true, false, true);
    Orn::cMatrix4x4 listener = Orn::cMatrix4x4::Identity();
    Orn::cVector3 velocity{0.0f, 0.0f, 0.0f};
    if (gvSpace != nullptr)
        gvSpace->GetSoundReferences(listener, velocity);
    p->UpdateEffects(0.0f);
    p->UpdateSound(listener, velocity);
    p->StartPleaseWait(true);
    return c.Done();
}

int luaTV_Loading_Progress(lua_State* L)
{
    TvLuaCall c(L, "Loading_Progress");
    return c.Done();
}

int luaTV_Loading_Finish(lua_State* L)
{
    TvLuaCall c(L, "Loading_Finish");
    TvLuaPresentation* p = Presentation(c);
    if (Game == nullptr && !c.Failed())
        c.Fail("not available");
    if (c.Failed())
        return c.Error();
    if (p->SceneLoadingDepth() > 0)
        return c.Done();
    p->EndPleaseWait();
    Game->SetPaused(false, false, true);
    return c.Done();
}
