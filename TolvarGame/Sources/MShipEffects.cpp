// The ship's moving parts and water effects: rudders and screws follow the controls, the churn
// of each screw starts and stops with its spin, the bow and stern waves ride where the hull cuts
// the water, the rotor particles bubble under the surface while the engines run, and all of
// them fade with the ship's visibility.
#include "mship.h"

#include "MGameObject.h"
#include "TvOcean.h"

#include "3D/c3dNode.h"

#include <algorithm>
#include <cmath>

namespace
{

// Full rudder turns the blades 45 degrees.
constexpr float kFullRudderAngle = 0.785398163f;
// Seconds a wave segment may stay out of the water before its effect stops.
constexpr float kWaveDryTime = 0.8f;
// The rotor particles go on this long after the engines idle.
constexpr float kRotorIdleTime = 0.6f;

const char* const kPropellerNotes[4] = {"csavar_1", "csavar_2", "csavar_3", "csavar_4"};
const char* const kRudderNotes[3] = {"rudder", "rudder_1", "rudder_2"};

float StepToward(float value, float target, float step)
{
    if (std::fabs(value - target) < step)
        return target;
    return value < target ? value + step : value - step;
}

} // namespace

void MShip::PlaceEmitter(TvEfx& efx, const Orn::cVector3& p)
{
    efx.m_LocalMatrix.SetRow(3, p);
    efx.m_EmitterPos = efx.m_ParentNode != nullptr ? efx.m_ParentNode->GetInvWorldMatrix().TransformPoint(p) : p;
}

bool MShip::CreateEmits()
{
    for (int i = 0; i < 4; ++i)
        PropellerNodes[i] = m_GameObject != nullptr ? m_GameObject->GetByNote(kPropellerNotes[i]) : nullptr;
    for (int i = 0; i < 3; ++i)
        RudderNodes[i] = m_GameObject != nullptr ? m_GameObject->GetByNote(kRudderNotes[i]) : nullptr;
    RudderAngle = 0.0f;
    std::fill(PropellerSpin, PropellerSpin + 4, 0.0f);
    return true;
}

void MShip::MoveEmits(float dt)
{
    const MShipClass* type = GetShipClass();
    const bool movie = mMovieControlled;
    const float r = movie ? MovieMode.SteerValue.Value : m_Control.ToTurn;
    const float t = movie ? MovieMode.ThrustValue.Value : m_Control.Thrust;

    RudderAngle = StepToward(RudderAngle, (r + 1.0f) * kFullRudderAngle - kFullRudderAngle, dt);
    const float c = std::cos(RudderAngle);
    const float s = std::sin(RudderAngle);
    for (Orn::c3dNode* rudder : RudderNodes)
    {
        if (rudder == nullptr)
            continue;
        Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
        m.SetRow(0, Orn::cVector3(c, 0.0f, -s));
        m.SetRow(2, Orn::cVector3(s, 0.0f, c));
        m.SetRow(3, rudder->GetLocalPosition());
        rudder->SetLocalMatrix(m);
    }

    const float rotorSpd = type != nullptr ? type->RotorSpd : 0.0f;
    const float turnDiff = type != nullptr ? type->RotorSpdTurnDiff : 0.0f;
    const float d = r * std::clamp(4.0f * t, -1.0f, 1.0f) * (1.0f - std::fabs(t)) *
                    (rotorSpd * TurnCheatLevel * 1.2f + turnDiff);
    for (int i = 0; i < 4; ++i)
    {
        Orn::c3dNode* node = PropellerNodes[i];
        if (node == nullptr)
            continue;
        const float target = node->GetLocalPosition().x > 0.0f ? t * rotorSpd + d : t * rotorSpd - d;
        const bool wasSpinning = std::fabs(PropellerSpin[i]) >= 0.01f;
        PropellerSpin[i] = StepToward(PropellerSpin[i], target, 5.0f * dt);
        const bool isSpinning = std::fabs(PropellerSpin[i]) >= 0.01f;
        if (isSpinning && !wasSpinning && type != nullptr && type->EmitterEfx)
            PropellerEfx[i] = TvEfx::Get(type->EmitterEfx, node, Orn::cMatrix4x4::Identity(), true, false, nullptr);
        else if (wasSpinning && !isSpinning)
            EndEffect(PropellerEfx[i]);
        // Neighbouring screws turn opposite ways.
        const float a = (i % 2 == 0 ? dt : -dt) * PropellerSpin[i];
        Orn::cMatrix4x4 spin = Orn::cMatrix4x4::Identity();
        spin.SetRow(0, Orn::cVector3(std::cos(a), std::sin(a), 0.0f));
        spin.SetRow(1, Orn::cVector3(-std::sin(a), std::cos(a), 0.0f));
        node->SetLocalMatrix(spin * node->GetLocalMatrix());
    }
    MoveWaveBow(dt);
    MoveWaveStern(dt);
    MoveRotorParticles(dt);
}

namespace
{

// Puts a wave effect where the segment a-b (model space) meets the sea; false when the effect
// was stopped because the segment has been dry too long.
bool PlaceWave(MShip& ship, TvEfx& efx, const Orn::cVector3& a, const Orn::cVector3& b, float& dryTime, float dt,
               const TvOcean& ocean)
{
    const Orn::cMatrix4x4& world = ship.ValidateWorld();
    const Orn::cVector3 wa = world.TransformPoint(a);
    const Orn::cVector3 wb = world.TransformPoint(b);
    const float h = ocean.WaveHeight(wa.x, wa.z);
    // A level segment has no crossing; it counts as dry where it lies.
    const float dy = wb.y - wa.y;
    const Orn::cVector3 p = dy != 0.0f ? wa + (wb - wa) * ((h - wa.y) / dy) : wa;
    const bool wet = (p.y > wa.y && p.y < wb.y) || (p.y > wb.y && p.y < wa.y);
    if (wet)
        dryTime = 0.0f;
    else
    {
        dryTime += dt;
        if (dryTime > kWaveDryTime)
        {
            efx.Stop();
            return false;
        }
    }
    efx.Restart();
    const MShipClass* type = ship.GetShipClass();
    const float maxSpeed = type != nullptr ? type->MaxSpeed : 0.0f;
    efx.m_Speed = ship.GetVelocityMagnitude();
    efx.m_SpeedScale = maxSpeed != 0.0f ? 1.0f / maxSpeed : 0.0f;
    MShip::PlaceEmitter(efx, p);
    return true;
}

} // namespace

void MShip::MoveWaveBow(float dt)
{
    const TvOcean* ocean = TvOcean::GetCurrent();
    if (!BowWaveEfx || ocean == nullptr)
        return;
    if (!PlaceWave(*this, *BowWaveEfx, WavePoints[0], WavePoints[1], BowWaveDryTime, dt, *ocean))
        return;
    const MShipClass* type = GetShipClass();
    BowWaveEfx->m_Rudder = m_Control.ToTurn;
    BowWaveEfx->m_Direction = ValidateWorld().GetRow(2);
    BowWaveEfx->m_Flags = 0;
    if (type != nullptr)
        BowWaveEfx->m_Size = Orn::cVector3(type->m_Width, type->m_Height, type->m_Length);
}

void MShip::MoveWaveStern(float dt)
{
    const TvOcean* ocean = TvOcean::GetCurrent();
    const MShipClass* type = GetShipClass();
    if (!SternWaveEfx || ocean == nullptr || type == nullptr)
        return;
    PlaceWave(*this, *SternWaveEfx, type->SternWavePoints[0], type->SternWavePoints[1], SternWaveDryTime, dt, *ocean);
}

void MShip::MoveRotorParticles(float dt)
{
    const TvOcean* ocean = TvOcean::GetCurrent();
    const MShipClass* type = GetShipClass();
    if (ocean == nullptr || type == nullptr)
        return;
    const float t = std::fabs(m_Control.Thrust);
    const size_t points = std::min<size_t>(type->SternWaterPoints.size(), 4);
    for (size_t i = 0; i < points; ++i)
    {
        TvEfx* efx = RotorEfx[i];
        if (efx == nullptr)
            continue;
        // One timer for all screws, lowered once per effect: more screws stop sooner.
        if (t >= 0.01f)
            RotorIdleTime = kRotorIdleTime;
        else
        {
            RotorIdleTime -= dt;
            if (RotorIdleTime < 0.0f)
            {
                efx->Stop();
                continue;
            }
        }
        efx->Restart();
        Orn::cVector3 p = ValidateWorld().TransformPoint(type->SternWaterPoints[i]);
        const float h = ocean->WaveHeight(p.x, p.z);
        if (p.y >= h + 3.0f)
            continue;
        p.y = std::min(p.y, (h + 3.0f) - 3.1f);
        efx->m_SpeedScale = 1.0f;
        efx->m_Speed = 2.0f * t < 0.1f ? 0.1f : std::min(2.0f * t, 1.0f);
        PlaceEmitter(*efx, p);
    }
}

float MShip::LocalVisibility() const
{
    if (MNetEntity::localPlayerVisibilityForcedGlobally || mVisibilityForced)
        return 1.0f;
    return mLocalPlayerVisibility;
}

void MShip::SetEffectVisibility(float fade)
{
    const float v = LocalVisibility();
    for (const Orn::tRefPtr<TvEfx>& particle : BowParticleEfx)
        SetEffectAlpha(particle, v * fade);
    if (v == EffectVisibility)
        return;
    EffectVisibility = v;
    SetEffectAlpha(BowWaveEfx, v);
    SetEffectAlpha(SternWaveEfx, v);
    for (const Orn::tRefPtr<TvEfx>& rotor : RotorEfx)
        SetEffectAlpha(rotor, v);
    for (const Orn::tRefPtr<TvEfx>& smoke : FunnelSmokeEfx)
        SetEffectAlpha(smoke, v);
    for (const Orn::tRefPtr<TvEfx>& churn : PropellerEfx)
        SetEffectAlpha(churn, v);
    for (const Orn::tRefPtr<TvEfx>& fire : DeadMeatFires)
        SetEffectAlpha(fire, v);
}
