#include "PilotHelpers.h"

#include "EntityTypes.h"
#include "GameHelpers.h"
#include "InnerComm.h"
#include "MBotClasses.h"
#include "MNetEntity.h"
#include "MPilotBot.h"
#include "MPilotBotCmd.h"
#include "MPlane.h"
#include "MPlaneClass.h"
#include "MPlaneSquadron.h"
#include "MRocket.h"
#include "MVehicle.h"
#include "PlaneGlobals.h"
#include "PlaneMath.h"
#include "TvExtrapolated.h"
#include "mship.h"

#include "System/LoadInterface.h"
#include "System/OrnRandom.h"
#include "System/SaveInterface.h"
#include "System/cCriticalSection.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr float kHelperPi = 3.14159265f;
constexpr float kHelperTwoPi = 6.28318531f;

using PlaneMath::Clamp;
using PlaneMath::ClampBetween;

// The compass heading of a horizontal direction, in [0, 2 pi).
float CompassHeading(float dx, float dz)
{
    float h = kHelperPi / 2.0f - std::atan2(dz, dx);
    if (h < 0.0f)
        h += kHelperTwoPi;
    if (h >= kHelperTwoPi)
        h -= kHelperTwoPi;
    return h;
}

bool HelperLive(const SEntity* e)
{
    return e != nullptr && e->mActive && !e->mKilled && !e->mDeadMeat && !e->mKillRequested &&
           !e->mDeadMeatRequested;
}

// The plane lost power, a wing, or spins or crashes: its guns stay quiet.
bool PlaneHasFailure(const MPlane& p)
{
    return p.m_PowerLost || p.m_Crashing || p.m_Spinning || p.m_LeftWingLost || p.m_RightWingLost;
}

Orn::cVector2 RandomUnit2()
{
    Orn::cVector2 v{Orn::ThreadRandom::GetInRange(1, -1.0f, 1.0f), Orn::ThreadRandom::GetInRange(1, -1.0f, 1.0f)};
    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    return len > 0.0f ? v * (1.0f / len) : Orn::cVector2{0.0f, 0.0f};
}

float Len2(const Orn::cVector2& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

}  // namespace

namespace AI
{

float SafeDiv(float a, float b, float fallback)
{
    if (b == 0.0f)
        return fallback;
    const float q = a / b;
    return std::isfinite(q) ? q : fallback;
}

float Sign(float v)
{
    return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Pilot data and proxy

PilotData::PilotData(MPlane* plane, float refSpeed) : mPlane(plane)
{
    if (plane == nullptr)
        return;
    mPlaneClass = plane->GetPlaneClass();
    mSquadron = plane->GetSquadron();
    mBot = plane->GetPilotBot();
    if (auto* cls = dynamic_cast<MPilotBotClass*>(PilotBotClass))
        mSkill = &cls->GetLevel(mBot != nullptr ? mBot->mSkillLevel : SKILL_NORMAL_SP);
    if (mPlaneClass != nullptr)
        mSpeedRatio = std::max(AI::SafeDiv(mPlaneClass->MaxSpd, refSpeed, 1.0f), 1.0f);
}

PilotData::~PilotData() = default;

void PilotData::setCommand(MPilotBotCmd* cmd)
{
    mDecision = cmd;
    mGunShooter = cmd != nullptr ? &cmd->mGunShooter : nullptr;
    mRocketShooter = cmd != nullptr ? &cmd->mRocketShooter : nullptr;
}

Orn::cVector3 PilotData::getTargetPos() const
{
    return Orn::cVector3{0.0f, 0.0f, 0.0f};
}

void PilotData::setCircleAltManage(float alt, const Orn::cVector3& centre)
{
    CirclingAltManager& m = CirclingAltManager::Instance();
    if (alt < 0.0f || alt >= 3000.0f || !(alt == alt))
    {
        m.RemovePlane(mPlane);
        mCircleAltFactor = -1.0f;
        return;
    }
    m.AddPlane(mPlane, centre);
    mCircleAltFactor = Clamp(1.0f - (alt - 1200.0f) / 1800.0f, 0.0f, 1.0f);
}

void PilotProxy::SetTrgPos(const Orn::cVector3& p)
{
    SetTrgPos(Orn::cVector2{p.x, p.z});
}

void PilotProxy::SetTrgPos(const Orn::cVector2& p)
{
    if (mData == nullptr || mData->mPlane == nullptr || mData->mDecision == nullptr)
        return;
    const Orn::cVector3 pos = mData->mPlane->ValidateWorld().GetTranslation();
    mData->mDecision->mTrgHeading = CompassHeading(p.x - pos.x, p.y - pos.z);
    mData->mDecision->mHdgMode = 2;
}

void PilotProxy::SetTrgFlightAngle(float dAlt, float dist)
{
    if (mData == nullptr || mData->mDecision == nullptr || mData->mPlaneClass == nullptr)
        return;
    float a = kHelperPi / 2.0f - std::atan2(dist, dAlt);
    if (a < 0.0f)
        a += kHelperTwoPi;
    if (a > kHelperPi)
        a -= kHelperTwoPi;
    mData->mDecision->mTrgPitch = std::min(a, mData->mPlaneClass->SafeClimbAngle);
    mData->mDecision->mPitchMode = 2;
}

float PilotProxy::pitchForTrgAlt(float alt)
{
    if (mData == nullptr || mData->mPlane == nullptr || mData->mPlaneClass == nullptr)
        return 0.0f;
    const PlaneGlobalsRecord::sGeneral& g = PlaneGlobals::Instance().General;
    const float d = alt - mData->mPlane->ValidateWorld().GetTranslation().y;
    if (d > 0.0f)
        return Clamp(AI::SafeDiv(d, g.ClimbDist, 1.0f), 0.0f, 1.0f) * mData->mPlaneClass->GentleClimbAngle;
    return Clamp(AI::SafeDiv(d, g.DropDist, -1.5f), -1.5f, 0.0f) * mData->mPlaneClass->DropAngle;
}

void PilotProxy::SetTrgAlt(float alt, float strength)
{
    if (mData == nullptr || mData->mPlane == nullptr || mData->mPlaneClass == nullptr || mData->mDecision == nullptr)
        return;
    const PlaneGlobalsRecord& pg = PlaneGlobals::Instance();
    const MPlaneClass& t = *mData->mPlaneClass;
    const float target = std::min(alt, pg.Dynamics.Ceiling - 50.0f);
    const float d = (1.0f + strength) * (target - mData->mPlane->ValidateWorld().GetTranslation().y) * 0.5f;
    float pitch;
    if (d > 0.0f)
    {
        const float cap = std::max(1.6f * t.GentleClimbAngle, 0.6981317f);
        const float r = AI::SafeDiv(d, pg.General.ClimbDist, strength);
        const float f = r >= 0.0f ? std::min(strength, r) : 0.0f;
        pitch = std::min(f * t.GentleClimbAngle, cap);
    }
    else
    {
        const float cap = std::max(1.6f * t.DropAngle, 1.0471976f);
        const float r = AI::SafeDiv(-d, pg.General.DropDist, strength);
        const float f = r >= 0.0f ? std::min(strength, r) : 0.0f;
        pitch = -std::min(f * t.DropAngle, cap);
    }
    mData->mDecision->mTrgPitch = std::isfinite(pitch) ? pitch : 0.0f;
    mData->mDecision->mPitchMode = 2;
}

void PilotProxy::SetMaxTrgAlt(float alt, float refDist, float dist, float strength)
{
    if (mData == nullptr || mData->mPlaneClass == nullptr)
        return;
    float cap = PlaneGlobals::Instance().Dynamics.Ceiling - 50.0f;
    if (mData->mSquadron != nullptr)
        cap = std::min(cap, mData->mSquadron->pilotSettings.maxtravelalt);
    const float excess = std::max(dist - refDist, 0.0f);
    if (excess > 0.0f)
        alt += excess * strength * std::tan(mData->mPlaneClass->DropAngle);
    SetTrgAlt(std::min(cap, alt), strength);
}

float PilotProxy::handleMoveCircle(const Orn::cVector2& centre, float radius, bool rightHand, Orn::cVector2* aimPoint)
{
    if (mData == nullptr || mData->mPlane == nullptr || mData->mDecision == nullptr)
        return radius;
    MPlane& plane = *mData->mPlane;
    const Orn::cVector3 pos = plane.ValidateWorld().GetTranslation();
    const float ex = pos.x - centre.x;
    const float ez = pos.z - centre.y;
    const float sq = ex * ex + ez * ez;
    const float g = sq > 1e-10f ? std::sqrt(sq) : 0.0f;
    if (g < 0.001f || !(radius > 0.0f))
        return radius;
    const Orn::cVector2 u{ex / g, ez / g};
    const float m = plane.m_StepFactor;
    const float lmin = std::max(2.0f * m, 10.0f);
    const float lead = radius - g < 0.0f ? std::max(g - radius, lmin) : std::max(0.9f * (radius - g), lmin);
    // Tangent points from Q, which lies outside the circle on the ray through the plane.
    const float dq = radius + lead;
    const float beta = std::acos(Clamp(radius / dq, -1.0f, 1.0f));
    const float base = std::atan2(u.y, u.x);
    const float tAngle = rightHand ? base - beta : base + beta;
    const Orn::cVector2 tp{centre.x + radius * std::cos(tAngle), centre.y + radius * std::sin(tAngle)};
    const PlaneGlobalsRecord::sGeneral& gen = PlaneGlobals::Instance().General;
    const float vv = std::max(0.4f * m, 1.0f) * gen.MoveCircleFollowedDist / radius;
    const float w = vv < gen.MoveCircleMinAngle ? gen.MoveCircleMinAngle : std::min(vv, gen.MoveCircleMaxAngle);
    const float ang = rightHand ? -w : w;
    const Orn::cVector2 ahead{centre.x + radius * (u.x * std::cos(ang) - u.y * std::sin(ang)),
                              centre.y + radius * (u.x * std::sin(ang) + u.y * std::cos(ang))};
    const Orn::cVector2 a{ahead.x - pos.x, ahead.y - pos.z};
    const Orn::cVector2 toT{tp.x - pos.x, tp.y - pos.z};
    const float k = (g / radius - 1.0f) * 5.0f;
    Orn::cVector2 vec = k < 0.0f ? a : (k <= 1.0f ? a * (1.0f - k) + toT * k : toT);
    mData->mDecision->mTrgHeading = std::atan2(vec.x, vec.y);
    mData->mDecision->mHdgMode = 2;
    if (aimPoint != nullptr)
        *aimPoint = Orn::cVector2{pos.x + vec.x, pos.z + vec.y};
    return std::fabs(g - radius);
}

// ---------------------------------------------------------------------------------------------
// Pilot state and the go-away heading

PilotState::~PilotState() = default;

bool PilotState::IsFollowState() const
{
    return false;
}

namespace
{

struct ShipScan
{
    PilotState* state;
    MPlane* plane;
    Orn::cVector2 p;
};

void CollectNearShip(MShip* ship, void* ctx)
{
    auto* scan = static_cast<ShipScan*>(ctx);
    if (ship == nullptr || ship->mParty == scan->plane->mParty || MPilotBot::s_Link.shipFlak == nullptr)
        return;
    float reach = 0.0f;
    float weight = 0.0f;
    MPilotBot::s_Link.shipFlak(ship, reach, weight);
    const Orn::cVector3 sp = ship->ValidateWorld().GetTranslation();
    const float dx = scan->p.x - sp.x;
    const float dz = scan->p.y - sp.z;
    if (std::sqrt(dx * dx + dz * dz) < 100.0f + reach)
        scan->state->mNearShips.emplace_back(ship);
}

}  // namespace

float PilotState::CalcGoAwayHeading(const Orn::cVector3& target, MPlane* plane, float a, float& turnSign, float b,
                                    float c)
{
    const Orn::cVector3 pos = plane->ValidateWorld().GetTranslation();
    const Orn::cVector3 vel = plane->GetVelocity();
    const Orn::cVector2 p{pos.x + 3.0f * vel.x, pos.z + 3.0f * vel.z};

    if (--mShipCheckCountdown < 0)
    {
        mShipCheckCountdown = 20;
        mNearShips.clear();
        if (MPilotBot::s_Link.forEachShip != nullptr)
        {
            ShipScan scan{this, plane, p};
            MPilotBot::s_Link.forEachShip(&CollectNearShip, &scan);
        }
    }

    Orn::cVector2 av{0.0f, 0.0f};
    float wmax = -1.0f;
    for (const MEntityPtr<MShip>& entry : mNearShips)
    {
        MShip* ship = entry.Get();
        if (ship == nullptr || MPilotBot::s_Link.shipFlak == nullptr)
            continue;
        float reach = 0.0f;
        float weight = 0.0f;
        MPilotBot::s_Link.shipFlak(ship, reach, weight);
        const Orn::cVector3 sp = ship->ValidateWorld().GetTranslation();
        const Orn::cVector2 d{p.x - sp.x, p.y - sp.z};
        const float w = Len2(d);
        const float cap = 100.0f + reach;
        if (!(w > 1.0f && w < cap))
            continue;
        const float f = 1.0f - (w / cap - 0.7f) * 3.3333333f;
        Orn::cVector2 e = d * (1.0f / w);
        if (f <= 1.0f)
            e = e * f;
        wmax = std::max(wmax, weight);
        av = av + e * weight;
    }
    if (wmax > 0.0f)
        av = av * (3.0f / std::max(Len2(av), wmax));

    Orn::cVector2 v{p.x - target.x, p.y - target.z};
    const float vl = Len2(v);
    v = vl > 0.0f ? v * (1.0f / vl) : Orn::cVector2{0.0f, 0.0f};

    if (b - a > -200.0f)
    {
        const float s = (b - a) * c;
        const float h0 = CompassHeading(v.x, v.y);
        if (wmax > 0.0f)
        {
            const float hA = CompassHeading(av.x, av.y);
            const float d = AngleSub(h0, hA);
            if (d > 0.1f && turnSign > 0.0f)
                turnSign = -1.0f;
            else if (d < -0.1f && turnSign < 0.0f)
                turnSign = 1.0f;
        }
        const float turn = Clamp((s + 200.0f) * 0.006283186f, 0.0f, kHelperPi);
        const float hT = AngleAdd(h0, turn * turnSign);
        const float len = Clamp(1.0f + (s + 200.0f) * 0.006f, 1.0f, 4.0f);
        v = Orn::cVector2{std::sin(hT), std::cos(hT)} * len;
    }
    Orn::cVector2 sum = v + av;

    float rect[4];
    if (MPlane::s_PlaneLink.playArea != nullptr && MPlane::s_PlaneLink.playArea(rect))
    {
        const float x0 = rect[0] + 500.0f;
        const float z0 = rect[1] + 500.0f;
        const float x1 = rect[2] - 500.0f;
        const float z1 = rect[3] - 500.0f;
        const bool inside = x0 <= p.x && p.x <= x1 && z0 <= p.y && p.y <= z1;
        if (!inside)
        {
            float g = std::max(x0 - p.x, 0.0f);
            if (p.x > x1)
                g = std::max(g, p.x - x1);
            if (p.y > z1)
                g = std::max(g, p.y - z1);
            if (p.y < z0)
                g = std::max(g, z0 - p.y);
            Orn::cVector2 u{(rect[0] + rect[2]) * 0.5f - p.x, (rect[1] + rect[3]) * 0.5f - p.y};
            const float ul = Len2(u);
            u = ul > 0.0f ? u * (1.0f / ul) : Orn::cVector2{0.0f, 0.0f};
            sum = sum + u * (g / 60.0f);
        }
    }
    return CompassHeading(sum.x, sum.y);
}

// ---------------------------------------------------------------------------------------------
// Target lock

TargetLock::TargetLock(SEntity* entity)
{
    mRecheckTimer = Orn::ThreadRandom::GetInRange(1, 0.0f, 2.0f);
    if (entity == nullptr)
        return;
    mVehicle = dynamic_cast<MVehicle*>(entity);
    mHasTarget = true;
    mWorldAim = entity->ValidateWorld().GetTranslation();
    if (entity->IsA(ET_NETENTITY))
    {
        internalSet(static_cast<MNetEntity*>(entity));
        move(0.0f);
    }
}

TargetLock::TargetLock(LoadInterfaceSubTable l)
{
    mLocalDirty = false;
    l.LoadValue("precision", mPrecision);
    l.LoadValue("bullpos", mBulletPos);
    l.LoadValue("error", mLocalError);
    l.LoadValue("projtime", mProjTime);
    if (!std::isfinite(mProjTime))
        mProjTime = 0.0f;
    SEntity* vehicle = nullptr;
    l.LoadEntity("vehicle", vehicle);
    if (auto* v = dynamic_cast<MVehicle*>(vehicle))
    {
        internalSet(v);
        move(0.0f);
    }
    const float params[4] = {-1.0f, 1.0f, 1.0f, 1.0f};
    std::copy(params, params + 4, mTargetableParams);
    mRecheckTimer = Orn::ThreadRandom::GetInRange(1, 0.0f, 2.0f);
}

TargetLock::~TargetLock() = default;

void TargetLock::save(SaveInterfaceSubTable s) const
{
    s.SaveValue("precision", mPrecision);
    s.SaveValue("bullpos", mBulletPos);
    s.SaveValue("error", mLocalError);
    s.SaveValue("projtime", mProjTime);
    s.SaveEntity<SEntity>("vehicle", mVehicle);
}

Orn::cVector3 TargetLock::TargetablePoint() const
{
    return mTarget->GetLocalTargetablePoint(mPrecision, mBulletPos, mTargetableParams[0], mTargetableParams[1],
                                            mTargetableParams[2], mTargetableParams[3]);
}

Orn::cVector3 TargetLock::AimToWorld() const
{
    return mTarget->ValidateWorld().TransformPoint(mLocalAim);
}

void TargetLock::set(MNetEntity* entity)
{
    if (entity == mTarget)
        return;
    if (mTarget != nullptr)
        Disconnect();
    internalSet(entity);
}

void TargetLock::internalSet(MNetEntity* entity)
{
    if (entity == nullptr)
    {
        mHasTarget = false;
        mTarget = nullptr;
        mVehicle = nullptr;
        return;
    }
    mHasTarget = true;
    mRecheckTimer = Orn::ThreadRandom::GetInRange(1, 0.0f, 2.0f);
    mTarget = entity;
    mVehicle = dynamic_cast<MVehicle*>(entity);
    mLocalAim = TargetablePoint() + mLocalError;
    mLocalDirty = false;
    InnerComm::Connect(entity, this);
}

void TargetLock::CalcLocalPosition()
{
    if (mTarget != nullptr)
        mLocalAim = TargetablePoint() + mLocalError;
    mLocalDirty = false;
}

void TargetLock::clearLocalPosition()
{
    mLocalAim = Orn::cVector3{0.0f, 0.0f, 0.0f};
    mLocalDirty = true;
}

void TargetLock::setLocalError(const Orn::cVector3& error)
{
    mLocalError = error;
    mLocalDirty = true;
}

Orn::cVector3 TargetLock::getVelocity() const
{
    if (mVehicle != nullptr)
        return mVehicle->GetVelocity();
    return mTarget != nullptr ? mTarget->GetVelocity() : Orn::cVector3{0.0f, 0.0f, 0.0f};
}

void TargetLock::move(float dt)
{
    if (mTarget == nullptr)
        return;
    if (mVehicle != nullptr && mVehicle->mKilled)
    {
        Disconnect();
        mWorldAim = AimToWorld();
        mTarget = nullptr;
        mVehicle = nullptr;
        mLocalDirty = false;
        return;
    }
    mRecheckTimer += dt;
    if (mRecheckTimer > 2.0f)
    {
        mRecheckTimer = Orn::ThreadRandom::GetInRange(1, -0.5f, 0.5f);
        if (!mTarget->IsValidLocalTargetablePoint(mLocalAim - mLocalError))
        {
            mLocalAim = TargetablePoint() + mLocalError;
            mLocalDirty = false;
        }
    }
    if (mLocalDirty)
    {
        mLocalAim = TargetablePoint() + mLocalError;
        mLocalDirty = false;
    }
    mWorldAim = AimToWorld();
    if (mProjTime > 0.0f)
        mWorldAim = mWorldAim + (mTarget->ProjectedPos(mProjTime) - mTarget->ValidateWorld().GetTranslation());
}

void TargetLock::EntityKilled(Sender* sender)
{
    if (mTarget == nullptr || sender != static_cast<Sender*>(mTarget))
        return;
    mWorldAim = AimToWorld();
    mHasTarget = false;
    mTarget = nullptr;
    mVehicle = nullptr;
    mLocalDirty = false;
}

// ---------------------------------------------------------------------------------------------
// Gun shooter

PilotShooter::PilotShooter(MPilotBotCmd* cmd) : mCmd(cmd)
{
    RandomDistort();
}

void PilotShooter::RandomDistort()
{
    Orn::cVector2 pos{Orn::ThreadRandom::GetInRange(1, 0.1f, 1.0f), Orn::ThreadRandom::GetInRange(1, -1.0f, 1.0f)};
    const float len = Len2(pos);
    mDistortPos = len > 0.0f ? pos * (1.0f / len) : Orn::cVector2{0.0f, 0.0f};
    mDistortVel = RandomUnit2() * mDistortSpeed;
}

void PilotShooter::setAimDistort(float changeSpeed, float angle, float innerAngle, float dontShootArea)
{
    mDistortSpeed = changeSpeed;
    mDistortAngle = std::max(angle, 1e-5f);
    mDistortMinRatio = std::min(innerAngle / mDistortAngle, 0.9f);
    RandomDistort();
    mDontShootArea = dontShootArea;
}

void PilotShooter::setIdealHeadingPitch(float heading, float pitch)
{
    float a = kHelperPi / 2.0f - heading;
    a = std::fmod(a, kHelperTwoPi);
    if (a < 0.0f)
        a += kHelperTwoPi;
    const Orn::cVector3 d{std::cos(a), std::tan(pitch), std::sin(a)};
    const float len = d.Length();
    mIdealDir = len > 0.0f && std::isfinite(len) ? d * (1.0f / len) : Orn::cVector3{0.0f, 0.0f, 0.0f};
}

void PilotShooter::aim(const Orn::cVector2& v, float dt)
{
    if (mCmd == nullptr || mCmd->mPlaneClass == nullptr)
        return;
    const MPlaneClass& t = *mCmd->mPlaneClass;
    const float tP = AI::SafeDiv(t.PitchSpd, t.PitchAccel, 0.0f);
    const float tY = AI::SafeDiv(t.YawSpd, t.YawAccel, 0.0f);
    const float kP = std::min(AI::SafeDiv(std::fabs(8.0f * v.y), t.PitchSpd * tP, 1.0f), 1.0f);
    const float kY = std::min(AI::SafeDiv(std::fabs(8.0f * v.x), t.YawSpd * tY, 1.0f), 1.0f);
    float lP = 1.0f;
    float lY = 1.0f;
    if (mHasPrevAim && dt > 0.0f)
    {
        const float cP = AI::SafeDiv(v.y, (mPrevAim.y - v.y) / dt, -1.0f);
        const float cY = AI::SafeDiv(v.x, (mPrevAim.x - v.x) / dt, -1.0f);
        if (cP > 0.0f)
            lP = AI::SafeDiv(0.35f * cP, tP, 1.0f);
        if (cY > 0.0f)
            lY = AI::SafeDiv(0.35f * cY, tY, 1.0f);
    }
    mCmd->mPitch.Set(AI::Sign(v.y) * std::min(kP, lP));
    mCmd->mPitchMode = 0;
    mCmd->mYaw.Set(AI::Sign(v.x) * std::min(kY, lY));
    mCmd->mYawMode = 0;
}

void PilotShooter::move(float dt)
{
    mBurstTimer -= dt;
    if (mFreeFireTime >= 0.0f)
        mFreeFireTime -= dt;
    mAimDist = 999999.0f;
    mAutoTarget = nullptr;
    mAimed = false;
    mFire = false;
    MPlane* plane = mCmd != nullptr ? mCmd->mPlane : nullptr;
    if (plane == nullptr)
        return;
    const Orn::cMatrix4x4& world = plane->ValidateWorld();
    const Orn::cVector3 pos = world.GetTranslation();
    if (mIdealDir.LengthSq() == 0.0f)
        mIdealDir = world.GetRow(2);

    bool aimPoint = false;
    if (mAimRequest < 1.0f && mMaxTargetDist > 0.0f && mMinAutoCone > 0.0f)
    {
        SEntity* enemy = plane->GetAutoTargetEnemy(std::max(1.25f * mAimCone, mMinAutoCone), mFireCone, mMaxTargetDist,
                                                   0.3f * mShootDist, mAimRequest, nullptr, 0.0f);
        if (HelperLive(enemy) && enemy->IsA(ET_NETENTITY))
        {
            mAutoTarget = static_cast<MNetEntity*>(enemy);
            const float speed = MPilotBot::s_Link.bulletSpeed != nullptr ? MPilotBot::s_Link.bulletSpeed(plane) : 800.0f;
            const float t1 = AI::SafeDiv((pos - enemy->ValidateWorld().GetTranslation()).Length(), speed, 0.0f);
            mAimPoint = enemy->ProjectedPos(t1);
            const float t2 = AI::SafeDiv((pos - mAimPoint).Length(), speed, 0.0f);
            mAimPoint = enemy->ProjectedPos(t2);
            mFreeFireTime = -1.0f;
            aimPoint = true;
        }
    }
    if (!aimPoint)
    {
        if (mAimRequest > 0.0f)
        {
            mFreeFireTime = -1.0f;
            aimPoint = true;
        }
        else if (mFreeFireTime > 0.0f)
        {
            MPlane* lead = plane;
            if (mCmd->mSquadron != nullptr && mCmd->mSquadron->GetLeader() != nullptr)
                lead = mCmd->mSquadron->GetLeader();
            const Orn::cMatrix4x4& lw = lead->ValidateWorld();
            mAimPoint = lw.GetTranslation() + lw.GetRow(2) * mShootDist;
            aimPoint = true;
        }
    }

    bool aimedNow = false;
    Orn::cVector2 v{0.0f, 0.0f};
    if (aimPoint)
    {
        const Orn::cVector3 to = mAimPoint - pos;
        const float d = to.Length();
        mAimDist = d;
        if (d > 1.0f && d < std::max(200.0f + mShootDist, mMaxTargetDist))
        {
            const float idealLen = mIdealDir.Length();
            const float q = 1.0f - (idealLen > 0.0f ? to.Dot(mIdealDir) / (d * idealLen) : 1.0f);
            const Orn::cVector3 local = plane->IXFWorld().TransformPoint(mAimPoint);
            const float r = std::sqrt(local.x * local.x + local.y * local.y);
            const float area = mAutoTarget != nullptr ? mDontShootArea * 0.5555556f : mDontShootArea;
            const bool fire = mFreeFireTime > 0.0f ||
                              (r < d * mFireCone && local.z > 1.0f && local.z < mShootDist &&
                               (r > area || r > 2.0f * mDistortAngle * mDistortMinRatio * d));
            if (q < mAimCone && mFreeFireTime <= 0.0f)
            {
                v = Orn::cVector2{local.x / d, local.y / d};
                const float h = dt * 0.5f;
                mDistortVel = mDistortVel + RandomUnit2() * mDistortSpeed;
                mDistortPos = mDistortPos + mDistortVel * h;
                const float pl = Len2(mDistortPos);
                if (pl > 1.0f)
                    mDistortVel = mDistortPos * -1.0f;
                else if (pl < mDistortMinRatio)
                {
                    mDistortPos = mDistortPos + mDistortVel * (3.0f * h);
                    const float nl = Len2(mDistortPos);
                    if (nl > 1.0f)
                        mDistortPos = mDistortPos * (1.0f / nl);
                }
                mDistortOffset = Orn::cVector2{0.8f * mDistortAngle * mDistortPos.x, mDistortAngle * mDistortPos.y};
                if (plane->IsA(ET_FIGHTER))
                {
                    const PlaneGlobalsRecord::sDogfight& df = PlaneGlobals::Instance().Dogfight;
                    float mul = df.FighterAimMulVersusAI;
                    if (mAutoTarget != nullptr && mAutoTarget->IsA(ET_PLANE))
                    {
                        MPilotBot* other = static_cast<MPlane*>(static_cast<SEntity*>(mAutoTarget))->GetPilotBot();
                        if (other != nullptr && other->GetReadRecord().mAIControlTime < 1.0f)
                            mul = df.FighterAimMulVersusPlayer;
                    }
                    if (mul != 0.0f)
                        mDistortOffset = mDistortOffset * (1.0f / mul);
                }
                v = v + mDistortOffset;
                aim(v, dt);
                mAimed = true;
                aimedNow = true;
            }
            if (fire && !PlaneHasFailure(*plane) && !plane->mKilled)
            {
                if (!plane->IsFriendlyInTheWay())
                {
                    if (mInBurst || mBurstTimer < 0.0f)
                    {
                        mFire = true;
                        mCmd->mGunFire = true;
                    }
                }
                else if (aimedNow)
                {
                    aim(Orn::cVector2{v.x, v.y + 0.25f}, dt);
                    aimedNow = false;
                }
            }
        }
    }
    mHasPrevAim = aimedNow;
    if (aimedNow)
        mPrevAim = v;
    mAimRequest = -1.0f;
    mIdealDir = Orn::cVector3{0.0f, 0.0f, 0.0f};
    mAimCone = 0.0f;

    const MPilotSkill* skill = mCmd->SkillData();
    if (mInBurst)
    {
        if (mBurstTimer < 0.0f)
        {
            mInBurst = false;
            mBurstTimer = skill != nullptr ? Orn::ThreadRandom::GetInRange(1, skill->AimShootDelayTime[0],
                                                                           skill->AimShootDelayTime[1])
                                           : 0.0f;
        }
    }
    else if (mBurstTimer < 0.0f && mFire)
    {
        mInBurst = true;
        mBurstTimer =
            skill != nullptr ? Orn::ThreadRandom::GetInRange(1, skill->AimShootTime[0], skill->AimShootTime[1]) : 0.0f;
    }
}

// ---------------------------------------------------------------------------------------------
// Rocket shooter

RocketShooter::RocketShooter(MPilotBotCmd* cmd) : mCmd(cmd), mPlane(cmd != nullptr ? cmd->mPlane : nullptr)
{
}

int RocketShooter::GetRocketerTargetType(MNetEntity* target)
{
    if (target == nullptr)
        return 5;
    if (target->IsA(ET_PLANE))
        return target->IsA(ET_LEVELBOMBER) || target->IsA(ET_LARGERECONPLANE) ? 1 : 0;
    if (!target->IsA(ET_SHIP))
        return 5;
    if (target->IsA(ET_MOTHERSHIP) || target->IsA(ET_BATTLESHIP))
        return 2;
    if (target->IsA(ET_CARGO) || target->IsA(ET_CRUISER))
        return 3;
    return 4;
}

float RocketShooter::LateralFactor(int rocketsLeft, float numRockets)
{
    if (numRockets == 0.0f)
        return 0.66f;
    return Clamp(0.66f + 0.34f * static_cast<float>(rocketsLeft) / numRockets, 0.66f, 1.0f);
}

void RocketShooter::move(float dt)
{
    MNetEntity* target = mTarget.Get();
    if (target != nullptr && target->mKilled)
    {
        mTarget = nullptr;
        target = nullptr;
    }
    if (!HelperLive(mPlane))
        return;
    mCheckTimer -= dt;
    mDelayTimer -= dt;
    if (mSkill == nullptr && mCmd != nullptr)
        mSkill = mCmd->SkillData();
    if (mSkill == nullptr)
        return;
    if (mCheckTimer < 0.0f)
    {
        mRocketsLeft = 0;
        mCheckTimer = Orn::ThreadRandom::GetInRange(1, mSkill->RocketCheckTime[0], mSkill->RocketCheckTime[1]);
        mCategory = -1;
        if (target != nullptr)
        {
            const float p = Orn::ThreadRandom::GetInRange(1, 0.0f, 1.0f);
            if (target->IsA(ET_PLANE))
                mCategory = target->IsA(ET_LEVELBOMBER) || target->IsA(ET_LARGERECONPLANE) ? 1 : 0;
            else if (target->IsA(ET_SHIP))
                mCategory = 2;
            else if (target->IsA(ET_LANDFORT) || target->IsA(ET_AIRFIELD) || target->IsA(ET_SHIPYARD))
                mCategory = 3;
            else
                return;
            if (p < mSkill->Rockets[mCategory].RocketChance)
                mRocketsLeft = static_cast<int>(mSkill->Rockets[mCategory].NumRockets);
        }
    }
    if (mCategory < 0 || mDelayTimer >= 0.0f || mRocketsLeft == 0)
        return;
    if (!HelperLive(target))
        return;
    MRocket* rocket = mRocket.Get();
    if (rocket == nullptr || rocket->mParent == nullptr)
    {
        rocket = MPilotBot::s_Link.firstRocket != nullptr ? MPilotBot::s_Link.firstRocket(mPlane, mRocketSelect)
                                                          : nullptr;
        mRocket = rocket;
    }
    if (rocket == nullptr || rocket->mParent == nullptr)
    {
        mRocket = nullptr;
        return;
    }
    const MPilotSkill::Rocket& rec = mSkill->Rockets[mCategory];
    const Orn::cVector3 planePos = mPlane->ValidateWorld().GetTranslation();
    const Orn::cVector3 targetPos = target->ValidateWorld().GetTranslation();
    const float t1 = rocket->GetFlyTime((planePos - targetPos).Length());
    const Orn::cVector3 predicted = targetPos + target->GetVelocity() * (std::isfinite(t1) ? t1 : 0.0f);
    const Orn::cVector3 local = mPlane->IXFWorld().TransformPoint(predicted);
    const float r = local.Length();
    const float t2 = rocket->GetFlyTime(r);
    const float maxDist = rec.AttackDist[GetRocketerTargetType(target)];
    if (!(local.z > 1.0f))
        return;
    if (r >= maxDist || t2 >= rec.AttackTime || t2 <= 0.25f)
        return;
    const float e = ClampBetween(r, 0.4f * maxDist, maxDist);
    const float f = LateralFactor(mRocketsLeft, rec.NumRockets);
    const float s = f * std::sqrt(local.x * local.x + local.y * local.y);
    if (s >= 5.0f && AI::SafeDiv(s, e, 1e30f) >= rec.AttackAngle)
        return;
    rocket->m_TargetInfo.Set(target, mTargetOffset, rec.HomingAngle);
    mPlane->BombTrigger();
    --mRocketsLeft;
    mDelayTimer = std::max(rec.RocketDelay, 0.08f);
    mRocket = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Circling altitude manager

CirclingAltManager::Locker::Locker() : mSection(new Orn::cCriticalSection)
{
}

CirclingAltManager::Locker::~Locker()
{
    delete mSection;
}

CirclingAltManager::CirclingAltManager() = default;

CirclingAltManager::~CirclingAltManager() = default;

namespace
{

bool CirclingGone(const MPlane* p)
{
    return p == nullptr || p->mKilled;
}

}  // namespace

void CirclingAltManager::AddPlane(MPlane* plane, const Orn::cVector3& centre)
{
    Orn::cCriticalSectionLocker lock(Locker::Instance().Section());
    size_t i = 0;
    while (i < mEntries.size())
    {
        MPlane* p = mEntries[i].plane.Get();
        if (CirclingGone(p))
        {
            mEntries[i] = mEntries.back();
            mEntries.pop_back();
            continue;
        }
        if (p == plane)
            return;
        ++i;
    }
    if (plane != nullptr)
        mEntries.push_back(Entry{plane, centre.x, centre.y, centre.z});
}

void CirclingAltManager::RemovePlane(MPlane* plane)
{
    Orn::cCriticalSectionLocker lock(Locker::Instance().Section());
    size_t i = 0;
    while (i < mEntries.size())
    {
        MPlane* p = mEntries[i].plane.Get();
        if (CirclingGone(p) || p == plane)
        {
            mEntries[i] = mEntries.back();
            mEntries.pop_back();
            continue;
        }
        ++i;
    }
}

void CirclingAltManager::Clear()
{
    Orn::cCriticalSectionLocker lock(Locker::Instance().Section());
    mEntries.clear();
}

float CirclingAltManager::GetSafeAlt(MPlane* plane, const Orn::cVector3& wish, float ratio)
{
    if (plane == nullptr)
        return 0.0f;
    Orn::cCriticalSectionLocker lock(Locker::Instance().Section());
    const MPlaneClass* type = plane->GetPlaneClass();
    const float r0 = type != nullptr ? type->TurnCircleRadius : 0.0f;
    float g = wish.y;
    Entry* own = nullptr;
    std::vector<float> collected;
    collected.reserve(mEntries.size());
    size_t i = 0;
    while (i < mEntries.size())
    {
        MPlane* p = mEntries[i].plane.Get();
        if (p == nullptr)
        {
            mEntries[i] = mEntries.back();
            mEntries.pop_back();
            continue;
        }
        if (p != plane)
        {
            const float dx = wish.x - mEntries[i].x;
            const float dz = wish.z - mEntries[i].z;
            const MPlaneClass* pt = p->GetPlaneClass();
            const float reach = r0 + (pt != nullptr ? pt->TurnCircleRadius : 0.0f);
            if (std::sqrt(dx * dx + dz * dz) < reach)
                collected.push_back(mEntries[i].y);
        }
        ++i;
    }
    if (!collected.empty())
    {
        const PlaneGlobalsRecord& pg = PlaneGlobals::Instance();
        const float s = 0.5f * pg.MoveTo.CircleAltDiff;
        float lo = g;
        float hi = g;
        // Each pass can only widen the band, by at most one collected band per altitude.
        for (size_t pass = 0; pass <= collected.size(); ++pass)
        {
            bool changed = false;
            for (float h : collected)
            {
                if (h - s < lo && lo < h + s)
                {
                    lo = h - s;
                    changed = true;
                }
                if (h - s < hi && hi < h + s)
                {
                    hi = h + s;
                    changed = true;
                }
            }
            if (!changed)
                break;
        }
        if (lo != g || hi != g)
            g = (hi - g <= g - lo && hi < pg.Dynamics.Ceiling) ? hi : lo;
    }
    const float safe = std::max(Clamp(wish.y, -20.0f, 120.0f), g);
    for (Entry& e : mEntries)
        if (e.plane.Get() == plane)
            own = &e;
    if (own != nullptr)
    {
        own->x = wish.x;
        own->y = safe;
        own->z = wish.z;
    }
    return wish.y + (safe - wish.y) * ratio;
}

// ---------------------------------------------------------------------------------------------
// Bombing helper

void BombingHelper::Move(float dt)
{
    if (!mActive || mPlane == nullptr)
        return;
    mTimer -= dt;
    if (mTimer >= 0.0f)
        return;
    if (!mPlane->ReadyForBombing())
        return;
    mPlane->BombTrigger();
    mTimer = Orn::ThreadRandom::GetInRange(1, mMinInterval, mMaxInterval);
    if (!mPlane->GetFrameData(TvExtrapolated::DataWriteIndex).HasBombs)
        mEmpty = true;
}

}  // namespace AI
