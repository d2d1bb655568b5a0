#include "MRocket.h"

#include "EntityHit.h"
#include "MRocketClass.h"
#include "MShotSystem.h"
#include "Tv3DMath.h"
#include "TvExtrapolated.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

void MRocket::RocketTargetInfo::Set(MNetEntity* target, const Orn::cVector3& aimPoint, float turnRate)
{
    if (target != nullptr && target->IsA(ET_VEHICLE))
    {
        if (m_Target.Get() != target)
            m_Target = target;
        m_AimPoint = aimPoint;
        m_TurnRate = turnRate;
        return;
    }
    m_Target = nullptr;
    m_AimPoint = Orn::cVector3{0.0f, 0.0f, 0.0f};
    m_TurnRate = 0.0f;
}

MRocket::MRocket(unsigned short id)
    : MBomb(id)
{
    mType = ET_ROCKET;
}

MRocket::~MRocket() = default;

const MRocketClass* MRocket::RocketClass() const
{
    return static_cast<const MRocketClass*>(bulletClass);
}

void MRocket::InitTracers()
{
    if (!m_Ignited)
        return;
    MBomb::InitTracers();
    if (tracer.Get() != nullptr)
        tracer->Restart();
}

void MRocket::SetStartingVelocity(SEntity& carrier, Orn::cMatrix4x4&)
{
    velocity = carrier.GetVelocity();
}

float MRocket::GetFlyTime(float distance) const
{
    const MRocketClass* type = RocketClass();
    const float top = type != nullptr ? type->m_VMax : 0.0f;
    const float accel = type != nullptr ? type->m_Acceleration : 0.0f;
    float v = 0.0f;
    if (mParent != nullptr)
        v = mParent->GetVelocityMagnitude();
    else
        v = GetVelocityMagnitude();
    if (v >= top || accel <= 0.0f)
        return v > 0.0f ? distance / v : FLT_MAX;
    const float tAccel = (top - v) / accel;
    const float dAccel = (top * top - v * v) / (2.0f * accel);
    if (dAccel >= distance)
        return std::sqrt(v * v / (accel * accel) + 2.0f * distance / accel) - v / accel;
    return (distance - dAccel) / top + tAccel;
}

void MRocket::OverWaterCalcMovement(float dt)
{
    const MRocketClass* type = RocketClass();
    const float delay = type != nullptr ? type->m_IgnitionDelay : 0.0f;
    float p = 0.0f;
    float x = 0.0f;
    if (!m_Ignited)
    {
        const float r = delay - m_FallTime;
        if (dt < r)
        {
            p = dt;
            x = std::min(0.0f, m_FallTime);
        }
        else
        {
            p = r;
            x = std::min(dt - r, m_FallTime);
        }
        // A step that ends exactly at the ignition moment ignites at the next one.
        if (x != 0.0f || p == 0.0f)
        {
            m_Ignited = true;
            InitTracers();
        }
    }
    else
        x = std::min(dt, m_FallTime);
    m_FallTime = m_FallTime + p - x;
    velocity.y += -kGravity * p + kGravity * x;

    if (m_Ignited && type != nullptr)
    {
        const Orn::cVector3 nose = ValidateWorld().GetRow(2);
        const float s = nose.Dot(velocity);
        if (s < type->m_VMax)
        {
            const float s2 = std::min(s + type->m_Acceleration * dt, type->m_VMax);
            velocity = velocity + nose * (s2 - s);
        }
        if (m_TargetInfo.m_Target.Get() != nullptr && m_TargetInfo.m_TurnRate > 0.0f)
            Guide();
    }
    ProximityBurst(dt);
}

void MRocket::Guide()
{
    const MRocketClass* type = RocketClass();
    MNetEntity* target = m_TargetInfo.m_Target.Get();
    const Orn::cMatrix4x4& world = ValidateWorld();
    const Orn::cVector3 nose = world.GetRow(2);
    const float s = nose.Dot(velocity);
    const Orn::cVector3 aim = target->ValidateWorld().TransformPoint(m_TargetInfo.m_AimPoint);
    const Orn::cMatrix4x4& inv = IXFWorld();
    const float d = inv.TransformPoint(aim).z;
    if (d <= kMinSteerDistance)
        return;
    const float t = GetFlyTime(d);
    if (!(t < FLT_MAX))
        return;
    const Orn::cVector3 q = inv.TransformPoint(aim + target->GetVelocity() * t);
    if (q.z <= kMinSteerDistance)
        return;
    const float k = 1.0f / (0.5f * std::max(q.z, type->m_VMax));
    // The limit is per fixed tick, whatever the step.
    const float m = m_TargetInfo.m_TurnRate * TvExtrapolated::DefTimeSlice;
    const float a = std::clamp(q.x * k, -m, m);
    const float b = std::clamp(q.y * k, -m, m);
    mLocal.SetRow(2, mLocal.GetRow(2) + mLocal.GetRow(0) * a + mLocal.GetRow(1) * b);
    NormalMatrix_zy(mLocal);
    InvalidateWorld();
    velocity = mLocal.GetRow(2) * s;
}

bool MRocket::ProximityBurst(float dt)
{
    const MRocketClass* type = RocketClass();
    if (type == nullptr || !(type->m_AntiAir || MRocketClass::sAirGroundEqual))
        return false;
    SGameEntity* owner = this->owner.Get();
    if (owner == nullptr || NetworkMode() == 2 || s_Link.knownEnemies == nullptr)
        return false;
    std::vector<SEntity*> enemies;
    s_Link.knownEnemies(owner->mParty, enemies);
    const Orn::cVector3 pos = ValidateWorld().GetTranslation();
    float best = FLT_MAX;
    float bestTau = 0.0f;
    bool found = false;
    for (SEntity* e : enemies)
    {
        if (e == nullptr || !e->IsA(ET_PLANE))
            continue;
        const Orn::cVector3 dp = pos - e->ValidateWorld().GetTranslation();
        const Orn::cVector3 dv = velocity - e->GetVelocity();
        const float dv2 = dv.LengthSq();
        float tau = dv2 == 0.0f ? 0.0f : std::max(0.0f, -dp.Dot(dv) / dv2);
        if (tau > dt)
            tau = dt;
        const float dist = (dp + dv * tau).LengthSq();
        if (dist < best)
        {
            best = dist;
            bestTau = tau;
            found = true;
        }
    }
    const float range = type->HasBlast ? type->BlastRange : 0.0f;
    if (!found || !(best < range * range) || !(bestTau < dt))
        return false;
    Orn::cVector3 point = pos;
    if (bestTau > 0.0f)
    {
        point = pos + velocity * bestTau;
        mLocal.SetRow(3, mLocal.GetTranslation() + velocity * bestTau);
        InvalidateWorld();
    }
    MShotSystem::MShotSetup setup;
    setup.bullet = this;
    setup.bulletClass = bulletClass;
    setup.hit.bullet = this;
    setup.hit.pos = point;
    MShotSystem::KillBullet(this, true, true, setup, MShotSystem::BE_GROUND, Orn::cVector3{0.0f, 0.0f, 0.0f});
    if (tracer.Get() != nullptr)
        tracer->m_LocalMatrix.SetRow(3, point);
    SetKill(KR_HARM);
    return true;
}
