// Script functions: putting units at a place, beside another entity, and moving them smoothly.
#include "TvLuaLibFuncs.h"
#include "TvLuaLibWorld.h"

#include "MNetEntity.h"
#include "MRelocateMsg.h"
#include "SGameEntity.h"
#include "TvExtrapolated.h"
#include "TvLuaWorldAccess.h"

#include "Math/cMatrix4x4.h"

#include <lua.hpp>

#include <vector>

namespace
{

// Degrees to radians as the scripts' single-precision factor gives them.
constexpr float kPlaceDegToRad = 0.017453294f;

// The relocation message of a place, a shape and an optional heading.
void RoutePlacement(MNetEntity& e, const Orn::cVector3& position, int shape, bool turn, float heading)
{
    MRelocateMsg msg;
    msg.mHasPos = true;
    msg.mPos = position;
    msg.mHasAngle = turn;
    msg.mAngle = turn ? heading : 0.0f;
    // The message carries the shape in four signed bits.
    msg.mFormationShape = shape < -8 || shape > 7 ? -1 : shape;
    RouteToEntity(e, msg, 1);
}

void PlaceAtOnce(SGameEntity& e, const Orn::cVector3& position, bool turn, float heading)
{
    e.Relocate(position);
    if (turn)
        e.Rerotate(heading);
}

} // namespace

int luaTV_PutTo(lua_State* L)
{
    TvLuaCall c(L, "PutTo");
    SGameEntity* e = WorldEntity(c, 0);
    Orn::cVector3 position{0.0f, 0.0f, 0.0f};
    WorldVector(c, 1, position);
    // Only exactly three arguments carry a heading.
    const bool turn = c.Size() == 3;
    const float heading = turn ? c.Float(2) * kPlaceDegToRad : 0.0f;
    if (c.Failed())
        return c.Error();
    if (e->IsA(ET_NETENTITY) && WorldNetworkMode() != 0)
        RoutePlacement(static_cast<MNetEntity&>(*e), position, 0, turn, heading);
    else
        PlaceAtOnce(*e, position, turn, heading);
    return c.Done();
}

int luaTV_PutFormationTo(lua_State* L)
{
    TvLuaCall c(L, "PutFormationTo");
    SGameEntity* e = WorldEntity(c, 0);
    Orn::cVector3 position{0.0f, 0.0f, 0.0f};
    WorldVector(c, 1, position);
    const int shape = c.Size() >= 3 ? c.Int(2) : -1;
    const bool turn = c.Size() == 4;
    const float heading = turn ? c.Float(3) * kPlaceDegToRad : 0.0f;
    if (c.Failed())
        return c.Error();
    if (WorldNetworkMode() != 0)
    {
        if (e->IsA(ET_NETENTITY))
            RoutePlacement(static_cast<MNetEntity&>(*e), position, shape, turn, heading);
        return c.Done();
    }
    if (shape >= 1 && shape <= 3)
        GetTvLuaWorldAccess().SetFormationShape(e, shape);
    PlaceAtOnce(*e, position, turn, heading);
    return c.Done();
}

int luaTV_PutRelTo(lua_State* L)
{
    TvLuaCall c(L, "PutRelTo");
    SGameEntity* e = WorldEntity(c, 0);
    SGameEntity* reference = WorldEntity(c, 1);
    Orn::cVector3 offset{0.0f, 0.0f, 0.0f};
    WorldVector(c, 2, offset);
    const bool turn = c.Size() == 4;
    const float heading = turn ? c.Float(3) * kPlaceDegToRad : 0.0f;
    if (c.Failed())
        return c.Error();
    const Orn::cMatrix4x4 frame = reference->ValidateWorld();
    Orn::cVector3 point = frame.GetRow(0) * offset.x + frame.GetRow(1) * offset.y + frame.GetRow(2) * offset.z +
                          frame.GetRow(3);
    // A surface ship sits on the water; a submarine keeps its depth.
    if (e->IsA(ET_SHIP) && !e->IsA(ET_SUBMARINE))
        point.y = 0.0f;
    Orn::cMatrix4x4 m = frame;
    m.SetRow(3, point);
    e->Rematrix(m);
    if (turn)
        e->Rerotate(heading);
    e->GfxUpdate();
    std::vector<SGameEntity*> followers;
    if (e->IsA(ET_NETENTITY) && GetTvLuaWorldAccess().FormationFollowers(e, followers))
        for (SGameEntity* member : followers)
            if (member != nullptr && member != e)
            {
                // The zero vector orders a follower back to its place behind the leader.
                member->Relocate(Orn::cVector3{0.0f, 0.0f, 0.0f});
                member->GfxUpdate();
            }
    return c.Done();
}

int luaTV_AddMatrixInterpolator(lua_State* L)
{
    TvLuaCall c(L, "AddMatrixInterpolator");
    const float duration = c.Float(3);
    Orn::cVector3 angles{0.0f, 0.0f, 0.0f};
    Orn::cVector3 offset{0.0f, 0.0f, 0.0f};
    WorldVector(c, 2, angles);
    WorldVector(c, 1, offset);
    SGameEntity* e = WorldEntity(c, 0);
    if (c.Failed())
        return c.Error();
    if (!GetTvLuaWorldAccess().AddMatrixInterpolator(e, offset, angles, duration, TvExtrapolated::CalcTimeSum))
        c.Fail("not available");
    return c.Failed() ? c.Error() : c.Done();
}
