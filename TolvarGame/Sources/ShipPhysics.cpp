#include "ShipPhysics.h"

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
