#include "MPilotBotCmdManeuver.h"

#include "GameHelpers.h"
#include "MCondition.h"
#include "MGameUnit.h"
#include "MCommand.h"
#include "MPilotBot.h"
#include "MPlane.h"
#include "MPlaneClass.h"
#include "MPlaneSquadron.h"
#include "PlaneGlobals.h"
#include "PlaneMath.h"
#include "SEntity.h"

#include "System/LoadInterface.h"
#include "System/OrnRandom.h"
#include "System/SaveInterface.h"

#include <cmath>

namespace PilotBotCmd
{
namespace Maneuver
{

namespace
{

constexpr float kManPi = 3.14159265f;

using PlaneMath::Clamp;

float ManeuverHeight(const MPlane* p)
{
    return p->ValidateWorld().GetTranslation().y;
}

// Full power, no air brake, no speed wish.
void FullPower(MPilotBotDecision& d)
{
    d.mPower.Set(1.0f);
    d.mAirBrake.Set(0.0f);
    d.mSpeedMode = 0;
}

float SafeClimb(const MPlaneClass* t)
{
    return t != nullptr ? t->GentleClimbAngle : 0.0f;
}

template <class Cmd>
class CmdCreator : public MPilotBotCmdCreator
{
public:
    explicit CmdCreator(const char* name) : MPilotBotCmdCreator(name) {}
    MPilotBotCmd* create(MPilotBot* bot, LoadInterface& l) override { return new Cmd(bot, l); }
};

MCondition* LoadManeuverCondition(LoadInterface& l)
{
    if (!l.KeyExists("condition"))
        return nullptr;
    return MCondition::LoadCondition(l.GetTable("condition"));
}

void SaveManeuverCondition(SaveInterface& s, MCondition* c)
{
    SaveInterfaceSubTable sub = s.CreateTable("condition");
    if (c != nullptr)
        c->Save(sub);
}

}  // namespace

class TightTurnCmd::Creator : public CmdCreator<TightTurnCmd>
{
public:
    Creator() : CmdCreator("TightTurnCmd") {}
};
class BarrelRollCmd::Creator : public CmdCreator<BarrelRollCmd>
{
public:
    Creator() : CmdCreator("BarrelRollCmd") {}
};
class FlikFlakCmd::Creator : public CmdCreator<FlikFlakCmd>
{
public:
    Creator() : CmdCreator("FlikFlakCmd") {}
};
class LeaveAloneCmd::Creator : public CmdCreator<LeaveAloneCmd>
{
public:
    Creator() : CmdCreator("LeaveAloneCmd") {}
};
class SplitSCmd::Creator : public CmdCreator<SplitSCmd>
{
public:
    Creator() : CmdCreator("SplitSCmd") {}
};
class ImmelmannCmd::Creator : public CmdCreator<ImmelmannCmd>
{
public:
    Creator() : CmdCreator("ImmelmannCmd") {}
};
class StopCmd::Creator : public CmdCreator<StopCmd>
{
public:
    Creator() : CmdCreator("StopCmd") {}
};
class GainAltitudeCmd::Creator : public CmdCreator<GainAltitudeCmd>
{
public:
    Creator() : CmdCreator("GainAltitudeCmd") {}
};

TightTurnCmd::Creator* TightTurnCmd::msCreator = nullptr;
BarrelRollCmd::Creator* BarrelRollCmd::msCreator = nullptr;
FlikFlakCmd::Creator* FlikFlakCmd::msCreator = nullptr;
LeaveAloneCmd::Creator* LeaveAloneCmd::msCreator = nullptr;
SplitSCmd::Creator* SplitSCmd::msCreator = nullptr;
ImmelmannCmd::Creator* ImmelmannCmd::msCreator = nullptr;
StopCmd::Creator* StopCmd::msCreator = nullptr;
GainAltitudeCmd::Creator* GainAltitudeCmd::msCreator = nullptr;

void RegisterCreators()
{
    if (BarrelRollCmd::msCreator != nullptr)
        return;
    BarrelRollCmd::msCreator = new BarrelRollCmd::Creator;
    SplitSCmd::msCreator = new SplitSCmd::Creator;
    LeaveAloneCmd::msCreator = new LeaveAloneCmd::Creator;
    TightTurnCmd::msCreator = new TightTurnCmd::Creator;
    FlikFlakCmd::msCreator = new FlikFlakCmd::Creator;
    GainAltitudeCmd::msCreator = new GainAltitudeCmd::Creator;
    ImmelmannCmd::msCreator = new ImmelmannCmd::Creator;
    StopCmd::msCreator = new StopCmd::Creator;
}

void UnregisterCreators()
{
    delete BarrelRollCmd::msCreator;
    delete SplitSCmd::msCreator;
    delete LeaveAloneCmd::msCreator;
    delete TightTurnCmd::msCreator;
    delete FlikFlakCmd::msCreator;
    delete GainAltitudeCmd::msCreator;
    delete ImmelmannCmd::msCreator;
    delete StopCmd::msCreator;
    BarrelRollCmd::msCreator = nullptr;
    SplitSCmd::msCreator = nullptr;
    LeaveAloneCmd::msCreator = nullptr;
    TightTurnCmd::msCreator = nullptr;
    FlikFlakCmd::msCreator = nullptr;
    GainAltitudeCmd::msCreator = nullptr;
    ImmelmannCmd::msCreator = nullptr;
    StopCmd::msCreator = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Conditioned

ConditionedCmd::ConditionedCmd(MPilotBot* bot, MCondition* condition)
    : MPilotBotCmd(bot, CMD_MANEUVER), mCondition(condition)
{
}

ConditionedCmd::ConditionedCmd(MPilotBot* bot, LoadInterface& l)
    : MPilotBotCmd(bot, l, CMD_MANEUVER), mCondition(LoadManeuverCondition(l))
{
}

ConditionedCmd::~ConditionedCmd()
{
    delete mCondition;
}

const char* ConditionedCmd::Doing() const
{
    return "conditioned";
}

bool ConditionedCmd::IsTemporary() const
{
    return true;
}

void ConditionedCmd::save(SaveInterface& s)
{
    SaveManeuverCondition(s, mCondition);
}

bool ConditionedCmd::ConditionMet() const
{
    return mCondition == nullptr || mCondition->Test();
}

void ConditionedCmd::Process(float)
{
    if (ConditionMet())
        SetCompleted();
}

// ---------------------------------------------------------------------------------------------
// Pull-up family

PullUpCmd::PullUpCmd(MPilotBot* bot, MCondition* condition) : ConditionedCmd(bot, condition)
{
    if (mPlane == nullptr)
        return;
    const float h = ManeuverHeight(mPlane);
    const float v = mPlane->GetVelocityMagnitude();
    if (h - 250.0f > 0.0f)
    {
        const float x = v > 0.0f ? (h - 250.0f) * 0.1f / v : 2.0f;
        mSafePitch = x > 1.0f ? 0.0f : -std::acos(x);
    }
    else
        mSafePitch = SafeClimb(mPlaneClass);
    const float theta = mPlane->m_Pitch;
    mRefPitch = std::max(mSafePitch, theta);
    mStarted = theta > mSafePitch;
}

PullUpCmd::PullUpCmd(MPilotBot* bot, LoadInterface& l) : ConditionedCmd(bot, l)
{
    l.LoadValue("safePitch", mSafePitch);
    l.LoadValue("refPitch", mRefPitch);
    l.LoadValue("started", mStarted);
}

const char* PullUpCmd::Doing() const
{
    return "pullup";
}

int PullUpCmd::Doing2() const
{
    return 10;
}

void PullUpCmd::save(SaveInterface& s)
{
    ConditionedCmd::save(s);
    s.SaveValue("safePitch", mSafePitch);
    s.SaveValue("refPitch", mRefPitch);
    s.SaveValue("started", mStarted);
}

float PullUpCmd::MaxTimeNeeded() const
{
    return 10.0f;
}

bool PullUpCmd::HandlePullUp()
{
    const float phi = std::fabs(mPlane->m_Bank);
    if (mPlane->m_Pitch > mSafePitch && phi < 0.34906587f)
        return true;
    mTrgRoll = 0.0f;
    mHdgMode = 1;
    mPitch.Set((phi - 1.0471976f) * -1.1459156f);
    mPitchMode = 0;
    return false;
}

TightTurnCmd::TightTurnCmd(MPilotBot* bot, MCondition* condition, bool left) : PullUpCmd(bot, condition), mLeft(left)
{
    mStarted = true;
}

TightTurnCmd::TightTurnCmd(MPilotBot* bot, LoadInterface& l) : PullUpCmd(bot, l)
{
    l.LoadValue("left", mLeft);
}

const char* TightTurnCmd::Doing() const
{
    return "tightturn";
}

MPilotBotCmdCreator* TightTurnCmd::getCreator() const
{
    return msCreator;
}

void TightTurnCmd::save(SaveInterface& s)
{
    PullUpCmd::save(s);
    s.SaveValue("left", mLeft);
}

float TightTurnCmd::MaxTimeNeeded() const
{
    return kManPi * (mPlaneClass != nullptr ? mPlaneClass->PitchSpd : 0.0f) + 1.0f;
}

void TightTurnCmd::Process(float)
{
    if (!mStarted)
        mStarted = HandlePullUp();
    if (mStarted)
    {
        const float s = mLeft ? 1.0f : -1.0f;
        FullPower(*this);
        mTrgRoll = s * kManPi / 2.0f;
        mHdgMode = 1;
        mPitch.Set(Clamp(2.0f - std::fabs(AngleSub(mPlane->m_Bank, s * kManPi / 2.0f)) / 0.17453294f, 0.0f, 1.0f));
        mPitchMode = 0;
        mYaw.Set(s * Clamp((mRefPitch - mPlane->m_Pitch + 0.03490659f) / 0.06981317f, 0.0f, 1.0f));
        mYawMode = 0;
    }
    if (ConditionMet())
        SetCompleted();
    mAvoidFlags &= ~AV_GUN;
}

BarrelRollCmd::BarrelRollCmd(MPilotBot* bot, MCondition* condition, float rollSpeed)
    : PullUpCmd(bot, condition), mBarrelRollSpeed(Clamp(rollSpeed, -1.0f, 1.0f))
{
}

BarrelRollCmd::BarrelRollCmd(MPilotBot* bot, LoadInterface& l) : PullUpCmd(bot, l)
{
    l.LoadValue("barrelRollSpeed", mBarrelRollSpeed);
    l.LoadValue("started", mStarted);
    if (!std::isfinite(mBarrelRollSpeed))
        mBarrelRollSpeed = 0.0f;
    mBarrelRollSpeed = Clamp(mBarrelRollSpeed, -1.0f, 1.0f);
}

const char* BarrelRollCmd::Doing() const
{
    return "barrelroll";
}

MPilotBotCmdCreator* BarrelRollCmd::getCreator() const
{
    return msCreator;
}

void BarrelRollCmd::save(SaveInterface& s)
{
    PullUpCmd::save(s);
    s.SaveValue("barrelRollSpeed", mBarrelRollSpeed);
    s.SaveValue("started", mStarted);
}

float BarrelRollCmd::MaxTimeNeeded() const
{
    return 30.0f;
}

void BarrelRollCmd::Process(float)
{
    mAvoidFlags &= ~AV_GUN;
    FullPower(*this);
    mYaw.Set(0.0f);
    mYawMode = 0;
    const float theta = mPlane->m_Pitch;
    const float phi = mPlane->m_Bank;
    const float e = 1.5f * SafeClimb(mPlaneClass) - theta;
    if (!mStarted)
        mStarted = HandlePullUp();
    bool done = false;
    if (mStarted)
    {
        mRoll.Set(mBarrelRollSpeed);
        mHdgMode = 0;
        const float limit = mPlaneClass != nullptr ? mPlaneClass->PitchMaxforceLimit : 0.0f;
        auto share = [limit](float x) { return limit != 0.0f ? Clamp(x / limit, 0.0f, 1.0f) : (x > 0.0f ? 1.0f : 0.0f); };
        const float k1 = std::fabs(phi) / 0.5235988f;
        const float a = k1 < 1.0f ? (1.0f - k1) * share(e) : 0.0f;
        const float k2 = std::fabs(AngleSub(phi, kManPi)) / 0.5235988f;
        const float b = k2 < 1.0f ? (1.0f - k2) * share(-e) : 0.0f;
        mPitch.Set(0.5f + a + b);
        mPitchMode = 0;
        done = (mAvoidActive & AV_TERR) != 0;
    }
    if (done || ConditionMet())
        SetCompleted();
}

// ---------------------------------------------------------------------------------------------
// Flick-flak

FlikFlakCmd::FlikFlakCmd(MPilotBot* bot, MCondition* condition) : ConditionedCmd(bot, condition)
{
    mLeft = Orn::ThreadRandom::GetInRange(1, 0.0f, 1.0f) > 0.5f;
    mTimer = 2.0f + Orn::ThreadRandom::GetInRange(1, 0.0f, 1.0f);
}

FlikFlakCmd::FlikFlakCmd(MPilotBot* bot, LoadInterface& l) : ConditionedCmd(bot, l)
{
    l.LoadValue("left", mLeft);
    l.LoadValue("timer", mTimer);
    if (!std::isfinite(mTimer))
        mTimer = 2.0f;
}

const char* FlikFlakCmd::Doing() const
{
    return "flikflak";
}

int FlikFlakCmd::Doing2() const
{
    return 10;
}

MPilotBotCmdCreator* FlikFlakCmd::getCreator() const
{
    return msCreator;
}

void FlikFlakCmd::save(SaveInterface& s)
{
    ConditionedCmd::save(s);
    s.SaveValue("left", mLeft);
    s.SaveValue("timer", mTimer);
}

void FlikFlakCmd::Process(float dt)
{
    mTimer -= dt;
    if (mTimer <= 0.0f)
    {
        mLeft = !mLeft;
        mTimer += Orn::ThreadRandom::GetInRange(1, 0.0f, 1.0f) + 2.0f;
    }
    mTrgRoll = (mLeft ? 1.0f : -1.0f) * (mPlaneClass != nullptr ? mPlaneClass->TurnRoll : 0.0f);
    mHdgMode = 1;
    mTrgPitch = SafeClimb(mPlaneClass);
    mPitchMode = 2;
    FullPower(*this);
    if (ConditionMet())
        SetCompleted();
}

// ---------------------------------------------------------------------------------------------
// Leave alone

LeaveAloneCmd::LeaveAloneCmd(MPilotBot* bot, MCondition* condition) : ConditionedCmd(bot, condition)
{
}

LeaveAloneCmd::LeaveAloneCmd(MPilotBot* bot, LoadInterface& l) : ConditionedCmd(bot, l)
{
}

const char* LeaveAloneCmd::Doing() const
{
    return "leavealone";
}

int LeaveAloneCmd::Doing2() const
{
    return 3;
}

std::string LeaveAloneCmd::Desc() const
{
    return MPilotBotCmd::Desc() + "leavealone";
}

bool LeaveAloneCmd::IsAirMode() const
{
    return false;
}

bool LeaveAloneCmd::IsTemporary() const
{
    return false;
}

bool LeaveAloneCmd::IsReplacable() const
{
    return mWingmanSteps > 10;
}

void LeaveAloneCmd::Enter()
{
    mWingmanSteps = 0;
    if (mBot != nullptr)
        mBot->mAIControlTime = 0.0f;
    if (mSquadron != nullptr)
        mSquadron->leaderAutoDrop = false;
    if (mPlane != nullptr)
        mPlane->SetForcedDropNum(0);
}

void LeaveAloneCmd::Leave()
{
    ConditionedCmd::Leave();
    mWingmanSteps = 0;
    if (mSquadron != nullptr)
        mSquadron->leaderAutoDrop = true;
}

MPilotBotCmdCreator* LeaveAloneCmd::getCreator() const
{
    return msCreator;
}

void LeaveAloneCmd::save(SaveInterface& s)
{
    // Only the condition: the player's inputs and the step count are not kept.
    ConditionedCmd::save(s);
}

void LeaveAloneCmd::Process(float)
{
    MPlane& plane = *mPlane;
    mPlayerCtrl.yaw = plane.m_YawInput;
    mPlayerCtrl.pitch = plane.m_PitchInput;
    mPlayerCtrl.roll = plane.m_RollInput;
    mPlayerCtrl.power = plane.m_PwrInput;
    mPlayerCtrl.airBrake = plane.m_AirBrakeInput;
    mPlayerCtrl.turbo = plane.m_TurboActive ? 1 : 0;
    mPlayerCtrl.wingManTurbo = plane.m_TurboInput ? 1 : 0;
    mPlayerCtrl.fire = plane.m_GunFire ? 1 : 0;
    bool write = false;
    if (plane.IsFlying())
    {
        mGunShooter.mMaxTargetDist = 0.1f;
        mGunShooter.mAimCone = 0.0f;
        mPlayerCtrl.power = std::max(mPlayerCtrl.power, PlaneGlobals::Instance().General.LeaveAlonePwr);
        write = true;
    }
    else if (plane.GetState() == MPlane::PLANE_WATER)
    {
        mGunShooter.mMaxTargetDist = 0.1f;
        mGunShooter.mAimCone = 0.0f;
        mPlayerCtrl.power = mPlayerCtrl.power < 0.5f ? 0.0f : 1.0f;
        write = true;
    }
    if (write)
    {
        mTrgRoll = 0.0f;
        mHdgMode = 1;
        mTrgPitch = 0.0f;
        mPitchMode = 1;
        mPower.Set(mPlayerCtrl.power);
        mAirBrake.Set(0.0f);
        mSpeedMode = 0;
    }
    if (ConditionMet())
        SetCompleted();
    if (!plane.IsLeader())
        ++mWingmanSteps;
    else
    {
        mWingmanSteps = 0;
        if (mBot != nullptr)
            mBot->mAIControlTime = 0.0f;
    }
}

// ---------------------------------------------------------------------------------------------
// Split-S, Immelmann, stop

SplitSCmd::SplitSCmd(MPilotBot* bot, float sign, float spd)
    : MPilotBotCmd(bot, CMD_MANEUVER), mSign(sign < 0.0f ? -1.0f : 1.0f), mSpd(spd)
{
}

SplitSCmd::SplitSCmd(MPilotBot* bot, LoadInterface& l) : MPilotBotCmd(bot, l, CMD_MANEUVER)
{
    l.LoadValue("stage", mStage);
    l.LoadValue("sign", mSign);
    l.LoadValue("spd", mSpd);
}

const char* SplitSCmd::Doing() const
{
    return "split s";
}

int SplitSCmd::Doing2() const
{
    return 10;
}

bool SplitSCmd::IsTemporary() const
{
    return true;
}

MPilotBotCmdCreator* SplitSCmd::getCreator() const
{
    return msCreator;
}

void SplitSCmd::save(SaveInterface& s)
{
    MPilotBotCmd::save(s);
    s.SaveValue("stage", mStage);
    s.SaveValue("sign", mSign);
    s.SaveValue("spd", mSpd);
}

void SplitSCmd::rollCorrect(bool inverted)
{
    const float theta = mPlane->m_Pitch;
    const float a = (-kManPi / 2.0f - theta) * (-kManPi / 2.0f - theta);
    const float b = mPlaneClass != nullptr && mPlaneClass->RollAccel != 0.0f
                        ? 2.0f * mPlaneClass->RollSpd / mPlaneClass->RollAccel
                        : 0.0f;
    const float d = inverted ? AngleSub(kManPi, mPlane->m_Bank) : mPlane->m_Bank;
    mRoll.Set(b != 0.0f ? a * (-d / b) : 0.0f);
    mHdgMode = 0;
}

void SplitSCmd::Process(float)
{
    mNoSpeedCorr = false;
    mSpeedMode = 1;
    mTrgSpeed = mSpd;
    const float threshold = mPlaneClass != nullptr && mPlaneClass->RollAccel != 0.0f
                                ? 2.0f * mPlaneClass->RollSpd / mPlaneClass->RollAccel
                                : 0.0f;
    if (mStage == 0)
    {
        mRoll.Set(mSign);
        mHdgMode = 0;
        mPitch.Set(0.0f);
        mPitchMode = 0;
        if (std::fabs(AngleSub(kManPi, mPlane->m_Bank)) < threshold)
            mStage = 1;
    }
    else if (mStage == 1 || mStage == 2)
    {
        mPitch.Set(1.0f);
        mPitchMode = 0;
        rollCorrect(mStage == 1);
        const float theta = mPlane->m_Pitch;
        if (mStage == 1)
        {
            if (theta < -1.0471976f)
                mStage = 2;
        }
        else if (theta > -0.17453294f)
            SetCompleted();
    }
    mAvoidFlags &= ~AV_GUN;
}

ImmelmannCmd::ImmelmannCmd(MPilotBot* bot) : MPilotBotCmd(bot, CMD_MANEUVER)
{
}

ImmelmannCmd::ImmelmannCmd(MPilotBot* bot, LoadInterface& l) : MPilotBotCmd(bot, l, CMD_MANEUVER)
{
    l.LoadValue("stage", mStage);
}

const char* ImmelmannCmd::Doing() const
{
    return "immelmann";
}

int ImmelmannCmd::Doing2() const
{
    return 10;
}

bool ImmelmannCmd::IsTemporary() const
{
    return true;
}

MPilotBotCmdCreator* ImmelmannCmd::getCreator() const
{
    return msCreator;
}

void ImmelmannCmd::save(SaveInterface& s)
{
    MPilotBotCmd::save(s);
    s.SaveValue("stage", mStage);
}

void ImmelmannCmd::Process(float)
{
    const float theta = mPlane->m_Pitch;
    const float phi = mPlane->m_Bank;
    mRoll.Set(mStage == 2 ? 0.0f : std::cos(theta) * phi - 0.2f * mPlane->GetDynamics()->mRollRate);
    mHdgMode = 0;
    mYaw.Set(0.0f);
    mYawMode = 0;
    FullPower(*this);
    if (mStage == 0)
    {
        if (std::fabs(phi) > 0.5235988f)
        {
            mPitch.Set(0.0f);
            mPitchMode = 0;
            return;
        }
        mStage = 1;
    }
    if (mStage == 1 || mStage == 2)
    {
        mPitch.Set(1.0f);
        mPitchMode = 0;
        const bool wasOver = mStage == 2;
        if (theta > 0.69813174f)
            mStage = 2;
        if (wasOver && theta < 0.17453294f)
            SetCompleted();
    }
    mAvoidFlags &= ~AV_GUN;
}

StopCmd::StopCmd(MPilotBot* bot) : MPilotBotCmd(bot, CMD_MANEUVER)
{
}

StopCmd::StopCmd(MPilotBot* bot, LoadInterface& l) : MPilotBotCmd(bot, l, CMD_MANEUVER)
{
}

const char* StopCmd::Doing() const
{
    return "stop";
}

int StopCmd::Doing2() const
{
    return 11;
}

bool StopCmd::IsAirMode() const
{
    return false;
}

int StopCmd::CheckUnitCommand() const
{
    if (mSquadron == nullptr)
        return 2;
    MGameUnit* unit = mSquadron->GetGameUnitData();
    return unit != nullptr && unit->GetCurrentCommand() == &Command_Stop ? 1 : 0;
}

MPilotBotCmdCreator* StopCmd::getCreator() const
{
    return msCreator;
}

void StopCmd::save(SaveInterface& s)
{
    MPilotBotCmd::save(s);
}

void StopCmd::Process(float)
{
    mPower.Set(0.0f);
    mAirBrake.Set(1.0f);
    mSpeedMode = 0;
    mYaw.Set(0.0f);
    mPitch.Set(0.0f);
    mRoll.Set(0.0f);
    mYawMode = mPitchMode = mHdgMode = 0;
}

// ---------------------------------------------------------------------------------------------
// Gain altitude

GainAltitudeCmd::GainAltitudeCmd(MPilotBot* bot, SEntity* target, float alt)
    : MPilotBotCmd(bot, CMD_MANEUVER), mTarget(target), mAlt(alt)
{
}

GainAltitudeCmd::GainAltitudeCmd(MPilotBot* bot, LoadInterface& l) : MPilotBotCmd(bot, l, CMD_MANEUVER)
{
    SEntity* target = nullptr;
    l.LoadEntity("target", target);
    mTarget = target;
    l.LoadValue("alt", mAlt);
    if (!std::isfinite(mAlt))
        mAlt = 0.0f;
}

const char* GainAltitudeCmd::Doing() const
{
    return "gainaltitude";
}

int GainAltitudeCmd::Doing2() const
{
    return 10;
}

bool GainAltitudeCmd::IsTemporary() const
{
    return true;
}

MPilotBotCmdCreator* GainAltitudeCmd::getCreator() const
{
    return msCreator;
}

void GainAltitudeCmd::save(SaveInterface& s)
{
    MPilotBotCmd::save(s);
    s.SaveEntity<SEntity>("target", mTarget.Get());
    s.SaveValue("alt", mAlt);
}

void GainAltitudeCmd::Process(float)
{
    mAvoidFlags &= ~AV_GUN;
    const Orn::cVector3 pos = mPlane->ValidateWorld().GetTranslation();
    SEntity* target = mTarget.Get();
    if (target != nullptr)
    {
        const Orn::cVector3 tp = target->ValidateWorld().GetTranslation();
        const float dx = tp.x - pos.x;
        const float dz = tp.z - pos.z;
        const float sq = dx * dx + dz * dz;
        if (sq > 1e-10f && std::sqrt(sq) > 1000.0f)
        {
            mTrgHeading = std::atan2(dx, dz);
            mHdgMode = 2;
        }
        else
        {
            mTrgRoll = 0.0f;
            mHdgMode = 1;
        }
    }
    else
    {
        const float r = Orn::ThreadRandom::GetInRange(1, -0.1f, 0.1f);
        const float c = mPlane->m_RollInput;
        mRoll.Set((Clamp(mPlane->m_Bank * 0.95492965f, -1.0f, 1.0f) + Clamp(r, -1.0f, 1.0f) + Clamp(c, -1.0f, 1.0f)) /
                  3.0f);
        mHdgMode = 0;
    }
    const float v = mPlane->GetVelocityMagnitude();
    const float safe = mPlaneClass != nullptr ? mPlaneClass->GetSafeControlSpd() : 0.0f;
    const float travel = mPlaneClass != nullptr ? mPlaneClass->TravelSpeed : 0.0f;
    float q = travel != safe ? (v - safe) / (travel - safe) : (v > safe ? 2.0f : 0.0f);
    if (!(q >= 0.0f))
        mTrgPitch = 0.0f;
    else if (q > 1.0f)
        mTrgPitch = 0.7853982f;
    else
        mTrgPitch = q * 0.7853982f;
    mPitchMode = 2;
    FullPower(*this);
    const float goal = target != nullptr ? target->ValidateWorld().GetTranslation().y + mAlt : mAlt;
    if (pos.y > goal)
        SetCompleted();
}

// ---------------------------------------------------------------------------------------------
// Factories

MPilotBotCmd* CreateTightTurnCmd(MPilotBot* bot, MCondition* condition, bool left)
{
    return new TightTurnCmd(bot, condition, left);
}

MPilotBotCmd* CreateFlikFlakCmd(MPilotBot* bot, MCondition* condition)
{
    return new FlikFlakCmd(bot, condition);
}

MPilotBotCmd* CreateStopCmd(MPilotBot* bot)
{
    return new StopCmd(bot);
}

MPilotBotCmd* CreateLeaveAloneCmd(MPilotBot* bot, MCondition* condition)
{
    return new LeaveAloneCmd(bot, condition);
}

MPilotBotCmd* CreateBarrelRollCmd(MPilotBot* bot, const Orn::cVector3& pos, float dist, float time)
{
    MPlane* plane = bot != nullptr ? bot->GetPlane() : nullptr;
    MCondition* far = new FarAwayCondition(plane, pos, dist);
    auto* cmd = new BarrelRollCmd(bot, new MTimedCondition(time, far), 1.0f);
    if (plane != nullptr && plane->m_Bank < 0.0f)
        cmd->mBarrelRollSpeed = -1.0f;
    return cmd;
}

MPilotBotCmd* CreateGainAltitudeCmd(MPilotBot* bot, SEntity* target, float alt)
{
    return new GainAltitudeCmd(bot, target, alt);
}

MPilotBotCmd* CreateSplitSCmd(MPilotBot* bot, float sign, float spd)
{
    return new SplitSCmd(bot, sign, spd);
}

MPilotBotCmd* CreateImmelmannCmd(MPilotBot* bot)
{
    return new ImmelmannCmd(bot);
}

}  // namespace Maneuver
}  // namespace PilotBotCmd
