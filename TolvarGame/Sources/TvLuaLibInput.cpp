// Script functions: held-released and simulated logical inputs, and the control options.
#include "TvLuaLib.h"
#include "TvLuaLibFuncs.h"

#include "GGame.h"
#include "TvExtrapolated.h"
#include "cOptions.h"

#include "Input/cInputSystem.h"

#include <lua.hpp>

namespace
{

GGame* InputGame(TvLuaCall& c)
{
    if (Game == nullptr)
        c.Fail("not available");
    return Game;
}

} // namespace

int luaTV_ForceEnableInput(lua_State* L)
{
    TvLuaCall c(L, "ForceEnableInput");
    const int input = c.Int(0);
    const bool enable = c.Bool(1);
    GGame* game = InputGame(c);
    if (c.Failed())
        return c.Error();
    if (enable)
        game->m_InputsResetEveryFrame.erase(input);
    else
        game->m_InputsResetEveryFrame.insert(input);
    return c.Done();
}

int luaTV_GetInputOn(lua_State* L)
{
    TvLuaCall c(L, "GetInputOn");
    const int input = c.Int(0);
    GGame* game = InputGame(c);
    if (c.Failed())
        return c.Error();
    c.PushBool(game->GetInputOn(input));
    return c.Done();
}

int luaTV_HackPressInput(lua_State* L)
{
    TvLuaCall c(L, "HackPressInput");
    const int input = c.Int(0);
    GGame::InputHack hack;
    hack.duration = c.Size() >= 2 ? c.Float(1) : 1.0f;
    // Only a text (or a number, as its text) names an event.
    if (c.Size() > 2 && (lua_type(L, 3) == LUA_TSTRING || lua_type(L, 3) == LUA_TNUMBER))
        hack.text = c.Text(2);
    const float hold = c.Size() > 3 ? c.Float(3) : 0.0f;
    GGame* game = InputGame(c);
    if (c.Failed())
        return c.Error();
    hack.endTime = TvExtrapolated::CalcTimeSum + hold;
    game->m_InputHacks[input] = hack;
    return c.Done();
}

int luaTV_SetInputModifiers(lua_State* L)
{
    TvLuaCall c(L, "SetInputModifiers");
    const bool swap = c.Bool(0);
    const bool invertCamera = c.Bool(1);
    const bool invertPlane = c.Bool(2);
    Options.m_SavedInputModifiers[0] = Options.swapSticks;
    Options.m_SavedInputModifiers[1] = Options.invertCameraY;
    Options.m_SavedInputModifiers[2] = Options.invertPlaneY;
    Options.m_SavedInputModifiers[3] = Options.swapMapSticks;
    Options.swapSticks = swap;
    Options.invertCameraY = invertCamera;
    Options.invertPlaneY = invertPlane;
    // Applied and saved at once: without a platform profile there is no confirmation to ask.
    Options.TakeEffect();
    Options.SaveDirect(nullptr);
    return c.Done();
}

int luaTV_GetInputModifiers(lua_State* L)
{
    TvLuaCall c(L, "GetInputModifiers");
    c.PushBool(Options.swapSticks);
    c.PushBool(Options.invertCameraY);
    c.PushBool(Options.invertPlaneY);
    return c.Done();
}
