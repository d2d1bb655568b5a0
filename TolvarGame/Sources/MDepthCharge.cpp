#include "MDepthCharge.h"

#include "MBombMsgs.h"
#include "MDepthChargeClass.h"
#include "MShotSystem.h"
#include "MVehicle.h"
#include "MVehicleClass.h"
#include "SScene.h"

#include "System/LoadInterface.h"
#include "System/OrnRandom.h"
#include "System/SaveInterface.h"

#include <cmath>

bool NearHullBox(const Orn::cVector3& p, float width, float height, float length, float margin)
{
    return std::fabs(p.x) - width * 0.5f < margin && std::fabs(p.y) - height * 0.5f < margin &&
           std::fabs(p.z) - length * 0.5f < margin;
}

Orn::cVector3 DampedDrift(const Orn::cVector3& v, float k, float dt)
{
    return Orn::cVector3{v.x - k * v.x * dt, v.y, v.z - k * v.z * dt};
}

MDepthCharge::MDepthCharge(unsigned short id)
    : MBomb(id)
{
    mType = ET_DEPTHCHARGE;
}

MDepthCharge::~MDepthCharge() = default;

const MDepthChargeClass* MDepthCharge::ChargeClass() const
{
    return static_cast<const MDepthChargeClass*>(bulletClass);
}

void MDepthCharge::Init()
{
    MBomb::Init();
    if (underWater == UW_OVER)
        hitDamageMul = 0.25f;
    const MDepthChargeClass* type = ChargeClass();
    const bool restoring = mInitEnv != nullptr && mInitEnv->mKind == InitEnv::KIND_SAVEDATA;
    if (NetworkMode() != 2 && type != nullptr)
    {
        // The launch spread applies at launch; a restored charge keeps its saved velocity.
        const float f = Orn::ThreadRandom::GetInRange(1, 1.0f - type->m_V0RandomFactor, 1.0f + type->m_V0RandomFactor);
        if (!restoring)
            velocity = velocity * f;
        const float d = Orn::ThreadRandom::GetInRange(1, 0.9f, 1.1f);
        m_DragVert = type->m_DiveSpeed > 0.0f ? 9.81f / type->m_DiveSpeed * d : 0.0f;
        m_DiveDepth = Orn::ThreadRandom::GetInRange(1, type->m_DiveMinDepth, type->m_DiveMaxDepth);
    }
    m_DragSide = m_DragVert;
    if (restoring && s_Link.savedRecord != nullptr)
        if (LoadInterface* l = s_Link.savedRecord(this))
            LoadDepthChargeRecord(*l);
}

void MDepthCharge::LoadDepthChargeRecord(LoadInterface& l)
{
    LoadBombRecord(l);
    if (!l.EnterTable("_depthCharge"))
        return;
    l.LoadValue("dragvert", m_DragVert);
    l.LoadValue("dragside", m_DragSide);
    l.LoadValue("divedepth", m_DiveDepth);
    l.ExitTable();
}

void MDepthCharge::Save(SaveInterface& s)
{
    MBomb::Save(s);
    s.PushTable("_depthCharge");
    s.SaveValue("dragvert", m_DragVert);
    s.SaveValue("dragside", m_DragSide);
    s.SaveValue("divedepth", m_DiveDepth);
    s.ExitTable();
}

void MDepthCharge::SetUnderWater(bool splash)
{
    hitDamageMul = 1.0f;
    if (underWater != UW_OVER)
        return;
    const MDepthChargeClass* type = ChargeClass();
    if (type != nullptr && IsHardEntry(type->m_MaxWaterHitVel, type->m_MaxEntrySinkSpeed))
    {
        BreakUpInWater(type->ExplWaterEfx, splash);
        return;
    }
    MBomb::SetUnderWater(splash);
    if (type != nullptr)
        PlayOnce(type->m_WaterSplashEfx, ValidateWorld());
}

void MDepthCharge::UnderWaterCalcMovement(float dt)
{
    const float k = m_DragVert;
    velocity = DampedDrift(velocity, k, dt);
    velocity.y += (-k * velocity.y - kGravity) * dt;
    if (NetworkMode() == 2)
        return;
    const Orn::cVector3 here = ValidateWorld().GetTranslation();
    if (here.y >= kFuseFloor)
        return;
    if (mScene != nullptr)
    {
        const CLIST<SEntity>& subs = mScene->TypeList(ET_SUBMARINE);
        for (const auto* node = subs.GetHead(); node != nullptr; node = node->m_Next)
        {
            SEntity* sub = node->m_Item;
            if (sub == nullptr || (sub->ValidateWorld().GetTranslation() - here).LengthSq() > kSubmarineReach * kSubmarineReach)
                continue;
            const auto* vehicle = dynamic_cast<const MVehicle*>(sub);
            const MVehicleClass* type = vehicle != nullptr ? vehicle->GetClass() : nullptr;
            if (type == nullptr)
                continue;
            const Orn::cVector3 p = sub->IXFWorld().TransformPoint(here);
            if (NearHullBox(p, type->m_Width, type->m_Height, type->m_Length, kProximity))
            {
                Detonate();
                return;
            }
        }
    }
    if (here.y < -std::fabs(m_DiveDepth))
        Detonate();
}

void MDepthCharge::Detonate()
{
    const Orn::cVector3 here = ValidateWorld().GetTranslation();
    BlastAt(here);
    mLocal.SetRow(3, WaterCrossing(tickStartPos, here));
    InvalidateWorld();
    SetKill(KR_HARM);
}

void MDepthCharge::OnSetDeadMeat()
{
    const MDepthChargeClass* type = ChargeClass();
    if (mKillReason == KR_HARM && type != nullptr && ValidateWorld().GetTranslation().y < -std::fabs(m_DiveDepth))
        PlayOnce(type->ExplAirEfx, ValidateWorld());
    MBomb::OnSetDeadMeat();
}

void MDepthCharge::ServerSendCreate(MPlayerInfo* player)
{
    MDCCreateMsg msg(*this);
    SendMsgToClient(player, msg);
}
