#include "MPilotBotCmd.h"

#include "EntityTypes.h"
#include "GameHelpers.h"
#include "MBotClasses.h"
#include "MCommand.h"
#include "MGameUnit.h"
#include "MPilotBot.h"
#include "MPlane.h"
#include "MPlaneClass.h"
#include "MNearbyVehicleHelper.h"
#include "MNetEntity.h"
#include "MPlaneSquadron.h"
#include "MSquadGameUnit.h"
#include "TerrainGridLayer.h"
#include "PlaneGlobals.h"
#include "PlaneMath.h"
#include "TvExtrapolated.h"

#include "System/LoadInterface.h"
#include "System/OrnRandom.h"
#include "System/SaveInterface.h"

#include <cmath>
#include <cstring>

namespace
{

constexpr float kCmdPi = 3.14159265f;
constexpr float kCmdTwoPi = 6.28318531f;

using PlaneMath::Clamp;
using PlaneMath::ClampBetween;


// A forced angle into (-pi, pi].
float WrapForced(float x)
{
    float r = std::fmod(x, kCmdTwoPi);
    if (r <= -kCmdPi)
        r += kCmdTwoPi;
    else if (r > kCmdPi)
        r -= kCmdTwoPi;
    return r;
}

const PlaneGlobalsRecord::sGeneral& PilotGeneral()
{
    return PlaneGlobals::Instance().General;
}

bool IsLargePlaneType(const MPlane* plane)
{
    return plane->IsA(ET_LEVELBOMBER) || plane->IsA(ET_LARGERECONPLANE);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Control areas

MPilotBotDecision::DisabledControlAreas::~DisabledControlAreas() = default;

void MPilotBotDecision::DisabledControlAreas::AddArea(float low, float high)
{
    if (!(low == low) || !(high == high))
        return;
    float lo = low > -1.0f ? low : -5.0f;
    float hi = high < 1.0f ? high : 5.0f;
    bool noted[kMaxAreas] = {};
    int first = -1;
    int nNoted = 0;
    for (int i = 0; i < mCount; ++i)
    {
        const float a = mAreas[i][0];
        const float b = mAreas[i][1];
        bool overlaps = false;
        if (lo >= a)
        {
            if (lo <= b)
            {
                overlaps = true;
                lo = a;
                hi = hi > b ? hi : b;
            }
        }
        else if (hi >= a)
        {
            overlaps = true;
            hi = hi > b ? hi : b;
        }
        if (overlaps)
        {
            noted[i] = true;
            ++nNoted;
            if (first < 0)
                first = i;
        }
    }
    if (first < 0)
    {
        if (mCount < kMaxAreas)
        {
            mAreas[mCount][0] = lo;
            mAreas[mCount][1] = hi;
            ++mCount;
        }
        return;
    }
    mAreas[first][0] = lo;
    mAreas[first][1] = hi;
    noted[first] = false;
    // Fill every further noted slot from the end, skipping end entries that go themselves.
    int end = mCount;
    for (int i = first + 1; i < end; ++i)
    {
        if (!noted[i])
            continue;
        noted[i] = false;
        --end;
        while (end > i && noted[end])
        {
            noted[end] = false;
            --end;
        }
        if (end > i)
        {
            mAreas[i][0] = mAreas[end][0];
            mAreas[i][1] = mAreas[end][1];
        }
    }
    mCount -= nNoted - 1;
}

bool MPilotBotDecision::DisabledControlAreas::Find(float v, float& low, float& high) const
{
    for (int i = 0; i < mCount; ++i)
    {
        if (mAreas[i][0] < v && v < mAreas[i][1])
        {
            low = mAreas[i][0];
            high = mAreas[i][1];
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Decision

MPilotBotDecision::MPilotBotDecision(MPlane* plane) : mPlane(plane)
{
    if (plane != nullptr)
    {
        mPlaneClass = plane->GetPlaneClass();
        mSquadron = plane->GetSquadron();
    }
    Init();
}

MPilotBotDecision::~MPilotBotDecision() = default;

void MPilotBotDecision::Init()
{
    mMoveMode = 0;
    mLeader = nullptr;
    const float cur[5] = {
        mPlane != nullptr ? mPlane->m_PwrInput : 1.0f,
        mPlane != nullptr ? mPlane->m_YawInput : 0.0f,
        mPlane != nullptr ? mPlane->m_RollInput : 0.0f,
        mPlane != nullptr ? mPlane->m_PitchInput : 0.0f,
        mPlane != nullptr ? mPlane->m_AirBrakeInput : 0.0f,
    };
    sControlChannel* channels[5] = {&mPower, &mYaw, &mRoll, &mPitch, &mAirBrake};
    for (int i = 0; i < 5; ++i)
    {
        channels[i]->mCur = cur[i];
        channels[i]->mTrg = cur[i];
        channels[i]->mSet = false;
    }
    mNoSpeedCorr = false;
    mTrgSpeed = mPlaneClass != nullptr ? mPlaneClass->ScaledTravelSpeed : 0.0f;
    mTrgPitch = 0.0f;
    mTrgRoll = 0.0f;
    mMaxRoll = 20.0f;
    mHdgMode = 1;
    mPitchMode = 2;
    mYawMode = 1;
    mSpeedMode = 1;
    mGunFire = false;
    mTurbo = false;
    mTurboInput = false;
    mTurnRollMul = 1.0f;
}

void MPilotBotDecision::GetBotControls(sControl& ctrl, float rate, float dt) const
{
    const float step = rate * dt;
    auto follow = [step](const sControlChannel& c, float lo, float hi) {
        const float d = c.mTrg - c.mCur;
        float v = step > std::fabs(d) ? c.mTrg : c.mCur + step * AI::Sign(d);
        if (!std::isfinite(v))
            v = std::isfinite(c.mCur) ? c.mCur : 0.0f;
        return Clamp(v, lo, hi);
    };
    ctrl.yaw = follow(mYaw, -1.0f, 1.0f);
    ctrl.pitch = follow(mPitch, -1.0f, 1.0f);
    ctrl.roll = follow(mRoll, -1.0f, 1.0f);
    ctrl.power = follow(mPower, 0.0f, 1.0f);
    ctrl.airBrake = follow(mAirBrake, 0.0f, 1.0f);
    ctrl.turbo = mTurbo ? 1 : 0;
    ctrl.wingManTurbo = mTurboInput ? 1 : 0;
    ctrl.fire = mGunFire ? 1 : 0;
}

void MPilotBotDecision::ModifyWithAvoidCtrl(sControl& ctrl)
{
    const bool flying = mPlane != nullptr && mPlane->IsFlying();
    const float roll = mPlane != nullptr ? mPlane->m_Bank : 0.0f;
    float a = 0.0f;
    float b = 0.0f;
    auto nearer = [&a, &b](float v) { return v - a <= b - v ? a : b; };
    if (flying && mPitchAreas.Find(ctrl.pitch, a, b))
    {
        const float v = (a < -1.0f && b > 1.0f) ? (std::fabs(roll) > kCmdPi / 2.0f ? -1.1f : 1.1f) : nearer(ctrl.pitch);
        if (v != ctrl.pitch)
        {
            ctrl.pitch = Clamp(v, -1.0f, 1.0f);
            mPlane->GetDynamics()->SetAvoidFlag();
        }
    }
    if (mYawAreas.Find(ctrl.yaw, a, b))
    {
        const float v = (a < -1.0f && b > 1.0f) ? (roll > 0.0f ? 1.1f : -1.1f) : nearer(ctrl.yaw);
        if (v != ctrl.yaw)
        {
            ctrl.yaw = Clamp(v, -1.0f, 1.0f);
            if (flying)
                mPlane->GetDynamics()->SetAvoidFlag();
        }
    }
    if (flying && mRollAreas.Find(ctrl.roll, a, b))
        ctrl.roll = (a < -1.0f && b > 1.0f) ? (ctrl.roll >= 0.0f ? 1.0f : -1.0f) : nearer(ctrl.roll);
    if (mPowerLimit < 1.0f)
    {
        if (mPowerLimit > 0.0f)
            ctrl.power = ctrl.power < mPowerLimit ? ctrl.power : mPowerLimit;
        else
        {
            ctrl.power = 0.01f;
            ctrl.airBrake = ctrl.airBrake > -mPowerLimit ? ctrl.airBrake : -mPowerLimit;
        }
    }
}

float MPilotBotDecision::calcHdgDiffToNullRoll(float x) const
{
    if (mPlane == nullptr || mPlaneClass == nullptr)
        return 0.5f;
    if (std::fabs(x) < 0.1f)
        return -x;
    const PlaneGlobalsRecord::sGeneral& g = PilotGeneral();
    const MPlaneClass& t = *mPlaneClass;
    const float p = std::max(mPitch.Value(), g.HdgDiffCalcMinPitch);
    const float r = std::fabs(x) >= g.HdgDiffCalcMinRoll ? std::min(std::fabs(x), 1.5f) : g.HdgDiffCalcMinRoll;
    float lim = g.HdgDiffCalcLimit[0];
    if (t.TurnRoll != 0.0f)
        lim = ClampBetween(g.HdgDiffCalcLimit[0] + (g.HdgDiffCalcLimit[1] - g.HdgDiffCalcLimit[0]) * r / t.TurnRoll,
                           g.HdgDiffCalcLimit[0], g.HdgDiffCalcLimit[1]);
    if (IsLargePlaneType(mPlane))
        lim = std::min(lim, 1.0f);
    const float theta = mPlane->m_Pitch;
    const float turn = 0.8f * t.YawSpd + std::cos(r) * std::cos(theta) * t.SlideRatio * t.YawSpd +
                       std::cos(theta) * t.TurnRollSpd + p * t.PitchSpd;
    const float time = AI::SafeDiv(r, lim * t.RollSpd, 0.0f) + AI::SafeDiv(1.0f, t.RollAccel, 0.0f);
    const float h = std::sin(r) * time * turn;
    return x >= 0.0f ? -h : h;
}

float MPilotBotDecision::getHdgDiffToNullRoll() const
{
    if (mPlane == nullptr)
        return 0.0f;
    return calcHdgDiffToNullRoll(mPlane->m_Bank);
}

float MPilotBotDecision::GetTrgHeading() const
{
    if (mHdgMode == 2)
        return mTrgHeading;
    return AngleAdd(mPlane->GetHeading(), calcHdgDiffToNullRoll(mPlane->m_Bank));
}

float MPilotBotDecision::GetTrgPitch() const
{
    return mPitchMode != 0 ? mTrgPitch : mPlane->m_Pitch;
}

void MPilotBotDecision::Apply(float dt)
{
    if (mPlane == nullptr || mPlaneClass == nullptr)
        return;
    MPlane& plane = *mPlane;
    const MPlaneClass& t = *mPlaneClass;
    const PlaneGlobalsRecord::sGeneral& g = PilotGeneral();

    // Formation hold: a carried wingman behind a carried leader keeps its slot.
    if (mMoveMode == 2 && plane.m_FormationLocked && mLeader != nullptr && mLeader->m_FormationLocked)
    {
        mYaw.Set(0.0f);
        mPitch.Set(0.0f);
        mRoll.Set(0.0f);
        mPower.Set(1.0f);
        mAirBrake.Set(0.0f);
        mYawMode = mPitchMode = mHdgMode = mSpeedMode = 0;
        return;
    }
    const float timeInState = plane.m_PlaneFlown;
    if (plane.IsFlying() && timeInState < 4.0f)
    {
        mYaw.Set(0.0f);
        mYawMode = 0;
        mRoll.Set(0.0f);
        mHdgMode = 0;
    }
    plane.m_FormationLocked = false;

    const float tm = 0.4f * plane.m_StepFactor;
    const float k = tm >= 1.0f ? 1.0f / tm : 1.0f;
    const float kdt = k * dt;
    const float phi = plane.m_Bank;
    const float theta = plane.m_Pitch;
    const float sinPhi = std::sin(phi);
    const float cosPhi = std::cos(phi);
    const float cosTheta = std::cos(theta);
    const float v = plane.GetVelocityMagnitude();
    const Orn::cVector3 vel = plane.GetDynamics()->mVelocity;
    const float speedV = PlaneMath::Length(vel);
    const float flat = vel.x * vel.x + vel.z * vel.z;
    const float gamma = speedV > 0.0f ? std::atan2(vel.y, flat > 1e-10f ? std::sqrt(flat) : 0.0f) : theta;
    const float wobble = std::fabs(v - speedV);
    const float sigma = AI::Sign(cosPhi);

    // Values a script forces; NaN counts as not forced.
    const int8_t gun = plane.m_ScriptedGunFire;
    if (gun != 0)
        mGunFire = gun > 0;
    ForcedControls forced;
    if (s_ForcedControls != nullptr && s_ForcedControls(&plane, forced))
    {
        auto isForced = [](float f) { return f != 0.0f && std::isfinite(f); };
        if (isForced(forced.power))
        {
            const float c = Clamp(forced.power, -1.0f, 1.0f);
            mPower.Set(std::max(c, 0.0f));
            mAirBrake.Set(std::max(-c, 0.0f));
            mSpeedMode = 0;
        }
        if (isForced(forced.yaw))
        {
            mYaw.Set(Clamp(forced.yaw, -1.0f, 1.0f));
            mYawMode = 0;
        }
        if (isForced(forced.pitch))
        {
            mPitch.Set(Clamp(forced.pitch, -1.0f, 1.0f));
            mPitchMode = 0;
        }
        if (isForced(forced.roll))
        {
            mRoll.Set(Clamp(forced.roll, -1.0f, 1.0f));
            mHdgMode = 0;
        }
        if (isForced(forced.targetRoll))
        {
            mTrgRoll = WrapForced(forced.targetRoll);
            mHdgMode = 1;
        }
        if (isForced(forced.targetPitch))
        {
            mTrgPitch = WrapForced(forced.targetPitch);
            mPitchMode = 1;
        }
    }

    if (mSpeedMul > 1.0f)
        mSpeedMul = std::max(1.0f, mSpeedMul - kdt * g.TrgSpeedCorrMulDecay);

    if (mSpeedMode == 1)
    {
        mSpeedMode = 0;
        if (mTrgSpeed < 0.001f)
        {
            mPower.Set(0.001f);
            mAirBrake.Set(1.0f);
        }
        else
        {
            if (!mNoSpeedCorr)
            {
                const float s = g.TrgSpeedCorrSpeedMul;
                const float m = g.TrgSpeedCorrMinPitch;
                const float c =
                    m == 0.0f ? s : ClampBetween((1.0f - s) * (theta + m) / m + s, std::min(s, 1.0f), std::max(s, 1.0f));
                mSpeedMul = std::max(mSpeedMul, c);
            }
            float p = mPower.Value();
            float meas = plane.GetDynamics()->GetFlowSpd() / std::max(mSpeedMul, 1.0f);
            if ((plane.GetState() == MPlane::PLANE_RUNWAY || plane.GetState() == MPlane::PLANE_RUNWAY_ON_PATH) &&
                MPilotBot::s_Link.runwayShipSpeed != nullptr)
            {
                const float shipSpd = MPilotBot::s_Link.runwayShipSpeed(&plane);
                if (shipSpd < 0.0f)
                    meas -= shipSpd;
            }
            const float e = (mTrgSpeed - meas) - 20.0f * kdt * (v - speedV);
            const float r = AI::SafeDiv(mTrgSpeed, std::fabs(meas), 1e30f);
            if (std::fabs(e) > 0.8333334f || meas < 1.0f || r > 1.5f || r < 0.5f)
            {
                float j = (e + 6.9444447f) * 0.288f - 2.0f;
                if (j < -2.0f)
                    j = -1.2f;
                else if (j > 2.0f)
                    j = 2.0f;
                else if (j < 0.0f)
                    j *= 0.6f;
                p += kdt * j;
            }
            const float c = Clamp(p, -1.0f, 1.0f);
            mPower.Set(std::max(c, 0.001f));
            mAirBrake.Set(std::max(-c, 0.0f));
        }
    }
    if (plane.GetState() == MPlane::PLANE_RUNWAY_ON_PATH && mPower.Value() > 0.6f)
        mPower.Set(0.6f);

    float pitchErr = 0.0f;
    float ref = 0.0f;
    if (mPitchMode != 0)
    {
        ref = theta;
        if (mPitchMode == 2)
        {
            if (v < 2.777778f)
                mPitchMode = 1;
            else
            {
                ref = gamma;
                const float travel = t.TravelSpeed;
                const float safe = t.GetSafeControlSpd();
                const float a = travel == safe ? 0.08726647f
                                               : Clamp((v - safe) / (travel - safe) * 0.2617994f + 0.08726647f,
                                                       0.08726647f, 0.34906587f);
                if (gamma + a < theta)
                {
                    mTrgPitch = gamma + a;
                    ref = theta;
                }
            }
        }
        pitchErr = AngleSub(ref, mTrgPitch);
    }

    float bigE = 0.0f;
    float shareY = 0.0f;
    float shareU = 0.0f;
    if (mHdgMode == 2)
    {
        float e = AngleSub(mTrgHeading, plane.GetHeading()) * k;
        const float z = g.SoftHdgZone;
        e = e >= z ? e - z : (e > -z ? 0.0f : e + z);
        const float lim = (t.TurnRollSpd + t.PitchSpd) * g.SoftHdgLimit;
        const float m = g.SoftHdgMul;
        if (std::fabs(e) >= lim)
            bigE = e > 0.0f ? e - (1.0f - m) * lim : e + (1.0f - m) * lim;
        else
            bigE = m * e;
        float bank = (plane.HasFollowers() ? t.TurnRollLeader : t.TurnRoll) * mTurnRollMul;
        bank = std::min(bank, IsLargePlaneType(&plane) ? g.TurnRollLimitLarge : g.TurnRollLimitSmall);
        const float* yr = g.YawTurnRollRange;
        shareY = yr[0] == yr[1] ? 1.0f : Clamp(1.0f - (std::fabs(phi) - yr[0]) / (yr[1] - yr[0]), 0.0f, 1.0f);
        const float* hr = g.PitchTurnHdgRange;
        shareU = hr[0] == hr[1] ? 0.0f : Clamp((std::fabs(bigE) - hr[0]) / (hr[1] - hr[0]), 0.0f, 1.0f);
        float h = calcHdgDiffToNullRoll(std::min(bank, 1.5f * std::fabs(phi)));
        float a;
        float b;
        float lo;
        if (std::fabs(h) > 0.01f)
        {
            lo = -h;
            a = 0.3f * h;
            b = -0.3f * h;
        }
        else if (h < 0.0f)
        {
            h = -0.1f;
            a = -0.03f;
            b = 0.03f;
            lo = 0.1f;
        }
        else
        {
            h = 0.01f;
            a = 0.003f;
            b = -0.003f;
            lo = -0.01f;
        }
        const float off = ClampBetween((a - b) * (bigE - lo) / (h - lo) + b, a, b);
        const float rWish = Clamp((bigE - off) / h, -1.0f, 1.0f) * bank;
        const float* pp = g.TurnRollPitchLimitPitch;
        const float* rr = g.TurnRollPitchLimitRoll;
        float cap = pp[0] == pp[1] ? rr[1] : ClampBetween((rr[0] - rr[1]) * (pitchErr - pp[0]) / (pp[1] - pp[0]) + rr[1], rr[0], rr[1]);
        cap = std::max(cap, std::fabs(phi));
        cap = std::min(cap, 2.0f);
        mTrgRoll = Clamp(rWish, -cap, cap);
        mHdgMode = 1;
    }

    if (mHdgMode == 1)
    {
        if (mMaxRoll < kCmdPi)
            mTrgRoll = Clamp(mTrgRoll, -mMaxRoll, mMaxRoll);
        float e = AngleSub(mTrgRoll, phi) * k;
        const float c = g.SoftRollCtrl;
        const float m = g.SoftRollMul;
        if (std::fabs(e) >= c)
            e = e > 0.0f ? e - (1.0f - m) * c : e + (1.0f - m) * c;
        else
            e = m * e;
        const float band = AI::SafeDiv(t.RollSpd * t.RollSpd, t.RollAccel * g.WaggleLimit, 0.0f);
        mRoll.Set(band == 0.0f ? 1.0f : Clamp(-e / band, -1.0f, 1.0f));
        mHdgMode = 0;
    }

    float overflow = 0.0f;
    if (mPitchMode != 0)
    {
        const float f = std::min(AI::SafeDiv(std::fabs(phi), t.TurnRoll, 1.0f), 1.0f);
        mTrgPitch = std::max(mTrgPitch, g.PitchTurnMaxPitch - 2.5f * (1.0f - f * shareU));
        const float drop = sinPhi * sinPhi * cosTheta * t.SlideRatio * t.YawSpd;
        const float e = AngleSub(mTrgPitch, ref - drop * g.PitchCtrlSetTimeMul);
        const float cf = plane.GetDynamics()->CalcControlFactor();
        const float c = 0.9f * cf + 0.1f;
        const float n = sigma < 0.0f ? t.NegativePitchRatio : 1.0f;
        const float rate = n * c * t.PitchSpd * cosPhi * g.PitchCtrlSetTimeMul;
        float x = std::fabs(rate) > 0.001f ? k * e / rate : sigma * k * e * 100.0f;
        if (x > 1.0f)
        {
            x = 1.0f;
            overflow = drop - n * c * t.PitchSpd * cosPhi;
        }
        else if (x < -1.0f)
        {
            x = -1.0f;
            overflow = sigma < 0.0f ? drop + c * t.PitchSpd * cosPhi * t.NegativePitchRatio : 0.0f;
        }
        mPitch.Set(std::isfinite(x) ? x : 0.0f);
        mPitchMode = 0;
    }

    if (mYawMode != 0)
    {
        float r = 0.0f;
        if (shareY > 0.0f)
            r = Clamp(AI::SafeDiv(bigE, cosPhi * t.YawSpd * g.YawCtrlSetTimeMul, 0.0f), -1.0f, 1.0f) * shareY;
        float p = 0.0f;
        if (overflow > 0.0f)
        {
            const float* yr = g.YawTurnRollRange;
            const float tt = yr[0] == yr[1] ? 0.0f : Clamp(3.0f * (std::fabs(phi) - yr[0]) / (yr[1] - yr[0]), 0.0f, 1.0f);
            r *= 1.0f - tt;
            p = Clamp(AI::SafeDiv(overflow, sinPhi * t.YawSpd * g.YawCtrlSetTimeMul, 0.0f), -1.0f, 1.0f) * tt;
        }
        mYaw.Set(Clamp(p + r, -1.0f, 1.0f));
        mYawMode = 0;
    }

    const bool onRunway = plane.GetState() == MPlane::PLANE_RUNWAY || plane.GetState() == MPlane::PLANE_RUNWAY_ON_PATH;
    if (!onRunway && mMoveMode != 0 && !(timeInState >= 3600.0f && timeInState <= 3602.0f) &&
        std::fabs(mYaw.Value()) < 0.035f && std::fabs(mPitch.Value()) < 0.035f && std::fabs(mRoll.Value()) < 0.035f &&
        wobble < 2.0f)
    {
        int party = -1;
        const bool scene = MPilotBot::s_Link.dummyAIParty == nullptr || MPilotBot::s_Link.dummyAIParty(party);
        plane.m_FormationLocked = scene && party >= 0 && party == static_cast<int>(plane.mParty);
    }
    mTerrainYawRoll = 0.12f;
    mExactGroundWeight = 0.0f;
}

bool (*MPilotBotDecision::s_ForcedControls)(const MPlane* plane, ForcedControls& out) = nullptr;

// ---------------------------------------------------------------------------------------------
// Command

MPilotBotCmd::MPilotBotCmd(MPilotBot* bot, CommandID id)
    : MPilotBotDecision(bot != nullptr ? bot->GetPlane() : nullptr)
    , mCommandID(id)
    , mGunShooter(this)
    , mRocketShooter(this)
    , mFireAvoidTime(Orn::ThreadRandom::GetInRange(0, -1.0f, 0.0f))
    , mBot(bot)
{
    mAttackRunTimer.mFreq = 1.0f;
    mAttackRunTimer.mTime = -Orn::ThreadRandom::GetInRange(1, 0.0f, 1.0f);
    InitShooterSkill();
}

MPilotBotCmd::MPilotBotCmd(MPilotBot* bot, LoadInterface& l, CommandID id) : MPilotBotCmd(bot, id)
{
    l.LoadValue("avoidFlags", mAvoidFlags);
}

MPilotBotCmd::~MPilotBotCmd()
{
    // The kind's states are gone by now: forget the active one without leaving it again.
    mFSM.mCurrent = nullptr;
}

void MPilotBotCmd::InitShooterSkill()
{
    const MPilotSkill* skill = SkillData();
    if (skill == nullptr)
        return;
    mGunShooter.setAimDistort(skill->AimDistortChangeSpeed, skill->AimDistortAngle[0], skill->AimDistortAngle[1],
                              skill->AimDontShootArea);
    mGunShooter.mMinAutoCone = 0.4f;
    mGunShooter.mMaxTargetDist = skill->AimShootDistance + 650.0f;
    mGunShooter.mShootDist = skill->AimShootDistance;
    mGunShooter.mFireCone = std::max(3.0f * skill->AimDistortAngle[0], 0.08f);
}

const MPilotSkill* MPilotBotCmd::SkillData() const
{
    auto* cls = dynamic_cast<MPilotBotClass*>(PilotBotClass);
    if (cls == nullptr)
        return nullptr;
    return &cls->GetLevel(mBot != nullptr ? mBot->mSkillLevel : SKILL_NORMAL_SP);
}

void MPilotBotCmd::RenderDebugInfo()
{
}

SGameEntity* MPilotBotCmd::GetTarget() const
{
    return nullptr;
}

std::optional<Orn::cVector3> MPilotBotCmd::GetTrgPos() const
{
    return std::nullopt;
}

int MPilotBotCmd::Doing2() const
{
    return 0;
}

const char* MPilotBotCmd::Doing() const
{
    return "not defined";
}

std::string MPilotBotCmd::Desc() const
{
    std::string text;
    if (mAvoidActive & AV_GUN)
        text = "AV_GUN ";
    if (mAvoidActive & AV_VEH)
        text = "AV_VEH ";
    if (mAvoidActive & AV_TERR)
        text = "AV_TERR";
    return text;
}

bool MPilotBotCmd::SafeToFinishAttack()
{
    const auto follows = MPilotBot::s_Link.bombPanelFollows;
    return follows == nullptr || mPlane == nullptr || !follows(mPlane);
}

bool MPilotBotCmd::SafeToCancelAttack()
{
    return true;
}

bool MPilotBotCmd::HandleNeedBombing()
{
    if (mSquadron == nullptr)
        return false;
    if (mPlane != nullptr && mPlane->IsFlying())
        mPlane->BombTrigger();
    return true;
}

bool MPilotBotCmd::HandleRoleChange()
{
    return false;
}

bool MPilotBotCmd::HandleHit(const cEntityHit&)
{
    return false;
}

bool MPilotBotCmd::IsAirMode() const
{
    return true;
}

bool MPilotBotCmd::IsTemporary() const
{
    return false;
}

bool MPilotBotCmd::IsReplacable() const
{
    return true;
}

const MCommand* MPilotBotCmd::GetUnitCommand() const
{
    return nullptr;
}

int MPilotBotCmd::CheckUnitCommand() const
{
    if (mSquadron == nullptr)
        return 2;
    const MCommand* own = GetUnitCommand();
    if (own == nullptr)
        return 2;
    MGameUnit* unit = mSquadron->GetGameUnitData();
    if (unit == nullptr)
        return 0;
    const MCommand* order = unit->GetCurrentCommand();
    bool matches = order == own;
    if (!matches && order == &Command_AttackMove)
    {
        const MCommand::Category cat = own->GetCategory();
        matches = cat == MCommand::CategoryTarget || cat == MCommand::CategoryAttack;
    }
    if (!matches)
        return 0;
    const std::optional<Orn::cVector3> pos = GetTrgPos();
    if (!pos)
        return 1;
    const Orn::cVector3 d = *pos - unit->GetCurrentTarget().Where();
    const float sq = d.Dot(d);
    return sq > 1e-10f && std::sqrt(sq) >= 100.0f ? 0 : 1;
}

bool MPilotBotCmd::IsManeuvering() const
{
    return false;
}

MNetEntity* MPilotBotCmd::GetAttackingTarget() const
{
    return nullptr;
}

float MPilotBotCmd::GetWingmanLag() const
{
    return -1.0f;
}

int MPilotBotCmd::WantedBayDoorState() const
{
    return 1;
}

void MPilotBotCmd::Enter()
{
}

void MPilotBotCmd::Leave()
{
    // Cleared first, so that the state is not left again when the command is destroyed.
    AI::State* state = mFSM.mCurrent;
    mFSM.mCurrent = nullptr;
    if (state != nullptr)
        state->leave();
}

MPilotBotCmdCreator* MPilotBotCmd::getCreator() const
{
    return nullptr;
}

void MPilotBotCmd::save(SaveInterface& s)
{
    s.SaveValue("avoidFlags", mAvoidFlags);
}

void MPilotBotCmd::Process(float)
{
}

void MPilotBotCmd::SetCompleted()
{
    if (mBot != nullptr)
        mBot->EndCmd(this);
}

void MPilotBotCmd::checkDecideAttackRun()
{
    if (mSquadron == nullptr || mPlane == nullptr || mSquadron->GetLeader() != mPlane || !IsReplacable())
        return;
    const auto setState = MPilotBot::s_Link.setAttackRunState != nullptr ? MPilotBot::s_Link.setAttackRunState
                                                                          : MSquadGameUnit::s_SquadLink.setAttackRunState;
    if (setState != nullptr)
        setState(mSquadron, 1);
}

bool MPilotBotCmd::IsDummyBot()
{
    return mPlane != nullptr && mPlane->GetFrameData(TvExtrapolated::DataReadIndex).FormationLocked;
}

// ---------------------------------------------------------------------------------------------
// Creators

MPilotBotCmdCreator* MPilotBotCmdCreator::msFirst = nullptr;

MPilotBotCmdCreator::MPilotBotCmdCreator(const char* name) : mName(name), mNext(msFirst)
{
    msFirst = this;
}

MPilotBotCmdCreator::~MPilotBotCmdCreator()
{
    for (MPilotBotCmdCreator** p = &msFirst; *p != nullptr; p = &(*p)->mNext)
    {
        if (*p == this)
        {
            *p = mNext;
            break;
        }
    }
}

MPilotBotCmdCreator* MPilotBotCmdCreator::Find(const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (MPilotBotCmdCreator* c = msFirst; c != nullptr; c = c->mNext)
        if (c->mName == name)
            return c;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Avoidance

namespace
{

// The vehicle helper's view of the running command's decision.
class CmdAvoidAreas : public MNearbyVehicleHelper::AvoidAreas
{
public:
    explicit CmdAvoidAreas(MPilotBotDecision& d) : mDecision(d) {}
    void AddHorizontalArea(float lo, float hi) override
    {
        mDecision.mYawAreas.AddArea(lo, hi);
        mDecision.mAvoidActive |= MPilotBotDecision::AV_VEH;
    }
    void AddVerticalArea(float lo, float hi) override
    {
        mDecision.mPitchAreas.AddArea(lo, hi);
        mDecision.mAvoidActive |= MPilotBotDecision::AV_VEH;
    }
    void SetSpeedLimit(float limit) override
    {
        mDecision.mPowerLimit = Clamp(limit, -1.0f, 1.0f);
        mDecision.mAvoidActive |= MPilotBotDecision::AV_VEH;
    }
    bool IsAvoidException(SEntity* e) const override
    {
        return e != nullptr && e == static_cast<SEntity*>(mDecision.mAvoidException);
    }

private:
    MPilotBotDecision& mDecision;
};

bool SquadronAllows(MPlaneSquadron* squadron, int bit)
{
    return squadron == nullptr || (squadron->pilotSettings.avoidanceFlags & bit) != 0;
}

}  // namespace

void MPilotBotCmd::ProcessAvoid(float dt)
{
    mAvoidActive = 0;
    mPowerLimit = 1.0f;
    mYawAreas.Clear();
    mPitchAreas.Clear();
    mRollAreas.Clear();
    if (mPlane == nullptr || mPlane->m_FormationLocked || mPlane->mKilled || mPlane->mDeadMeat)
        return;
    const bool flying = mPlane->IsFlying();
    if (!flying && mPlane->GetState() != MPlane::PLANE_WATER)
        return;
    int party = -1;
    if (MPilotBot::s_Link.dummyAIParty != nullptr && !MPilotBot::s_Link.dummyAIParty(party))
        return;
    if (party >= 0 && party == static_cast<int>(mPlane->mParty))
        return;

    if (flying)
    {
        if (mFireAvoidTime >= mFireAvoidWaitLimit)
            mFireAvoidTime -= dt;
        if ((mAvoidFlags & AV_GUN) && SquadronAllows(mSquadron, AV_GUN) &&
            (mFireAvoidTime > 0.0f || mFireAvoidTime < mFireAvoidWaitLimit))
            DoAvoidFire();
        if (!(mAvoidActive & AV_GUN) && mFireAvoidTime > 0.0f)
            mFireAvoidTime = -mFireAvoidTime;
    }
    else
        mFireAvoidTime = -1.0f;

    if ((mAvoidFlags & AV_VEH) && SquadronAllows(mSquadron, AV_VEH) && mPlane->m_NearbyHelper != nullptr)
    {
        CmdAvoidAreas areas(*this);
        mPlane->m_NearbyHelper->SetDisabledAvoidAreas(&areas);
    }
    if ((mAvoidFlags & AV_TERR) && SquadronAllows(mSquadron, AV_TERR))
        DoAvoidTerrain();
    mAvoidException = nullptr;
}

void MPilotBotCmd::DoAvoidFire()
{
    MPlane& own = *mPlane;
    const Orn::cMatrix4x4& ownWorld = own.ValidateWorld();
    const Orn::cVector3 ownPos = ownWorld.GetTranslation();
    const Orn::cVector3 vel = own.GetVelocity();
    float sumX = 0.0f;
    float sumY = 0.0f;
    bool threat = false;
    for (MPlane* s : MPlane::mShootingPlaneList)
    {
        if (s == nullptr || s == &own || s->GetSquadron() == own.GetSquadron())
            continue;
        s->ValidateWorld();
        const Orn::cMatrix4x4& inv = s->IXFWorld();
        const Orn::cVector3 local = inv.TransformPoint(ownPos);
        const float f = local.z;
        if (!(f > 1.0f && f < 800.0f))
            continue;
        const Orn::cVector3 lv = inv.TransformVector(vel);
        float mx = local.x + lv.x;
        float my = local.y + lv.y;
        mx = std::fabs(mx) <= 15.0f ? 0.0f : mx - 15.0f * AI::Sign(mx);
        my = std::fabs(my) <= 15.0f ? 0.0f : my - 15.0f * AI::Sign(my);
        const float ax = mx / f;
        const float ay = my / f;
        if (!(ax * ax + ay * ay < 0.0144f))
            continue;
        threat = true;
        mAvoidActive |= AV_GUN;
        const Orn::cMatrix4x4& sw = s->ValidateWorld();
        const Orn::cVector3 q = sw.GetTranslation() + sw.GetRow(2) * f - vel;
        const Orn::cVector3 ql = own.IXFWorld().TransformPoint(q);
        sumX += ql.x;
        sumY += ql.y;
    }
    if (!threat)
        return;
    const PlaneGlobalsRecord::sGunfire& gf = PlaneGlobals::Instance().Gunfire;
    if (mFireAvoidTime < 0.0f)
    {
        mFireAvoidTime = Orn::ThreadRandom::GetInRange(1, gf.AvoidTime[0], gf.AvoidTime[1]);
        mFireAvoidWaitLimit = -Orn::ThreadRandom::GetInRange(1, gf.WaitTime[0], gf.WaitTime[1]);
        if (own.IsA(ET_FIGHTER))
        {
            const float a = own.m_PilotBot != nullptr
                                ? std::max(0.4f, 1.0f - 0.3f * static_cast<float>(own.m_PilotBot->mSkillLevel))
                                : 1.0f;
            mFireAvoidTime *= a;
            mFireAvoidWaitLimit /= a;
        }
    }
    const bool leadsGroup = own.IsLeader() && own.GetSquadron() != nullptr && own.GetSquadron()->planeCount > 1;
    if (IsLargePlaneType(&own) || leadsGroup)
    {
        own.m_Wanderer.mStepMul = gf.BomberVSGunfire;
        return;
    }
    const float sq = sumX * sumX + sumY * sumY;
    const float n = sq > 1e-10f ? std::sqrt(sq) : 1e-5f;
    const float gx = 0.8f * sumX / n;
    const float ey = 0.8f * sumY / n;
    const float r = -0.64000005f * sumX / n;
    if (gx > 0.0f)
    {
        mYawAreas.AddArea(-gx, 0.8f);
        mRollAreas.AddArea(r, 0.71f);
    }
    else
    {
        mYawAreas.AddArea(-0.8f, -gx);
        mRollAreas.AddArea(-0.71f, r);
    }
    if (ey > 0.0f)
        mPitchAreas.AddArea(-ey, 0.7f);
    else
        mPitchAreas.AddArea(-0.7f, -ey);
}

namespace
{

// Terrain height under a point: the grid's, blended toward the exact ground by the weight.
float AvoidHeight(const TerrainGridLayer& layer, float x, float z, float w)
{
    const float grid = layer.GetHeight(x, z);
    if (!(w > 0.0f))
        return grid;
    float exact = 10.0f;
    if (MPlane::s_PlaneLink.terrainHeight == nullptr || !MPlane::s_PlaneLink.terrainHeight(x, z, exact))
        exact = 10.0f;
    if (w >= 1.0f)
        return exact;
    return ClampBetween(grid + (exact - grid) * w, grid, exact);
}

bool GroundOnSegment(const Orn::cVector3& from, const Orn::cVector3& to)
{
    Orn::cVector3 hit;
    return MPlane::s_PlaneLink.landscapeLineHit != nullptr && MPlane::s_PlaneLink.landscapeLineHit(from, to, hit);
}

// More rings than this would only follow a broken cell size.
constexpr int kMaxTerrainRings = 64;

}  // namespace

void MPilotBotCmd::DoAvoidTerrain()
{
    MPlane& plane = *mPlane;
    const MPlaneClass* type = mPlaneClass;
    if (type == nullptr)
        return;
    const Orn::cMatrix4x4& world = plane.ValidateWorld();
    const Orn::cVector3 pos = world.GetTranslation();

    if (!plane.IsFlying())
    {
        if (plane.GetState() != MPlane::PLANE_WATER)
            return;
        const PlaneGlobalsDynamics& dyn = PlaneGlobals::Instance().Dynamics;
        const float v = plane.GetVelocityMagnitude();
        const float safe = type->GetSafeControlSpd();
        const float len = safe == 0.0f ? dyn.TakeOffMaxLength
                                       : ClampBetween(dyn.TakeOffMaxLength +
                                                          (dyn.TakeOffMinLength - dyn.TakeOffMaxLength) * v / safe,
                                                      dyn.TakeOffMaxLength, dyn.TakeOffMinLength);
        const float heading = plane.GetHeading();
        float probe;
        if (mWaterProbeSide)
        {
            mWaterProbeSide = false;
            probe = heading + 0.5235988f;
        }
        else
        {
            mWaterProbeSide = true;
            probe = heading - 0.5235988f;
        }
        const Orn::cVector3 from{pos.x, 0.1f, pos.z};
        auto probeHits = [&](float h) {
            const Orn::cVector3 to{pos.x + std::sin(h) * len, 0.1f, pos.z + std::cos(h) * len};
            return GroundOnSegment(from, to);
        };
        if (!probeHits(probe))
            return;
        mWaterProbeSide = !mWaterProbeSide;
        int freeSign = 0;
        for (int k = 3; k <= 13 && freeSign == 0; ++k)
        {
            const float a = static_cast<float>(k) * 0.2617994f;
            if (!probeHits(heading + a))
                freeSign = 1;
            else if (k <= 12 && !probeHits(heading - a))
                freeSign = -1;
        }
        if (freeSign > 0)
            mYawAreas.AddArea(-5.0f, 0.9f);
        else
            mYawAreas.AddArea(-0.9f, 5.0f);
        mPowerLimit = Clamp(1.0f - (plane.GetDynamics()->GetFlowSpd() - 1.0f) * 0.2857143f, -1.0f, 1.0f);
        mAvoidActive |= AV_TERR;
        return;
    }

    if (mSquadron == nullptr || mSquadron->avoidGridLayer == nullptr)
        return;
    const TerrainGridLayer& layer = *mSquadron->avoidGridLayer;
    const float w = mExactGroundWeight;
    const float t = std::max(3.0f, AI::SafeDiv(1.5f, type->PitchSpd, 3.0f));
    const float v = std::max(plane.GetLinearVelocity(), type->GetStallBeginSpd());
    const float width = type->m_Width;
    const float phi = plane.m_Bank;
    const Orn::cVector3 vel = plane.GetDynamics()->mVelocity;
    const float flatV = vel.x * vel.x + vel.z * vel.z;
    const float gamma =
        PlaneMath::Length(vel) > 0.0f ? std::atan2(vel.y, flatV > 1e-10f ? std::sqrt(flatV) : 0.0f) : plane.m_Pitch;

    float a = std::fabs(phi);
    float m;
    if (a <= kCmdPi / 2.0f)
        m = Clamp((a - 0.1f) * 6.363636f + 1.0f, 1.0f, 8.0f) * 0.2f * width;
    else
    {
        a = kCmdPi - std::fabs(phi);
        m = 1.6f * width;
    }
    if (gamma < 0.0f)
        m -= 4.0f * gamma * width;
    const float above = pos.y - layer.GetHeight(pos.x, pos.z);
    const float h = ClampBetween((above - 80.0f) * 0.002631579f * 2.0f * width, 0.0f, 2.0f * width);
    const float maxSpd = type->MaxSpd;
    const float s = 2.5f * maxSpd == 1.4f * maxSpd
                        ? 0.0f
                        : ClampBetween((plane.GetDynamics()->GetFlowSpd() - 1.4f * maxSpd) / (1.1f * maxSpd) * 3.0f * width,
                                       0.0f, 3.0f * width);
    const float margin = std::max(10.0f, s + h + m);

    const Orn::cVector3 fwd = world.GetRow(2);
    const Orn::cVector3 left = world.GetRow(0) * -1.0f;
    const float bend = Clamp((0.15f - gamma) * 7.1428566f, 0.0f, 2.5f) * std::sin(phi) * std::cos(gamma) *
                       type->SlideRatio * type->YawSpd;
    const Orn::cVector3 fb = fwd + left * bend;
    const Orn::cVector3 p0 = pos - fb * 10.0f;
    const float c0 = std::max(0.1f, p0.y - AvoidHeight(layer, p0.x, p0.z, w) - 10.0f);
    const float cs = std::min(layer.GetCellSize(), 120.0f);
    if (!(cs > 0.0f))
        return;

    for (int axis = 0; axis < 2; ++axis)
    {
        Orn::cVector3 cm;
        Orn::cVector3 cz;
        Orn::cVector3 cp;
        float look;
        if (axis == 0)
        {
            look = Clamp((a - 0.3f) * 0.6666666f + 0.6f, 0.6f, 1.2f) * t * v;
            cm = p0 + (fb + left) * (0.8f * look);
            cz = p0 + fb * look;
            cp = p0 + (fb - left) * (0.8f * look);
        }
        else
        {
            Orn::cVector3 f = fwd;
            const Orn::cVector3 up = world.GetRow(1) * 1.25f;
            if (std::fabs(phi) > kCmdPi / 2.0f)
                f = f + up * (std::cos(a) * std::cos(gamma) * 0.15f);
            else if (gamma < 0.0f)
            {
                float gg = (gamma + 0.4f) * 4.0f;
                gg = gg < 0.0f ? 0.0f : (gg > 1.0f ? 1.0f : gg);
                const float x = Clamp((above - 10.0f) * 0.025f, 0.0f, 1.0f) * gg;
                if (x > 0.0f)
                    f.y *= 1.0f - x;
            }
            look = 1.1f * t * v;
            cm = p0 + (f - up) * (0.75f * look);
            cz = p0 + f * look;
            cp = p0 + (f + up) * (0.75f * look);
        }
        float dmax = 0.0f;
        for (const Orn::cVector3& c : {cm, cz, cp})
            dmax = std::max(dmax, std::max(std::fabs(c.x - p0.x), std::fabs(c.z - p0.z)));
        const int rings = std::min(static_cast<int>(std::floor(dmax / cs)) + 1, kMaxTerrainRings);
        for (int j = 1; j <= rings; ++j)
        {
            const float e = static_cast<float>(j) / static_cast<float>(rings);
            const Orn::cVector3 zr = p0 + (cz - p0) * e;
            const Orn::cVector3 ar = zr + (cm - cz) * (e * e);
            const Orn::cVector3 br = zr + (cp - cz) * (e * e);
            const int n = std::min(
                static_cast<int>(std::floor(std::max(std::fabs(zr.x - ar.x), std::fabs(zr.z - ar.z)) * 1.2f / cs)) + 1,
                kMaxTerrainRings);
            bool blocked = false;
            float startVal = 0.0f;
            float startDist = 0.0f;
            Orn::cVector3 prev;
            float prevClear = 0.0f;
            float prevVal = 0.0f;
            for (int i = 0; i <= 2 * n; ++i)
            {
                Orn::cVector3 pt;
                float val;
                if (i <= n)
                {
                    const float u = static_cast<float>(i) / static_cast<float>(n);
                    pt = ar + (zr - ar) * u;
                    val = -1.0f + u;
                }
                else
                {
                    const float u = static_cast<float>(i - n) / static_cast<float>(n);
                    pt = zr + (br - zr) * u;
                    val = u;
                }
                const float clear = pt.y - (margin + AvoidHeight(layer, pt.x, pt.z, w));
                if (i == 0)
                {
                    if (clear < 0.0f)
                    {
                        blocked = true;
                        startVal = -1.1f;
                        startDist = c0 / (c0 - clear) * PlaneMath::Length(ar - p0);
                    }
                }
                else if (!blocked && clear < 0.0f)
                {
                    const float u = prevClear / (prevClear - clear);
                    const Orn::cVector3 cross = prev + (pt - prev) * u;
                    blocked = true;
                    startVal = prevVal + (val - prevVal) * u;
                    startDist = PlaneMath::Length(cross - p0);
                }
                else if (blocked && clear >= 0.0f)
                {
                    const float u = prevClear / (prevClear - clear);
                    const Orn::cVector3 cross = prev + (pt - prev) * u;
                    blocked = false;
                    DoHandleNearbyTerrain(axis, startVal, prevVal + (val - prevVal) * u, startDist,
                                          PlaneMath::Length(cross - p0), look, a);
                }
                prev = pt;
                prevClear = clear;
                prevVal = val;
            }
            if (blocked)
                DoHandleNearbyTerrain(axis, startVal, 1.1f, startDist,
                                      c0 / (c0 - prevClear) * PlaneMath::Length(br - p0), look, a);
        }
    }
}

void MPilotBotCmd::DoHandleNearbyTerrain(int axis, float lo, float hi, float dLo, float dHi, float look, float roll)
{
    if (!(hi > lo))
        return;
    float t;
    if (axis == 0)
    {
        const float f = mTerrainYawRoll;
        if (f == 0.35f)
            return;
        t = (roll - f) / (0.35f - f);
    }
    else
        t = 1.0f - (roll - 1.3f) * 2.4999995f;
    if (t < 0.0f)
        return;
    if (t < 1.0f)
    {
        lo = (lo - 1.1f) * t + 1.1f;
        hi = (hi + 1.1f) * t - 1.1f;
        if (!(hi > lo))
            return;
    }
    if (dHi > 0.0f)
    {
        if (dLo / dHi > 1.8f)
            dLo = 1.8f * dHi;
        else if (dLo / dHi < 0.56f)
            dHi = 1.7857143f * dLo;
    }
    float c = 0.0f;
    bool central = false;
    if (lo <= 0.0f && 0.0f <= hi)
    {
        central = true;
        c = std::min(-lo, hi);
        if (axis == 1 && c > 0.3f && mPlaneClass != nullptr)
        {
            const float m18 = 1.8f * mPlaneClass->MaxSpd;
            const float l20 = mPlaneClass->GetLevelFlightSpd() + 20.0f;
            const float wanted = ClampBetween(m18 + (l20 - m18) * (c - 0.3f) * 2.5000002f, m18, l20);
            const float excess = wanted - mPlane->GetLinearVelocity();
            if (excess < 30.0f)
            {
                mPowerLimit = std::min(mPowerLimit, Clamp((excess + 20.0f) * 0.04f - 1.0f, -1.0f, 1.0f));
                mAvoidActive |= AV_TERR;
            }
        }
        else if (axis == 0 && c > 0.4f)
        {
            float& mul = mPlane->m_DynInputs.yawEffectMul;
            mul = std::max(mul, 1.0f + 2.0f * std::sin(std::fabs(mPlane->m_Bank)) * (c - 0.4f));
        }
    }
    if (axis == 0)
        look *= 0.7f;
    else
    {
        if (dLo > look && dHi > look)
            return;
        look *= 1.1f;
    }
    const float q = central ? Clamp(2.4999998f * c + 0.3f, 0.3f, 0.5f) : 0.3f;
    const float r = AI::SafeDiv(dHi, std::min(look, 200.0f), 0.0f) - q;
    const float k = Clamp(10.99f * c + 0.001f, 0.001f, 1.1f);
    if (lo > -1.0f)
        lo = r < 0.0f ? (central ? lo + k * r : lo - 0.001f) : lo + r * r;
    if (hi < 1.0f)
        hi = r < 0.0f ? (central ? hi - k * r : hi + 0.001f) : hi - r * r;
    if (lo < hi)
    {
        (axis == 0 ? mYawAreas : mPitchAreas).AddArea(lo, hi);
        mAvoidActive |= AV_TERR;
    }
}
