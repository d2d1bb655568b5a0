// Script functions: where an entity is, which way it faces, how it closes on another, and
// turning it at once toward a target.
#include "TvLuaLib.h"
#include "TvLuaLibFuncs.h"

#include "GGame.h"
#include "MNetEntity.h"
#include "MPlaneSquadron.h"
#include "MRelocateMsg.h"
#include "SGameEntity.h"
#include "MPlane.h"
#include "ShipPhysics.h"
#include "Tv3DMath.h"
#include "mship.h"

#include <cmath>

// Angles come out in [0, 360): a + 42 pi keeps every angle GetRotation gives positive.
float MotionDegrees(float radians)
{
    return std::fmod(radians + 131.9469f, 6.2831855f) * 57.295776f;
}

namespace
{

// A query of the entity of argument 1 answered by one vector.
template <typename Read>
int MotionVectorQuery(lua_State* L, const char* name, Read read)
{
    TvLuaCall c(L, name);
    SGameEntity* entity = c.Entity(0);
    if (c.Failed())
        return c.Error();
    c.PushVector(read(*entity));
    return c.Done();
}

// The speed at which the entity of argument 2 closes on the reference of argument 1: the
// other's velocity along the reference's forward axis plus the reference's own speed.
bool MotionClosingSpeed(TvLuaCall& c, SGameEntity*& reference, SGameEntity*& other, float& speed)
{
    reference = c.Entity(0);
    other = c.Entity(1);
    if (c.Failed())
        return false;
    reference->ValidateWorld();
    const Orn::cMatrix4x4& inv = reference->IXFWorld();
    const Orn::cVector3 v = other->GetVelocity();
    speed = v.x * inv.m[0][2] + v.y * inv.m[1][2] + v.z * inv.m[2][2] + reference->GetVelocityMagnitude();
    if (!std::isfinite(speed))
    {
        c.Fail("the speeds are not finite");
        return false;
    }
    return true;
}

bool MotionNetworkGame()
{
    return Game != nullptr && Game->m_MultiPlayer.IsNetworkGame();
}

// Turns the entity of argument 1 to face the target point: at once outside a network game,
// else by a heading change every machine applies.
int MotionTurnTo(TvLuaCall& c, SGameEntity* entity, const Orn::cVector3& target)
{
    const Orn::cVector3 position = entity->WPosition();
    Orn::cVector3 d = target - position;
    // A fourth argument turns pitch off.
    if (!(c.Size() == 3 && c.Bool(2)))
        d.y = 0.0f;
    if (!std::isfinite(d.x) || !std::isfinite(d.y) || !std::isfinite(d.z))
    {
        c.Fail("the target is not finite");
        return c.Error();
    }

    if (MotionNetworkGame() && entity->IsA(ET_NETENTITY))
    {
        float heading = 1.5707964f - std::atan2(d.z, d.x);
        if (heading < 0.0f)
            heading += 6.2831855f;
        MRelocateMsg msg;
        msg.mHasAngle = true;
        msg.mHasPos = false;
        msg.mAngle = -heading;
        msg.mFormationShape = 0;
        static_cast<MNetEntity*>(entity)->DoCmd(msg, 1);
        return c.Done();
    }

    // Straight above, below or at the unit with pitch off: no direction, the unit keeps its
    // orientation.
    if (d.x * d.x + d.z * d.z <= 1e-10f && (d.y == 0.0f || d.LengthSq() <= 1e-10f))
        return c.Done();
    if (entity->IsA(ET_PLANESQUADRON))
    {
        c.Fail("not available");
        return c.Error();
    }

    Orn::cMatrix4x4 turn = Orn::cMatrix4x4::Identity();
    turn.SetRow(2, d);
    NormalMatrix_zy(turn);
    turn.SetRow(3, position);
    entity->SetLocal(turn);
    if (entity->IsA(ET_SHIP))
    {
        // The hull's rigid body follows, or the physics would turn the ship back.
        auto* ship = dynamic_cast<MShip*>(entity);
        if (ship != nullptr && ship->GetPhysics() != nullptr)
            ship->GetPhysics()->SetPosition(turn);
    }
    return c.Done();
}

} // namespace

int luaTV_GetPosition(lua_State* L)
{
    return MotionVectorQuery(L, "GetPosition", [](SGameEntity& e) { return e.ValidateWorld().GetRow(3); });
}

int luaTV_GetDirection(lua_State* L)
{
    return MotionVectorQuery(L, "GetDirection", [](SGameEntity& e) { return e.ValidateWorld().GetRow(2); });
}

int luaTV_GetRotation(lua_State* L)
{
    return MotionVectorQuery(L, "GetRotation", [](SGameEntity& e) {
        const Orn::cVector3 a = GetRotation(e.ValidateWorld());
        return Orn::cVector3{MotionDegrees(a.x), MotionDegrees(a.y), MotionDegrees(a.z)};
    });
}

int luaTV_RelativePosition(lua_State* L)
{
    TvLuaCall c(L, "RelativePosition");
    SGameEntity* entity = c.Entity(0);
    Orn::cVector3 offset{0.0f, 0.0f, 0.0f};
    if (!c.Failed())
        c.Vector(1, offset);
    if (c.Failed())
        return c.Error();
    const Orn::cMatrix4x4& w = entity->ValidateWorld();
    c.PushVector(w.GetRow(0) * offset.x + w.GetRow(1) * offset.y + w.GetRow(2) * offset.z + w.GetRow(3));
    return c.Done();
}

int luaTV_GetRelativeSpeed(lua_State* L)
{
    TvLuaCall c(L, "GetRelativeSpeed");
    SGameEntity* reference = nullptr;
    SGameEntity* other = nullptr;
    float speed = 0.0f;
    if (!MotionClosingSpeed(c, reference, other, speed))
        return c.Error();
    c.PushFloat(speed);
    return c.Done();
}

int luaTV_GetETA(lua_State* L)
{
    TvLuaCall c(L, "GetETA");
    SGameEntity* reference = nullptr;
    SGameEntity* other = nullptr;
    float speed = 0.0f;
    if (!MotionClosingSpeed(c, reference, other, speed))
        return c.Error();
    if (static_cast<double>(speed) > 0.001)
    {
        const Orn::cVector3 between = other->WPosition() - reference->WPosition();
        const float distanceSq = between.LengthSq();
        const float distance = distanceSq > 1e-10f ? std::sqrt(distanceSq) : 0.0f;
        c.PushFloat(distance / speed);
    }
    else
    {
        c.PushNil();
    }
    return c.Done();
}

int luaTV_EntityTurnToEntity(lua_State* L)
{
    TvLuaCall c(L, "EntityTurnToEntity");
    SGameEntity* entity = c.Entity(0);
    SGameEntity* target = c.Entity(1);
    if (c.Failed())
        return c.Error();
    return MotionTurnTo(c, entity, target->WPosition());
}

int luaTV_EntityTurnToPosition(lua_State* L)
{
    TvLuaCall c(L, "EntityTurnToPosition");
    SGameEntity* entity = c.Entity(0);
    Orn::cVector3 target{0.0f, 0.0f, 0.0f};
    if (!c.Failed())
        c.Vector(1, target);
    if (c.Failed())
        return c.Error();
    return MotionTurnTo(c, entity, target);
}

int luaTV_SetVisibility(lua_State* L)
{
    TvLuaCall c(L, "SetVisibility");
    SGameEntity* entity = c.Entity(0);
    if (c.Failed())
        return c.Error();
    const bool visible = c.Bool(1);
    // A squadron shows or hides its planes; a vehicle itself; anything else is left alone. The
    // class is checked, not only the type's answer.
    if (auto* squadron = entity->IsA(ET_PLANESQUADRON) ? dynamic_cast<MPlaneSquadron*>(entity) : nullptr)
    {
        for (int i = 0; i < squadron->planeCount; ++i)
            if (squadron->planes[i] != nullptr)
                squadron->planes[i]->SetVisibility(visible);
    }
    else if (auto* vehicle = entity->IsA(ET_VEHICLE) ? dynamic_cast<MVehicle*>(entity) : nullptr)
        vehicle->SetVisibility(visible);
    return c.Done();
}
