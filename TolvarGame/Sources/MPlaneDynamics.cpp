#include "MPlaneDynamics.h"

#include "GameHelpers.h"
#include "PlaneGlobals.h"
#include "PlaneMath.h"
#include "SEntity.h"
#include "System/LoadInterface.h"
#include "System/OrnRandom.h"
#include "System/SaveInterface.h"
#include "Tv3DMath.h"
#include "TvOcean.h"

#include <algorithm>
#include <cmath>

PlaneGlobalsDynamics MPlaneDynamics::sPGD;

namespace
{

using Orn::cMatrix4x4;
using Orn::cVector3;

constexpr float kDynG = 9.81f;
constexpr float kDynPi = 3.14159265f;

// a / b, or 0 where b is 0: a type or table value of 0 must not put a NaN into the flight.
float DynRatio(float a, float b)
{
    return b != 0.0f ? a / b : 0.0f;
}

// 1 - (v - lo) / (hi - lo) clamped to 0..1; `same` when the bounds are equal.
float DynFade(float v, float lo, float hi, float same)
{
    if (hi == lo)
        return same;
    return PlaneMath::Clamp(1.0f - (v - lo) / (hi - lo), 0.0f, 1.0f);
}

float& DynComponent(cVector3& v, int i)
{
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}

void DynZeroSmall(cVector3& v, float limit)
{
    for (int i = 0; i < 3; ++i)
        if (std::fabs(DynComponent(v, i)) < limit)
            DynComponent(v, i) = 0.0f;
}

// The thrust factor of a nose-down plane.
float DynFallThrustFactor(float pitch)
{
    const PlaneGlobalsDynamics& d = MPlaneDynamics::sPGD;
    if (pitch >= 0.0f)
        return 1.0f;
    const float lo = d.AccelCheatFallPitchRange[0];
    const float hi = d.AccelCheatFallPitchRange[1];
    const float phi = hi != lo ? PlaneMath::Clamp((-pitch - lo) / (hi - lo) * (kDynPi * 0.5f), 0.0f, kDynPi * 0.5f) : 0.0f;
    return 1.0f + (d.AccelCheatFallMul - 1.0f) * std::sin(phi);
}

// The side and vertical damping strength at flow ratio r.
float DynDampingPower(float r)
{
    const PlaneGlobalsDynamics& d = MPlaneDynamics::sPGD;
    const float b = d.DragRangeMax != d.DragRangeMin
                        ? PlaneMath::Clamp((r - d.DragRangeMin) / (d.DragRangeMax - d.DragRangeMin), 0.0f, 1.0f)
                        : 0.0f;
    return std::pow(b, d.DragFuncPower);
}

// The lift term before the cap, for a flow ratio r and angle-of-attack term g.
float DynLift(float g, float r)
{
    const float q = DynRatio(r, MPlaneDynamics::sPGD.LevelFlight);
    if (q < 1.0f)
        g *= q * q;
    return PlaneMath::Clamp(g, -2.0f, 2.0f) * MPlaneDynamics::sPGD.AccelCheatMul;
}

// Moves a rate toward its target by at most a·dt, never past it.
float DynApproach(float current, float target, float a, float dt)
{
    const float e = target - current;
    if (e > 0.0f)
        return std::min(current + a * dt, target);
    if (e < 0.0f)
        return std::max(current - a * dt, target);
    return current;
}

// Control values that are not finite count as released: a NaN must not reach the velocities.
void DynSanitise(MPlaneDynamicsHost::sInputs& in)
{
    for (float* v : {&in.yawF, &in.pitchF, &in.rollF, &in.pwrF, &in.airBrakeF, &in.pwrInput, &in.yawInput,
                     &in.pitchInput, &in.wanderRoll})
        if (!std::isfinite(*v))
            *v = 0.0f;
    if (!std::isfinite(in.yawEffectMul))
        in.yawEffectMul = 1.0f;
    if (!std::isfinite(in.controlLimit))
        in.controlLimit = 0.0f;
}

} // namespace

float MPlaneFlightValues::GetLevelFlightSpd() const
{
    return StallSpd * MPlaneDynamics::sPGD.LevelFlight;
}

// ---- accumulator ------------------------------------------------------------------------------

void MForceAccumulator::Accumulate(float dt, const cMatrix4x4& m, const cMatrix4x4& r)
{
    mLocalForce += PlaneMath::Rotate(mWorldForce, r);
    mLocalDrag += PlaneMath::Rotate(mWorldDrag, r);
    mLocalFriction += PlaneMath::Rotate(mWorldFriction, r);
    DynZeroSmall(mLocalForce, 0.001f);
    DynZeroSmall(mLocalDrag, 0.001f);
    DynZeroSmall(mLocalFriction, 0.001f);

    mPrevLocalVelocity = mLocalVelocity;
    // Drag and friction slow a component toward 0 and stop there; a drag along the motion is ignored.
    for (int i = 0; i < 3; ++i)
    {
        float& v = DynComponent(mLocalVelocity, i);
        const float o = v + dt * DynComponent(mLocalForce, i);
        const float f = std::fabs(DynComponent(mLocalFriction, i)) * dt;
        const float d = dt * DynComponent(mLocalDrag, i);
        v = o >= 0.0f ? std::max(o + std::min(d, 0.0f) - f, 0.0f) : std::min(o + std::max(d, 0.0f) + f, 0.0f);
    }
    DynZeroSmall(mLocalVelocity, 0.01f);

    if (mAvoidTime > 0.0f)
        mLocalVelocity.z = std::max(mLocalVelocity.z, mCruiseSpeed);
    const bool touching = mContact || mPenetration > 0.0f;
    if (touching && std::fabs(mLocalVelocity.z) < 1e-5f)
        mLocalVelocity.y = 0.0f;

    if (mIdealWeight > 0.0f)
    {
        const float a = std::sqrt(mLocalVelocity.Dot(mLocalVelocity));
        const cVector3 n = PlaneMath::Normalised(mLocalVelocity);
        const cVector3 t = PlaneMath::Normalised(PlaneMath::Rotate(mIdealDir, r));
        const cVector3 dir = PlaneMath::Normalised(t * mIdealWeight + n * (1.0f - mIdealWeight));
        mLocalVelocity = dir * a;
        DynZeroSmall(mLocalVelocity, 0.01f);
    }

    mVelocity = PlaneMath::Rotate(mLocalVelocity, m);

    // A landed plane rolling fast is pressed onto the deck at unchanged speed.
    if (mLanded && mVelocity.y >= -0.001f)
    {
        const float d2 = mLocalVelocity.Dot(mLocalVelocity);
        const float d = std::sqrt(d2);
        if (d > 3.0f && d2 > 1e-10f)
        {
            mLocalVelocity.y -= 0.1f * d;
            mLocalVelocity = PlaneMath::Normalised(mLocalVelocity) * d;
            DynZeroSmall(mLocalVelocity, 0.01f);
            mVelocity = PlaneMath::Rotate(mLocalVelocity, m);
        }
    }

    if (touching && (mVelocity.x != 0.0f || mVelocity.y != 0.0f || mVelocity.z != 0.0f))
    {
        const float e = mVelocity.Dot(mContactNormal);
        if (e < 0.0f)
            mVelocity -= mContactNormal * e;
        mLocalVelocity = PlaneMath::Rotate(mVelocity, r);
        mContact = false;
    }

    if (dt > 0.0f)
    {
        mLocalAccel = (mLocalVelocity - mPrevLocalVelocity) / dt;
        mAccel = PlaneMath::Rotate(mLocalAccel, m);
    }
    if (mIdealWeight > 0.0f)
        mIdealWeight = std::max(mIdealWeight - dt, 0.0f);
}

// ---- state ------------------------------------------------------------------------------------

MPlaneDynamics::MPlaneDynamics(MPlaneDynamicsHost* plane)
    : mPlane(plane)
    , mClass(plane != nullptr ? plane->GetFlightValues() : nullptr)
    , mForces(new MForceAccumulator())
{
    mDeadSpin = RandomUnitVector3() * Orn::ThreadRandom::GetInRange(1, sPGD.RotationRange[0], sPGD.RotationRange[1]);
}

MPlaneDynamics::~MPlaneDynamics()
{
    delete mForces;
}

void MPlaneDynamics::Init()
{
    if (!mInitialised)
    {
        mLocalVelocity = mLocalOmega = mAccel = mLocalAccel = cVector3();
        mSpeed = mForwardAccel = mForwardSpeed = 0.0f;
        mWaterHit = false;
        mWireRope = 0.0f;
        mParentToLocal = cMatrix4x4();
        mRollRate = mPitchRate = 0.0f;
        UpdateWorldValues();
        mSmoothVelocity = mVelocity;
        mInitialised = true;
    }
    if (mForces != nullptr && mPlane != nullptr && mClass != nullptr)
        mForces->mCruiseSpeed = 1.05f * mClass->GetLevelFlightSpd();
}

void MPlaneDynamics::Init(LoadInterface& l)
{
    l.LoadValue("V", mVelocity);
    l.LoadValue("Om", mOmega);
    l.LoadValue("Turbo", mTurbo);
    CalcLocalValues();
    UpdateWorldValues();
}

void MPlaneDynamics::Save(SaveInterface& s) const
{
    s.SaveValue("V", mVelocity);
    s.SaveValue("Om", mOmega);
    s.SaveValue("Turbo", mTurbo);
}

sDynamics MPlaneDynamics::Get() const
{
    sDynamics s;
    s.velocity = mVelocity;
    s.localVelocity = mLocalVelocity;
    s.omega = mOmega;
    s.boost = mBoost;
    s.turbo = mTurbo;
    s.useLocalVelocity = false;
    s.wireRope = mWireRope;
    s.idealWeight = mForces->mIdealWeight;
    s.idealDir = mForces->mIdealDir;
    return s;
}

void MPlaneDynamics::Set(const sDynamics& s)
{
    mVelocity = s.useLocalVelocity ? PlaneMath::Rotate(s.localVelocity, mPlane->GetDynMatrix()) : s.velocity;
    mSmoothVelocity = mVelocity;
    mOmega = s.omega;
    CalcLocalValues();
    mForwardAccel = 0.0f;
    mForwardSpeed = mLocalVelocity.z;
    mAccel = mLocalAccel = cVector3();
    mTurbo = s.turbo;
    mBoost = s.boost;
    mWireRope = s.wireRope;
    mForces->mIdealDir = s.idealDir;
    mForces->mIdealWeight = s.idealWeight;
}

void MPlaneDynamics::SetVelocity(const cVector3& v)
{
    if (mClass == nullptr && mPlane != nullptr)
        mClass = mPlane->GetFlightValues();
    mVelocity = mSmoothVelocity = v;
    mOmega = cVector3();
    CalcLocalValues();
    mForwardAccel = 0.0f;
    mForwardSpeed = mLocalVelocity.z;
    mAccel = mLocalAccel = cVector3();
}

void MPlaneDynamics::SetVelocity(float speed)
{
    mLocalVelocity = cVector3(0.0f, 0.0f, speed);
    mLocalOmega = cVector3();
    UpdateWorldValues();
    mSmoothVelocity = mVelocity;
}

void MPlaneDynamics::CalcLocalValues()
{
    CalcRotInverse(mParentToLocal, mPlane->GetDynMatrix());
    mLocalVelocity = PlaneMath::Rotate(mVelocity, mParentToLocal);
    mLocalOmega = PlaneMath::Rotate(mOmega, mParentToLocal);
    CalcDependentValues();
}

void MPlaneDynamics::UpdateWorldValues()
{
    const cMatrix4x4& m = mPlane->GetDynMatrix();
    mVelocity = PlaneMath::Rotate(mLocalVelocity, m);
    mOmega = PlaneMath::Rotate(mLocalOmega, m);
    CalcDependentValues();
}

void MPlaneDynamics::CalcDependentValues()
{
    mSpeed = PlaneMath::Length(mVelocity);
    mPitchRate = mLocalOmega.x;
    mYawRate = -mLocalOmega.y;
    mRollRate = mLocalOmega.z;
}

// ---- steps ------------------------------------------------------------------------------------

void MPlaneDynamics::MoveCalcDynFlight(float dt)
{
    MPlaneDynamicsHost::sInputs& in = mPlane->GetDynInputs();
    const PlaneGlobalsDynamics& d = sPGD;
    mStepMode = MODE_FLIGHT;
    mTurbo = in.turbo;
    mBoost = in.boost;
    CalcForces(dt, 0.0f, 0.0f, nullptr);

    const float r = DynRatio(GetFlowSpd(), mClass->StallSpd);
    if (r < d.StallRangeMax || in.deadMeat)
    {
        float s = DynFade(r, d.StallRangeMin, d.StallRangeMax, 1.0f);
        float on = d.StallOnPitch;
        float off = d.StallOffPitch;
        if (in.deadMeat)
        {
            const float m = in.wingLost ? d.SpinStallMul : d.StallMul;
            const float t = in.wingLost ? d.SpinStallMulTime : d.StallMulTime;
            on = in.wingLost ? d.SpinStallMulOnPitch : d.StallMulOnPitch;
            off = in.wingLost ? d.SpinStallMulOffPitch : d.StallMulOffPitch;
            const float h = t != 0.0f ? PlaneMath::ClampBetween(in.timeSinceDeath / t * m, 0.0f, m) : 0.0f;
            s = std::max(s, h);
        }
        if (s > 0.0f)
        {
            float p = DynFade(in.pitch, on, off, 1.0f);
            const float u = in.timeInState - 1.0f;
            p = u < 0.0f ? 0.0f : p * s * std::min(u, 1.0f);
            if (p > 0.0f)
                AddExternalRotation(cVector3(0, 0, 1), cVector3(0, -1, 0), p * mClass->StallRotAccel, dt, 1.5f);
            if (in.deadMeat)
                mOmega += mDeadSpin * dt;
        }
    }

    if (mWaterHit)
    {
        // A plane that touched the water noses over.
        const float g = std::max(1.0f - std::fabs(in.pitch), 0.0f);
        const float h = std::min(0.8f * std::fabs(in.roll) + 0.6f, 1.0f);
        const float k = PlaneMath::Clamp(4.0f + 0.23039998f * PlaneMath::Length(cVector3(mVelocity.x, 0.0f, mVelocity.z)), 4.0f, 20.0f);
        AddExternalRotation(cVector3(0, 0, 1), cVector3(0, -1, 0), g * h * k, dt, 1000.0f);
    }
    mRunwaySmooth = 0.0f;
}

bool MPlaneDynamics::MoveCalcDynRunway(float dt, bool locked)
{
    const MPlaneDynamicsHost::sInputs& in = mPlane->GetDynInputs();
    if (!in.onRunway && in.state != MPlaneDynamicsHost::STATE_RUNWAY_ON_PATH)
    {
        MoveCalcDynFlight(dt);
        return false;
    }
    mStepMode = MODE_RUNWAY;
    mTurbo = mBoost = false;
    CalcForces(dt, locked ? 0.0f : 1.0f, 0.0f, nullptr);
    mGroundUp = cVector3(0.0f, std::cos(mClass->GroundPitch), std::sin(mClass->GroundPitch));
    mRunwaySmooth = sPGD.RunwaySmoothStrength;
    return true;
}

void MPlaneDynamics::Extrapolate(float t)
{
    const cMatrix4x4& b = mPlane->GetLastTickMatrix();
    mPlane->SetDynMatrix(b);
    if (t == 0.0f)
        return;
    const MPlaneDynamicsHost::sInputs& in = mPlane->GetDynInputs();

    cMatrix4x4 r = b;
    const cVector3 turn = mOmega * t;
    if (std::sqrt(turn.Dot(turn)) >= 1e-8f)
        GeneralMatrixRotation(r, turn, b, 1.0f);

    // The banked plane turns about the vertical.
    const float w = mClass->TurnRollSpd * std::cos(in.pitch) * std::sin(in.roll) *
                    PlaneMath::Clamp((mForwardSpeed - 3.0f) * 0.5f, 0.0f, 1.0f) * in.turnPowerup;
    const float a = -w * t;
    const float ca = std::cos(a);
    const float sa = std::sin(a);
    for (int i = 0; i < 3; ++i)
    {
        const float x = r.m[i][0];
        const float z = r.m[i][2];
        r.m[i][0] = x * ca + z * sa;
        r.m[i][2] = -x * sa + z * ca;
    }

    if (mRunwaySmooth > 0.0f)
    {
        const cVector3 n = PlaneMath::Rotate(mGroundUp, r);
        const float k = std::min(t * mRunwaySmooth, 1.0f);
        r.SetRow(1, r.GetRow(1) + (cVector3(0, 1, 0) - n) * k);
        NormalMatrix_yz(r);
    }

    cVector3 p = b.GetRow(3) + mVelocity * t + in.wanderVelocity * t;

    SEntity* parent = mPlane->GetDynParent();
    if (mStepMode == MODE_RUNWAY && in.hasRunway && parent != nullptr)
    {
        // Keep the wheels on the deck: rise by the penetration along the parent's vertical.
        const cVector3 onRunway = PlaneMath::Transform(PlaneMath::Transform(p, parent->ValidateWorld()), in.runwayInvWorld);
        const float e = onRunway.y - (mClass->WheelHeight + 0.01f);
        if (e < 0.0f)
        {
            p.y -= e;
            mForces->mContactNormal = cVector3(0, 1, 0);
            mForces->mContact = true;
        }
    }
    r.SetRow(3, p);
    mPlane->SetDynMatrix(r);
}

void MPlaneDynamics::DummyExtrapolate(float t)
{
    if (t == 0.0f)
        return;
    cMatrix4x4 m = mPlane->GetLastTickMatrix();
    m.SetRow(3, m.GetRow(3) + mVelocity * t + mPlane->GetDynInputs().wanderVelocity * t);
    mPlane->SetDynMatrix(m);
}

void MPlaneDynamics::SetWaterHit(bool fromServer)
{
    const MPlaneDynamicsHost::sInputs& in = mPlane->GetDynInputs();
    // A client learns of the hit only from the server.
    if (fromServer || (in.gameExists && in.networkMode != 2))
        mWaterHit = true;
}

// ---- forces -----------------------------------------------------------------------------------

void MPlaneDynamics::CalcForces(float dt, float contact, float depth, const cVector3* waterNormal)
{
    MPlaneDynamicsHost::sInputs& in = mPlane->GetDynInputs();
    const PlaneGlobalsDynamics& d = sPGD;
    const MPlaneFlightValues& type = *mClass;
    MForceAccumulator& acc = *mForces;
    DynSanitise(in);

    if (in.networkMode == 2)
        acc.mIdealWeight = 0.0f;
    if (acc.mAvoidTime > 0.0f)
    {
        acc.mAvoidTime -= dt;
        if (!in.flying)
            acc.mAvoidTime = -1.0f;
    }
    CalcLocalValues();
    CalcRotation(dt);

    acc.mVelocity = mVelocity;
    acc.mLocalVelocity = mLocalVelocity;
    acc.mLocalForce = acc.mWorldForce = acc.mLocalDrag = acc.mWorldDrag = cVector3();
    acc.mLocalFriction = acc.mWorldFriction = cVector3();
    acc.mPenetration = 0.0f;

    const bool forces = !(mStepMode == MODE_RUNWAY && contact == 0.0f);
    if (forces)
    {
        if (mStepMode == MODE_RUNWAY)
        {
            acc.mPenetration = type.WheelHeight - in.runwayHeight;
            acc.mContactNormal = cVector3(0, 1, 0);
        }
        const float tsd = in.timeSinceDeath;
        const float r = DynRatio(GetFlowSpd(), type.StallSpd);
        const float worldY = mPlane->GetDynWorldMatrix().m[3][1];

        if (in.pwrF > 0.01f)
        {
            float a = in.pwrF * type.Accel;
            if (mTurbo)
                a *= d.TurboMultiplier;
            if (mBoost)
                a *= type.TurboStrength;
            a *= DynFallThrustFactor(in.pitch);
            acc.mLocalForce.z += PlaneMath::Clamp(a, 0.0f, 100.0f) * in.engineRpm * in.thrustPowerup;
        }

        // The cap stays at its first value until the first take-off, then recovers toward 6 g.
        if (in.takingOff)
            mLiftLimit = 3.0f;
        else if (mLiftLimit >= 3.0f)
        {
            if (mLiftLimit < 6.0f)
                mLiftLimit += 3.0f * dt;
        }
        else
            mLiftLimit += dt;

        const float g = std::fabs(mLocalVelocity.z) >= 0.1f ? 1.0f - mLocalVelocity.y / mLocalVelocity.z : 1.0f;
        acc.mLocalForce.y += std::min(DynLift(g, r), mLiftLimit) * kDynG;

        float gm = 1.0f;
        if (d.LostDragTime != 0.0f)
            gm = PlaneMath::ClampBetween(1.0f + (d.ExtraGravityMul - 1.0f) * (tsd / d.LostDragTime), 1.0f, d.ExtraGravityMul);
        acc.mWorldForce.y -= kDynG * gm * d.AccelCheatMul;
        if (mWaterHit)
            acc.mWorldForce.y -= kDynG * PlaneMath::Clamp(2.0f * (tsd - 1.0f), 0.0f, 3.0f);

        const float s = PlaneMath::Length(mVelocity);
        {
            const float h = d.LostDragTime != 0.0f ? PlaneMath::Clamp(1.0f - tsd / d.LostDragTime, 0.0f, 1.0f) : 1.0f;
            const float k = PlaneMath::Clamp(h + 2.5f * (in.pitch + 0.3f) * (1.0f - h), h, 1.0f);
            if (s > 0.001f)
            {
                const cVector3 u = mVelocity / s;
                float dr = CalcDrag(mClass, s, in.pwrInput, in.pitch, in.airBrakeF, in.pitchF) * k;
                if (mLocalVelocity.z < 0.0f)
                    dr *= 5.0f;
                acc.mWorldDrag += u * dr;
                if (mDragMul > 1.0f)
                {
                    acc.mWorldDrag.x += u.x * dr * (mDragMul - 1.0f);
                    acc.mWorldDrag.z += u.z * dr * (mDragMul - 1.0f);
                }
            }
            if (mWaterHit && tsd > 1.0f)
                acc.mLocalDrag.z -= std::min(tsd - 1.0f, 1.0f) *
                                    PlaneMath::Clamp(10.0f - (9.0f / 7.0f) * (8.0f + worldY), 1.0f, 10.0f) * GetFlowSpd();
        }

        const float p = DynDampingPower(r);
        acc.mLocalDrag.x -= mLocalVelocity.x * type.XDrag * p;
        acc.mLocalDrag.y -= mLocalVelocity.y * type.YDrag * p;
        const float lim = PlaneMath::Clamp(1.0f + (in.timeInState - 0.5f) * 5.0769234f, 1.0f, 100.0f);
        acc.mLocalDrag.y = PlaneMath::Clamp(acc.mLocalDrag.y, -lim, lim);

        if (mStepMode == MODE_FLIGHT)
        {
            const float e = (worldY - d.Ceiling) * d.CeilingForce;
            if (e > 0.0f)
            {
                acc.mWorldForce.y -= e;
                acc.mLocalDrag.z -= e * PlaneMath::Clamp(r - 0.5f, 0.0f, 1.0f);
            }
        }
        else if (mStepMode == MODE_RUNWAY)
            AddRunwayTerms(dt, s);
        else if (mStepMode == MODE_WATER)
            AddWaterTerms(contact, depth, waterNormal, s);
    }

    acc.mLanded = in.landed;
    if (!in.flying)
        acc.mIdealWeight = 0.0f;
    acc.Accumulate(dt, mPlane->GetDynMatrix(), mParentToLocal);

    mLocalVelocity = acc.mLocalVelocity;
    mVelocity = acc.mVelocity;
    mAccel = acc.mAccel;
    mLocalAccel = acc.mLocalAccel;
    if (dt >= 0.25f)
        mSmoothVelocity = mVelocity;
    else
        mSmoothVelocity = (mVelocity * dt + mSmoothVelocity * (0.25f - dt)) * 4.0f;
    UpdateWorldValues();
    if (dt != 0.0f)
    {
        mForwardAccel = (mLocalVelocity.z - mForwardSpeed) / dt;
        mForwardSpeed = mLocalVelocity.z;
    }
    else
    {
        mForwardAccel = 0.0f;
        mForwardSpeed = mLocalVelocity.z;
        mAccel = mLocalAccel = cVector3();
    }
}

void MPlaneDynamics::AddRunwayTerms(float dt, float s)
{
    const MPlaneDynamicsHost::sInputs& in = mPlane->GetDynInputs();
    const PlaneGlobalsDynamics& d = sPGD;
    const MPlaneFlightValues& type = *mClass;
    MForceAccumulator& acc = *mForces;

    const float brake = type.WheelBrake * std::max(0.6f - 26.0f * in.pwrF, in.airBrakeF);

    if (!in.landed)
        mWireRope = 0.0f;
    else if (mWireRope > 0.1f)
    {
        // The rope that caught a landed plane pulls harder the farther it has rolled, and harder
        // on short runways.
        const PlaneGlobals& g = PlaneGlobals::Instance();
        const float heading = in.onRunway ? in.runwayHeading : in.heading;
        const float diff = std::fabs(AngleSub(in.heading, heading));
        const float w = PlaneMath::Length(cVector3(mLocalVelocity.x, 0.0f, mLocalVelocity.z));
        if (diff < kDynPi / 3.0f && w > 6.9444447f)
        {
            mWireRope += w * dt * g.Landing.WireRope;
            mWireRope = std::min(mWireRope, g.Landing.MaxWireRope);
            if (in.onRunway)
                mWireRope *= PlaneMath::Clamp(1.4f - (in.runwayLength - 160.0f) / 225.0f, 1.0f, 1.4f);
        }
        else
            mWireRope = 0.0f;
    }

    float c = PlaneMath::ClampBetween(mLocalAccel.z, d.WheelFrictionAccel[0], d.WheelFrictionAccel[1]);
    if (SEntity* parent = mPlane->GetDynParent())
    {
        const float l = PlaneMath::Rotate(parent->GetVelocity(), mPlane->GetDynInvWorldMatrix()).z;
        if (l >= 0.0f)
            c *= PlaneMath::Clamp(1.0f + (l - 1.388889f) * 0.05399999f, 1.0f, 1.3f);
        else
            c *= PlaneMath::Clamp(0.35f + (l + 5.555556f) * 0.11699999f, 0.35f, 1.0f);
    }

    float f = d.WheelFriction;
    const float lo = type.StallSpd * d.WheelFrictionSpeed[0];
    const float hi = type.StallSpd * d.WheelFrictionSpeed[1];
    if (hi != lo)
        f = PlaneMath::ClampBetween(d.WheelFriction * (1.0f - (s - lo) / (hi - lo)), 0.0f, d.WheelFriction);

    acc.mLocalFriction.z += brake + f * c;
    if (mWireRope > 0.0f)
        acc.mLocalDrag.z -= mWireRope;
    acc.mLocalFriction.x += std::fabs(2.0f * mLocalVelocity.x);
}

float MPlaneDynamics::CalcDrag(const MPlaneFlightValues* type, float speed, float powerInput, float pitch,
                               float airBrake, float pitchFactor)
{
    const PlaneGlobalsDynamics& d = sPGD;
    const float idle = PlaneMath::Clamp(1.0f - powerInput, 0.0f, 1.0f);
    const float k = (idle * idle * type->GlideRate + std::fabs(pitchFactor) * type->DragPitchRatio + 1.0f) *
                    type->DragCoef * (airBrake * type->AirBrakeDrag + 1.0f);
    if (!std::isfinite(k))
        return 0.0f;
    // Below the reference speed the drag keeps its reference value: an idle plane keeps slowing.
    float vr = type->MaxSpd * d.MinDragSpdMul;
    if (d.MaxDragPitch != 0.0f)
    {
        const float vd = type->MaxSpd * d.MaxDragSpdMul;
        vr = PlaneMath::ClampBetween(vr + (vd - vr) * pitch / d.MaxDragPitch, vr, vd);
    }
    const float m = std::max(vr, speed);
    return m >= 0.0f ? -k * m * m : k * m * m;
}

cVector3 MPlaneDynamics::CalcNextLocalVelocity(const MPlaneFlightValues* type, float pitch, float speed, float dt,
                                               int steps)
{
    const PlaneGlobalsDynamics& d = sPGD;
    cMatrix4x4 m = cMatrix4x4::Identity();
    m.SetRow(1, cVector3(0.0f, std::cos(pitch), -std::sin(pitch)));
    m.SetRow(2, cVector3(0.0f, std::sin(pitch), std::cos(pitch)));
    cMatrix4x4 r;
    CalcRotInverse(r, m);
    cVector3 local(0.0f, 0.0f, speed);
    cVector3 velocity = m.GetRow(2) * speed;
    for (int i = 0; i < steps; ++i)
    {
        MForceAccumulator acc;
        acc.mVelocity = velocity;
        acc.mLocalVelocity = local;
        acc.mLocalForce.z += PlaneMath::Clamp(type->Accel * DynFallThrustFactor(pitch), 0.0f, 100.0f);
        const float g = std::fabs(local.z) >= 1.0f ? 1.0f - local.y / local.z : 1.0f;
        acc.mWorldForce.y -= kDynG * d.AccelCheatMul;
        const float s = PlaneMath::Length(velocity);
        const float ratio = DynRatio(s, type->StallSpd);
        acc.mLocalForce.y += DynLift(g, ratio) * kDynG;
        if (s > 0.0f)
            acc.mWorldDrag += velocity / s * CalcDrag(type, s, 1.0f, pitch, 0.0f, 0.0f);
        const float p = DynDampingPower(ratio);
        acc.mLocalDrag.x -= local.x * type->XDrag * p;
        acc.mLocalDrag.y -= local.y * type->YDrag * p;
        acc.Accumulate(dt, m, r);
        local = acc.mLocalVelocity;
        velocity = acc.mVelocity;
    }
    return local;
}

// ---- rotation ---------------------------------------------------------------------------------

float MPlaneDynamics::GetFlowSpd() const
{
    float f = mLocalVelocity.z;
    if (SEntity* parent = mPlane->GetDynParent())
    {
        // The parent's speed along the nose: a tenth with it, eight tenths against it.
        const float a = PlaneMath::Rotate(parent->GetVelocity(), mPlane->GetDynInvWorldMatrix()).z;
        f += a >= 0.0f ? 0.1f * a : 0.8f * a;
    }
    return f;
}

float MPlaneDynamics::CalcControlFactor() const
{
    const MPlaneDynamicsHost::sInputs& in = mPlane->GetDynInputs();
    const PlaneGlobalsDynamics& d = sPGD;
    const float floor = PlaneMath::Clamp((in.timeInState - 3.0f) * 0.083333336f, 0.0f, 0.25f);
    const float e = d.ControlRangeMax != d.ControlRangeMin
                        ? PlaneMath::Clamp((DynRatio(GetFlowSpd(), mClass->StallSpd) - d.ControlRangeMin) /
                                       (d.ControlRangeMax - d.ControlRangeMin),
                                   0.0f, 1.0f)
                        : 0.0f;
    const float f = PlaneMath::Clamp(0.6f * mForces->mIdealWeight + e, floor, 1.0f);
    return f * f * in.controlLimit;
}

void MPlaneDynamics::GetControlFactors(float* pitchRoll, float* yaw, bool* inFlight) const
{
    const MPlaneDynamicsHost::sInputs& in = mPlane->GetDynInputs();
    const PlaneGlobalsDynamics& d = sPGD;
    const float v = CalcControlFactor();
    float kpr = 0.01f;
    float ky = 0.01f;
    bool flight = false;
    if (mStepMode == MODE_FLIGHT)
    {
        kpr = ky = v;
        flight = true;
    }
    else if (mStepMode == MODE_RUNWAY)
    {
        kpr = v;
        ky = 1.0f;
        const float lo = d.RunwayYawTurnSpdLimit[0];
        const float hi = d.RunwayYawTurnSpdLimit[1];
        if (mSpeed < hi)
        {
            float b = std::max(DynRatio(0.8726647f, mClass->YawSpd), mClass->YawSpd * d.RunwayYawTurnSpdMul);
            if (in.landed && in.bigPlane)
                b *= 0.5f;
            if (lo != hi)
                b = PlaneMath::ClampBetween(b + (1.0f - b) * (mSpeed - lo) / (hi - lo), b, 1.0f);
            // Steering fades out below a walking pace that depends on the power input.
            const float p = in.pwrInput;
            const float e = PlaneMath::Clamp(15.0f - 100.0f * (p - 0.01f), 6.0f, 15.0f) * 0.2777778f;
            const float dd = PlaneMath::Clamp(6.0f - 50.50505f * (p - 0.001f), 1.0f, 6.0f) * 0.2777778f;
            if (e != dd)
            {
                const float t = (mSpeed - dd) / (e - dd);
                if (t < 0.0f)
                    b = 0.0f;
                else if (t <= 1.0f)
                    b *= t;
            }
            else
                b = 0.0f;
            ky = b;
        }
    }
    else if (mStepMode == MODE_WATER)
    {
        const float u = mPlane->GetDynWorldMatrix().m[1][1];
        kpr = DynFade(u, d.MaxCtrlAngleCos, d.MinCtrlAngleCos, 1.0f);
        ky = 1.0f;
        if (mSpeed < d.NormalYawControlSpd)
        {
            const float f = d.MaxYawControlSpd;
            const float p = in.pwrInput;
            if (p <= 0.0f)
                ky = f != 0.0f ? PlaneMath::Clamp(mSpeed / (0.8f * f), 0.0f, 1.0f) : 0.0f;
            else if (mSpeed > f)
            {
                ky = d.MaxYawControl;
                if (1.25f * f != d.NormalYawControlSpd)
                    ky = PlaneMath::ClampBetween(ky + (1.0f - ky) * (mSpeed - 1.25f * f) / (d.NormalYawControlSpd - 1.25f * f),
                                         ky, 1.0f);
            }
            else
                ky = f != 0.0f ? PlaneMath::ClampBetween(mSpeed / (0.8f * f) * d.MaxYawControl, 0.0f, d.MaxYawControl) : 0.0f;
        }
        kpr *= v;
        ky *= d.YawControlFactor;
    }
    *pitchRoll = kpr;
    *yaw = ky;
    *inFlight = flight;
}

void MPlaneDynamics::CalcRotation(float dt)
{
    MPlaneDynamicsHost::sInputs& in = mPlane->GetDynInputs();
    const PlaneGlobalsDynamics& d = sPGD;
    const MPlaneFlightValues& type = *mClass;
    float kpr = 0.0f;
    float ky = 0.0f;
    bool flight = false;
    GetControlFactors(&kpr, &ky, &flight);

    const float w = in.state == MPlaneDynamicsHost::STATE_WATER ? PlaneMath::Clamp(1.0f - 10.504227f * std::fabs(in.roll), -0.1f, 1.0f)
                                                                : 1.0f;
    float h = (in.rollF + in.wanderRoll) * w * kpr * type.RollSpd;
    if (in.deadMeat)
    {
        if (d.RollMulTime != 0.0f)
            h *= PlaneMath::ClampBetween(1.0f + (d.RollMul - 1.0f) * in.timeSinceDeath / d.RollMulTime, d.RollMul, 1.0f);
        if (in.wingLost)
        {
            const float s = std::max(type.RollSpd, 0.35f) * std::min(4.0f * in.timeSinceDeath, 1.0f) * d.SpinRollSpd;
            h += in.rightWingLost ? s : -s;
        }
    }
    if (mStepMode == MODE_RUNWAY)
        h = 0.0f;

    float m = kpr * type.PitchSpd * in.pitchF;
    if (in.pitchF < 0.0f)
        m *= type.NegativePitchRatio;

    float& y = in.yawEffectMul;
    if (y != 1.0f && dt > 0.0f)
        y = y > 1.0f ? std::max(y - 0.5f * dt, 1.0f) : std::min(y + 0.5f * dt, 1.0f);

    float a = in.yawF * type.YawSpd * y * ky;
    if (flight)
    {
        a -= type.SlideRatio * type.YawSpd * std::sin(in.roll) * std::cos(in.pitch);
        h += in.yawF * type.YawSpd * y * kpr * type.YawRollRatio;
    }

    // How loosely the nose hangs: full at a stall, none above the stall range.
    float loose = DynFade(in.pitch, d.StallOffPitch, d.StallOnPitch, 1.0f);
    if (d.StallRangeMax != d.StallRangeMin)
    {
        const float hh = 1.0f - (DynRatio(GetFlowSpd(), type.StallSpd) - d.StallRangeMin) / (d.StallRangeMax - d.StallRangeMin);
        if (hh < 0.0f)
            loose = 0.0f;
        else if (hh <= 1.0f)
            loose *= hh;
    }

    const auto rate = [&](float current, float target, float k, float axisAccel, float looseMul) {
        const float e = target - current;
        float acc = std::fabs(k * axisAccel) * (d.A * e * e + d.B * std::fabs(e) + d.C);
        if (flight)
        {
            if (looseMul > 0.0f && (current == 0.0f || current * e < 0.0f || e == 0.0f))
                acc = std::max(acc, looseMul * loose * std::fabs(current));
        }
        else
            acc = std::max(acc, 0.6f);
        return DynApproach(current, target, acc, dt);
    };
    mLocalOmega.x = rate(mLocalOmega.x, m, kpr, type.PitchAccel, 1.5f);
    mLocalOmega.y = rate(mLocalOmega.y, -a, ky, type.YawAccel, 1.0f);
    mLocalOmega.z = rate(mLocalOmega.z, h, kpr, type.RollAccel, 0.0f);
}

void MPlaneDynamics::AddExternalRotation(const cVector3& bodyAxis, const cVector3& targetDir, float accel, float dt,
                                         float rateLimit)
{
    const cVector3 b = PlaneMath::Rotate(bodyAxis, mPlane->GetDynWorldMatrix());
    cVector3 n = targetDir.Cross(b);
    if (PlaneMath::Length(n) < 0.001f)
        n = mPlane->GetLastTickMatrix().GetRow(0);
    const float sq = n.Dot(n);
    n = n / (sq > 1e-10f ? std::sqrt(sq) : 1e-5f);
    for (int i = 0; i < 3; ++i)
    {
        const float r = DynComponent(n, i) * accel;
        float& o = DynComponent(mOmega, i);
        if ((r >= 0.0f && o < rateLimit * r) || (r < 0.0f && o > rateLimit * r))
            o += r * dt;
    }
}

float MPlaneDynamics::GetHeadingSpd() const
{
    if (mPlane == nullptr || mClass == nullptr)
        return 0.0f;
    const MPlaneDynamicsHost::sInputs& in = mPlane->GetDynInputs();
    const MPlaneFlightValues& t = *mClass;
    const float sr = std::sin(in.roll);
    const float cr = std::cos(in.roll);
    const float cp = std::cos(std::fabs(in.pitch));
    return sr * (cp * t.TurnRollSpd + in.pitchInput * t.PitchSpd + cp * cr * t.SlideRatio * t.YawSpd) +
           t.YawSpd * cr * in.yawInput;
}

float MPlaneDynamics::FindMaxTurnRadius(MPlaneFlightValues* type)
{
    const PlaneGlobals& g = PlaneGlobals::Instance();
    const float phi = type->TurnRollLeader;
    const float lo = g.General.YawTurnRollRange[0];
    const float hi = g.General.YawTurnRollRange[1];
    const float gain = 0.2f * DynFade(phi, lo, hi, 1.0f);
    const float sp = std::sin(phi);
    const float cp = std::cos(phi);
    const float m = (sp * type->SlideRatio + gain) * type->YawSpd;
    float o = DynRatio(sp * m, cp * type->PitchSpd);
    if (o > 0.6f)
    {
        // Later calls bank less; this one still uses the angle it was given.
        if (m != 0.0f)
            type->TurnRollLeader = std::atan(0.6f * type->PitchSpd / m);
        o = 0.6f;
    }
    const float w = sp * type->TurnRollSpd + cp * m + o * type->PitchSpd * sp;
    type->TurnRate = w;
    return DynRatio(type->TravelSpeed, w);
}

float MPlaneDynamics::FindMaxSafeClimb(const MPlaneFlightValues* type, float speed)
{
    float lo = 0.0f;
    float hi = 1.3962635f;
    while (hi - lo > 0.00017453294f)
    {
        const float p = 0.5f * (lo + hi);
        if (CalcNextLocalVelocity(type, p, speed, 0.04f, 10).z < speed)
            hi = p;
        else
            lo = p;
    }
    return lo;
}

void MPlaneDynamics::SetIdealVelocityDir(const cVector3& dir, float weight)
{
    mForces->mIdealDir = dir;
    mForces->mIdealWeight = weight;
}

void MPlaneDynamics::SetAvoidFlag()
{
    if (mForces != nullptr)
        mForces->mAvoidTime = 1.2f;
}

// ---- water, parents, rope ---------------------------------------------------------------------

float MPlaneDynamics::MoveCalcDynWater(float dt, float waterFill)
{
    const MPlaneDynamicsHost::sInputs& in = mPlane->GetDynInputs();
    const PlaneGlobalsDynamics& d = sPGD;
    const MPlaneFlightValues& type = *mClass;
    mStepMode = MODE_WATER;
    mTurbo = mBoost = false;

    const cMatrix4x4& world = mPlane->GetDynWorldMatrix();
    const cVector3 p = world.GetRow(3);
    cVector3 n = TvOcean::CurrentWaveNormal(p.x, p.z);
    const float c = p.y - TvOcean::CurrentWaveHeight(p.x, p.z);
    if (type.MinWaterSpd == 0.0f)
    {
        // A seaplane rests on its floats: a raised wing tip takes the lean out of the normal.
        const cVector3 wing = world.GetRow(0);
        for (float side : {8.0f, -8.0f})
        {
            const cVector3 tip = p + wing * side;
            const float raised = PlaneMath::Clamp(4.0f * ((tip.y - TvOcean::CurrentWaveHeight(tip.x, tip.z)) - c), 0.0f, 1.0f);
            if (raised > 0.0f)
            {
                const cVector3 dir = PlaneMath::Normalised(cVector3(tip.x - p.x, 0.0f, tip.z - p.z));
                const float lean = std::max(n.x * dir.x + n.z * dir.z, 0.0f);
                n.x -= raised * lean * dir.x;
                n.z -= raised * lean * dir.z;
            }
        }
    }
    n = PlaneMath::Normalised(n);
    const float depth = type.SwimHeight - c;

    CalcForces(dt, waterFill, depth, &n);

    const float e = depth > 0.0f ? std::pow(depth + 1.0f, d.LiftRotateDepthRatio)
                                 : [&] {
                                       const float q = std::max(DynRatio(depth, type.KeelDepth * d.LiftBeginDiveMul) + 1.0f, 0.0f);
                                       return q * q;
                                   }();
    const cVector3 up(0.0f, std::cos(type.WaterPitch), std::sin(type.WaterPitch));
    const float a = std::pow(2.0f - PlaneMath::Rotate(up, mPlane->GetDynWorldMatrix()).Dot(n), d.LiftRotateAngleRatio);
    AddExternalRotation(up, n, std::min(a * e, d.LiftRotateMax) * type.WaterRotAccel, dt, 1000.0f);

    if (mWaterHit)
    {
        // A ditched plane noses over while it is banked.
        const float k = PlaneMath::Clamp(3.0f + 0.15599999f * PlaneMath::Length(cVector3(mVelocity.x, 0.0f, mVelocity.z)), 3.0f, 16.0f) *
                        std::max(1.0f - std::fabs(in.pitch), 0.0f) * std::min(2.0f * std::fabs(in.roll), 1.0f);
        AddExternalRotation(cVector3(0, 0, 1), cVector3(0, -1, 0), k, dt, 1000.0f);
    }
    mRunwaySmooth = 0.0f;

    const float f = std::max(DynRatio(mLocalVelocity.z, type.StallSpd), 0.0f);
    if (f >= 1.0f || dt <= 0.0f)
        return depth;
    // Slow floating planes lose their rotation, never past zero.
    for (int i = 0; i < 3; ++i)
    {
        float& o = DynComponent(mOmega, i);
        const float next = o + (f * f - 1.0f) * dt * o;
        o = (o > 0.0f) ? std::max(next, 0.0f) : std::min(next, 0.0f);
    }
    return depth;
}

void MPlaneDynamics::AddWaterTerms(float fill, float depth, const cVector3* normal, float s)
{
    const MPlaneDynamicsHost::sInputs& in = mPlane->GetDynInputs();
    const PlaneGlobalsDynamics& d = sPGD;
    const MPlaneFlightValues& type = *mClass;
    MForceAccumulator& acc = *mForces;
    const cVector3 n = normal != nullptr ? *normal : cVector3(0, 1, 0);

    const float fade = std::max(1.0f - 0.5f * in.timeSinceDeath, 0.0f);
    const float f10 = 0.1f * fill;
    const float k = (f10 < 0.0f ? 1.0f : (f10 > 1.0f ? 0.0f : 1.0f - f10)) * fade;

    float b = 0.0f;
    if (depth > 0.0f)
    {
        const float kk = std::pow(depth + 1.0f, d.LiftDepthRatio);
        b = kk < 1.0f ? 1.0f : std::min(kk, d.LiftMax);
    }
    else
    {
        const float q = std::max(DynRatio(depth, type.KeelDepth * d.LiftBeginDiveMul) + 1.0f, 0.0f);
        b = q * q;
    }
    float j = 0.0f;
    if (b > 0.0f && mVelocity.y < 0.0f)
    {
        const float vy2 = mVelocity.y * mVelocity.y * d.DecelSpeedInvSq;
        j = std::min(depth <= 0.0f ? vy2 * b : vy2, 6.0f);
    }
    if (k * b > 0.0f)
        acc.mWorldForce += n * (k * b * d.AccelCheatMul * kDynG);
    if (k * j > 0.0f)
        acc.mWorldDrag += n * (k * j * d.AccelCheatMul * kDynG);

    if (s > 0.01f)
    {
        const float dd = depth + (type.MinWaterSpd != 0.0f ? 0.5f : 0.0f);
        float h = type.KeelDepth;
        if (dd > 0.0f)
            h = std::max(h, 2.0f);
        float m = DynRatio(dd + h, h);
        if (m > 0.0f)
        {
            m = std::min(m, 1.8f);
            if (m < 1.0f)
                m = 1.0f - (1.0f - m) * (1.0f - m);
            const float sp = std::max(s, d.MinDragSpd);
            const float l = m * sp * sp * type.WaterDecel;
            acc.mWorldFriction.x += l * mVelocity.x / s;
            acc.mWorldFriction.z += l * mVelocity.z / s;
            const float x = mLocalVelocity.x;
            const float side = (x > 0.0f ? -1.0f : (x < 0.0f ? 1.0f : 0.0f)) * m * x * x * d.SideDragRatio;
            acc.mLocalDrag.x += PlaneMath::ClampBetween(side, -d.MaxSideDrag, d.MaxSideDrag);
        }
    }
}

void MPlaneDynamics::ChangeParent(SEntity* newParent)
{
    SEntity* old = mPlane->GetDynParent();
    if (newParent == old)
        return;
    if (old != nullptr)
    {
        const cMatrix4x4& w = old->ValidateWorld();
        mVelocity = PlaneMath::Rotate(mVelocity, w) + old->GetVelocity();
        mOmega = PlaneMath::Rotate(mOmega, w);
    }
    if (newParent != nullptr)
    {
        mVelocity -= newParent->GetVelocity();
        const cMatrix4x4& inv = newParent->IXFWorld();
        mVelocity = PlaneMath::Rotate(mVelocity, inv);
        mOmega = PlaneMath::Rotate(mOmega, inv);
    }
    mSmoothVelocity = mVelocity;
}

void MPlaneDynamics::SetWireRopeStrength(float strength)
{
    mWireRope = std::min(strength, PlaneGlobals::Instance().Landing.MaxWireRope);
}
