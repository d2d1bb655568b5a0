// Script functions: the running scene's light, sky and shallow-water texture.
#include "TvLuaLib.h"
#include "TvLuaLibFuncs.h"

#include "GGame.h"
#include "SceneDef.h"
#include "TvLuaScenery.h"

#include <lua.hpp>

#include <cmath>

namespace
{

// Colour bytes to 0..1, and degrees to radians, as single-precision factors.
constexpr float kColourScale = 1.0f / 255.0f;
constexpr float kDegreesToRadians = 0.017453294f;

// Elements 1-3 of the colour table under `key` of the table at `table`; false (the call failed)
// when the field is no table, raising as indexing it would, or an element is not finite.
bool LightColour(TvLuaCall& c, int table, const char* key, SceneDef::Colour& out)
{
    lua_State* L = c.State();
    lua_pushstring(L, key);
    lua_rawget(L, table);
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 1);
        c.FailRaising("field %s is not a table", key);
        return false;
    }
    float rgb[3];
    for (int i = 0; i < 3; ++i)
    {
        lua_rawgeti(L, -1, i + 1);
        // Numbers and numeric texts convert; anything else reads 0.
        rgb[i] = static_cast<float>(lua_tonumber(L, -1)) * kColourScale;
        lua_pop(L, 1);
        if (!std::isfinite(rgb[i]))
        {
            lua_pop(L, 1);
            c.Fail("field %s element %d is not a finite number", key, i + 1);
            return false;
        }
    }
    lua_pop(L, 1);
    out.r = rgb[0];
    out.g = rgb[1];
    out.b = rgb[2];
    out.a = 1.0f;
    return true;
}

// An angle field in degrees: only a value of number type counts, anything else reads 0.
bool LightAngle(TvLuaCall& c, int table, const char* key, float& out)
{
    lua_State* L = c.State();
    lua_pushstring(L, key);
    lua_rawget(L, table);
    const float degrees = lua_type(L, -1) == LUA_TNUMBER ? static_cast<float>(lua_tonumber(L, -1)) : 0.0f;
    lua_pop(L, 1);
    out = degrees * kDegreesToRadians;
    if (!std::isfinite(out))
    {
        c.Fail("field %s is not a finite number", key);
        return false;
    }
    return true;
}

TvLuaScenery* Scenery(TvLuaCall& c)
{
    TvLuaScenery* s = TvLuaScenery::Get();
    if (s == nullptr && !c.Failed())
        c.Fail("not available");
    return s;
}

} // namespace

int luaTV_SetLight(lua_State* L)
{
    TvLuaCall c(L, "SetLight");
    if (c.Passed(0) && !c.IsTable(0))
        c.FailRaising("argument 1 is not a table");
    SceneDef* scene = Game != nullptr ? Game->GetCurrentSceneDef() : nullptr;
    if (!c.Failed() && c.Table(0) && scene == nullptr)
        c.Fail("not available");
    // Everything is read before anything is stored: a refused call changes nothing.
    SceneDef::Colour ambient;
    SceneDef::Colour diffuse;
    float horizontal = 0.0f;
    float vertical = 0.0f;
    if (!c.Failed() && LightColour(c, 1, "Ambient", ambient) && LightColour(c, 1, "Diffuse", diffuse) &&
        LightAngle(c, 1, "HorizontalAngle", horizontal))
        LightAngle(c, 1, "VerticalAngle", vertical);
    if (c.Failed())
        return c.Error();
    scene->mAmbientColor = ambient;
    scene->mDiffuseColor = diffuse;
    scene->mLightHorizontalAngle = horizontal;
    scene->mLightVerticalAngle = vertical;
    TvLuaScenery* s = Scenery(c);
    if (c.Failed())
        return c.Error();
    s->ApplyLights();
    return c.Done();
}

int luaTV_SetSky(lua_State* L)
{
    TvLuaCall c(L, "SetSky");
    const char* name = c.Text(0);
    TvLuaScenery* s = Scenery(c);
    if (c.Failed())
        return c.Error();
    s->SetSkybox(name);
    return c.Done();
}

int luaTV_SetShallowWater(lua_State* L)
{
    TvLuaCall c(L, "SetShallowWater");
    TvLuaScenery* s = Scenery(c);
    if (c.Failed())
        return c.Error();
    // Without a landscape the name is not even read.
    if (!s->HasLandscape())
        return c.Done();
    const char* name = c.Text(0);
    if (c.Failed())
        return c.Error();
    s->ChangeShallowWaterTexture(name);
    return c.Done();
}
