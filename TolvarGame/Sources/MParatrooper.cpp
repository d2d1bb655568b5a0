#include "MParatrooper.h"

#include "MBombMsgs.h"
#include "MParatrooperClass.h"
#include "SoldierGlobals.h"
#include "Tv3DMath.h"

#include "System/OrnRandom.h"

#include <algorithm>
#include <cmath>

MParatrooper::MParatrooper(unsigned short id)
    : MBomb(id)
{
    mType = ET_PARATROOPER;
    const SoldierGlobals& g = SoldierGlobals::Instance();
    m_OpenHeight = Orn::ThreadRandom::GetInRange(1, g.ParachuteOpenAltitudeMin, g.ParachuteOpenAltitudeMax);
}

MParatrooper::~MParatrooper() = default;

const MParatrooperClass* MParatrooper::TrooperClass() const
{
    return static_cast<const MParatrooperClass*>(bulletClass);
}

float MParatrooper::GroundHeight(float x, float z)
{
    return s_PLink.groundHeight != nullptr ? s_PLink.groundHeight(x, z) : kNoGround;
}

float MParatrooper::AnimLength(Anim anim)
{
    float seconds = 0.0f;
    if (s_PLink.animLength == nullptr || !s_PLink.animLength(*this, anim, seconds) || !std::isfinite(seconds))
        return 0.0f;
    return std::max(seconds, 0.0f);
}

void MParatrooper::Init()
{
    MBomb::Init();
    mName = "Paratrooper";
    m_AnimTime = 0.0f;
    m_FlightTime = 0.0f;
    m_Anim = ANIM_FALL;
}

void MParatrooper::GetRealHitKill(bool& hit, bool& kill)
{
    hit = false;
    kill = false;
}

void MParatrooper::RemoveSoftly()
{
    ServerKill(KR_SOFT);
}

// ---- the step -----------------------------------------------------------------------------

void MParatrooper::MoveCalcMovement(float dt)
{
    if (m_TimeDebt < 0.0f)
    {
        m_TimeDebt += dt;
        return;
    }
    mLocal.SetRow(1, Orn::cVector3{0.0f, 1.0f, 0.0f});
    NormalMatrix_yz(mLocal);
    InvalidateWorld();
    if (!m_Flying)
    {
        m_OpenFraction = 0.0f;
        m_TargetBuilding = nullptr;
        m_Anim = ANIM_FALL;
        m_AnimTime = 0.0f;
        return;
    }
    m_FlightTime += dt;
    const Orn::cVector3 here = ValidateWorld().GetTranslation();
    if (m_Anim == ANIM_FALL)
    {
        const float h = std::max(GroundHeight(here.x, here.z), 0.0f);
        if (here.y - h <= m_OpenHeight)
        {
            m_Anim = ANIM_OPEN;
            m_AnimTime = 0.0f;
            m_OpenFraction = 1.0f;
        }
    }
    else if (m_Anim == ANIM_OPEN && (m_Landed || m_InWater))
    {
        m_Anim = ANIM_CLOSE;
        m_AnimTime = 0.0f;
    }
    SEntity* building = m_TargetBuilding.Get();
    if (NetworkMode() != 2 && building != nullptr)
    {
        if (building->mParty == mParty)
            SetKill(KR_SOFT);
        else
        {
            const int relation = s_PLink.relation != nullptr
                                     ? s_PLink.relation(mParty, building->mParty)
                                     : ((mParty == PARTY_0 && building->mParty == PARTY_1) ||
                                        (mParty == PARTY_1 && building->mParty == PARTY_0));
            const MParatrooperClass* type = TrooperClass();
            if (relation == 1 && type != nullptr)
            {
                const float armour = s_PLink.buildingArmour != nullptr ? s_PLink.buildingArmour(building) : 0.0f;
                const float x = type->Damage - armour;
                if (x > 0.0f && s_PLink.addDamage != nullptr)
                    s_PLink.addDamage(building, x * dt);
            }
        }
    }
    OverWaterCalcMovement(dt * (bulletClass != nullptr ? bulletClass->TimeScale : 1.0f));
}

void MParatrooper::OverWaterCalcMovement(float dt)
{
    const MParatrooperClass* type = TrooperClass();
    if (type != nullptr)
    {
        const float s = type->SlowFactorClosed + (type->SlowFactorOpened - type->SlowFactorClosed) * m_OpenFraction;
        velocity = velocity - velocity * (dt * s);
    }
    MBomb::OverWaterCalcMovement(dt);
    if (!m_Flying)
        return;
    if (!m_LandingAdjusted)
        AdjustLanding();
    const Orn::cVector3 p = ValidateWorld().GetTranslation();
    float a = std::clamp(5.0f - 3.125f * (m_OpenFraction - 0.2f), 2.5f, 5.0f);
    const float t = m_FlightTime - kSteerDelay;
    if (t < 0.0f)
        a = 0.0f;
    else if (t <= 1.0f)
        a *= t;
    const float r = std::clamp(0.3f + 3.0f * (m_OpenFraction - 0.5f), 0.3f, 1.8f) * std::fabs(velocity.y);
    const float dx = std::clamp((m_LandingPos.x - p.x) / 3.0f, -a, a);
    const float mx = std::max(std::fabs(velocity.x), r);
    velocity.x = std::clamp(velocity.x + dx * dt, -mx, mx);
    const float dz = std::clamp((m_LandingPos.z - p.z) / 3.0f, -a, a);
    const float mz = std::max(std::fabs(velocity.z), r);
    velocity.z = std::clamp(velocity.z + dz * dt, -mz, mz);
}

void MParatrooper::AdjustLanding()
{
    if (s_PLink.nearestInsidePos != nullptr)
        s_PLink.nearestInsidePos(m_LandingPos.x, m_LandingPos.z, kLandingReach, LandingMargin(mId));
    m_LandingPos.y = GroundHeight(m_LandingPos.x, m_LandingPos.z);
    m_LandingAdjusted = true;
}

void MParatrooper::OverWaterExtrapolate(float t)
{
    const MParatrooperClass* type = TrooperClass();
    if (m_Landed)
    {
        if (m_OpenFraction > 0.0f)
            return;
        if (m_TooSteep)
        {
            RemoveSoftly();
            return;
        }
        if (m_Soldier == nullptr && !m_SoldierRequested)
        {
            SEntity* building = s_PLink.capturableBuilding != nullptr
                                    ? s_PLink.capturableBuilding(ValidateWorld().GetTranslation(), mParty)
                                    : nullptr;
            m_TargetBuilding = building;
            if (building == nullptr)
            {
                RemoveSoftly();
                return;
            }
            m_SoldierRequested = true;
            SignupExclusiveProcess(false);
        }
        if (type != nullptr && m_CaptureTime >= type->CaptureDuration)
            RemoveSoftly();
        return;
    }
    MBomb::OverWaterExtrapolate(t);
    if (m_InWater)
    {
        if (m_OpenFraction <= 0.0f)
            RemoveSoftly();
        return;
    }
    if (!m_Flying)
        return;
    const Orn::cVector3 p = ValidateWorld().GetTranslation();
    const float h = GroundHeight(p.x, p.z);
    if (h < 0.0f)
    {
        if (p.y < 0.0f)
            m_InWater = true;
        return;
    }
    if (p.y > h)
        return;
    m_Landed = true;
    mLocal.SetRow(3, Orn::cVector3{p.x, h, p.z});
    InvalidateWorld();
    Orn::cVector3 n;
    if (s_PLink.groundNormal != nullptr && s_PLink.groundNormal(p.x, p.z, n) && n.y >= -1.0f && n.y <= 1.0f)
    {
        const float limit = SoldierGlobals::Instance().MaxParatrooperGradient;
        if (std::acos(n.y) > limit)
            m_TooSteep = true;
    }
}

void MParatrooper::ExclusiveProces(float)
{
    if (!m_SoldierRequested)
        return;
    if (SEntity* building = m_TargetBuilding.Get())
        if (s_PLink.addParatrooper != nullptr)
            s_PLink.addParatrooper(building, *this);
    SetModelVisibility(0.0f);
    if (s_PLink.createSoldier != nullptr)
        m_Soldier = s_PLink.createSoldier(*this);
    m_SoldierRequested = false;
}

void MParatrooper::Move(float seconds)
{
    MBomb::Move(seconds);
    m_AnimTime += seconds;
    const float length = AnimLength(m_Anim);
    switch (m_Anim)
    {
    case ANIM_FALL:
        // A missing animation holds its first frame.
        m_AnimTime = length > 0.0f ? std::fmod(m_AnimTime, length) : 0.0f;
        break;
    case ANIM_OPEN:
        m_AnimTime = std::min(m_AnimTime, std::max(length - 0.001f, 0.0f));
        break;
    case ANIM_CLOSE:
        if (m_AnimTime > length - 0.001f)
        {
            m_AnimTime = std::max(length - 0.001f, 0.0f);
            m_OpenFraction = 0.0f;
            if (m_Soldier != nullptr && s_PLink.soldierFire != nullptr)
                s_PLink.soldierFire(m_Soldier);
            m_CaptureTime += seconds;
        }
        break;
    }
}

void MParatrooper::OnSetDeadMeat()
{
    MBomb::OnSetDeadMeat();
    if (m_Soldier != nullptr)
    {
        m_Soldier->SetKill(KR_SOFT);
        m_Soldier = nullptr;
    }
    if (SEntity* building = m_TargetBuilding.Get())
        if (s_PLink.removeParatrooper != nullptr)
            s_PLink.removeParatrooper(building, *this);
}

// ---- landing point and network ------------------------------------------------------------

void MParatrooper::SetIdealLandPosition(const Orn::cVector3& point)
{
    m_LandingPos = ClampToWorldBox(point);
    m_LandingPos.y = GroundHeight(m_LandingPos.x, m_LandingPos.z);
    const bool skirmish = s_PLink.isSkirmish != nullptr && s_PLink.isSkirmish();
    if (NetworkMode() == 1 && !skirmish)
    {
        IssueCmd(*this, MPTLandingPosMsg(m_LandingPos), 4);
        if (const SGameEntity* shooter = owner.Get())
            m_OwnerPlayer = static_cast<int>(shooter->mOwnerPlayer);
    }
}

bool MParatrooper::DoCmdSwitch(const MNetEntMsg& msg)
{
    if (msg.IsA(MMultiMsg::MT_PARATROOPER_LANDINGPOS))
    {
        SetIdealLandPosition(static_cast<const MPTLandingPosMsg&>(msg).mPos);
        return true;
    }
    return MBomb::DoCmdSwitch(msg);
}

void MParatrooper::ServerSendCreate(MPlayerInfo* player)
{
    MPTCreateMsg msg(*this);
    SendMsgToClient(player, msg);
}
