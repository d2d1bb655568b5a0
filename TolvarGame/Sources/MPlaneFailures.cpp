// The plane's failures, hits and collisions: which failure a hit or a crash starts, how each
// failure command changes the plane on every machine, the control factors damage leaves, and
// the collision test of the movement step.
#include "MPlane.h"

#include "EntityHit.h"
#include "MGameObject.h"
#include "MPlaneClass.h"
#include "MPlaneInternals.h"
#include "MPlaneMsgs.h"
#include "PlaneGlobals.h"

#include "LuaAPI/cLua.h"
#include "System/OrnRandom.h"

#include <algorithm>
#include <cmath>

namespace
{
bool SameFailureName(const Orn::tString<char>& name, const char* text)
{
    return Orn::StringCompareNoCase(name.GetText(), text) == 0;
}

const PlaneGlobalsRecord& FailureTuning()
{
    return PlaneGlobals::Instance();
}

template <class Msg>
void SendFailure(MPlane& plane, Msg& msg, float time)
{
    msg.mValue = time;
    plane.SendCmd(msg, 7);
}
} // namespace

bool MPlane::SetFailure(const Orn::tString<char>& name, const Orn::cLua::cVariable* param)
{
    const bool outside = m_State >= PLANE_RUNWAY && m_State <= PLANE_FLYING;
    const bool forced = SameFailureName(name, "explosion") || !outside ||
                        (!IsFlying() && GetVelocityMagnitude() < 0.2777778f);
    const bool delayed = SameFailureName(name, "explosion_delayed");
    if (delayed || forced)
    {
        float time = -1.0f;
        if (delayed && !forced && !m_HitByVehicle)
            time = Orn::ThreadRandom::GetInRange(0, s_ExplosionDelay[0], s_ExplosionDelay[1]);
        MExplosionFailureCmdMsg msg;
        SendFailure(*this, msg, time);
        return true;
    }
    auto sendRotation = [this]() {
        if (NetworkMode() == 0)
            return;
        MDeadMeatRotationCmdMsg rot;
        rot.mRotation = m_Dynamics.mDeadSpin;
        SendCmd(rot, 7);
    };
    auto spin = [this, &sendRotation](bool right) {
        MSpinningFailureCmdMsg msg;
        msg.mRight = right;
        SendFailure(*this, msg, 1000.0f);
        sendRotation();
    };
    if (SameFailureName(name, "splash"))
    {
        MSplashFailureCmdMsg msg;
        SendFailure(*this, msg, 256.0f);
    }
    else if (SameFailureName(name, "enginefire"))
    {
        const MPlaneClass* t = GetPlaneClass();
        const int engines = t != nullptr ? std::min(t->NumEngines, static_cast<int>(kMaxEngines)) : 0;
        if (engines < 1)
            return true;
        int engine = -1;
        if (param != nullptr && param->IsTable() && param->GetVariable(2).IsInt())
            engine = param->GetVariable(2).GetInt();
        // An index from a script is taken only when it names an engine of the type.
        if (engine < 0 || engine >= engines)
            engine = static_cast<int>(Orn::ThreadRandom::GetInteger(1) % static_cast<uint32_t>(engines));
        MEngineFireFailureCmdMsg msg;
        msg.mEngine = engine;
        SendFailure(*this, msg, 99.0f);
    }
    else if (SameFailureName(name, "powerlost"))
    {
        MEnginesLostFailureCmdMsg msg;
        SendFailure(*this, msg, 1000.0f);
        sendRotation();
    }
    else if (SameFailureName(name, "spinning"))
    {
        if (!m_Spinning)
            spin(Orn::ThreadRandom::Get(1) < 0.5f);
    }
    else if (SameFailureName(name, "leftspinning") || SameFailureName(name, "rightspinning"))
    {
        if (!m_Spinning)
            spin(SameFailureName(name, "rightspinning"));
    }
    return true;
}

bool MPlane::GetFailure(const Orn::tString<char>& name, const Orn::cLua::cVariable*, bool& value)
{
    if (SameFailureName(name, "powerlost"))
    {
        value = m_PowerLost;
        return true;
    }
    if (SameFailureName(name, "spinning"))
    {
        value = m_Spinning;
        return true;
    }
    if (SameFailureName(name, "enginefire"))
        value = false;
    return false;
}

bool MPlane::ClearFailure(const Orn::tString<char>&, const Orn::cLua::cVariable*)
{
    return false;
}

const char* MPlane::ChooseDeathMode(float r) const
{
    const PlaneGlobalsRecord::sDeathModeChances& c = FailureTuning().DeathModeChances;
    if (m_HitByVehicle)
        return "explosion";
    if (m_LastHitCategory == 0 && r < c.Spinning)
        return "leftspinning";
    if (m_LastHitCategory == 1 && r < c.Spinning)
        return "rightspinning";
    if (r < c.Explosion)
        return "explosion";
    if (r < c.Explosion + c.Explosion_delayed)
        return "explosion_delayed";
    if (r < c.Explosion + c.Explosion_delayed + c.Powerloss)
        return "powerlost";
    return "explosion_delayed";
}

void MPlane::ManageFailures()
{
    if (GetHP() > 0.0f)
        return;
    const float r = Orn::ThreadRandom::Get(1);
    SetFailure(ChooseDeathMode(r), nullptr);
}

bool MPlane::SetControlFactor(const Orn::tString<char>& name, int index, float value)
{
    if (!std::isfinite(value))
        return false;
    if (SameFailureName(name, "roll"))
        m_ControlFactors[0] = value;
    else if (SameFailureName(name, "pitch"))
        m_ControlFactors[1] = value;
    else if (SameFailureName(name, "power"))
    {
        // Engine indexes come from scripts: only the type's engines, at most four.
        const MPlaneClass* t = GetPlaneClass();
        const int engines = t != nullptr ? std::min(t->NumEngines, static_cast<int>(kMaxEngines)) : 0;
        if (index < 0 || index >= engines)
            return false;
        m_ControlFactors[3 + index] = value;
        float sum = 0.0f;
        for (int i = 0; i < engines; ++i)
            sum += m_ControlFactors[3 + i];
        m_ControlFactors[2] = sum / static_cast<float>(engines);
        if (value <= 0.0f)
            WreckEngines(1u << index);
    }
    else
        return false;
    MControlFactorCmdMsg msg;
    for (int i = 0; i < 7; ++i)
        msg.mFactors[i] = m_ControlFactors[i];
    msg.mEntityId = mId;
    if (s_PlaneLink.sendCmd != nullptr)
        s_PlaneLink.sendCmd(*this, msg, 4);
    else
        SendMsgToAllClients(msg);
    return true;
}

bool MPlane::GetControlFactor(const Orn::tString<char>& name, int index, float& value)
{
    if (SameFailureName(name, "roll"))
        value = m_ControlFactors[0];
    else if (SameFailureName(name, "pitch"))
        value = m_ControlFactors[1];
    else if (SameFailureName(name, "power"))
    {
        if (index < 0 || index >= kMaxEngines)
            return false;
        value = m_ControlFactors[3 + index];
    }
    else
        return false;
    return true;
}

void MPlane::MaxRepair()
{
    MVehicle::MaxRepair();
    for (float& f : m_ControlFactors)
        f = 1.0f;
    for (float& s : m_ControlShakes)
        s = 0.0f;
    m_WreckedEngines = 0;
    m_EngineManager->repair();
}

bool MPlane::OnHitSpec(cEntityHit& hit)
{
    m_FormationLocked = false;
    if (hit.bullet != nullptr && hit.bullet != this && hit.bullet->IsA(ET_VEHICLE))
        m_HitByVehicle = true;
    if (hit.zoneCategory >= 0)
        m_LastHitCategory = hit.zoneCategory;
    return MVehicle::OnHitSpec(hit);
}

void MPlane::DoHitEffect(const MPlaneHitCmdMsg& msg)
{
    if (msg.mKind == HIT_WATER)
    {
        if (GetPlaneClass() != nullptr)
            m_Dynamics.SetWaterHit(false);
        if (!mDeadMeat)
        {
            SetDeadMeat(true);
            m_FailureTime = 99.0f;
        }
        return;
    }
    // Ground or another unit: the plane is gone; its effect is the shot system's.
    SetKill(static_cast<KillReason>(1));
}

int MPlane::CheckCollision(bool, bool, const Orn::cVector3&, float dt)
{
    if (m_CollisionGraceTime > 0.0f || mMovieControlled)
    {
        m_CollisionGraceTime -= dt;
        return HIT_NONE;
    }
    m_CollisionTested = false;
    const MPlaneClass* t = GetPlaneClass();
    if (t == nullptr)
        return HIT_NONE;
    Orn::cVector3 from[kMaxCollisionSegments];
    Orn::cVector3 to[kMaxCollisionSegments];
    int count = 0;
    const Orn::cMatrix4x4& now = ValidateWorld();
    const bool waterTest = t->MinWaterSpd != 0.0f || m_State != PLANE_WATER;
    for (const Orn::cVector3& point : t->CollisionPoints)
    {
        Orn::cVector3 p = point;
        if (!IsFlying())
            p.x *= 0.75f;
        const Orn::cVector3 a = m_PreWorld.TransformPoint(p);
        Orn::cVector3 b = now.TransformPoint(p);
        if (waterTest)
        {
            if (a.y < -1.0f && b.y < -1.0f)
                return HIT_WATER;
            if (b.y < -2.0f)
                b = a + (b - a) * ((a.y + 2.0f) / (a.y - b.y));
        }
        if (count < kMaxCollisionSegments)
        {
            from[count] = a;
            to[count] = b;
            ++count;
        }
    }
    m_CollisionTested = true;
    if (count == 0 || s_PlaneLink.sweepSegments == nullptr)
        return HIT_NONE;
    return s_PlaneLink.sweepSegments(*this, from, to, count);
}

int MPlane::GetStallState() const
{
    const MPlaneClass* t = GetPlaneClass();
    if (!IsFlying() || t == nullptr || !(t->StallSpd > 0.0f))
        return 0;
    const float ratio = GetVelocityMagnitude() / t->StallSpd;
    const PlaneGlobalsDynamics& d = FailureTuning().Dynamics;
    if (ratio < d.StallRangeMin)
        return 2;
    if (ratio < d.StallRangeMax)
        return 1;
    return 0;
}

bool MPlane::IsFriendlyInTheWay()
{
    return false;
}

SEntity* MPlane::GetAutoTargetEnemy(float, float, float, float, float, MPlaneSquadron*, float)
{
    return nullptr;
}

void MPlane::ClearAutoTargetEnemy() {}

bool MPlane::IsAttacking(SEntity*) const
{
    return false;
}

void MPlane::SetFailureCmd(const MNetEntMsg& msg)
{
    const auto& failure = static_cast<const MFailureCmdMsg&>(msg);
    if (NetworkMode() == 2 || !mDeadMeat)
        m_ExplosionTimer = failure.mValue;
    if (mKilled)
        return;
    const MMultiMsg::MsgTypeEnum type = msg.GetType();
    if (type == MMultiMsg::MT_ENGINESLOSTFAILURE ||
        (type == MMultiMsg::MT_EXPLOSIONFAILURE && m_ExplosionTimer > 0.0f && IsFlying()))
    {
        WreckEngines(0xF);
        m_PowerLost = true;
    }
    else if (type == MMultiMsg::MT_EXPLOSIONFAILURE)
    {
        WreckEngines(0xF);
        m_ExplosionTimer = -1.0f;
        SetKill(static_cast<KillReason>(1));
    }
    else if (type == MMultiMsg::MT_SPLASHFAILURE)
    {
        WreckEngines(0xF);
        m_PowerLost = true;
    }
    else if (type == MMultiMsg::MT_ENGINEFIREFAILURE)
    {
        const auto& fire = static_cast<const MEngineFireFailureCmdMsg&>(msg);
        FireEngine(fire.mEngine);
        return;
    }
    else if (type == MMultiMsg::MT_SPINNINGFAILURE)
    {
        const auto& spin = static_cast<const MSpinningFailureCmdMsg&>(msg);
        m_Spinning = true;
        if (spin.mRight)
            m_RightWingLost = true;
        else
            m_LeftWingLost = true;
        hajdolj(this);
    }
    else
    {
        return;
    }
    if (!m_Crashing && !mDeadMeat)
    {
        m_Crashing = true;
        SetDeadMeat(true);
        if (std::fabs(m_Bank) < 0.17453294f)
            m_PitchInput = 0.0f;
    }
}

void MPlane::ManageDamage(float dt)
{
    const MPlaneClass* t = GetPlaneClass();
    if (mDeadMeat || mKilled)
        m_DeadTime += dt;
    if (NetworkMode() != 2 && t != nullptr)
    {
        if (!m_Dynamics.GetWaterHit() && m_DeadEngineFireDelay >= 0.0f)
        {
            if (m_DeadEngineFireDelay < 2.0f * m_DeadTime)
                WreckEngines(0xF);
            const bool burn = m_DeadEngineFireDelay < m_DeadTime ||
                              (m_ExplosionTimer > 0.0f &&
                               m_ExplosionTimer - m_DeadTime < 0.6f * m_DeadEngineFireDelay);
            if (t->NumEngines >= 1 && burn)
            {
                m_DeadEngineFireDelay = -1.0f;
                if (m_BurningEngines == 0)
                    SetFailure("enginefire", nullptr);
                WreckEngines(0xF);
            }
        }
        if (m_ExplosionTimer > 0.0f && m_ExplosionTimer < m_DeadTime)
        {
            m_ExplosionTimer = -1.0f;
            SetFailure("explosion", nullptr);
            return;
        }
    }
    m_YawInput = std::clamp(m_YawInput, -1.0f, 1.0f);
    m_PitchInput = std::clamp(m_PitchInput, -1.0f, 1.0f);
    m_RollInput = std::clamp(m_RollInput, -1.0f, 1.0f);
    m_PwrInput = std::clamp(m_PwrInput, 0.0f, 1.0f);
    m_AirBrakeInput = std::clamp(m_AirBrakeInput, 0.0f, 1.0f);
    CopyControlParams();
    m_ControlShakes[0] = std::clamp(std::fabs(m_RollInput) - m_ControlFactors[0], 0.0f, 1.0f);
    m_ControlShakes[1] = std::clamp(std::fabs(m_PitchInput) - m_ControlFactors[1], 0.0f, 1.0f);
    m_ControlShakes[2] = std::clamp(m_PwrInput - m_ControlFactors[2], 0.0f, 1.0f);
    if (!m_Spinning && !m_PowerLost)
        return;
    if (IsFlying())
    {
        if (m_PowerLost)
            m_PwrInput = m_PwrF = 0.0f;
        m_AirBrakeInput = m_AirBrakeF = 0.0f;
        return;
    }
    if (NetworkMode() != 2 && (m_State == PLANE_RUNWAY || m_State == PLANE_RUNWAY_ON_PATH) &&
        GetVelocityMagnitude() < 1.388889f)
        m_ForcedFailure = 2;
    m_YawInput = m_PowerLost ? 0.2f : (m_RightWingLost ? 0.8f : -0.8f);
    m_PitchInput = 0.0f;
    m_RollInput = 0.0f;
    m_PwrInput = m_PowerLost ? 0.01f : 0.3f;
    m_AirBrakeInput = 0.2f;
    CopyControlParams();
}

void MPlane::CopyControlParams()
{
    m_YawF = m_YawInput;
    m_PitchF = m_PitchInput;
    m_RollF = m_RollInput;
    m_PwrF = m_PwrInput;
    m_AirBrakeF = m_AirBrakeInput;
    m_TurboF = m_TurboActive;
    m_FireF = m_GunFire;
    m_WingManTurboF = m_TurboInput;
}

void hajdolj(MPlane* plane)
{
    // The main parts are found by their notes on the model's nodes; without a model there is
    // nothing to strip.
    if (plane == nullptr)
        return;
}
