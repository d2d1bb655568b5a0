#include "MArtilleryGunnerBot.h"

#include "GameHelpers.h"
#include "MBotClasses.h"
#include "MBulletClass.h"
#include "MGun.h"
#include "MGunClass.h"
#include "MSingleTurningGun.h"
#include "MTurningGun.h"
#include "MVehicle.h"
#include "VehicleAiming.h"
#include "robots.h"

#include "System/LoadInterface.h"
#include "System/OrnRandom.h"
#include "System/SaveInterface.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr int kArtilleryRandom = 1;
constexpr float kArtilleryGravity = 9.81f;

const MArtilleryGunnerBotClass::Level& ArtilleryLevel(const MBotClass* cls, MSkillLevel level)
{
    static const MArtilleryGunnerBotClass::Level kNone{};
    const auto* c = dynamic_cast<const MArtilleryGunnerBotClass*>(cls);
    return c != nullptr ? c->mLevels[level] : kNone;
}

MBulletClass* ArtilleryBulletOf(const MGun* gun)
{
    return gun != nullptr && gun->curFireModeClass != nullptr ? gun->curFireModeClass->bulletClass.Get() : nullptr;
}

} // namespace

MArtilleryGunnerBot::MArtilleryGunnerBot()
{
    mBotClass = ArtilleryGunnerBotClass;
}

MArtilleryGunnerBot::~MArtilleryGunnerBot() = default;

void MArtilleryGunnerBot::Init(TvExtrapolated* owner)
{
    MBot::Init(owner);
    gun = TurningGunOf(mEntity);
    ErrorOffset = {0.0f, 0.0f, 0.0f};
    calcErrTick = 0.0f;
    errorPeriod = 1.0f;
    CalcError();
}

void MArtilleryGunnerBot::CalcError()
{
    const MArtilleryGunnerBotClass::Level& p = ArtilleryLevel(mBotClass, mSkillLevel);
    const float u = Orn::ThreadRandom::GetInRange(kArtilleryRandom, 0.0f, 1.0f);
    const float m = Orn::ThreadRandom::GetInRange(kArtilleryRandom, 0.0f, p.MaxAngleError);
    const float size = std::pow(u, p.Power) * m;
    const float phi = Orn::ThreadRandom::GetInRange(kArtilleryRandom, 0.0f, 6.2831855f);
    prevError = nextError;
    Error = nextError;
    nextError = {size * std::sin(phi), size * std::cos(phi)};
}

float MArtilleryGunnerBot::LaunchAngle(float d, float v0)
{
    if (!(v0 > 0.0f))
        return 0.7853982f;
    const float k = kArtilleryGravity * d / (v0 * v0);
    if (k > 1.0f)
        return 0.7853982f;
    if (k < -1.0f)
        return -0.7853982f;
    return std::atan(k / (std::sqrt(1.0f - k * k) + 1.0f));
}

bool MArtilleryGunnerBot::OutOfReach(float dh, float v0)
{
    return !(v0 > 0.0f) || kArtilleryGravity * dh / (v0 * v0) > 1.0f;
}

Orn::cVector3 MArtilleryGunnerBot::StepOffset(const Orn::cVector3& applied, const Orn::cVector3& wanted, float dt)
{
    const float step = kOffsetSpeed * dt;
    auto one = [step](float a, float w) {
        const float diff = w - a;
        if (std::fabs(diff) < step)
            return w;
        return a + (diff > 0.0f ? step : -step);
    };
    return {one(applied.x, wanted.x), one(applied.y, wanted.y), one(applied.z, wanted.z)};
}

bool MArtilleryGunnerBot::CanFireToTarget(const SGameEntity* target)
{
    if (target == nullptr || mEntity == nullptr || gun == nullptr)
        return false;
    auto* parent = mEntity->mParent != nullptr && mEntity->mParent->IsA(ET_VEHICLE)
                       ? static_cast<MVehicle*>(mEntity->mParent)
                       : nullptr;
    if (parent == nullptr)
        return false;
    const MBulletClass* bullet = ArtilleryBulletOf(gun);
    float elevation = 0.0f;
    float traverse = 0.0f;
    const Orn::cVector3 g = gun->ValidateWorld().GetTranslation();
    const Orn::cVector3 t = const_cast<SGameEntity*>(target)->ValidateWorld().GetTranslation();
    if (!GetArtilleryAngles(parent, t, g, bullet != nullptr ? bullet->V0 : 0.0f, elevation, traverse))
        return false;
    return gun->CanTurnTo(traverse, elevation) && gun->IsSafeToFire(const_cast<SGameEntity*>(target));
}

float MArtilleryGunnerBot::GetBulletThrowSkillMul() const
{
    const auto* c = dynamic_cast<const MArtillerySubDirectorBotClass*>(ArtillerySubDirectorBotClass);
    return c != nullptr ? c->mLevels[mSkillLevel].BulletThrowMul : 1.0f;
}

void MArtilleryGunnerBot::SetTarget(SGameEntity* target)
{
    if (target != GetTarget())
    {
        MBot::ClearTarget();
        if (target != nullptr)
            MBot::SetTarget(target);
    }
    if (gun != nullptr && IsComputerControlled())
        gun->SetFireMode(0, false);
    if (gun != nullptr && GetTarget() == nullptr)
        gun->SetContFiring(false);
}

void MArtilleryGunnerBot::Move(float dt)
{
    if (mTargetIsEntity)
        if (SGameEntity* t = GetTarget(); t != nullptr && !CheckValidGunTarget(mEntity, t))
            SetTarget(static_cast<SGameEntity*>(nullptr));
    NoTargetMove(dt, gun);
    if (!IsComputerControlled() || gun == nullptr || !HasTarget())
        return;
    const MArtilleryGunnerBotClass::Level& p = ArtilleryLevel(mBotClass, mSkillLevel);

    calcErrTick -= dt;
    if (calcErrTick < 0.0f)
    {
        const float period = Orn::ThreadRandom::GetInRange(kArtilleryRandom, 3.0f, 8.0f);
        errorPeriod = period;
        calcErrTick = period;
        CalcError();
    }
    if (errorPeriod != 0.0f)
    {
        auto glide = [this](float prev, float next) {
            const float v = next + (prev - next) * calcErrTick / errorPeriod;
            return std::clamp(v, std::min(prev, next), std::max(prev, next));
        };
        Error = {glide(prevError.x, nextError.x), glide(prevError.y, nextError.y)};
    }
    else
    {
        Error = nextError;
    }

    const MBulletClass* bullet = ArtilleryBulletOf(gun);
    const float v0 = bullet != nullptr ? bullet->V0 : 0.0f;
    const Orn::cVector3 g = gun->ValidateWorld().GetTranslation();
    Orn::cVector3 aim{0.0f, 0.0f, 0.0f};
    if (SGameEntity* target = GetTarget())
    {
        smoothedErrorOffset = StepOffset(smoothedErrorOffset, ErrorOffset, dt);
        aimPointRefreshTimer -= dt;
        if (aimPointRefreshTimer < 0.0f)
        {
            aimPointRefreshTimer = p.TargetPointRefreshTime;
            localAimPoint = target->GetLocalTargetablePoint({0.6f, 0.6f, 0.6f}, {0.0f, 0.0f, 0.0f}, p.SectionTargetChance,
                                                            p.EngineRoomWeight, p.MagazineWeight, p.FueltankWeight);
        }
        aim = target->ValidateWorld().TransformPoint(localAimPoint) + smoothedErrorOffset;
        const Orn::cVector3 d = aim - g;
        const float sq = d.x * d.x + d.y * d.y + d.z * d.z;
        const float dist = sq > 1e-10f ? std::sqrt(sq) : 0.0f;
        const float theta = LaunchAngle(dist, v0);
        const float across = std::cos(theta) * v0;
        const float tau = across > 0.0f ? dist / across : 0.0f;
        const Orn::cVector3 vel = target->GetVelocity();
        aim.x += tau * vel.x;
        aim.z += tau * vel.z;
    }
    else
    {
        aim = mTargetIsPoint ? mTargetPos : Orn::cVector3{0.0f, 0.0f, 0.0f};
        smoothedErrorOffset = {0.0f, 0.0f, 0.0f};
        aimPointRefreshTimer = -1.0f;
    }

    const float dx = aim.x - g.x;
    const float dz = aim.z - g.z;
    auto* parent = mEntity->mParent != nullptr && mEntity->mParent->IsA(ET_VEHICLE)
                       ? static_cast<MVehicle*>(mEntity->mParent)
                       : nullptr;
    if (!OutOfReach(std::sqrt(dx * dx + dz * dz), v0) && parent != nullptr)
    {
        float e = 0.0f;
        float h = 0.0f;
        const bool ok = GetArtilleryAngles(parent, aim, g, v0, e, h);
        gun->artilleryAimPoint = aim;
        if (ok)
        {
            h = AngleAdd(h, Error.x);
            e = AngleAdd(e, Error.y);
            if (gun->TurnTo(h, e) && !delayedFire && std::fabs(AngleSub(gun->horzAngle, h)) <= kArmAngle &&
                std::fabs(AngleSub(gun->vertAngle, e)) <= kArmAngle)
            {
                fireDelayTime = Orn::ThreadRandom::GetInRange(kArtilleryRandom, 0.0f, 0.1f);
                delayedFire = true;
            }
        }
    }

    bool disabled = false;
    if (MVehicle* vehicle = gun->GetVehicle(); vehicle != nullptr && MAAGunnerBot::s_Link.gunFireDisabled != nullptr)
    {
        const int flags = MAAGunnerBot::s_Link.gunFireDisabled(*vehicle);
        int bit = 1 << 1;
        if (bullet != nullptr && bullet->IsA(ET_DEPTHCHARGE))
            bit = 1 << 3;
        else if (bullet != nullptr && bullet->IsA(ET_TORPEDO))
            bit = 1 << 2;
        disabled = (flags & bit) != 0;
    }
    if (delayedFire && !disabled)
    {
        fireDelayTime -= dt;
        if (fireDelayTime < 0.0f)
        {
            if (gun->IsA(ET_ST_GUN))
                static_cast<MSingle_Turning_Gun*>(static_cast<MGun*>(gun))->SingleFire();
            delayedFire = false;
        }
    }
}

void MArtilleryGunnerBot::Save(SaveInterface& s)
{
    {
        SaveInterfaceSubTable bot = s.CreateTable("_bot");
        MBot::Save(bot);
    }
    s.SaveValue("Error", Error);
    s.SaveValue("calcErrTick", calcErrTick);
    s.SaveValue("delayedFire", delayedFire);
    s.SaveValue("fireDelayTime", fireDelayTime);
    s.SaveValue("ErrorOffset", ErrorOffset);
}

void MArtilleryGunnerBot::Init(LoadInterface& l)
{
    {
        LoadInterfaceSubTable bot = l.GetTable("_bot");
        MBot::Init(bot);
    }
    l.LoadValue("Error", Error);
    l.LoadValue("calcErrTick", calcErrTick);
    l.LoadValue("delayedFire", delayedFire);
    l.LoadValue("fireDelayTime", fireDelayTime);
    l.LoadValue("ErrorOffset", ErrorOffset);
    gun = TurningGunOf(mEntity);
}
