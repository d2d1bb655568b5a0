#include "ShipPhysics.h"

#include "MShipClass.h"
#include "ShipGlobals.h"
#include "mship.h"

#include <algorithm>
#include <cmath>

namespace
{
float Approach(float value, float target, float step)
{
    if (value < target)
        return std::min(value + step, target);
    return std::max(value - step, target);
}
} // namespace

ShipPhysics::ShipPhysics(MShip* ship)
    : m_Ship(ship)
{
    const MShipClass* type = ship != nullptr ? ship->GetShipClass() : nullptr;
    if (type == nullptr)
        return;
    // Small hulls float on the torpedo-boat record, submarines on their own.
    const int kind = type->m_Mass < 100.0f ? ShipGlobals::HULL_TBOAT
                     : ship->IsA(ET_SUBMARINE) ? ShipGlobals::HULL_SUBMARINE
                                               : ShipGlobals::HULL_SHIP;
    m_LebegtetoEro = ReserveBuoyancy(*type, kind);
}

float ShipPhysics::shippow(float x, float e)
{
    if (e == 1.0f)
        return x;
    if (e == 2.0f)
        return x * x;
    if (e == 0.5f)
        return std::sqrt(x);
    if (!(x > 0.0f))
        return 0.0f;
    return std::pow(x, e);
}

float ShipPhysics::ReserveBuoyancy(const MShipClass& type, int hullKind)
{
    const ShipGlobals::HullPhysics& h = ShipGlobals::Instance().Hull[hullKind];
    float sum = 0.0f;
    for (const PressurePoint& p : type.PressurePoints)
    {
        const float draught = p.WaterlineY - p.BottomY;
        // A point without draught has no design waterline to scale from.
        if (!(std::fabs(draught) > 0.0f))
            continue;
        const float ratio = (p.BottomY - p.DeckY) / draught;
        const float f = shippow(std::fabs(ratio), h.Kitevo) * std::fabs(draught) * p.ForcePerDepth * h.Gravitacio;
        if (std::isfinite(f))
            sum += 0.1f * f;
    }
    return sum - type.m_Mass * h.Gravitacio;
}

ShipPhysics::~ShipPhysics() = default;

void ShipPhysics::CalcForces(float) {}

float ShipPhysics::GetSpd() const
{
    return m_Speed;
}

void ShipPhysics::SetSpd(float speed)
{
    if (std::isfinite(speed))
        m_Speed = speed;
}

void ShipPhysics::Accelerate(float targetSpeed, float dt)
{
    if (!std::isfinite(targetSpeed) || !(dt > 0.0f))
        return;
    const float target = (1.0f - std::fabs(m_Matrix.m[2][1])) * targetSpeed;
    float rate = m_Link.maxAccel;
    if (target < m_Speed && m_Speed > 0.0f)
    {
        // Braking ahead: the retardation from above 3 m/s, twice the acceleration below.
        if (m_Speed > 3.0f && m_Link.retardation != nullptr)
            rate = m_Link.retardation(m_Ship);
        else
            rate = 2.0f * m_Link.maxAccel;
    }
    m_Speed = Approach(m_Speed, target, rate * dt);
}

void ShipPhysics::AngularAccelerate(float rudder, float dt)
{
    if (!std::isfinite(rudder) || !(dt > 0.0f))
        return;
    m_Rudder = Approach(m_Rudder, rudder, 0.5f * dt);
    const float target = m_Link.turnRate != nullptr ? m_Link.turnRate(m_Ship, m_Rudder) : 0.0f;
    m_YawRate = Approach(m_YawRate, target, 2.0f * dt);
}

void ShipPhysics::Move(float) {}

void ShipPhysics::MoveForcedSync(bool) {}

void ShipPhysics::Extrapolate(float dt)
{
    if (!(dt > 0.0f) || m_PhysicsDisabled)
        return;
    // Heading grows to starboard; a positive yaw rate turns to port.
    const Orn::cVector3 forward = m_Matrix.GetRow(2);
    const Orn::cVector3 side = m_Matrix.GetRow(0);
    Orn::cVector3 position = m_Matrix.GetTranslation() + forward * (m_Speed * dt) + side * (m_SideSpeed * dt);
    Orn::cMatrix4x4 turned = m_Matrix * Orn::RotY(-m_YawRate * dt);
    turned.SetRow(3, position);
    m_Matrix = turned;
}

void ShipPhysics::SetPosition(const Orn::cMatrix4x4& world)
{
    m_Matrix = world;
}

void ShipPhysics::Release()
{
    m_Released = true;
}

void ShipPhysics::ExplodeOnePart(int) {}

void ShipPhysics::ExplodePart(int, const Orn::cVector3&, float) {}

void ShipPhysics::GenerateOilEffect() {}

void ShipPhysics::GenerateBubbleEffect() {}

void ShipPhysics::ClearShapes() {}

void ShipPhysics::CreateWreckModels(float, EntityTypes, const Orn::cMatrix4x4&, Orn::cVector3)
{
    m_WreckModelsCreated = true;
}

Orn::cVector3 ShipPhysics::GetVelocity() const
{
    return m_Matrix.GetRow(2) * m_Speed + m_Matrix.GetRow(0) * m_SideSpeed;
}

void ShipPhysics::SetForcedSyncParams(float vx, float vz, float px, float pz, float heading, float yawRate, float a,
                                      float b, bool valid)
{
    m_ForcedSync = ForcedSync{vx, vz, px, pz, heading, yawRate, a, b, valid};
}

void ShipPhysics::AddTorque(const Orn::cVector3& torque)
{
    m_TorqueSum = m_TorqueSum + torque;
}
