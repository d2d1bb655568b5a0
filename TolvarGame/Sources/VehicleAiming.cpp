#include "VehicleAiming.h"

#include "MVehicle.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr float kGravity = 9.81f;
constexpr float kAimPi = 3.14159265f;
constexpr float kAimTwoPi = 6.28318531f;

float WrapAimAngle(float a)
{
    a = std::fmod(a, kAimTwoPi);
    if (a <= -kAimPi)
        a += kAimTwoPi;
    else if (a > kAimPi)
        a -= kAimTwoPi;
    return a;
}

Orn::cVector3 Normalised(const Orn::cVector3& v)
{
    const float s = v.x * v.x + v.y * v.y + v.z * v.z;
    const float f = s > 1e-10f ? 1.0f / std::sqrt(s) : 1.0f / 1e-5f;
    return Orn::cVector3(v.x * f, v.y * f, v.z * f);
}

// asin through atan, which stays finite at the clamped ends.
float SafeAsin(float y)
{
    y = std::clamp(y, -1.0f, 1.0f);
    return 2.0f * std::atan(y / (std::sqrt(1.0f - y * y) + 1.0f));
}

} // namespace

bool GetArtilleryAngles(MVehicle* unit, const Orn::cVector3& target, const Orn::cVector3& gun, float speed,
                        float& elevation, float& traverse)
{
    const Orn::cVector3 d(target.x - gun.x, target.y - gun.y, target.z - gun.z);
    const Orn::cVector3 n = Normalised(d);
    const float heading = std::atan2(n.x, n.z);
    const float r2 = d.x * d.x + d.z * d.z;
    const float r = std::sqrt(r2);
    // A projectile without speed reaches nothing: the farthest shot, as out of reach.
    const float k = speed > 0.0f ? r2 * kGravity / (2.0f * speed * speed) : 0.0f;
    const float disc = r2 - 4.0f * k * (d.y + k);
    bool reached = speed > 0.0f && k > 0.0f && disc >= 0.0f;
    float worldElevation = kAimPi / 4.0f;
    if (reached)
        worldElevation = std::atan((r - std::sqrt(disc)) / (2.0f * k));
    if (unit == nullptr)
    {
        traverse = WrapAimAngle(-heading);
        elevation = WrapAimAngle(worldElevation);
        return reached;
    }
    const Orn::cVector3 world(std::cos(worldElevation) * std::sin(heading), std::sin(worldElevation),
                              std::cos(worldElevation) * std::cos(heading));
    const Orn::cVector3 local = unit->IXFWorld().TransformVector(world);
    elevation = WrapAimAngle(SafeAsin(local.y));
    traverse = WrapAimAngle(-std::atan2(local.x, local.z));
    return reached;
}

void MVehicle::CalcNextTorpedoDeviation()
{
    float& d = m_TorpedoDeviation;
    d = d >= 0.0f ? -d - 35.0f : -d;
    if (d > 80.0f)
        d = 0.0f;
}
