// Script functions: the two cinematic cameras (modes, tuning, interpolators, scripted
// positions), the game camera's pose and the camera shake.
#include "TvLuaLibFuncs.h"
#include "TvLuaLibWorld.h"

#include "CameraMover.h"
#include "GGame.h"
#include "MovCamInterpolator.h"
#include "MMultiPlayer.h"
#include "SGameEntity.h"
#include "Tv3DMath.h"
#include "TvLuaWorldAccess.h"

#include "3D/cCamera.h"

#include <lua.hpp>

#include <cmath>

namespace
{

constexpr float kCamDegToRad = 0.017453294f;

bool CameraServer()
{
    return WorldNetworkMode() == MMultiPlayer::NM_SERVER;
}

uint16_t CameraEntityId(const SGameEntity* e)
{
    return e != nullptr ? e->mId : 0;
}

// An optional flag that stays true unless given as a boolean.
bool FlagOrTrue(TvLuaCall& c, int i)
{
    if (!c.Passed(i) || lua_type(c.State(), i + 1) != LUA_TBOOLEAN)
        return true;
    return lua_toboolean(c.State(), i + 1) != 0;
}

// An entity or nil: nil gives none, anything else is read as an entity.
SGameEntity* EntityOrNil(TvLuaCall& c, int i)
{
    if (c.IsNil(i))
        return nullptr;
    return WorldEntity(c, i);
}

int Tune(lua_State* L, const char* name, TvLuaWorldAccess::eMovCamTuning value, int args)
{
    TvLuaCall c(L, name);
    const float a = args > 0 ? c.Float(0) : 0.0f;
    const float b = args > 1 ? c.Float(1) : 0.0f;
    if (c.Failed())
        return c.Error();
    return ServiceResult(c, GetTvLuaWorldAccess().MovCamTune(value, a, b));
}

int ResetTuning(lua_State* L, const char* name, TvLuaWorldAccess::eMovCamTuning value)
{
    TvLuaCall c(L, name);
    return ServiceResult(c, GetTvLuaWorldAccess().MovCamResetTuning(value));
}

int AddNewPositions(lua_State* L, const char* name)
{
    TvLuaCall c(L, name);
    if (!c.IsTable(0))
    {
        c.FailRaising("argument 1 is not a table");
        return c.Error();
    }
    return ServiceResult(c, GetTvLuaWorldAccess().MovCamNewAddPositions(L, 1));
}

CameraMover* ShakenMover(TvLuaCall& c, float& amount)
{
    amount = c.Float(0);
    CameraMover* mover = Game != nullptr ? Game->GetCameraMover() : nullptr;
    if (mover == nullptr && !c.Failed())
        c.Fail("there is no camera");
    return c.Failed() ? nullptr : mover;
}

} // namespace

// --- Movie camera modes -------------------------------------------------------------------------

int luaTV_MovCam_HandMode_Targeted(lua_State* L)
{
    TvLuaCall c(L, "MovCam_HandMode_Targeted");
    SGameEntity* e = TestedEntity(c, 0);
    const bool follow = FlagOrTrue(c, 1);
    const bool second = FlagOrTrue(c, 2);
    if (!GetTvLuaWorldAccess().MovCamHandTargeted(e, follow, second))
        return ServiceResult(c, false);
    if (CameraServer())
        Game->m_MultiPlayer.ServerSendMovCamHandModeTargeted(CameraEntityId(e), follow, second);
    return c.Done();
}

int luaTV_MovCam_HandMode_Deck(lua_State* L)
{
    TvLuaCall c(L, "MovCam_HandMode_Deck");
    SGameEntity* e = WorldEntity(c, 0);
    if (c.Failed())
        return c.Error();
    int deck = 0;
    const int kind = c.Passed(1) ? lua_type(L, 2) : LUA_TNONE;
    if (kind == LUA_TNUMBER)
    {
        const int n = c.Int(1);
        deck = n > 0 ? n - 1 : -1;
    }
    else if (kind == LUA_TSTRING)
        deck = GetTvLuaWorldAccess().MovCamDeckIndex(e, lua_tostring(L, 2));
    // A position the class does not have is no position to take.
    if (!c.Failed() && deck < 0)
        c.Fail("deck position %d does not exist", deck + 1);
    if (c.Failed())
        return c.Error();
    return ServiceResult(c, GetTvLuaWorldAccess().MovCamHandDeck(e, deck));
}

int luaTV_MovCam_HandMode_Overview(lua_State* L)
{
    TvLuaCall c(L, "MovCam_HandMode_Overview");
    SGameEntity* e = WorldEntity(c, 0);
    if (c.Failed())
        return c.Error();
    sMovCamTransition t;
    ReadTransition(c, 1, t);
    return ServiceResult(c, GetTvLuaWorldAccess().MovCamHandOverview(e, t));
}

int luaTV_MovCam_RefPos(lua_State* L)
{
    TvLuaCall c(L, "MovCam_RefPos");
    SGameEntity* e = TestedEntity(c, 0);
    Orn::cVector3 offset{0.0f, 0.0f, 0.0f};
    WorldVector(c, 1, offset);
    if (c.Failed())
        return c.Error();
    sMovCamTransition t;
    ReadTransition(c, 2, t);
    return ServiceResult(c, GetTvLuaWorldAccess().MovCamRefPos(e, offset, t));
}

int luaTV_MovCam_RefPos_Polar(lua_State* L)
{
    TvLuaCall c(L, "MovCam_RefPos_Polar");
    SGameEntity* e = TestedEntity(c, 0);
    const float r = c.Float(1);
    const float h = c.Float(2);
    const float el = c.Float(3);
    if (c.Failed())
        return c.Error();
    sMovCamTransition t;
    ReadTransition(c, 4, t);
    const bool jump = t.jump;
    const float time = t.time;
    const Orn::cVector3 offset = MovCamPolarOffset(r, h, el);
    if (!GetTvLuaWorldAccess().MovCamRefPos(e, offset, t))
        return ServiceResult(c, false);
    if (CameraServer())
        Game->m_MultiPlayer.ServerSendMovCamRefPosModePolar(CameraEntityId(e), r, h, el, jump, time);
    return c.Done();
}

int luaTV_MovCam_RefPos_Radius(lua_State* L)
{
    TvLuaCall c(L, "MovCam_RefPos_Radius");
    SGameEntity* e = TestedEntity(c, 0);
    const float radius = c.Float(1);
    if (c.Failed())
        return c.Error();
    sMovCamTransition t;
    ReadTransition(c, 2, t);
    const bool jump = t.jump;
    const float time = t.time;
    if (!GetTvLuaWorldAccess().MovCamRefPosRadius(e, radius, t))
        return ServiceResult(c, false);
    if (CameraServer())
        Game->m_MultiPlayer.ServerSendMovCamRefPosModeRadius(CameraEntityId(e), radius, jump, time);
    return c.Done();
}

int luaTV_MovCam_PathWalk(lua_State* L)
{
    TvLuaCall c(L, "MovCam_PathWalk");
    SGameEntity* path = WorldEntity(c, 0);
    const int first = c.Int(1);
    const int last = c.Int(2);
    const float reserved = c.Float(3);
    if (c.Failed())
        return c.Error();
    int count = 0;
    if (!GetTvLuaWorldAccess().PathPointCount(path, count) || count <= 0)
    {
        c.Fail("argument 1 is no path");
        return c.Error();
    }
    // Points count from 1; 0 means the path's first or last point.
    if (first < 0 || first > count || last < 0 || last > count)
    {
        c.Fail("points %d to %d are outside the path's %d", first, last, count);
        return c.Error();
    }
    const int from = first == 0 ? 0 : first - 1;
    const int to = last == 0 ? count - 1 : last - 1;
    sMovCamTransition t;
    ReadTransition(c, 4, t);
    return ServiceResult(c, GetTvLuaWorldAccess().MovCamPathWalk(path, from, to, reserved, t));
}

int luaTV_MovCam_PathWalkPathPointPropertyPotlekokkal(lua_State* L)
{
    TvLuaCall c(L, "MovCam_PathWalkPathPointPropertyPotlekokkal");
    if (!c.IsTable(0))
    {
        c.FailRaising("argument 1 is not a table");
        return c.Error();
    }
    const float reserved = c.Float(1);
    if (c.Failed())
        return c.Error();
    sMovCamTransition t;
    ReadTransition(c, 2, t);
    const bool jump = t.jump;
    const float time = t.time;
    Orn::cVector3 last{0.0f, 0.0f, 0.0f};
    if (!GetTvLuaWorldAccess().MovCamPathWalkTable(L, 1, reserved, t, last))
        return ServiceResult(c, false);
    // The clients walk to the last point of the walk.
    if (CameraServer())
        Game->m_MultiPlayer.ServerSendMovCamPathWalkPathPointPropertyP(last, reserved, jump, time);
    return c.Done();
}

int luaTV_MovCam_ZelkorMode(lua_State* L)
{
    TvLuaCall c(L, "MovCam_ZelkorMode");
    SGameEntity* first = WorldEntity(c, 0);
    SGameEntity* second = WorldEntity(c, 1);
    const float distance = c.Float(2);
    const float height = c.Float(3);
    if (c.Failed())
        return c.Error();
    sMovCamTransition t;
    ReadTransition(c, 4, t);
    return ServiceResult(c, GetTvLuaWorldAccess().MovCamZelkor(first, second, distance, height, t));
}

int luaTV_MovCam_DorviModeWeak(lua_State* L)
{
    TvLuaCall c(L, "MovCam_DorviModeWeak");
    SGameEntity* first = WorldEntity(c, 0);
    Orn::cVector3 a{0.0f, 0.0f, 0.0f};
    WorldVector(c, 1, a);
    SGameEntity* second = WorldEntity(c, 2);
    Orn::cVector3 b{0.0f, 0.0f, 0.0f};
    WorldVector(c, 3, b);
    if (c.Failed())
        return c.Error();
    sMovCamTransition t;
    ReadTransition(c, 4, t);
    return ServiceResult(c, GetTvLuaWorldAccess().MovCamDorviWeak(first, a, second, b, t));
}

int luaTV_MovCam_DorviMode(lua_State* L)
{
    TvLuaCall c(L, "MovCam_DorviMode");
    SGameEntity* first = EntityOrNil(c, 0);
    Orn::cVector3 a{0.0f, 0.0f, 0.0f};
    WorldVector(c, 1, a);
    SGameEntity* second = EntityOrNil(c, 2);
    Orn::cVector3 b{0.0f, 0.0f, 0.0f};
    WorldVector(c, 3, b);
    if (c.Failed())
        return c.Error();
    return ServiceResult(c, GetTvLuaWorldAccess().MovCamDorvi(first, a, second, b));
}

int luaTV_MovCam_SetSecondaryTarget(lua_State* L)
{
    TvLuaCall c(L, "MovCam_SetSecondaryTarget");
    SGameEntity* e = TestedEntity(c, 0);
    sMovCamTransition t;
    ReadTransition(c, 1, t);
    return ServiceResult(c, GetTvLuaWorldAccess().MovCamSecondaryTarget(e, t));
}

// --- Movie camera tuning ------------------------------------------------------------------------

int luaTV_MovCam_SetZoom(lua_State* L)
{
    TvLuaCall c(L, "MovCam_SetZoom");
    const float zoom = c.Float(0);
    // The field of view is divided by the zoom.
    if (!c.Failed() && zoom <= 0.0f)
        c.Fail("zoom %g is not above 0", zoom);
    if (c.Failed())
        return c.Error();
    return ServiceResult(c, GetTvLuaWorldAccess().MovCamSetZoom(zoom));
}

int luaTV_MovCam_AddInterpolator(lua_State* L)
{
    TvLuaCall c(L, "MovCam_AddInterpolator");
    const char* name = c.Text(0);
    const float from = c.Float(1);
    const float to = c.Float(2);
    const float delay = c.Float(3);
    const float duration = c.Float(4);
    const int type = c.Failed() ? 0 : MovCamInterpolator::TypeOf(name);
    if (!c.Failed() && type == MovCamInterpolator::TARGET_NONE)
        c.Fail("\"%s\" names nothing to drive", name);
    if (c.Failed())
        return c.Error();
    if (!GetTvLuaWorldAccess().MovCamAddInterpolator(new MovCamInterpolator(type, from, to, delay, duration)))
        return ServiceResult(c, false);
    if (CameraServer())
        Game->m_MultiPlayer.ServerSendMovCamAddInterpolator(type, from, to, delay, duration);
    return c.Done();
}

int luaTV_MovCam_PickSnittDeckPosition(lua_State* L)
{
    TvLuaCall c(L, "MovCam_PickSnittDeckPosition");
    const char* group = c.Text(0);
    SGameEntity* target = WorldEntity(c, 1);
    SGameEntity* second = c.Size() >= 3 ? TestedEntity(c, 2) : nullptr;
    if (c.Failed())
        return c.Error();
    return ServiceResult(c, GetTvLuaWorldAccess().MovCamPickSnittDeck(group, target, second));
}

int luaTV_MovCam_SetSpeedLimits(lua_State* L)
{
    return Tune(L, "MovCam_SetSpeedLimits", TvLuaWorldAccess::TUNE_SPEED_LIMITS, 2);
}

int luaTV_MovCam_ResetSpeedLimits(lua_State* L)
{
    return ResetTuning(L, "MovCam_ResetSpeedLimits", TvLuaWorldAccess::TUNE_SPEED_LIMITS);
}

int luaTV_MovCam_SetAccelTime(lua_State* L)
{
    return Tune(L, "MovCam_SetAccelTime", TvLuaWorldAccess::TUNE_ACCEL_TIME, 1);
}

int luaTV_MovCam_ResetAccelTime(lua_State* L)
{
    return ResetTuning(L, "MovCam_ResetAccelTime", TvLuaWorldAccess::TUNE_ACCEL_TIME);
}

int luaTV_MovCam_SetDeviationFactor(lua_State* L)
{
    TvLuaCall c(L, "MovCam_SetDeviationFactor");
    const float factor = c.Float(0);
    if (c.Failed())
        return c.Error();
    if (!GetTvLuaWorldAccess().MovCamTune(TvLuaWorldAccess::TUNE_DEVIATION, factor, 0.0f))
        return ServiceResult(c, false);
    if (CameraServer())
        Game->m_MultiPlayer.ServerSendMovCamSetDeviationFactor(factor);
    return c.Done();
}

int luaTV_MovCam_ResetDeviationFactor(lua_State* L)
{
    return ResetTuning(L, "MovCam_ResetDeviationFactor", TvLuaWorldAccess::TUNE_DEVIATION);
}

int luaTV_MovCam_SetOverviewHeight(lua_State* L)
{
    return Tune(L, "MovCam_SetOverviewHeight", TvLuaWorldAccess::TUNE_OVERVIEW_HEIGHT, 1);
}

int luaTV_MovCam_ResetOverviewHeight(lua_State* L)
{
    return ResetTuning(L, "MovCam_ResetOverviewHeight", TvLuaWorldAccess::TUNE_OVERVIEW_HEIGHT);
}

// --- The newer camera, the camera's pose and shake ------------------------------------------------

int luaTV_MovCamNew_AddPositions(lua_State* L)
{
    return AddNewPositions(L, "MovCamNew_AddPositions");
}

int luaTV_MovCamNew_AddPosition(lua_State* L)
{
    return AddNewPositions(L, "MovCamNew_AddPosition");
}

int luaTV_MovCamNew_SetFOV(lua_State* L)
{
    TvLuaCall c(L, "MovCamNew_SetFOV");
    const float degrees = c.Float(0);
    if (c.Failed())
        return c.Error();
    return ServiceResult(c, GetTvLuaWorldAccess().MovCamNewSetFOV(degrees * kCamDegToRad));
}

int luaTV_GetCameraPosRot(lua_State* L)
{
    TvLuaCall c(L, "GetCameraPosRot");
    Orn::cCamera* camera = Game != nullptr ? Game->m_GameCamera : nullptr;
    const Orn::cMatrix4x4 world = camera != nullptr ? camera->GetWorldMatrix() : Orn::cMatrix4x4::Identity();
    if (camera == nullptr)
    {
        c.Fail("there is no camera");
        c.LogFailure();
    }
    const Orn::cVector3 rotation = GetRotation(world);
    lua_newtable(L);
    lua_pushliteral(L, "pos");
    lua_newtable(L);
    PushVector(L, -1, world.GetTranslation());
    lua_rawset(L, -3);
    lua_pushliteral(L, "rot");
    lua_newtable(L);
    PushVector(L, -1, rotation);
    lua_rawset(L, -3);
    return c.Done();
}

// The shake functions: one amount handed to the shaken camera's setter.
static int ShakeCall(lua_State* L, const char* name, void (CameraMover::*set)(float))
{
    TvLuaCall c(L, name);
    float amount = 0.0f;
    if (CameraMover* mover = ShakenMover(c, amount))
        (mover->*set)(amount);
    return c.Failed() ? c.Error() : c.Done();
}

int luaTV_Camera_Shake(lua_State* L)
{
    return ShakeCall(L, "Camera_Shake", &CameraMover::Shake);
}

int luaTV_Camera_SetShakeMax(lua_State* L)
{
    return ShakeCall(L, "Camera_SetShakeMax", &CameraMover::SetShakeMax);
}

int luaTV_Camera_SetShakeBase(lua_State* L)
{
    return ShakeCall(L, "Camera_SetShakeBase", &CameraMover::SetShakeBase);
}

int luaTV_Camera_SetShakeDecay(lua_State* L)
{
    return ShakeCall(L, "Camera_SetShakeDecay", &CameraMover::SetShakeDecay);
}
