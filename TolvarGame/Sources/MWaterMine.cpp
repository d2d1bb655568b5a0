#include "MWaterMine.h"

#include "EntityHit.h"
#include "MBombMsgs.h"
#include "MDepthCharge.h"
#include "MVehicle.h"
#include "MVehicleClass.h"
#include "MWaterMineClass.h"
#include "SScene.h"
#include "TvOcean.h"


#include <cmath>

MWaterMine::MWaterMine(unsigned short id)
    : MBomb(id)
{
    mType = ET_WATERMINE;
}

MWaterMine::~MWaterMine() = default;

const MWaterMineClass* MWaterMine::MineClass() const
{
    return static_cast<const MWaterMineClass*>(bulletClass);
}

void MWaterMine::Init()
{
    MBomb::Init();
    if (underWater == UW_OVER)
        hitDamageMul = 0.25f;
    m_Armed = false;
    m_HitObject = nullptr;
    // A mine always starts at rest where it was made, also after a restore.
    Fly(Orn::cVector3{0.0f, 0.0f, 0.0f}, Orn::cVector3{0.0f, 0.0f, 0.0f});
}

void MWaterMine::SetUnderWater(bool splash)
{
    hitDamageMul = 1.0f;
    if (underWater != UW_OVER)
        return;
    MBomb::SetUnderWater(splash);
    if (const MWaterMineClass* type = MineClass())
        PlayOnce(type->m_WaterSplashEfx, ValidateWorld());
}

void MWaterMine::UnderWaterCalcMovement(float dt)
{
    const MWaterMineClass* type = MineClass();
    if (type == nullptr || !(type->m_DiveSpeed > 0.0f))
        return;
    const float k = kGravity / type->m_DiveSpeed;
    const Orn::cVector3 here = ValidateWorld().GetTranslation();
    const float w = TvOcean::CurrentWaveHeight(here.x, here.z);
    const float y = mLocal.GetTranslation().y;
    velocity = DampedDrift(velocity, k, dt);
    velocity.y += (kSpring * (type->m_FloatingDepth + kWaveShare * w - y) - k * velocity.y) * dt;
    if (NetworkMode() == 2)
        return;
    if (!m_Armed)
    {
        if (y < type->m_FloatingDepth + kArmHeight && velocity.LengthSq() < kArmSpeed * kArmSpeed)
            IssueCmd(*this, DoArmMsg(), 2);
        return;
    }
    if (Triggered(here))
        SetKill(KR_HARM);
}

bool MWaterMine::Triggered(const Orn::cVector3& here)
{
    if (mScene == nullptr)
        return false;
    const float r = MineClass()->m_TriggerRadius;
    const CLIST<SEntity>& ships = mScene->TypeList(ET_SHIP);
    for (const auto* node = ships.GetHead(); node != nullptr; node = node->m_Next)
    {
        SEntity* ship = node->m_Item;
        if (ship == nullptr || (ship->ValidateWorld().GetTranslation() - here).LengthSq() > kShipReach * kShipReach)
            continue;
        const auto* vehicle = dynamic_cast<const MVehicle*>(ship);
        const MVehicleClass* type = vehicle != nullptr ? vehicle->GetClass() : nullptr;
        if (type == nullptr)
            continue;
        const Orn::cVector3 p = ship->IXFWorld().TransformPoint(here);
        if (NearHullBox(p, type->m_Width, type->m_Height, type->m_Length, r))
            return true;
    }
    const CLIST<SEntity>& charges = mScene->TypeList(ET_DEPTHCHARGE);
    for (const auto* node = charges.GetHead(); node != nullptr; node = node->m_Next)
        if (node->m_Item != nullptr && (node->m_Item->ValidateWorld().GetTranslation() - here).LengthSq() < r * r)
            return true;
    return false;
}

void MWaterMine::Arm()
{
    if (m_Armed)
        return;
    m_Armed = true;
    // The hit object takes the model over; the mine no longer owns it.
    if (s_Link.buildHitObject != nullptr)
    {
        MGameObject* model = m_Model;
        m_Model = nullptr;
        m_HitObject = s_Link.buildHitObject(*this, model);
    }
}

bool MWaterMine::DoCmdSwitch(const MNetEntMsg& msg)
{
    if (msg.IsA(MMultiMsg::MT_WATERMINE_ARM))
    {
        Arm();
        return true;
    }
    return MBomb::DoCmdSwitch(msg);
}

bool MWaterMine::OnHitSpec(cEntityHit& hit)
{
    if (m_Armed && (hit.bullet == nullptr || !hit.bullet->IsA(ET_WATERMINE)))
        SetKill(KR_HARM);
    return false;
}

void MWaterMine::OnSetDeadMeat()
{
    const MWaterMineClass* type = MineClass();
    if (mKillReason == KR_HARM && type != nullptr)
    {
        const Orn::cMatrix4x4& w = ValidateWorld();
        BlastAt(w.GetTranslation());
        Orn::cMatrix4x4 surface = w;
        const Orn::cVector3 p = w.GetTranslation();
        surface.SetRow(3, Orn::cVector3{p.x, TvOcean::CurrentWaveHeight(p.x, p.z), p.z});
        PlayOnce(type->ExplWaterEfx, surface);
    }
    MBomb::OnSetDeadMeat();
}

void MWaterMine::OnRealKill()
{
    if (m_HitObject != nullptr && s_Link.releaseHitObject != nullptr)
        s_Link.releaseHitObject(m_HitObject);
    m_HitObject = nullptr;
    MBomb::OnRealKill();
}
