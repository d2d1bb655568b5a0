#include "MArtillerySubDirector.h"

#include "GameHelpers.h"
#include "InnerComm.h"
#include "MBotClasses.h"
#include "MVehicle.h"
#include "SGameEntity.h"
#include "TvExtrapolated.h"
#include "TvGlobals.h"

#include "System/OrnRandom.h"

#include <algorithm>
#include <cmath>

MArtillerySubDirector::Link MArtillerySubDirector::s_Link;

namespace
{

constexpr int kSubDirectorRandom = 1;
constexpr float kFullTurn = 6.2831855f;

const MArtillerySubDirectorBotClass::Level& SubDirectorLevel(int skill)
{
    static const MArtillerySubDirectorBotClass::Level s_Defaults;
    if (ArtillerySubDirectorBotClass == nullptr || skill < SKILL_STUN || skill > SKILL_ELITE)
        return s_Defaults;
    return static_cast<const MArtillerySubDirectorBotClass*>(ArtillerySubDirectorBotClass)->mLevels[skill];
}

float Distance3(const Orn::cVector3& a, const Orn::cVector3& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

} // namespace

MArtillerySubDirector::MArtillerySubDirector(MVehicle* v, SGameEntity* t)
    : skillLevel(v != nullptr ? static_cast<int>(v->m_SkillLevel) : 0)
    , vehicle(v)
    , target(t)
{
    if (target != nullptr)
        InnerComm::Connect(target, this);
    lastUpdateTime = lastShotTime = TvExtrapolated::CalcTimeSum;
    shotFired = false;
    if (vehicle == nullptr || target == nullptr)
        return;
    const MArtillerySubDirectorBotClass::Level& p = SubDirectorLevel(skillLevel);
    const float d = Distance3(vehicle->WPosition(), target->WPosition());
    const float r0 = std::min(d * p.ErrorRangeMul, p.MaxErrorRadius);
    errorRadius = Orn::ThreadRandom::GetInRange(kSubDirectorRandom, r0 * p.MinErrorMul, r0);
    errorAngle = Orn::ThreadRandom::GetInRange(kSubDirectorRandom, 0.0f, kFullTurn);
    UpdateOffset();

    const float T = ThinkTime();
    const Orn::cVector3 vel = target->GetVelocity();
    lastTargetTransform = target->ValidateWorld();
    lastTargetTransform.m[3][0] -= T * vel.x;
    lastTargetTransform.m[3][1] -= T * vel.y;
    lastTargetTransform.m[3][2] -= T * vel.z;
    const Orn::cVector3 pos = target->WPosition();
    predictedPoint = {pos.x + T * vel.x, 0.0f, pos.z + T * vel.z};
}

MArtillerySubDirector::~MArtillerySubDirector() = default;

void MArtillerySubDirector::EntityKilled(Sender* sender)
{
    if (target != nullptr && static_cast<Sender*>(target) == sender)
        target = nullptr;
}

float MArtillerySubDirector::ThinkTime() const
{
    TvGlobals* globals = TvGlobals::InstancePtr();
    return globals != nullptr ? globals->m_WeaponDirectorThinkTime : 0.0f;
}

float MArtillerySubDirector::MaxRange() const
{
    const float r = s_Link.maxArtilleryRange != nullptr ? s_Link.maxArtilleryRange(*vehicle) : 10.0f;
    return std::max(r, 10.0f);
}

void MArtillerySubDirector::UpdateOffset()
{
    // (0, 0, radius) turned about the vertical axis by the error angle.
    errorOffset = {errorRadius * std::sin(errorAngle), 0.0f, errorRadius * std::cos(errorAngle)};
}

void MArtillerySubDirector::Move()
{
    if (target == nullptr || vehicle == nullptr)
        return;
    const float now = TvExtrapolated::CalcTimeSum;
    skillLevel = static_cast<int>(vehicle->m_SkillLevel);
    const MArtillerySubDirectorBotClass::Level& p = SubDirectorLevel(skillLevel);
    const Orn::cVector3 targetPos = target->WPosition();
    const float d = Distance3(vehicle->WPosition(), targetPos);
    const float v = std::min(d / MaxRange(), 1.0f);

    bool changed = false;
    if (shotFired)
    {
        lastShotTime = now;
        const float D = Distance3(predictedPoint, targetPos);
        errorRadius = D * v * v * p.DeviationMul +
                      (p.ApproachMulMin + v * (p.ApproachMulMax - p.ApproachMulMin)) * errorRadius;
        shotFired = false;
        changed = true;
    }
    else if (now - lastShotTime > p.ErrorDistIncStartTime)
    {
        // Without a full time the growth is immediate: the cap below bounds it.
        const float full = p.ErrorDistIncFullTime > 0.0f ? p.ErrorDistIncFullTime : 1e-6f;
        errorRadius += v * p.MaxErrorRadius * (now - lastUpdateTime) / full;
        changed = true;
    }
    if (changed)
    {
        errorRadius = std::min({errorRadius, d * p.ErrorRangeMul, p.MaxErrorRadius});
        errorAngle = AngleAdd(errorAngle,
                              Orn::ThreadRandom::GetInRange(kSubDirectorRandom, -p.AngleChange, p.AngleChange));
        UpdateOffset();
    }

    // Repeat the target's last displacement relative to its own heading.
    const Orn::cVector3 delta{targetPos.x - lastTargetTransform.m[3][0], 0.0f, targetPos.z - lastTargetTransform.m[3][2]};
    const Orn::cMatrix4x4 inverse = Orn::Invert(lastTargetTransform);
    const float lx = delta.x * inverse.m[0][0] + delta.z * inverse.m[2][0];
    const float lz = delta.x * inverse.m[0][2] + delta.z * inverse.m[2][2];
    const Orn::cMatrix4x4& world = target->ValidateWorld();
    predictedPoint = {targetPos.x + lx * world.m[0][0] + lz * world.m[2][0],
                      targetPos.y + lx * world.m[0][1] + lz * world.m[2][1],
                      targetPos.z + lx * world.m[0][2] + lz * world.m[2][2]};
    lastTargetTransform = world;
    lastUpdateTime = now;
}
