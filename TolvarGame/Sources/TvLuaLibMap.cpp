// Script functions: difficulty and world-wide switches, air-base orders, the map border and
// its zones, detection multipliers, movie skipping and forced visibility.
#include "TvLuaLibFuncs.h"
#include "TvLuaLibWorld.h"

#include "GGame.h"
#include "MNetEntity.h"
#include "SGameEntity.h"
#include "SScene.h"
#include "TvLuaWorldAccess.h"

#include <lua.hpp>

#include <cmath>

namespace
{

constexpr float kMapDegToRad = 0.017453294f;
constexpr float kMapQuarterTurn = 1.5707964f;
// The length of the line GetBorderCross draws from a point inside the map.
constexpr float kBorderCrossReach = 50000.0f;
constexpr float kDefaultBorderDistance = 500.0f;

bool InsideMap(const Orn::cVector3& p)
{
    return p.x >= Game->m_BorderNW.x && p.x <= Game->m_BorderSE.x && p.z >= Game->m_BorderSE.z &&
           p.z <= Game->m_BorderNW.z;
}

// Argument 1 as an entity (its world position) or as a position.
bool EntityOrPosition(TvLuaCall& c, SGameEntity*& entity, Orn::cVector3& position)
{
    entity = TestedEntity(c, 0);
    if (entity != nullptr)
    {
        position = WorldPosition(*entity);
        return true;
    }
    return WorldVector(c, 0, position);
}

bool NeedGame(TvLuaCall& c)
{
    if (Game == nullptr && !c.Failed())
        c.Fail("not available");
    return !c.Failed();
}

// Kills every entity of the scene that answers one of the types, in scene order; the scene
// removes them later, so the walk is not disturbed.
void KillSceneEntities(std::initializer_list<EntityTypes> types)
{
    SScene* scene = SScene::GameScene;
    if (scene == nullptr)
        return;
    for (SEntity* e = scene->Entities().mFirst; e != nullptr; e = e->mNextInScene)
        for (EntityTypes type : types)
            if (e->IsA(type))
            {
                e->SetKill(SEntity::KR_NONE);
                break;
            }
}

int WriteReconMultiplier(lua_State* L, const char* name, bool sonar)
{
    TvLuaCall c(L, name);
    const float value = c.Float(0);
    if (!c.Failed() && !GetTvLuaWorldAccess().SetReconMultiplier(sonar, value))
        c.Fail("not available");
    return c.Failed() ? c.Error() : c.Done();
}

int ReadReconMultiplier(lua_State* L, const char* name, bool sonar)
{
    TvLuaCall c(L, name);
    float value = 1.0f;
    if (!GetTvLuaWorldAccess().GetReconMultiplier(sonar, value))
    {
        LogUnavailable(c);
        value = 1.0f;
    }
    c.PushFloat(value);
    return c.Done();
}

} // namespace

// --- World switches ---------------------------------------------------------------------------

int luaTV_GetDifficulty(lua_State* L)
{
    TvLuaCall c(L, "GetDifficulty");
    const int difficulty = Game == nullptr ? 0 : (WorldNetworkMode() != 0 ? 2 : Game->m_Difficulty);
    c.PushInt(difficulty);
    return c.Done();
}

int luaTV_KillStationaries(lua_State* L)
{
    TvLuaCall c(L, "KillStationaries");
    KillSceneEntities({ET_STATIONARY});
    return c.Done();
}

int luaTV_KillBullets(lua_State* L)
{
    TvLuaCall c(L, "KillBullets");
    KillSceneEntities({ET_BULLET, ET_BOMB, ET_TORPEDO});
    return c.Done();
}

int luaTV_SetCloudVisibility(lua_State* L)
{
    TvLuaCall c(L, "SetCloudVisibility");
    Orn::cVector3 low{0.0f, 0.0f, 0.0f};
    Orn::cVector3 high{0.0f, 0.0f, 0.0f};
    WorldVector(c, 0, low);
    WorldVector(c, 1, high);
    const float visibility = c.Float(2);
    if (c.Failed())
        return c.Error();
    SScene* scene = SScene::GameScene;
    for (SEntity* e = scene != nullptr ? scene->Entities().mFirst : nullptr; e != nullptr; e = e->mNextInScene)
    {
        if (!e->IsA(ET_FAKE_CLOUD))
            continue;
        const Orn::cVector3 p = e->ValidateWorld().GetTranslation();
        if (low.x <= p.x && p.x <= high.x && low.y <= p.y && p.y <= high.y && low.z <= p.z && p.z <= high.z)
            GetTvLuaWorldAccess().SetCloudVisibility(e, visibility);
    }
    return c.Done();
}

int luaTV_GetAirbaseOrders(lua_State* L)
{
    TvLuaCall c(L, "GetAirbaseOrders");
    SGameEntity* e = WorldEntity(c, 0);
    if (c.Failed())
        return c.Error();
    bool a = false;
    bool b = false;
    int order = 0;
    // An entity without an air base answers nothing.
    if (!GetTvLuaWorldAccess().GetAirbaseOrders(e, a, b, order))
        return c.Done();
    c.PushBool(a);
    c.PushBool(b);
    c.PushInt(order);
    return c.Done();
}

int luaTV_SetAirbaseOrders(lua_State* L)
{
    TvLuaCall c(L, "SetAirbaseOrders");
    SGameEntity* e = WorldEntity(c, 0);
    const bool a = c.Bool(1);
    const bool b = c.Bool(2);
    const int order = c.Int(3);
    if (c.Failed())
        return c.Error();
    GetTvLuaWorldAccess().SetAirbaseOrders(e, a, b, order);
    return c.Done();
}

// --- Border zones ----------------------------------------------------------------------------

int luaTV_GetBorderZone(lua_State* L)
{
    TvLuaCall c(L, "GetBorderZone");
    if (!NeedGame(c))
        return c.Error();
    c.PushVector(Game->m_BorderNW);
    c.PushVector(Game->m_BorderSE);
    return c.Done();
}

int luaTV_SetBorderZoneParty(lua_State* L)
{
    TvLuaCall c(L, "SetBorderZoneParty");
    Orn::cVector3 p{0.0f, 0.0f, 0.0f};
    WorldVector(c, 0, p);
    const int party = c.Int(1);
    if (!NeedGame(c))
        return c.Error();
    // Inside the map, or on a diagonal beyond a corner, no zone is meant.
    if (!InsideMap(p))
        if (GGame::MBorderZone* zone = Game->GetBorderZone(p))
            zone->party = party;
    return c.Done();
}

int luaTV_IsInBorderZone(lua_State* L)
{
    TvLuaCall c(L, "IsInBorderZone");
    SGameEntity* e = nullptr;
    Orn::cVector3 p{0.0f, 0.0f, 0.0f};
    EntityOrPosition(c, e, p);
    if (!NeedGame(c))
        return c.Error();
    if (InsideMap(p))
        return c.Done();
    if (const GGame::MBorderZone* zone = Game->GetBorderZone(p))
        c.PushInt(zone->party);
    return c.Done();
}

int luaTV_GetClosestBorderZone(lua_State* L)
{
    TvLuaCall c(L, "GetClosestBorderZone");
    Orn::cVector3 p{0.0f, 0.0f, 0.0f};
    WorldVector(c, 0, p);
    float d = kDefaultBorderDistance;
    if (c.Size() == 2 && c.IsNumber(1))
        d = c.Float(1);
    if (!NeedGame(c))
        return c.Error();
    Orn::cVector3 point{0.0f, 0.0f, 0.0f};
    Orn::cVector3 normal{0.0f, 0.0f, 0.0f};
    // A game without a border zone has no closest one.
    if (Game->GetClosestBorderZone(p, -1, &point, &normal) == nullptr)
        return c.Done();
    const float dx = point.x - p.x;
    const float dz = point.z - p.z;
    const float squared = dx * dx + dz * dz;
    Orn::cVector3 offset = normal * d;
    if (d > 0.0f && InsideMap(p) && squared > 1.0f)
    {
        const float scale = d / std::sqrt(squared);
        offset = Orn::cVector3{dx * scale, 0.0f, dz * scale};
    }
    c.PushVector(Orn::cVector3{point.x + offset.x, p.y, point.z + offset.z});
    return c.Done();
}

int luaTV_GetBorderCross(lua_State* L)
{
    TvLuaCall c(L, "GetBorderCross");
    SGameEntity* e = nullptr;
    Orn::cVector3 p{0.0f, 0.0f, 0.0f};
    EntityOrPosition(c, e, p);
    float a = c.Float(1) * kMapDegToRad;
    if (!NeedGame(c))
        return c.Error();
    if (e != nullptr)
    {
        const Orn::cVector3 f = e->ValidateWorld().GetRow(2);
        a = std::atan2(f.z, f.x) - kMapQuarterTurn + a;
    }
    Orn::cVector3 end{0.0f, p.y, 0.0f};
    if (InsideMap(p))
        end = Orn::cVector3{p.x - kBorderCrossReach * std::sin(a), p.y, p.z + kBorderCrossReach * std::cos(a)};
    Orn::cVector3 cross;
    Orn::cVector3 first;
    Orn::cVector3 second;
    bool crossed = false;
    Game->GetBorderCrossPoints(p, end, cross, first, second, crossed);
    if (crossed)
        c.PushVector(Orn::cVector3{cross.x, 0.0f, cross.z});
    else
        c.PushNil();
    return c.Done();
}

// --- Detection, movie skipping, visibility ------------------------------------------------------

int luaTV_SetSimplifiedReconMultiplier(lua_State* L)
{
    return WriteReconMultiplier(L, "SetSimplifiedReconMultiplier", false);
}

int luaTV_GetSimplifiedReconMultiplier(lua_State* L)
{
    return ReadReconMultiplier(L, "GetSimplifiedReconMultiplier", false);
}

int luaTV_SetSimplifiedSonarMultiplier(lua_State* L)
{
    return WriteReconMultiplier(L, "SetSimplifiedSonarMultiplier", true);
}

int luaTV_GetSimplifiedSonarMultiplier(lua_State* L)
{
    return ReadReconMultiplier(L, "GetSimplifiedSonarMultiplier", true);
}

int luaTV_SetSkipMovie(lua_State* L)
{
    TvLuaCall c(L, "SetSkipMovie");
    // No name, or nil, disarms the callback.
    const char* name = c.Size() >= 1 && !c.IsNil(0) ? c.Text(0) : "";
    if (c.Failed())
        return c.Error();
    if (!GetTvLuaWorldAccess().SetSkipMovie(name))
        c.Fail("not available");
    return c.Failed() ? c.Error() : c.Done();
}

int luaTV_Force3dVisibility(lua_State* L)
{
    TvLuaCall c(L, "Force3dVisibility");
    if (c.Size() == 1)
    {
        MNetEntity::localPlayerVisibilityForcedGlobally = c.Bool(0);
        return c.Done();
    }
    if (!c.IsTable(0))
    {
        c.FailRaising("argument 1 is not a table");
        return c.Error();
    }
    const bool on = c.Bool(1);
    // A killed entity's table holds no address: the switch for every unit is meant then.
    lua_pushliteral(L, "Ptr");
    lua_rawget(L, 1);
    const bool hasPtr = lua_touserdata(L, -1) != nullptr;
    lua_pop(L, 1);
    SGameEntity* e = MakeGameEntity(L, 1);
    if (!hasPtr)
        MNetEntity::localPlayerVisibilityForcedGlobally = on;
    else if (e != nullptr && e->IsA(ET_NETENTITY))
        static_cast<MNetEntity*>(e)->mVisibilityForced = on;
    return c.Done();
}
