#include "robots.h"

#include "GameHelpers.h"
#include "MArtilleryGunnerBot.h"
#include "MBotClasses.h"
#include "MBulletClass.h"
#include "MDepthChargeClass.h"
#include "GenerateParam.h"
#include "MGameUnit.h"
#include "MGun.h"
#include "MGunClass.h"
#include "MTurningGun.h"
#include "MVehicle.h"
#include "MWeaponDirector.h"
#include "SGameEntity.h"
#include "TvExtrapolated.h"
#include "TvFragile.h"
#include "TvFragileClass.h"
#include "VehicleAiming.h"

#include "3D/c3dNode.h"
#include "System/LoadInterface.h"
#include "System/OrnRandom.h"
#include "System/SaveInterface.h"

#include <algorithm>
#include <cmath>

GunnerLink MAAGunnerBot::s_Link;

namespace
{

constexpr int kBotRandom = 1;
constexpr float kDegToRad = 0.017453294f;
// 5 degrees: the barrels point close enough to the aim to fire.
constexpr float kAAFireAngle = 0.0872664675f;

const MAAGunnerBotClass::Level& AALevel(const MBotClass* c, MSkillLevel level)
{
    static const MAAGunnerBotClass::Level s_Defaults;
    if (c == nullptr || level < SKILL_STUN || level > SKILL_ELITE)
        return s_Defaults;
    return static_cast<const MAAGunnerBotClass*>(c)->mLevels[level];
}

// A ship held by nobody or by a computer player.
bool ComputerHeld(const SGameEntity* e)
{
    const int owner = e->mRoleOwner[0];
    return owner == SGameEntity::PLAYER_NONE || (MBot::IsPlayerAI != nullptr && MBot::IsPlayerAI(owner));
}

MBulletClass* CurrentBulletClass(const MGun* gun)
{
    return gun->curFireModeClass != nullptr ? gun->curFireModeClass->bulletClass.Get() : nullptr;
}

} // namespace

MAAGunnerBot::MAAGunnerBot()
{
    mBotClass = AAGunnerClass;
}

MAAGunnerBot::~MAAGunnerBot() = default;

float MAAGunnerBot::PeriodFactor(MSkillLevel level)
{
    return std::clamp(1.0f - static_cast<float>(level) * 0.13333334f, 0.2f, 1.0f);
}

void MAAGunnerBot::Init(TvExtrapolated* owner)
{
    MBot::Init(owner);
    gun = TurningGunOf(mEntity);
    angleErrTick = 0.0f;
    actAngleErr = {0.0f, 0.0f};
    dAngleErr = {0.0f, 0.0f};
}

bool MAAGunnerBot::CanFireToTarget(const SGameEntity* target)
{
    if (target == nullptr || gun == nullptr)
        return false;
    if (target->IsA(ET_FRAGILE))
    {
        const MBulletClass* bullet = gun->GetGunClass() != nullptr ? gun->GetGunClass()->GetDefaultBulletClass() : nullptr;
        const auto* fragile = static_cast<const TvFragile*>(target);
        const float armour = fragile->m_FragileClass != nullptr ? fragile->m_FragileClass->m_Armour : 0.0f;
        if (bullet == nullptr || !(std::max(bullet->DamageMax, bullet->BlastDamageMax) > armour))
            return false;
    }
    Orn::cVector3 direction;
    float bearing = 0.0f;
    float elevation = 0.0f;
    if (!gun->CanTurnToTarget(target, direction, bearing, elevation))
        return false;
    return gun->IsSafeToFire(const_cast<SGameEntity*>(target));
}

float MAAGunnerBot::GetBulletThrowSkillMul() const
{
    return AALevel(mBotClass, mSkillLevel).BulletThrowMul;
}

void MAAGunnerBot::SetTarget(SGameEntity* target)
{
    MBot::SetTarget(target);
}

void MAAGunnerBot::ClearTarget()
{
    MBot::ClearTarget();
    if (gun != nullptr && IsGunComputerControlled())
        gun->SetContFiring(false);
}

void MAAGunnerBot::DrawErrorGoal(SGameEntity* target, float az, float el, const Orn::cVector3& origin,
                                 const Orn::cMatrix4x4& frame)
{
    const MAAGunnerBotClass::Level& lv = AALevel(mBotClass, mSkillLevel);
    angleErrTick = Orn::ThreadRandom::GetInRange(kBotRandom, 3.0f, 8.0f) * PeriodFactor(mSkillLevel);

    float e = 0.0f;
    if (lv.AngleDiffErrorRatio > 0.0f)
    {
        const Orn::cVector3 p = target->GetLocalTargetablePoint({0.8f, 0.5f, 0.8f}, {0.0f, 0.0f, 0.0f}, -1.0f, 1.0f,
                                                               1.0f, 1.0f);
        Orn::cVector3 w = target->ValidateWorld().TransformPoint(p);
        w.y += 1.0f;
        Orn::cVector2 aim2;
        DirectAim(w, origin, frame, aim2);
        e = AngleAdd(AngleSub(aim2.x, az), AngleSub(aim2.y, el)) * lv.AngleDiffErrorRatio;
    }
    e += Orn::ThreadRandom::GetInRange(kBotRandom, 0.0f, lv.ConstAngleError) * kDegToRad;
    if (target->IsA(ET_SHIP))
        e /= ComputerHeld(target) ? AAGunnerErrorModifier.VersusAI : AAGunnerErrorModifier.VersusPlayer;

    const float gx = Orn::ThreadRandom::GetGauss(kBotRandom, 0.0f, e);
    const float gy = Orn::ThreadRandom::GetGauss(kBotRandom, 0.0f, e);
    dAngleErr = {(gx - actAngleErr.x) / angleErrTick, (gy - actAngleErr.y) / angleErrTick};
}

void MAAGunnerBot::Move(float dt)
{
    if (!CheckValidGunTarget(mEntity, GetTarget()))
        SetTarget(static_cast<SGameEntity*>(nullptr));
    NoTargetMove(dt, gun);
    if (!IsGunComputerControlled())
        return;
    SGameEntity* target = GetTarget();
    if (gun == nullptr || target == nullptr)
        return;

    MBulletClass* bullet = CurrentBulletClass(gun);
    Orn::cVector3 aim;
    float dist = 0.0f;
    CalcTargetPos(gun->WPosition(), bullet != nullptr ? bullet->V0 : 0.0f, target, {0.0f, 0.0f, 0.0f}, aim, dist);

    MVehicle* carrier = gun->GetVehicle();
    const Orn::cMatrix4x4 frame = carrier != nullptr ? carrier->IXFWorld() : Orn::cMatrix4x4::Identity();
    const Orn::cVector3 origin = gun->gunNode != nullptr ? gun->gunNode->GetWorldMatrix().GetTranslation()
                                                         : gun->WPosition();
    Orn::cVector2 angles;
    DirectAim(aim, origin, frame, angles);
    const float az = angles.x;
    const float el = angles.y;

    StepAimError(dt, dist, target, az, el, origin, frame);
    const Orn::cVector2 final = FinalAngles(az, el);

    bool fire = false;
    if (bullet != nullptr && gun->TurnTo(final.x, final.y))
    {
        const int disabled = carrier != nullptr && s_Link.gunFireDisabled != nullptr ? s_Link.gunFireDisabled(*carrier) : 0;
        fire = FireAllowed(dist, bullet->Range, {gun->horzAngle, gun->vertAngle}, final, disabled);
    }
    gun->SetContFiring(fire);
}

void MAAGunnerBot::StepAimError(float dt, float dist, SGameEntity* target, float az, float el,
                                const Orn::cVector3& origin, const Orn::cMatrix4x4& frame)
{
    angleErrTick -= dt;
    if (angleErrTick < 0.0f)
        DrawErrorGoal(target, az, el, origin, frame);
    actAngleErr.x += dt * dAngleErr.x;
    actAngleErr.y += dt * dAngleErr.y;

    // About 25 m at the aim distance; an error beyond it is clamped and drifts back.
    const float limit = dist > 0.0f ? 25.0f / dist : 3.4028235e38f;
    if (std::fabs(actAngleErr.x) > limit)
    {
        actAngleErr.x = std::clamp(actAngleErr.x, -limit, limit);
        angleErrTick = 1.0f;
        dAngleErr = {-0.5f * actAngleErr.x, -0.5f * actAngleErr.y};
    }
    if (std::fabs(actAngleErr.y) > limit)
    {
        actAngleErr.y = std::clamp(actAngleErr.y, -limit, limit);
        angleErrTick = 1.0f;
        dAngleErr = {-0.5f * actAngleErr.x, -0.5f * actAngleErr.y};
    }
}

Orn::cVector2 MAAGunnerBot::FinalAngles(float az, float el) const
{
    const float finalAz = AngleAdd(az, actAngleErr.x);
    float finalEl = AngleAdd(el, actAngleErr.y);
    if (finalEl < 0.0f)
        finalEl *= 0.5f;
    return {finalAz, finalEl};
}

bool MAAGunnerBot::FireAllowed(float dist, float range, const Orn::cVector2& barrels, const Orn::cVector2& aim,
                               int disabledFlags)
{
    if (!(dist < 0.9f * range))
        return false;
    if (!(std::fabs(AngleSub(barrels.x, aim.x)) + std::fabs(AngleSub(barrels.y, aim.y)) < kAAFireAngle))
        return false;
    return (disabledFlags & 1) == 0;
}

void MAAGunnerBot::Save(SaveInterface& s)
{
    {
        SaveInterfaceSubTable bot = s.CreateTable("_bot");
        MBot::Save(bot);
    }
    s.SaveValue("calcTick", calcTick);
    s.SaveValue("angleErrTick", angleErrTick);
    s.SaveValue("actAngleErr", actAngleErr);
    s.SaveValue("dAngleErr", dAngleErr);
}

void MAAGunnerBot::Init(LoadInterface& l)
{
    {
        LoadInterfaceSubTable bot = l.GetTable("_bot");
        MBot::Init(bot);
    }
    l.LoadValue("calcTick", calcTick);
    l.LoadValue("angleErrTick", angleErrTick);
    l.LoadValue("actAngleErr", actAngleErr);
    l.LoadValue("dAngleErr", dAngleErr);
    gun = TurningGunOf(mEntity);
}

// ---- flak gunner ----

namespace
{

float FlakSign()
{
    return (Orn::ThreadRandom::GetInteger(kBotRandom) & 1u) != 0 ? 1.0f : -1.0f;
}

} // namespace

MAAFlakBot::MAAFlakBot()
{
    mBotClass = AAFlakBotClass;
}

MAAFlakBot::~MAAFlakBot() = default;

void MAAFlakBot::Init(TvExtrapolated* owner)
{
    MBot::Init(owner);
    gun = TurningGunOf(mEntity);
    MakeError();
}

void MAAFlakBot::MakeError()
{
    const MAAFlakBotClass::Level p = SkillLevelOf<MAAFlakBotClass>(mBotClass, mSkillLevel);
    const float r = Orn::ThreadRandom::GetInRange(kBotRandom, 0.0f, 100.0f);
    const bool good = r < 100.0f * p.GoodRatio;
    const float angleLo = good ? p.AngleErrMin : p.AngleErrMax;
    const float angleHi = good ? p.AngleErrMax : p.AngleErrBad;
    const float distLo = good ? p.DistErrMin : p.DistErrMax;
    const float distHi = good ? p.DistErrMax : p.DistErrBad;
    const float h = Orn::ThreadRandom::GetInRange(kBotRandom, angleLo, angleHi) * kDegToRad;
    horzAngleError = h * FlakSign();
    const float v = Orn::ThreadRandom::GetInRange(kBotRandom, angleLo, angleHi) * kDegToRad;
    vertAngleError = v * FlakSign();
    const float d = Orn::ThreadRandom::GetInRange(kBotRandom, distLo, distHi);
    distError = d * FlakSign();
    errorTime = TvExtrapolated::CalcTimeSum;
    if (gun != nullptr)
    {
        delete gun->genParam;
        gun->genParam = new FlakGenerateParam(distError);
    }
}

float MAAFlakBot::ElevationFloor(float e, bool plane)
{
    if (!(e < 0.0f))
        return e;
    if (plane)
        return 0.0f;
    return e < -0.02f ? e + (e + 0.02f) * -0.5f : e;
}

bool MAAFlakBot::CanFireToTarget(const SGameEntity* target)
{
    if (target == nullptr || gun == nullptr)
        return false;
    Orn::cVector3 direction;
    float bearing = 0.0f;
    float elevation = 0.0f;
    return gun->CanTurnToTarget(target, direction, bearing, elevation) &&
           gun->IsSafeToFire(const_cast<SGameEntity*>(target));
}

float MAAFlakBot::GetBulletThrowSkillMul() const
{
    return SkillLevelOf<MAAFlakBotClass>(mBotClass, mSkillLevel).BulletThrowMul;
}

void MAAFlakBot::ClearTarget()
{
    MBot::ClearTarget();
    if (gun != nullptr && IsComputerControlled())
        gun->SetContFiring(false);
}

void MAAFlakBot::SetTarget(SGameEntity* target)
{
    SGameEntity* current = GetTarget();
    if (target != current)
    {
        ClearTarget();
        if (target == nullptr)
            return;
        MBot::SetTarget(target);
    }
    else if (target == nullptr)
    {
        return;
    }
    if (!IsComputerControlled())
        return;
    if (gun != nullptr && gun->GetGunClass() != nullptr && gun->GetGunClass()->gunFunction == MGunClass::LIGHTARTILLERYFLAK)
        gun->SetFireMode(1, false);
    MakeError();
}

void MAAFlakBot::Move(float dt)
{
    if (!CheckValidGunTarget(mEntity, GetTarget()))
        SetTarget(static_cast<SGameEntity*>(nullptr));
    NoTargetMove(dt, gun);
    if (!IsComputerControlled())
        return;
    SGameEntity* target = GetTarget();
    if (gun == nullptr || target == nullptr)
        return;
    MBulletClass* bullet = CurrentBulletClass(gun);
    Orn::cVector3 aim;
    float dist = 0.0f;
    CalcTargetPos(gun->WPosition(), bullet != nullptr ? bullet->V0 : 0.0f, target, {0.0f, 0.0f, 0.0f}, aim, dist);
    MVehicle* carrier = gun->GetVehicle();
    const Orn::cMatrix4x4 frame = carrier != nullptr ? carrier->IXFWorld() : Orn::cMatrix4x4::Identity();
    const Orn::cVector3 origin =
        gun->gunNode != nullptr ? gun->gunNode->GetWorldMatrix().GetTranslation() : gun->WPosition();
    Orn::cVector2 angles;
    DirectAim(aim, origin, frame, angles);
    const float h = angles.x + horzAngleError;
    const float e = ElevationFloor(angles.y + vertAngleError, target->IsA(ET_PLANE));
    gun->TurnTo(h, e);
    if (gun->lastShotTime > errorTime)
        MakeError();
    bool fire = bullet != nullptr && dist > bullet->MinRange && dist < bullet->Range &&
                std::fabs(AngleSub(gun->horzAngle, h)) < kDegToRad && std::fabs(AngleSub(gun->vertAngle, e)) < kDegToRad;
    if (fire && carrier != nullptr && MAAGunnerBot::s_Link.gunFireDisabled != nullptr)
        fire = (MAAGunnerBot::s_Link.gunFireDisabled(*carrier) & 1) == 0;
    gun->SetContFiring(fire);
}

void MAAFlakBot::Save(SaveInterface& s)
{
    {
        SaveInterfaceSubTable bot = s.CreateTable("_bot");
        MBot::Save(bot);
    }
    s.SaveValue("horzAngleError", horzAngleError);
    s.SaveValue("vertAngleError", vertAngleError);
    s.SaveValue("distError", distError);
}

void MAAFlakBot::Init(LoadInterface& l)
{
    {
        LoadInterfaceSubTable bot = l.GetTable("_bot");
        MBot::Init(bot);
    }
    l.LoadValue("horzAngleError", horzAngleError);
    l.LoadValue("vertAngleError", vertAngleError);
    l.LoadValue("distError", distError);
    gun = TurningGunOf(mEntity);
}

M_Turning_Gun* TurningGunOf(SGameEntity* entity)
{
    return entity != nullptr && entity->IsA(ET_T_GUN) ? static_cast<M_Turning_Gun*>(entity) : nullptr;
}

MGun* GunOf(SGameEntity* entity)
{
    return entity != nullptr && entity->IsA(ET_GUN) ? static_cast<MGun*>(entity) : nullptr;
}

// ---- tail gunner ----


MTailGunnerBot::MTailGunnerBot()
{
    mBotClass = TailGunnerBotClass;
}

MTailGunnerBot::~MTailGunnerBot() = default;

void MTailGunnerBot::Init(TvExtrapolated* owner)
{
    MBot::Init(owner);
    actFireState = false;
    gun = TurningGunOf(mEntity);
    aimAngles = {0.0f, 0.0f};
}

void MTailGunnerBot::SetBotLevel(MSkillLevel level)
{
    MBot::SetBotLevel(level);
    const MAATailGunnerBotClass::Level l = SkillLevelOf<MAATailGunnerBotClass>(mBotClass, mSkillLevel);
    aimPeriodMin = l.AimPeriodMin;
    aimPeriodMax = l.AimPeriodMax;
    angleError = l.AngleError;
    shootRange = l.ShootRange;
    aimTime = Orn::ThreadRandom::GetInRange(kBotRandom, aimPeriodMin, aimPeriodMax);
}

bool MTailGunnerBot::CanFireToTarget(const SGameEntity* target)
{
    if (target == nullptr || gun == nullptr)
        return false;
    Orn::cVector3 direction;
    float bearing = 0.0f;
    float elevation = 0.0f;
    return gun->CanTurnToTarget(target, direction, bearing, elevation) &&
           gun->IsSafeToFire(const_cast<SGameEntity*>(target));
}

float MTailGunnerBot::GetBulletThrowSkillMul() const
{
    return SkillLevelOf<MAATailGunnerBotClass>(mBotClass, mSkillLevel).BulletThrowMul;
}

void MTailGunnerBot::ClearTarget()
{
    MBot::ClearTarget();
    if (gun != nullptr && IsComputerControlled())
        gun->SetContFiring(false);
}

void MTailGunnerBot::SetTarget(SGameEntity* target)
{
    MBot::SetTarget(target);
    aimTime = -1.0f;
}

bool MTailGunnerBot::DesiredFire(bool firing, float dist, float range, float angleSum)
{
    if (!firing)
        return dist < range - 40.0f && angleSum < kOnAngle;
    return !(dist > range + 20.0f || angleSum > kOffAngle);
}

void MTailGunnerBot::StepFireState(bool wanted, float dt)
{
    if (wanted != nextFireState)
    {
        nextFireState = wanted;
        fireDelay = wanted ? 0.1f : 0.3f;
        return;
    }
    if (fireDelay < 0.0f)
    {
        actFireState = nextFireState;
        return;
    }
    fireDelay -= dt;
    if (fireDelay <= 0.0f)
        actFireState = nextFireState;
}

void MTailGunnerBot::Move(float dt)
{
    if (!CheckValidGunTarget(mEntity, GetTarget()))
        SetTarget(static_cast<SGameEntity*>(nullptr));
    NoTargetMove(dt, gun);
    if (!IsComputerControlled())
        return;
    if (GetTarget() != nullptr)
    {
        if (gun == nullptr)
            return;
        MVehicle* carrier = gun->GetVehicle();
        MGameUnit* unit = carrier != nullptr ? carrier->GetGameUnitData() : nullptr;
        if (unit != nullptr && !unit->mAAEnabled)
            SetTarget(static_cast<SGameEntity*>(nullptr));
    }
    SGameEntity* target = GetTarget();
    if (gun == nullptr || target == nullptr)
        return;
    Orn::cVector3 p = target->ValidateWorld().TransformPoint(aimPoint);
    const Orn::cVector3 origin =
        gun->gunNode != nullptr ? gun->gunNode->GetWorldMatrix().GetTranslation() : gun->WPosition();
    aimTime -= dt;
    if (aimTime < 0.0f)
    {
        const MAATailGunnerBotClass::Level l = SkillLevelOf<MAATailGunnerBotClass>(mBotClass, mSkillLevel);
        aimPoint = target->GetLocalTargetablePoint({0.6f, 0.6f, 0.6f}, {0.0f, 0.0f, 0.0f}, l.SectionTargetChance,
                                                   l.EngineRoomWeight, l.MagazineWeight, l.FueltankWeight);
        p = target->ValidateWorld().TransformPoint(aimPoint);
        MVehicle* carrier = gun->GetVehicle();
        const Orn::cMatrix4x4 frame = carrier != nullptr ? carrier->IXFWorld() : Orn::cMatrix4x4::Identity();
        Orn::cVector2 angles;
        DirectAim(p, origin, frame, angles);
        const float ex = Orn::ThreadRandom::GetInRange(kBotRandom, 0.0f, angleError) * kDegToRad;
        const float ey = Orn::ThreadRandom::GetInRange(kBotRandom, 0.0f, angleError) * kDegToRad;
        aimAngles = {angles.x + ex, angles.y + ey};
        aimTime = Orn::ThreadRandom::GetInRange(kBotRandom, aimPeriodMin, aimPeriodMax);
    }
    gun->TurnTo(aimAngles.x, aimAngles.y);
    const Orn::cVector3 d = p - origin;
    const float sq = d.x * d.x + d.y * d.y + d.z * d.z;
    const float dist = sq > 1e-10f ? std::sqrt(sq) : 0.0f;
    const float angleSum =
        std::fabs(AngleSub(gun->horzAngle, aimAngles.x)) + std::fabs(AngleSub(gun->vertAngle, aimAngles.y));
    StepFireState(DesiredFire(actFireState, dist, shootRange, angleSum), dt);
    gun->SetContFiring(actFireState);
}

void MTailGunnerBot::Save(SaveInterface& s)
{
    {
        SaveInterfaceSubTable bot = s.CreateTable("_bot");
        MBot::Save(bot);
    }
    s.SaveValue("actFireState", actFireState);
    s.SaveValue("nextFireState", nextFireState);
    s.SaveValue("fireDelay", fireDelay);
    s.SaveValue("horzAngleError", horzAngleError);
    s.SaveValue("vertAngleError", vertAngleError);
    s.SaveValue("aimTime", aimTime);
    s.SaveValue("tr", aimAngles);
    s.SaveValue("angleError", angleError);
    s.SaveValue("aimPeriodMin", aimPeriodMin);
    s.SaveValue("aimPeriodMax", aimPeriodMax);
    s.SaveValue("shootRange", shootRange);
}

void MTailGunnerBot::Init(LoadInterface& l)
{
    {
        LoadInterfaceSubTable bot = l.GetTable("_bot");
        MBot::Init(bot);
    }
    l.LoadValue("actFireState", actFireState);
    l.LoadValue("nextFireState", nextFireState);
    l.LoadValue("fireDelay", fireDelay);
    l.LoadValue("horzAngleError", horzAngleError);
    l.LoadValue("vertAngleError", vertAngleError);
    l.LoadValue("aimTime", aimTime);
    l.LoadValue("tr", aimAngles);
    l.LoadValue("angleError", angleError);
    l.LoadValue("aimPeriodMin", aimPeriodMin);
    l.LoadValue("aimPeriodMax", aimPeriodMax);
    l.LoadValue("shootRange", shootRange);
    gun = TurningGunOf(mEntity);
}

// ---- depth-charge gunner ----


MDepthChargeGunnerBot::MDepthChargeGunnerBot()
{
    mBotClass = DepthChargeGunnerBotClass;
}

MDepthChargeGunnerBot::~MDepthChargeGunnerBot() = default;

void MDepthChargeGunnerBot::Init(TvExtrapolated* owner)
{
    MBot::Init(owner);
    gun = GunOf(mEntity);
    thinkTimeLeft = 0.0f;
}

bool MDepthChargeGunnerBot::CanFireToTarget(const SGameEntity* target)
{
    return target != nullptr && target->IsA(ET_SUBMARINE);
}

float MDepthChargeGunnerBot::GetBulletThrowSkillMul() const
{
    return SkillLevelOf<MDepthChargeGunnerBotClass>(mBotClass, mSkillLevel).BulletThrowMul;
}

void MDepthChargeGunnerBot::ClearTarget()
{
    MBot::ClearTarget();
    if (gun != nullptr && IsComputerControlled())
        gun->SetContFiring(false);
}

bool MDepthChargeGunnerBot::InAttackReach(const Orn::cVector3& g, const Orn::cVector3& t, const Orn::cVector3& vel,
                                          float diveSpeed, float attackDist)
{
    if (t.y > -2.0f)
        return false;
    const float sink = diveSpeed > 0.0f ? std::max(0.0f, (g.y - t.y - 15.0f) / diveSpeed) : 0.0f;
    const float qx = t.x + sink * vel.x;
    const float qz = t.z + sink * vel.z;
    const float now = (g.x - t.x) * (g.x - t.x) + (g.z - t.z) * (g.z - t.z);
    const float later = (g.x - qx) * (g.x - qx) + (g.z - qz) * (g.z - qz);
    return std::min(now, later) < std::max(attackDist * attackDist, 10000.0f);
}

void MDepthChargeGunnerBot::Move(float dt)
{
    if (!CheckValidGunTarget(mEntity, GetTarget()))
        SetTarget(static_cast<SGameEntity*>(nullptr));
    NoTargetMove(dt, gun);
    const bool wasPositive = fireTimer > 0.0f;
    if (wasPositive)
        fireTimer -= dt;
    SGameEntity* target = GetTarget();
    if (!IsComputerControlled() || gun == nullptr || target == nullptr)
        return;
    thinkTimeLeft -= dt;
    if (thinkTimeLeft > 0.0f)
        return;
    thinkTimeLeft = 0.1f;
    const Orn::cVector3 g = gun->ValidateWorld().GetTranslation();
    const Orn::cVector3 t = target->ValidateWorld().GetTranslation();
    if (t.y > -2.0f)
    {
        gun->SetContFiring(false);
        return;
    }
    const MDepthChargeGunnerBotClass::Level p = SkillLevelOf<MDepthChargeGunnerBotClass>(mBotClass, mSkillLevel);
    const MBulletClass* charge = CurrentBulletClass(gun);
    const float dive = charge != nullptr && charge->IsA(ET_DEPTHCHARGE)
                           ? static_cast<const MDepthChargeClass*>(charge)->m_DiveSpeed
                           : 0.0f;
    MVehicle* vehicle = gun->GetVehicle();
    const int disabled =
        vehicle != nullptr && MAAGunnerBot::s_Link.gunFireDisabled != nullptr ? MAAGunnerBot::s_Link.gunFireDisabled(*vehicle) : 0;
    const bool release =
        InAttackReach(g, t, target->GetVelocity(), dive, p.AttackDist) && fireTimer <= 0.0f && (disabled & 8) == 0;
    gun->SetContFiring(release);
    if (!release)
        return;
    float e = fireTimer;
    if (!wasPositive)
    {
        fireTimer -= dt;
        e = fireTimer;
    }
    if (e >= p.ContinuousFireTime)
        return;
    fireTimer = Orn::ThreadRandom::GetInRange(kBotRandom, p.FireDelayMin, p.FireDelayMax);
}

void MDepthChargeGunnerBot::Save(SaveInterface& s)
{
    {
        SaveInterfaceSubTable bot = s.CreateTable("_bot");
        MBot::Save(bot);
    }
    s.SaveValue("thinkTimeLeft", thinkTimeLeft);
}

void MDepthChargeGunnerBot::Init(LoadInterface& l)
{
    {
        LoadInterfaceSubTable bot = l.GetTable("_bot");
        MBot::Init(bot);
    }
    l.LoadValue("thinkTimeLeft", thinkTimeLeft);
    gun = GunOf(mEntity);
}

namespace
{

MBot* AsBot(TvExtrapolatedProcess* p)
{
    return static_cast<MBot*>(p);
}

} // namespace

void InstallGunnerBots()
{
    MGun::GunLink& link = MGun::s_GunLink;
    link.createBot = [](MGun::BotKind kind, MGun& gun) -> TvExtrapolatedProcess* {
        if (kind == MGun::BK_DEPTHCHARGE)
        {
            auto* charges = new MDepthChargeGunnerBot;
            charges->Init(static_cast<TvExtrapolated*>(&gun));
            return charges;
        }
        if (!gun.IsA(ET_T_GUN))
            return nullptr;
        MBot* bot = nullptr;
        if (kind == MGun::BK_AAGUNNER)
            bot = new MAAGunnerBot;
        else if (kind == MGun::BK_TAILGUNNER)
            bot = new MTailGunnerBot;
        else if (kind == MGun::BK_AAFLAK)
            bot = new MAAFlakBot;
        else if (kind == MGun::BK_ARTILLERY)
            bot = new MArtilleryGunnerBot;
        if (bot != nullptr)
            bot->Init(static_cast<TvExtrapolated*>(&gun));
        return bot;
    };
    link.deleteBot = [](TvExtrapolatedProcess* bot) { delete AsBot(bot); };
    link.botSetTarget = [](TvExtrapolatedProcess* bot, SEntity* target) {
        AsBot(bot)->SetTarget(target != nullptr && target->IsA(ET_GAMEENTITY) ? static_cast<SGameEntity*>(target)
                                                                                : nullptr);
    };
    link.botClearTarget = [](TvExtrapolatedProcess* bot) { AsBot(bot)->ClearTarget(); };
    link.botSetTargetIsFireTarget = [](TvExtrapolatedProcess* bot, bool flag) { AsBot(bot)->SetTargetIsFireTarget(flag); };
    link.botCanFireToTarget = [](TvExtrapolatedProcess* bot, SEntity* target) {
        return target != nullptr && target->IsA(ET_GAMEENTITY) &&
               AsBot(bot)->CanFireToTarget(static_cast<SGameEntity*>(target));
    };
    link.botSetLevel = [](TvExtrapolatedProcess* bot, MSkillLevel level) { AsBot(bot)->SetBotLevel(level); };
    link.botThrowSkillMul = [](TvExtrapolatedProcess* bot) { return AsBot(bot)->GetBulletThrowSkillMul(); };
    link.botTargetAccuracy = [](TvExtrapolatedProcess* bot) { return AsBot(bot)->GetTargetAccuracy(); };
    link.botTarget = [](TvExtrapolatedProcess* bot) -> SEntity* { return AsBot(bot)->GetTarget(); };
    // The fire-control offset of a target reaches the artillery gun's own gunner only.
    MWeaponDirector::s_Link.setArtilleryError = [](MGun& gun, const Orn::cVector3& offset) {
        if (gun.bots[MGun::BOT_ARTILLERY] != nullptr)
            static_cast<MArtilleryGunnerBot*>(AsBot(gun.bots[MGun::BOT_ARTILLERY]))->ErrorOffset = offset;
    };
    MBot::TurnGunToRest = [](MGun* gun) {
        if (gun != nullptr && gun->IsA(ET_T_GUN))
            static_cast<M_Turning_Gun*>(gun)->TurnToRest();
    };
}
