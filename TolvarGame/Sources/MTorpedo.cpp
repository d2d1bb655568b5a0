#include "MTorpedo.h"

#include "GameHelpers.h"
#include "MBombMsgs.h"
#include "MTorpedoClass.h"
#include "Tv3DMath.h"
#include "TvOcean.h"

#include "LuaAPI/cLua.h"
#include "System/LoadInterface.h"
#include "System/OrnRandom.h"
#include "System/SaveInterface.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace
{

constexpr float kDegToRadTorpedo = 0.017453294f;

float TorpedoPitchOf(const Orn::cVector3& d)
{
    return std::asin(std::clamp(d.y, -1.0f, 1.0f));
}

float TorpedoHeadingOf(const Orn::cVector3& d)
{
    return std::atan2(d.x, d.z);
}

} // namespace

MTorpedo::MTorpedo(unsigned short id)
    : MBomb(id)
{
    mType = ET_TORPEDO;
    // Torpedoes launched together search at different moments.
    m_RetargetCountdown = -Orn::ThreadRandom::GetInRange(1, 0.0f, 1.0f);
}

MTorpedo::~MTorpedo() = default;

const MTorpedoClass* MTorpedo::TorpedoClass() const
{
    return static_cast<const MTorpedoClass*>(bulletClass);
}

void MTorpedo::ActivateSpec(bool)
{
    SetModelVisibility(1.0f);
}

void MTorpedo::DeactivateSpec(bool)
{
    SetModelVisibility(0.0f);
}

void MTorpedo::Init()
{
    MBomb::Init();
    m_DragFront = kDefaultDragFront;
    m_DragSide = kDefaultDragSide;
    m_DepthSmoothRate = kDefaultDepthRate;
    m_WaveRate = kDefaultDepthRate;
    const MTorpedoClass* type = TorpedoClass();
    m_Accel = kDefaultDragFront * (type != nullptr ? type->m_WaterTravelSpeed : 0.0f);
    if (underWater == UW_OVER)
        hitDamageMul = kAboveWaterDamage;
    if (mInitEnv != nullptr)
    {
        if (auto* msg = dynamic_cast<MTCreateMsg*>(mInitEnv->GetCreateMsg()))
            m_SwimDepth = msg->mSwimDepth;
        if (mInitEnv->mKind == InitEnv::KIND_SAVEDATA && s_Link.savedRecord != nullptr)
            if (LoadInterface* l = s_Link.savedRecord(this))
                LoadTorpedoRecord(*l);
    }
    const Orn::cVector3 p = ValidateWorld().GetTranslation();
    const bool inside = std::fabs(p.x) <= MBomb::MCreateMsg::kWorldXZ && std::fabs(p.z) <= MBomb::MCreateMsg::kWorldXZ &&
                        std::fabs(p.y) <= MBomb::MCreateMsg::kWorldY;
    if (!inside)
    {
        Orn::cLua::Log("torpedo %u outside the world at (%g, %g, %g), removed", unsigned(mId), double(p.x),
                       double(p.y), double(p.z));
        SetKill(KR_SOFT);
    }
}

void MTorpedo::Save(SaveInterface& s)
{
    MBomb::Save(s);
    s.PushTable("_torpedo");
    s.SaveValue("heading", m_Heading);
    s.SaveValue("swimdepth", m_SwimDepth);
    s.SaveValue("accel", m_Accel);
    s.SaveValue("dragfront", m_DragFront);
    s.SaveValue("dragside", m_DragSide);
    s.SaveValue("depthsmoothrate", m_DepthSmoothRate);
    s.SaveValue("waverate", m_WaveRate);
    s.ExitTable();
}

void MTorpedo::LoadTorpedoRecord(LoadInterface& l)
{
    LoadBombRecord(l);
    if (!l.EnterTable("_torpedo"))
        return;
    // A missing key reads as 0: a record without "accel" has no thrust.
    struct Key
    {
        const char* name;
        float* field;
    };
    const Key kKeys[] = {{"heading", &m_Heading},         {"swimdepth", &m_SwimDepth},
                         {"accel", &m_Accel},             {"dragfront", &m_DragFront},
                         {"dragside", &m_DragSide},       {"depthsmoothrate", &m_DepthSmoothRate},
                         {"waverate", &m_WaveRate}};
    for (const Key& k : kKeys)
        l.LoadValue(k.name, *k.field, 0.0f);
    l.ExitTable();
}

// ---- water entry --------------------------------------------------------------------------

void MTorpedo::SetUnderWater(bool splash)
{
    if (underWater != UW_OVER)
        return;
    hitDamageMul = 1.0f;
    const MTorpedoClass* type = TorpedoClass();
    if (type != nullptr && IsHardEntry(type->m_MaxWaterHitVel, type->m_MaxEntrySinkSpeed))
        BreakUpInWater(type->ExplWaterEfx, splash);
    else
    {
        const Orn::cVector3 here = ValidateWorld().GetTranslation();
        MBomb::SetUnderWater(splash);
        if (splash && type != nullptr)
        {
            // The splash shows at the crossing; the torpedo itself is not moved.
            Orn::cMatrix4x4 at = ValidateWorld();
            at.SetRow(3, WaterCrossing(tickStartPos, here));
            PlayOnce(type->m_WaterSplashEfx, at);
        }
    }
    if (m_Heading == TORPEDO_NO_HEADING)
        m_Heading = TorpedoHeadingOf(ValidateWorld().GetRow(2));
}

MBulletBase::eUnderWater MTorpedo::UnderWaterMode() const
{
    if (ValidateWorld().GetTranslation().y < 2.0f * m_SwimDepth)
        return UW_DEEP;
    return underWater != UW_OVER ? UW_UNDER : UW_OVER;
}

// ---- the run ------------------------------------------------------------------------------

void MTorpedo::RotateOwn(int axis, float angle)
{
    const Orn::cVector3 n = mLocal.GetRow(axis).Normalized();
    for (int row = 0; row < 3; ++row)
    {
        Orn::cVector3 out;
        RotateVector(out, mLocal.GetRow(row), n, angle);
        mLocal.SetRow(row, out);
    }
    InvalidateWorld();
}

void MTorpedo::UnderWaterCalcMovement(float dt)
{
    m_TimeUnderWater += dt;
    if (m_Heading == TORPEDO_NO_HEADING)
        m_Heading = TorpedoHeadingOf(ValidateWorld().GetRow(2));
    Orn::cVector3 z = mLocal.GetRow(2);
    z.y *= 1.0f - 3.0f * dt;
    mLocal.SetRow(2, z);
    NormalMatrix_zy(mLocal);
    InvalidateWorld();
    Turn(dt);

    const Orn::cVector3 f = mLocal.GetRow(2);
    const Orn::cVector3 along = f * velocity.Dot(f);
    const Orn::cVector3 rest = velocity - along;
    velocity = rest * (1.0f - dt * m_DragSide) + along * (1.0f - dt * m_DragFront);
    velocity = velocity + f * (m_Accel * PowerupMultiplier(kSpeedPowerup) * dt);
}

void MTorpedo::SearchTarget()
{
    SGameEntity* shooter = owner.Get();
    if (shooter == nullptr)
        return;
    m_LaunchLink = nullptr;
    if (s_Link.knownEnemies == nullptr)
        return;
    std::vector<SEntity*> enemies;
    s_Link.knownEnemies(shooter->mParty, enemies);
    const Orn::cVector3 here = ValidateWorld().GetTranslation();
    float best = FLT_MAX;
    for (SEntity* e : enemies)
    {
        auto* sub = dynamic_cast<MNetEntity*>(e);
        if (sub == nullptr || !sub->IsA(ET_SUBMARINE))
            continue;
        const float d = (sub->ValidateWorld().GetTranslation() - here).LengthSq();
        if (m_LaunchLink.Get() == nullptr || d < best)
        {
            best = d;
            m_LaunchLink = sub;
        }
    }
}

void MTorpedo::Turn(float dt)
{
    const MTorpedoClass* type = TorpedoClass();
    if (type == nullptr)
        return;
    // Readings of the step come from the world matrix as it stood at its start.
    const Orn::cMatrix4x4 start = ValidateWorld();
    const Orn::cVector3 pos = start.GetTranslation();
    const float heading = TorpedoHeadingOf(start.GetRow(2));
    if (type->m_HomingHorzTurnSpeed > 0.0f)
    {
        if (dt >= m_RetargetCountdown)
        {
            m_RetargetCountdown = m_RetargetCountdown + m_RetargetPeriod - dt;
            SearchTarget();
        }
        else
            m_RetargetCountdown -= dt;
        if (MNetEntity* target = m_LaunchLink.Get())
        {
            const float pitch = TorpedoPitchOf(start.GetRow(2));
            const Orn::cVector3 to = target->ValidateWorld().GetTranslation() - pos;
            const float len = to.Length();
            const Orn::cVector3 d = len > 0.0f ? to * (1.0f / len) : Orn::cVector3{0.0f, 0.0f, 0.0f};
            const float elevation = TorpedoPitchOf(d);
            const float bearing = TorpedoHeadingOf(d);
            m_Heading = bearing;
            const bool submerged = target->IsA(ET_SUBMARINE) &&
                                   !(s_Link.onSurface == nullptr || s_Link.onSurface(target));
            if (type->m_HomingVertTurnSpeed > 0.0f && submerged)
            {
                const float vert = dt * type->m_HomingVertTurnSpeed;
                const float horz = dt * type->m_HomingHorzTurnSpeed;
                // A positive turn about the right axis lowers the nose.
                RotateOwn(0, -std::clamp(elevation - pitch, -vert, vert));
                RotateOwn(1, std::clamp(AngleSub(bearing, heading), -horz, horz));
                return;
            }
            RotateOwn(0, pitch);
        }
    }
    const float h = TvOcean::CurrentWaveHeight(pos.x, pos.z);
    velocity.y += dt * (m_WaveRate * h - m_DepthSmoothRate * (pos.y - m_SwimDepth));
    velocity.y = std::clamp(velocity.y, -kMaxDepthSpeed, kMaxDepthSpeed);

    const float err = AngleSub(heading, m_Heading);
    const float rate = type->m_HeadingTurn * PowerupMultiplier(kTurnPowerup) * kDegToRadTorpedo;
    const float turn = std::min(std::fabs(err), rate) * dt;
    if (turn > 0.0f)
        RotateOwn(1, err > 0.0f ? -turn : turn);
}

void MTorpedo::Move(float seconds)
{
    MBomb::Move(seconds);
    if (UnderWaterMode() == UW_OVER || waterTrail.Get() == nullptr)
        return;
    const Orn::cMatrix4x4& w = ValidateWorld();
    waterTrail->m_LocalMatrix.SetRow(3, w.TransformPoint(bubbleOffset));
    waterTrail->m_Speed = GetVelocityMagnitude();
    waterTrail->m_Direction = w.GetRow(2);
    waterTrail->m_TrackDisplacement = 0;
}

void MTorpedo::ServerSendCreate(MPlayerInfo* player)
{
    MTCreateMsg msg(*this);
    SendMsgToClient(player, msg);
}
