#include "CameraMover.h"

#include "EntityHit.h"
#include "GGame.h"
#include "TvGlobals.h"
#include "TvOcean.h"
#include "TvPhysicalScene.h"
#include "cOptions.h"

#include "3D/cCamera.h"
#include "System/OrnRandom.h"

#include <algorithm>
#include <cmath>

namespace
{

// The exclusion samples: the eye itself, then one unit off along right and up.
const Orn::cVector3 kExcludeOffsets[5] = {
    {0.0f, 0.0f, 0.0f}, {-1.0f, -1.0f, 0.0f}, {1.0f, -1.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, {-1.0f, 1.0f, 0.0f},
};
constexpr float kMaxCameraSpeed = 2500.0f;
constexpr float kTwoPi = 6.2831855f;

} // namespace

CameraMover::CameraMover()
    : TvExtrapolated(this, ORDER_4)
{
    mType = ET_CAMERAMOVER;
    const TvGlobals& globals = TvGlobals::Instance();
    shakeMax = globals.m_CameraShakeStrengthMax;
    shakeDecay = globals.m_CameraShakeDecay;
    himbilimbiPhase.z = Orn::ThreadRandom::GetInRange(0, 0.0f, kTwoPi);
    himbilimbiPhase.y = Orn::ThreadRandom::GetInRange(0, 0.0f, kTwoPi);
    himbilimbiPhase.x = Orn::ThreadRandom::GetInRange(0, 0.0f, kTwoPi);
}

CameraMover::~CameraMover() = default;

bool CameraMover::IsA(EntityTypes type) const
{
    return type == ET_CAMERAMOVER || type == ET_NULL || type == mType;
}

void CameraMover::OnRealKill()
{
    if (camera != nullptr)
    {
        if (Game != nullptr && Game->GetCameraMover() == this)
            Game->SetCameraMover(nullptr);
        camera = nullptr;
    }
    SEntity::OnRealKill();
}

void CameraMover::SetLookTo(SGameEntity* target, float a, float b, float c, float d)
{
    (void)target;
    (void)a;
    (void)b;
    (void)c;
    (void)d;
}

void CameraMover::SetLookTo(Orn::cVector3 target, float a, float b, float c, float d)
{
    (void)target;
    (void)a;
    (void)b;
    (void)c;
    (void)d;
}

Orn::cMatrix4x4 CameraMover::GetListenerMatrix()
{
    return camera != nullptr ? camera->GetWorldMatrix() : Orn::cMatrix4x4::Identity();
}

void CameraMover::SetShakeMax(float m)
{
    shakeMax = m;
    if (shake > m)
        shake = m;
}

void CameraMover::SetShakeBase(float b)
{
    shakeBase = b;
    if (b > shake)
        shake = b;
}

void CameraMover::Shake(float strength)
{
    const float sum = shake + strength;
    shake = sum < shakeBase ? shakeBase : std::min(sum, shakeMax);
}

void CameraMover::ShakeMin(float strength)
{
    // The floor is not bounded by shakeMax.
    if (shake < strength)
        shake = strength;
    else
        shake = std::min(shake, shakeMax);
}

void CameraMover::SetHimbilimbi(const Orn::cVector3& amplitude, const Orn::cVector3& speed)
{
    himbilimbiAmplitude = amplitude;
    himbilimbiSpeed = speed;
}

void CameraMover::Step(float dt)
{
    if (!stepEnabled)
        return;
    if (camera != nullptr)
    {
        const bool paused = Game != nullptr && Game->m_Paused;
        if (!paused && shake > 0.0f && Options.cameraShake)
        {
            shake *= 1.0f - 8.0f * shakeDecay * std::min(dt, 0.03f);
            if (shake < shakeBase + 0.0001f)
                shake = shakeBase;
        }
        himbilimbiPhase = himbilimbiPhase + Orn::cVector3(himbilimbiSpeed.x * dt, himbilimbiSpeed.y * dt,
                                                          himbilimbiSpeed.z * dt);
        Exclude();
        InvalidateWorld();
        camera->SetWorldMatrix(ValidateWorld());
    }
    const Orn::cVector3 position = ValidateWorld().GetTranslation();
    if (dt > 0.0f)
    {
        velocity = (position - lastPosition) / dt;
        if (velocity.LengthSq() > kMaxCameraSpeed * kMaxCameraSpeed)
            velocity = velocity * (kMaxCameraSpeed / velocity.Length());
        if (camera != nullptr)
            camera->SetVelocity(velocity);
    }
    lastPosition = position;
}

void CameraMover::Exclude()
{
    SEntity* base = ExcludeBaseEntity();
    if (base == nullptr)
        return;
    const Orn::cMatrix4x4& baseWorld = base->ValidateWorld();
    const Orn::cVector3 b = baseWorld.GetTranslation();
    const Orn::cVector3 up = baseWorld.GetRow(1);
    Orn::cVector3 c = mLocal.GetTranslation();
    const float h = std::max(1.0f, (c - b).Dot(up));
    const Orn::cVector3 eye = b + up * h;
    const int mode = GetOceanExcludeMode();
    const TvOcean* ocean = Game != nullptr ? Game->m_Ocean : nullptr;
    MHitObject* ignore = base->GetHitObject();
    const Orn::cVector3 right = mLocal.GetRow(0);
    const Orn::cVector3 camUp = mLocal.GetRow(1);
    const Orn::cVector3 forward = mLocal.GetRow(2);
    for (const Orn::cVector3& o : kExcludeOffsets)
    {
        const Orn::cVector3 s = c + right * o.x + camUp * o.y + forward * o.z;
        Orn::cVector3 t = s;
        if (ocean != nullptr && mode != 0)
        {
            const float hEye = ocean->WaveHeight(eye.x, eye.z);
            float hS = ocean->WaveHeight(s.x, s.z);
            if (mode == 1)
                hS = std::max(hS, 1.5f);
            if (hS > s.y && !(hEye > eye.y))
                t = mode == 2 ? Orn::cVector3((eye.x + s.x) * 0.5f, hS, (eye.z + s.z) * 0.5f)
                              : Orn::cVector3(s.x, hS, s.z);
        }
        MLineHitTest test;
        test.Add(eye, t);
        cEntityHit hit;
        if (TvPhysicalScene::Instance().Hit(test, ignore, hit))
            t = hit.pos;
        c = c + (t - s);
    }
    Orn::cMatrix4x4 local = mLocal;
    local.SetRow(3, c);
    SetLocal(local);
}

Orn::cVector3& VNormalize(Orn::cVector3& v)
{
    const float squared = v.LengthSq();
    const float scale = squared > 1e-10f ? 1.0f / std::sqrt(squared) : 100000.0f;
    v = v * scale;
    return v;
}
