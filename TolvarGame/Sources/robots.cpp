#include "robots.h"

#include "GameHelpers.h"
#include "AIMap.h"
#include "MArtilleryGunnerBot.h"
#include "MBotClasses.h"
#include "MBulletClass.h"
#include "MDepthChargeClass.h"
#include "GenerateParam.h"
#include "MGameUnit.h"
#include "MGun.h"
#include "MGunClass.h"
#include "TvPhysicalScene.h"
#include "MShipClass.h"
#include "MSingleTurningGun.h"
#include "MTorpedo.h"
#include "MTorpedoClass.h"
#include "MVehicleClass.h"
#include "ShipGlobals.h"
#include "geom2d.h"
#include "mship.h"
#include "MTurningGun.h"
#include "MVehicle.h"
#include "MWeaponDirector.h"
#include "SGameEntity.h"
#include "SScene.h"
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
    return TurningGunCanFireAt(gun, target);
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
    return TurningGunCanFireAt(gun, target);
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

bool TurningGunCanFireAt(M_Turning_Gun* gun, const SGameEntity* target)
{
    Orn::cVector3 direction;
    float bearing = 0.0f;
    float elevation = 0.0f;
    return gun->CanTurnToTarget(target, direction, bearing, elevation) &&
           gun->IsSafeToFire(const_cast<SGameEntity*>(target));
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
    return TurningGunCanFireAt(gun, target);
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

// ---- torpedo gunner ----

TorpedoGunnerLink MTorpedoGunnerBot::s_Link;

namespace
{

// Below this squared length a vector counts as zero.
constexpr float kTorpedoTinySq = 1e-10f;
// A friendly ship farther than 2000 m from the launcher is not looked at.
constexpr float kFriendScanSq = 4000000.0f;
constexpr float kTorpedoRadToDeg = 57.2957763671875f;

float TorpedoHorzLength(float x, float z)
{
    const float sq = x * x + z * z;
    return sq > kTorpedoTinySq ? std::sqrt(sq) : 0.0f;
}

} // namespace

MTorpedoGunnerBot::MTorpedoGunnerBot()
{
    mBotClass = TorpedoGunnerBotClass;
}

MTorpedoGunnerBot::~MTorpedoGunnerBot() = default;

void MTorpedoGunnerBot::Init(TvExtrapolated* owner)
{
    MBot::Init(owner);
    gun = GunOf(mEntity);
    thinkTimeLeft = 0.0f;
}

bool MTorpedoGunnerBot::CanFireToTarget(const SGameEntity* target)
{
    if (gun == nullptr || target == nullptr || !target->IsA(ET_SHIP) || target->mDeadMeat)
        return false;
    const auto* ship = dynamic_cast<const MShip*>(target);
    const MShipClass* type = ship != nullptr ? ship->GetShipClass() : nullptr;
    if (type != nullptr && type->IsSmallAndFast())
        return false;
    return gun->IsSafeToFire(const_cast<SGameEntity*>(target));
}

float MTorpedoGunnerBot::GetTargetAccuracy() const
{
    return SkillLevelOf<MTorpedoGunnerBotClass>(mBotClass, mSkillLevel).FireTargetAccuracy;
}

float MTorpedoGunnerBot::GetBulletThrowSkillMul() const
{
    return SkillLevelOf<MTorpedoGunnerBotClass>(mBotClass, mSkillLevel).BulletThrowMul;
}

void MTorpedoGunnerBot::HoldFire()
{
    if (gun != nullptr)
        gun->SetContFiring(false);
}

void MTorpedoGunnerBot::ClearTarget()
{
    MBot::ClearTarget();
    if (IsComputerControlled())
        HoldFire();
    isFireTarget = false;
}

void MTorpedoGunnerBot::SetTarget(SGameEntity* target)
{
    if (target == GetTarget())
        return;
    ClearTarget();
    if (target != nullptr)
        MBot::SetTarget(target);
    UpdateFireDist();
}

void MTorpedoGunnerBot::SetTargetIsFireTarget(bool fireTarget)
{
    if (fireTarget == isFireTarget)
        return;
    isFireTarget = fireTarget;
    UpdateFireDist();
}

float MTorpedoGunnerBot::CalcFireDist(float size, bool fireTarget)
{
    const MGunClass* type = gun != nullptr ? gun->GetGunClass() : nullptr;
    const float range = type != nullptr ? type->GetDefaultRange() : 0.0f;
    const MTorpedoGunnerBotClass::Level p = SkillLevelOf<MTorpedoGunnerBotClass>(mBotClass, mSkillLevel);
    const float accuracy = fireTarget ? p.FireTargetAccuracy : p.AnyTargetAccuracy;
    return ShipGlobals::Instance().GetDistToAccuracy(MGunClass::TORPEDO, size, range, accuracy);
}

void MTorpedoGunnerBot::UpdateFireDist()
{
    float size = 100.0f;
    SGameEntity* target = GetTarget();
    const auto* vehicle = target != nullptr && target->IsA(ET_VEHICLE) ? dynamic_cast<MVehicle*>(target) : nullptr;
    if (vehicle != nullptr)
    {
        size = vehicle->m_Class != nullptr ? vehicle->m_Class->m_Length : size;
    }
    else if (target != nullptr && target->GetHitObject() != nullptr)
    {
        Orn::cVector3 lo;
        Orn::cVector3 hi;
        target->GetHitObject()->GetBoundingBox(lo, hi);
        size = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
    }
    fireDist = CalcFireDist(size, isFireTarget);
}

bool MTorpedoGunnerBot::InLaunchReach(float dist, float fireDist, float maxRange)
{
    return !(dist > std::min(100.0f + fireDist, 1.5f * maxRange));
}

bool MTorpedoGunnerBot::InAimReach(float horzDist, float fireDist, float maxRange)
{
    return !(horzDist > std::min(maxRange, fireDist));
}

Orn::cVector3 MTorpedoGunnerBot::SpreadAimPoint(const Orn::cVector3& meet, float deviation,
                                                const Orn::cVector3& forward)
{
    return meet + forward * deviation;
}

bool MTorpedoGunnerBot::FriendlyNearTrack(const Orn::cVector2& from, const Orn::cVector2& to, float speed,
                                          const Orn::cVector3& pos, const Orn::cVector3& fwd,
                                          const Orn::cVector3& vel)
{
    const Orn::cVector2 bow{pos.x + 1000.0f * fwd.x, pos.z + 1000.0f * fwd.z};
    const Orn::cVector2 stern{pos.x - 1000.0f * fwd.x, pos.z - 1000.0f * fwd.z};
    Orn::cVector2 cross;
    if (!MGeom2::SegmentSegmentCross(from, to, stern, bow, &cross))
        return false;
    const float run = TorpedoHorzLength(cross.x - from.x, cross.y - from.y);
    const float t = speed > 0.0f ? run / speed : 0.0f;
    const float gap = TorpedoHorzLength(pos.x + t * vel.x - cross.x, pos.z + t * vel.z - cross.y);
    return gap < 200.0f + 0.3f * run;
}

MVehicle* MTorpedoGunnerBot::CarryingVehicle() const
{
    for (SEntity* e = mEntity; e != nullptr; e = e->GetParent(1))
    {
        if (e->IsA(ET_VEHICLE))
            return static_cast<MVehicle*>(e);
    }
    return nullptr;
}

void MTorpedoGunnerBot::Move(float dt)
{
    if (!CheckValidGunTarget(mEntity, GetTarget()))
        SetTarget(static_cast<SGameEntity*>(nullptr));
    NoTargetMove(dt, gun);
    SGameEntity* target = GetTarget();
    if (target != nullptr && target->IsA(ET_SUBMARINE))
    {
        // A surface ship's torpedoes never go for a submerged boat.
        const MVehicle* carrier = CarryingVehicle();
        const bool surfaced = s_Link.isOnSurface == nullptr || s_Link.isOnSurface(target);
        if (carrier != nullptr && !carrier->IsA(ET_SUBMARINE) && !surfaced)
            SetTarget(static_cast<SGameEntity*>(nullptr));
    }
    if (!IsComputerControlled())
        return;
    const MVehicle* carrier = CarryingVehicle();
    if (carrier == nullptr || carrier->IsPlayerControlled())
        return;
    target = GetTarget();
    if (gun == nullptr || target == nullptr)
        return;
    thinkTimeLeft -= dt;
    if (thinkTimeLeft > 0.0f)
        return;
    thinkTimeLeft = 0.2f;
    Decide(target);
}

void MTorpedoGunnerBot::Decide(SGameEntity* target)
{
    const Orn::cVector3 g = gun->ValidateWorld().GetTranslation();
    const Orn::cVector3 t = target->ValidateWorld().GetTranslation();
    const Orn::cVector3 gt = t - g;
    const float sq = gt.x * gt.x + gt.y * gt.y + gt.z * gt.z;
    const float dist = sq > kTorpedoTinySq ? std::sqrt(sq) : 0.0f;
    SEntity* mount = gun->GetParent(1);
    if (mount == nullptr)
        return HoldFire();
    const MGunClass* type = gun->GetGunClass();
    const float maxRange = s_Link.maxTorpedoRange != nullptr ? s_Link.maxTorpedoRange(*mount)
                           : type != nullptr                 ? type->GetDefaultRange()
                                                             : 0.0f;
    if (!InLaunchReach(dist, fireDist, maxRange))
        return HoldFire();

    Orn::cVector3 vt = target->GetVelocity();
    vt.y = 0.0f;
    const float speed = MGun::s_GunLink.torpedoWaterSpeed != nullptr
                            ? MGun::s_GunLink.torpedoWaterSpeed(CurrentBulletClass(gun))
                            : 0.0f;
    Orn::cVector3 meet;
    if (!(speed > 0.0f) || !CloserCrashPosition(g, t, speed, vt, meet))
        return HoldFire();
    MVehicle* mountVehicle = mount->IsA(ET_VEHICLE) ? static_cast<MVehicle*>(mount) : nullptr;
    const float deviation = mountVehicle != nullptr ? mountVehicle->m_TorpedoDeviation : 0.0f;
    const Orn::cVector3 aim = SpreadAimPoint(meet, deviation, target->ValidateWorld().GetRow(2));
    const float horz = TorpedoHorzLength(aim.x - g.x, aim.z - g.z);
    if (!InAimReach(horz, fireDist, maxRange))
        return HoldFire();

    // The wanted traverse in the mount's frame.
    const float div = std::max(horz, 1e-5f);
    const Orn::cVector3 u{(aim.x - g.x) / div, 0.0f, (aim.z - g.z) / div};
    const Orn::cMatrix4x4& inv = mount->IXFWorld();
    Orn::cVector3 l{u.x * inv.m[0][0] + u.z * inv.m[2][0], u.x * inv.m[0][1] + u.z * inv.m[2][1],
                    u.x * inv.m[0][2] + u.z * inv.m[2][2]};
    const float lsq = l.x * l.x + l.y * l.y + l.z * l.z;
    const float llen = lsq > kTorpedoTinySq ? std::sqrt(lsq) : 1e-5f;
    l = l * (1.0f / llen);
    const float wanted = -std::atan2(l.x, l.z);

    auto* turning = TurningGunOf(gun);
    if (turning == nullptr)
        return HoldFire();
    targetAngle = turning->CanTurnToHorzInterval(wanted, MTorpedo::sTorpedoTurnMax);
    if (targetAngle == kRested)
        return HoldFire();
    turning->TurnTo(targetAngle, 0.0f);
    if (!(std::fabs(AngleSub(targetAngle, turning->horzAngle)) < kDegToRad) || !gun->CanFire(true))
        return HoldFire();

    // The torpedo turns the rest of the way after it leaves the tube, 2 m of run per degree.
    const float k = std::fabs(AngleSub(targetAngle, wanted)) * kTorpedoRadToDeg;
    const Orn::cVector3 barrel =
        gun->gunNode != nullptr ? gun->gunNode->GetWorldMatrix().GetRow(2) : gun->ValidateWorld().GetRow(2);
    const Orn::cVector2 launch{g.x + 2.0f * k * barrel.x, g.z + 2.0f * k * barrel.z};
    Orn::cVector2 d{aim.x - launch.x, aim.z - launch.y};
    const float dlen = std::max(TorpedoHorzLength(d.x, d.y), 1e-5f);
    d = Orn::cVector2{d.x / dlen, d.y / dlen};
    const float heading = std::atan2(d.x, d.y);
    const Orn::cVector2 trackEnd{launch.x + 1000.0f * d.x, launch.y + 1000.0f * d.y};

    std::vector<SGameEntity*> own;
    if (s_Link.ownUnits != nullptr)
        s_Link.ownUnits(static_cast<int>(mount->mParty), own);
    else if (mount->mScene != nullptr)
    {
        for (SEntity* e = mount->mScene->Entities().mFirst; e != nullptr; e = e->mNextInScene)
        {
            if (e->mParty == mount->mParty && e->IsA(ET_GAMEENTITY))
                own.push_back(static_cast<SGameEntity*>(e));
        }
    }
    for (SGameEntity* ship : own)
    {
        if (ship == nullptr || !ship->IsA(ET_SHIP) || ship == mount)
            continue;
        const Orn::cVector3 p = ship->WPosition();
        const Orn::cVector3 pg = p - g;
        if (pg.x * pg.x + pg.y * pg.y + pg.z * pg.z > kFriendScanSq)
            continue;
        if (FriendlyNearTrack(launch, trackEnd, speed, p, ship->mLocal.GetRow(2), ship->GetVelocity()))
            return HoldFire();
    }

    const MTorpedoGunnerBotClass::Level p = SkillLevelOf<MTorpedoGunnerBotClass>(mBotClass, mSkillLevel);
    const float err = Orn::ThreadRandom::GetInRange(kBotRandom, p.AngleErrMin, p.AngleErrMax);
    const float sign = (Orn::ThreadRandom::GetInteger(kBotRandom) & 1u) != 0 ? 1.0f : -1.0f;
    const float runHeading = heading + sign * err * kDegToRad;

    MVehicle* owner = gun->GetVehicle();
    if (owner != nullptr && MAAGunnerBot::s_Link.gunFireDisabled != nullptr &&
        (MAAGunnerBot::s_Link.gunFireDisabled(*owner) & 4) != 0)
        return HoldFire();

    // Torpedoes run at depth 5: shallow water and land block the track.
    MAvoidZoneLayer* layer = AIMap::Instance().GetAvoidLayer(5);
    if (layer != nullptr && !layer->CheckVisibility(Orn::cVector2{g.x, g.z}, Orn::cVector2{aim.x, aim.z}))
        return HoldFire();

    const float depth = gun->GetTorpedoSwimDepth();
    delete gun->genParam;
    gun->genParam = new TorpedoGenerateParam(runHeading, depth, mount->IsA(ET_NETENTITY) ? static_cast<MNetEntity*>(mount) : nullptr);
    if (gun->IsA(ET_ST_GUN))
        static_cast<MSingle_Turning_Gun*>(gun)->SingleFire();
    if (mountVehicle != nullptr)
        mountVehicle->CalcNextTorpedoDeviation();
}

void MTorpedoGunnerBot::Save(SaveInterface& s)
{
    {
        SaveInterfaceSubTable bot = s.CreateTable("_bot");
        MBot::Save(bot);
    }
    s.SaveValue("thinkTimeLeft", thinkTimeLeft);
    s.SaveValue("targetAngle", targetAngle);
}

void MTorpedoGunnerBot::Init(LoadInterface& l)
{
    {
        LoadInterfaceSubTable bot = l.GetTable("_bot");
        MBot::Init(bot);
    }
    l.LoadValue("thinkTimeLeft", thinkTimeLeft);
    l.LoadValue("targetAngle", targetAngle);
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
        else if (kind == MGun::BK_TORPEDO)
            bot = new MTorpedoGunnerBot;
        if (bot != nullptr)
            bot->Init(static_cast<TvExtrapolated*>(&gun));
        return bot;
    };
    link.deleteBot = [](TvExtrapolatedProcess* bot) { delete AsBot(bot); };
    link.torpedoWaterSpeed = [](const MBulletClass* type) {
        return type != nullptr && type->IsA(ET_TORPEDO) ? static_cast<const MTorpedoClass*>(type)->m_WaterTravelSpeed
                                                        : 0.0f;
    };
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
