// How planes look in motion: the movie mode handler that derives controls from a scripted
// track, the wanderer's drift and wing rocking, and the shooting-plane list.
#include "MPlane.h"

#include "GameHelpers.h"
#include "MPlaneClass.h"
#include "PlaneGlobals.h"
#include "Tv3DMath.h"

#include "System/OrnRandom.h"
#include "System/cCriticalSection.h"

#include <algorithm>
#include <cmath>

std::vector<MPlane*> MPlane::mShootingPlaneList;

float MPlane::Wanderer::mSpeedLimitMin = 0.0f;
float MPlane::Wanderer::mSpeedLimitMax = 0.0f;
float MPlane::Wanderer::mMinAlt = 15.0f;
float MPlane::Wanderer::mMaxAlt = 45.0f;
float MPlane::Wanderer::mRollChangeMax = 0.0f;
float MPlane::Wanderer::mRollChangeDecay = 0.0f;
float MPlane::Wanderer::mRollChangeChance = 0.0f;
float MPlane::Wanderer::mRollChangeSpeed = 0.0f;
float MPlane::Wanderer::mTimeValMin = 0.0f;
float MPlane::Wanderer::mTimeValMax = 0.0f;
float MPlane::Wanderer::mOffsetVectorMax = 0.0f;
float MPlane::Wanderer::mChangeVectorMax = 0.0f;
float MPlane::Wanderer::mAccelVectorMax = 0.0f;
float MPlane::Wanderer::mSpeedVectorMax = 0.0f;
float MPlane::Wanderer::mAccelDecay = 0.0f;
float MPlane::Wanderer::mSpeedDecay = 0.0f;
float MPlane::Wanderer::mOffsetDecay = 0.0f;
float MPlane::Wanderer::mSmallPlaneDecalMul = 1.0f;
float MPlane::Wanderer::mSmallPlaneAccelMul = 1.0f;
float MPlane::Wanderer::mSmallPlaneTimeMul = 1.0f;
float MPlane::Wanderer::mSmallPlaneOffsetMul = 1.0f;
float MPlane::Wanderer::mSmallPlaneRollDecayMul = 1.0f;

namespace
{
// A quotient whose divisor is 0 is 0: a decay time or rate of 0 gives no decay.
float WanderRatio(float a, float b)
{
    return b != 0.0f && std::isfinite(a / b) ? a / b : 0.0f;
}

// Shortens v to at most `limit`, direction kept.
Orn::cVector3 WanderCapLength(const Orn::cVector3& v, float limit)
{
    const float length = v.Length();
    return length > limit && length > 0.0f ? v * (limit / length) : v;
}

// Lowers a vector's length by `amount` (not below 0); one shorter than 0.001 becomes zero.
Orn::cVector3 WanderDecayLength(const Orn::cVector3& v, float amount)
{
    const float length = v.Length();
    if (length < 0.001f)
        return Orn::cVector3{0.0f, 0.0f, 0.0f};
    return v * ((length - std::min(amount, length)) / length);
}
} // namespace

// ---- movie mode handler -----------------------------------------------------------------------

void MPlane::MovieModeHandler::MovieValue::Update(float target, float dt)
{
    if (dt <= 0.0f)
        return;
    const float desired = (target - Value) / std::max(dt, 0.2f);
    if (desired >= Rate)
        Rate = std::min(Rate + dt * Accel, desired);
    else
        Rate = std::max(Rate - dt * Accel, desired);
    Rate = std::clamp(Rate, -RateLimit, RateLimit);
    Value = std::clamp(Value + dt * Rate, Min, Max);
}

MPlane::MovieModeHandler::MovieModeHandler(MPlane* plane)
    : Plane(plane)
{
}

void MPlane::MovieModeHandler::SetPosAndDir(const Orn::cVector3& position, const Orn::cVector3& forward,
                                            const Orn::cVector3& up, float time)
{
    const MPlaneClass* t = Plane != nullptr ? Plane->GetPlaneClass() : nullptr;
    const float last = LastTime;
    if ((last > 0.0f && time < last) || last < 0.0f)
    {
        // The movie started or was rewound: the next sample sets the values directly.
        LastTime = time;
        TrackSpeed = 0.0f;
        FirstSample = true;
        if (t != nullptr)
        {
            Power.RateLimit = 1.5f;
            Power.Accel = 3.0f;
            Yaw.RateLimit = t->YawAccel;
            Yaw.Accel = 3.0f * t->YawAccel;
            Pitch.RateLimit = t->PitchAccel;
            Pitch.Accel = 3.0f * t->PitchAccel;
            Roll.RateLimit = t->RollAccel;
            Roll.Accel = 3.0f * t->RollAccel;
        }
    }
    else
    {
        const float dt = time - last;
        LastTime = time;
        if (dt > 0.0f)
        {
            const Orn::cVector3 d = position - Track.GetTranslation();
            TrackSpeed = d.LengthSq() > 1e-10f ? d.Length() / dt : 0.0f;
            Orn::cMatrix4x4 rotation = Track;
            rotation.SetRow(3, Orn::cVector3{0.0f, 0.0f, 0.0f});
            const Orn::cMatrix4x4 inverse = Orn::LinearInvert(rotation);
            Orn::cMatrix4x4 turned = Orn::cMatrix4x4::Identity();
            turned.SetRow(1, inverse.TransformVector(up));
            turned.SetRow(2, inverse.TransformVector(forward));
            NormalMatrix_zy(turned);
            const Orn::cVector3 angles = GetRotation(turned);
            const float yawT = t != nullptr ? std::clamp(WanderRatio(angles.y / dt, t->YawSpd), -1.0f, 1.0f) : 0.0f;
            const float pitchT = t != nullptr ? std::clamp(WanderRatio(angles.x / dt, t->PitchSpd), -1.0f, 1.0f) : 0.0f;
            const float rollT = t != nullptr ? std::clamp(WanderRatio(angles.z / dt, t->RollSpd), -1.0f, 1.0f) : 0.0f;
            const float powerT = t != nullptr ? std::clamp(WanderRatio(TrackSpeed, t->MaxSpd), 0.1f, 1.0f) : 0.1f;
            if (FirstSample)
            {
                Yaw.Value = yawT;
                Pitch.Value = pitchT;
                Roll.Value = rollT;
                Power.Value = powerT;
                FirstSample = false;
            }
            else
            {
                Yaw.Update(yawT, dt);
                Pitch.Update(pitchT, dt);
                Roll.Update(rollT, dt);
                Power.Update(powerT, dt);
            }
        }
    }
    Track = Orn::cMatrix4x4::Identity();
    Track.SetRow(3, position);
    Track.SetRow(2, forward);
    Track.SetRow(1, up);
    NormalMatrix_zy(Track);
}

void MPlane::ForcePositionAndDir(Orn::cVector3 position, Orn::cVector3 direction, Orn::cVector3 up, float time)
{
    m_MovieHandler.SetPosAndDir(position, direction, up, time);
    MVehicle::ForcePositionAndDir(position, direction, up, time);
}

// ---- wanderer -----------------------------------------------------------------------------------

MPlane::Wanderer::Wanderer(MPlane* plane)
    : mPlane(plane)
{
    LoadTuning();
    mChangeTimer = Orn::ThreadRandom::GetInRange(1, 0.5f, 1.5f);
}

void MPlane::Wanderer::LoadTuning()
{
    if (PlaneGlobals::InstancePtr() == nullptr)
        return;
    const PlaneGlobalsRecord::sWanderer& w = PlaneGlobals::Instance().Wanderer;
    mSpeedLimitMin = w.SpeedRange[0];
    mSpeedLimitMax = w.SpeedRange[1];
    mMinAlt = 15.0f;
    mMaxAlt = 45.0f;
    mRollChangeMax = w.RollChangeMax;
    mRollChangeDecay = w.RollChangeDecay;
    mRollChangeChance = w.RollChangeChance;
    mRollChangeSpeed = w.RollChangeSpeed;
    mTimeValMin = w.TimeRange[0];
    mTimeValMax = w.TimeRange[1];
    mOffsetVectorMax = w.OffsetMax;
    mChangeVectorMax = w.ChangeMul;
    mAccelVectorMax = w.AccelMax;
    mSpeedVectorMax = w.SpeedMax;
    mAccelDecay = WanderRatio(w.AccelMax, w.AccelDecayTime);
    mSpeedDecay = WanderRatio(w.SpeedMax, w.SpeedDecayTime);
    mOffsetDecay = WanderRatio(w.OffsetMax, w.OffsetDecayTime);
    mSmallPlaneDecalMul = w.SmallPlaneDecalMul;
    mSmallPlaneAccelMul = w.SmallPlaneAccelMul;
    mSmallPlaneTimeMul = w.SmallPlaneTimeMul;
    mSmallPlaneOffsetMul = w.SmallPlaneOffsetMul;
    mSmallPlaneRollDecayMul = w.SmallPlaneRollDecayMul;
}

float MPlane::Wanderer::RollStep(float u, float chance)
{
    float k = 0.0f;
    if (u < chance)
        k = std::clamp(1.0f - 0.8f * u / chance, 0.2f, 1.0f);
    else if (chance == 0.8f)
        k = 0.2f;
    else
        k = std::min(0.2f - 0.2f * (u - chance) / (0.8f - chance), 0.2f);
    return k;
}

void MPlane::Wanderer::move(float dt)
{
    MPlane& p = *mPlane;
    if (MPlane::NetworkMode() != 0)
    {
        if (mEnabled)
        {
            mEnabled = false;
            mOffsetVector = Orn::cVector3{0.0f, 0.0f, 0.0f};
            mRoll = 0.0f;
        }
        return;
    }
    const bool small = p.IsSmallPlane();
    const bool active = (mEnabled || (p.m_FormationLocked && p.m_SquadronIndex != 0)) && p.IsFlying();
    if (!active && mAccelVector.Length() < 0.1f)
    {
        mOffsetVector = Orn::cVector3{0.0f, 0.0f, 0.0f};
        mRoll = 0.0f;
        return;
    }
    if (active)
    {
        mChangeTimer -= dt;
        if (mChangeTimer < 0.0f)
        {
            const float accelFactor = small ? mSmallPlaneAccelMul : 1.0f;
            mChangeTimer = Orn::ThreadRandom::GetInRange(1, mTimeValMin, mTimeValMax) * (small ? mSmallPlaneTimeMul : 1.0f);
            Orn::cVector3 d = RandomUnitVector3() - mOffsetVector * (1.0f / (mOffsetVectorMax != 0.0f ? mOffsetVectorMax : 1.0f));
            d = WanderCapLength(d, 1.5f);
            mAccelVector = WanderCapLength(mAccelVector + d * (accelFactor * mChangeVectorMax), mAccelVectorMax);
            const float u = Orn::ThreadRandom::Get(1);
            const float k = RollStep(u, mStepMul * mRollChangeChance);
            if (k > 0.0f)
            {
                const bool odd = (static_cast<long>(mChangeTimer * 9999.0f) & 1) != 0;
                mRollTarget += (odd ? 1.0f : -1.0f) * k * mRollChangeMax;
            }
        }
    }
    mAccelVector = WanderDecayLength(mAccelVector, dt * mAccelDecay);
    mSpeedVector = WanderCapLength(mSpeedVector + mAccelVector * (dt * mStepMul), mSpeedVectorMax);
    float f = mSpeedLimitMax == mSpeedLimitMin
                  ? 0.0f
                  : std::clamp((p.GetVelocityMagnitude() - mSpeedLimitMin) / (mSpeedLimitMax - mSpeedLimitMin), 0.0f, 1.0f);
    const float g = mMaxAlt != mMinAlt ? (p.m_TerrainAltitude - mMinAlt) / (mMaxAlt - mMinAlt) : 1.0f;
    if (g < 0.0f)
        f = 0.0f;
    else if (g <= 1.0f)
        f *= g;
    if (small && mSmallPlaneDecalMul != 0.0f)
        f /= mSmallPlaneDecalMul;
    const float decay = mEnabled ? 1.5f / (f + 0.5f) : 3.0f;
    mSpeedVector = WanderDecayLength(mSpeedVector, dt * mSpeedDecay * mStepMul * decay);
    mOffsetVector = mOffsetVector + mSpeedVector * (f * dt);
    float length = mOffsetVector.Length();
    if (small && mSmallPlaneOffsetMul != 0.0f)
        length /= mSmallPlaneOffsetMul;
    if (length < 0.001f)
        mOffsetVector = Orn::cVector3{0.0f, 0.0f, 0.0f};
    else
    {
        const float lo = 0.7f * mOffsetVectorMax;
        const float hi = 3.0f * mOffsetVectorMax;
        const float m = hi == lo ? 1.0f : std::clamp(1.0f + 4.0f * (length - lo) / (hi - lo), 1.0f, 5.0f);
        const float cut = std::min(m * decay * mOffsetDecay, length) * dt;
        mOffsetVector = mOffsetVector * (1.0f - cut / length);
    }
    mStepMul = 1.0f;
    if (MPlane::s_PlaneLink.localOwnsSteering != nullptr && MPlane::s_PlaneLink.localOwnsSteering(p))
        mRollTarget = 0.0f;
    if (mRollTarget != mRoll)
        mRoll += (mRollTarget - mRoll) * dt * mRollChangeSpeed;
    const float rollDecay = dt * mRollChangeDecay * (small ? mSmallPlaneRollDecayMul : 1.0f);
    if (mRollTarget > 0.0f)
        mRollTarget = std::max(0.0f, mRollTarget - rollDecay);
    else if (mRollTarget < 0.0f)
        mRollTarget = std::min(0.0f, mRollTarget + rollDecay);
}

// ---- shooting-plane list --------------------------------------------------------------------------

void MPlane::AddToShootingList()
{
    Orn::cCriticalSectionLocker lock(TvPlaneShootingListLockHolder::Instance().m_Lock);
    m_InShootingList = true;
    // The growth the list has always had: (count + 1) x 2 when full.
    if (mShootingPlaneList.size() == mShootingPlaneList.capacity())
        mShootingPlaneList.reserve((mShootingPlaneList.size() + 1) * 2);
    mShootingPlaneList.push_back(this);
}

void MPlane::RemoveFromShootingList()
{
    Orn::cCriticalSectionLocker lock(TvPlaneShootingListLockHolder::Instance().m_Lock);
    m_InShootingList = false;
    auto it = std::find(mShootingPlaneList.begin(), mShootingPlaneList.end(), this);
    if (it == mShootingPlaneList.end())
        return;
    *it = mShootingPlaneList.back();
    mShootingPlaneList.pop_back();
}
