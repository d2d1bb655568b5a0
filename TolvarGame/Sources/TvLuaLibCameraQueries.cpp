// Script functions: the game camera relative to units, its state, the older movie camera's
// placement, how far a unit lies from the crosshair, and a unit's speed.
#include "TvLuaLib.h"
#include "TvLuaLibFuncs.h"

#include "CameraMover.h"
#include "GGame.h"
#include "SGameEntity.h"
#include "Tv3DMath.h"
#include "TvLuaInterfaceAccess.h"

#include "Math/cMatrix4x4.h"
#include "Math/cVector3.h"

#include <lua.hpp>

#include <cmath>

namespace
{

constexpr float kCameraPi = 3.14159265f;
constexpr float kCameraTwoPi = 6.2831853f;

// The game camera's world matrix and field of view, or a recorded failure.
bool Camera(TvLuaCall& c, Orn::cMatrix4x4& world, float& fov)
{
    if (c.Failed())
        return false;
    if (!GetTvLuaInterfaceAccess().GameCamera(world, fov))
    {
        c.Fail("not available");
        return false;
    }
    return true;
}

// Heading and pitch of a direction; each quotient counts as 0 for a zero vector.
void HeadingPitch(const Orn::cVector3& v, float& heading, float& pitch)
{
    const float length = v.Length();
    const float inv = length > 0.0f ? 1.0f / length : 0.0f;
    heading = std::atan2(v.x * inv, v.z * inv);
    pitch = std::asin(std::fmax(-1.0f, std::fmin(1.0f, v.y * inv)));
}

// a - b brought into (-pi, pi]; 0 when either is not finite.
float AngleDifference(float a, float b)
{
    if (!std::isfinite(a) || !std::isfinite(b))
        return 0.0f;
    float d = a - b;
    while (d > kCameraPi)
        d -= kCameraTwoPi;
    while (d <= -kCameraPi)
        d += kCameraTwoPi;
    return d;
}

// The angle between the forward direction and the direction to a point, in radians.
float AngleDeviation(const Orn::cVector3& forward, const Orn::cVector3& to)
{
    float fh = 0.0f;
    float fp = 0.0f;
    float th = 0.0f;
    float tp = 0.0f;
    HeadingPitch(forward, fh, fp);
    HeadingPitch(to, th, tp);
    const float heading = AngleDifference(th, fh);
    const float pitch = AngleDifference(fp, tp);
    const float s = pitch * pitch + heading * heading;
    return static_cast<double>(s) > 1e-10 ? std::sqrt(s) : 0.0f;
}

} // namespace

int luaTV_GetCameraRelPosW(lua_State* L)
{
    TvLuaCall c(L, "GetCameraRelPosW");
    SGameEntity* e = c.Entity(0);
    Orn::cMatrix4x4 camera;
    float fov = 0.0f;
    if (!Camera(c, camera, fov))
        return c.Error();
    c.PushVector(camera.GetTranslation() - e->ValidateWorld().GetTranslation());
    return c.Done();
}

int luaTV_GetCameraRelPosL(lua_State* L)
{
    TvLuaCall c(L, "GetCameraRelPosL");
    SGameEntity* e = c.Entity(0);
    Orn::cMatrix4x4 camera;
    float fov = 0.0f;
    if (!Camera(c, camera, fov))
        return c.Error();
    const Orn::cMatrix4x4& w = e->ValidateWorld();
    const Orn::cVector3 d = camera.GetTranslation() - w.GetTranslation();
    float local[3];
    for (int i = 0; i < 3; ++i)
    {
        // An axis of length k divides the distance along it by k; a collapsed axis reads 0.
        const Orn::cVector3 axis = w.GetRow(i);
        const float lengthSq = axis.LengthSq();
        local[i] = lengthSq > 0.0f ? d.Dot(axis) / lengthSq : 0.0f;
    }
    c.PushVector(Orn::cVector3{local[0], local[1], local[2]});
    return c.Done();
}

int luaTV_GetCameraState(lua_State* L)
{
    TvLuaCall c(L, "GetCameraState");
    Orn::cMatrix4x4 camera;
    float fov = 0.0f;
    float baseFov = 0.0f;
    if (!Camera(c, camera, fov))
        return c.Error();
    if (!GetTvLuaInterfaceAccess().BaseFov(baseFov))
        return c.NotAvailable();
    const Orn::cVector3 a = GetRotation(camera);
    lua_newtable(L);
    const int state = lua_gettop(L);
    lua_newtable(L);
    PushVector(L, lua_gettop(L), camera.GetTranslation());
    lua_setfield(L, state, "Position");
    lua_newtable(L);
    PushVector(L, lua_gettop(L), Orn::cVector3{MotionDegrees(a.x), MotionDegrees(a.y), MotionDegrees(a.z)});
    lua_setfield(L, state, "Rotation");
    lua_pushnumber(L, fov > 0.0f ? baseFov / fov : 0.0f);
    lua_setfield(L, state, "Zoom");
    return c.Done();
}

int luaTV_MovCam_SetPosRotZoom(lua_State* L)
{
    TvLuaCall c(L, "MovCam_SetPosRotZoom");
    Orn::cVector3 position;
    Orn::cVector3 degrees;
    if (c.Vector(0, position))
        c.Vector(1, degrees);
    const float zoom = c.Float(2);
    // A zoom of 0 or less would leave the camera without a field of view.
    if (!c.Failed() && zoom <= 0.0f)
        c.Fail("zoom %g is not above 0", double(zoom));
    if (c.Failed())
        return c.Error();
    TvLuaInterfaceAccess& access = GetTvLuaInterfaceAccess();
    if (!access.MovieCameraSetPosRot(position, degrees) || !access.MovieCameraSetZoom(zoom))
        return c.NotAvailable();
    return c.Done();
}

int luaTV_GetDistFromCrosshair(lua_State* L)
{
    TvLuaCall c(L, "GetDistFromCrosshair");
    SGameEntity* e = c.Entity(0);
    Orn::cMatrix4x4 camera;
    float fov = 0.0f;
    if (!Camera(c, camera, fov))
        return c.Error();
    const Orn::cVector3 to = e->ValidateWorld().GetTranslation() - camera.GetTranslation();
    const float deviation = AngleDeviation(camera.GetRow(2), to);
    c.PushFloat(fov > 0.0f ? deviation / fov : 0.0f);
    return c.Done();
}

int luaTV_GetEntitySpeed(lua_State* L)
{
    TvLuaCall c(L, "GetEntitySpeed");
    SGameEntity* e = c.Entity(0);
    if (c.Failed())
        return c.Error();
    c.PushFloat(e->GetVelocityMagnitude());
    return c.Done();
}

int luaTV_GameCameraLookAtTarget(lua_State* L)
{
    TvLuaCall c(L, "GameCameraLookAtTarget");
    SGameEntity* target = IsGameEntity(L, 1) ? MakeGameEntity(L, 1) : nullptr;
    Orn::cVector3 point{0.0f, 0.0f, 0.0f};
    // A value that is neither an entity nor a vector has no point to look at.
    if (target == nullptr && !c.Vector(0, point))
        return c.Error();
    const float rate = c.Size() > 1 ? c.Float(1) : 2.0f;
    const float activity = c.Size() > 2 ? c.Float(2) : 99999.0f;
    const float heading = c.Size() > 3 ? c.Float(3) : 0.0f;
    const float pitch = c.Size() > 4 ? c.Float(4) : 0.0f;
    if (c.Failed())
        return c.Error();
    CameraMover* camera = Game != nullptr ? Game->GetCameraMover() : nullptr;
    if (camera == nullptr)
        return c.Done();
    if (target != nullptr)
        camera->SetLookTo(target, rate, activity, heading, pitch);
    else
        camera->SetLookTo(point, rate, activity, heading, pitch);
    return c.Done();
}
