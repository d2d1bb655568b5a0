#include "MBomb.h"

#include "InnerComm.h"
#include "MBombClass.h"
#include "MBombMsgs.h"
#include "MBombPlatformMsgs.h"
#include "MGameObject.h"
#include "MMultiPlayer.h"
#include "MShotSystem.h"
#include "SScene.h"
#include "Tv3DMath.h"
#include "TvOcean.h"

#include "3D/c3dNode.h"
#include "System/LoadInterface.h"
#include "System/OrnRandom.h"
#include "System/SaveInterface.h"

#include <algorithm>
#include <cmath>

namespace
{

// The direction that tells Fly to keep the velocity's direction.
bool KeepsDirection(const Orn::cVector3& d)
{
    return d.x == 1.0f && d.y == 1.0f && d.z == 1.0f;
}

} // namespace

int MBomb::NetworkMode()
{
    if (s_Link.networkMode != nullptr)
        return s_Link.networkMode();
    return 0;
}

void MBomb::IssueCmd(MNetEntity& entity, const MNetEntMsg& msg, int mode)
{
    if (s_Link.doCmd != nullptr)
        s_Link.doCmd(entity, msg, mode);
    else
        entity.DoCmd(msg, mode);
}

Orn::cVector3 MBomb::WaterCrossing(const Orn::cVector3& a, const Orn::cVector3& b)
{
    if (TvOcean* ocean = TvOcean::GetCurrent())
        return ocean->FindWaterHit(a, b);
    const float span = a.y - b.y;
    if (span <= 0.0f)
        return b;
    const float t = std::clamp(a.y / span, 0.0f, 1.0f);
    return a + (b - a) * t;
}

void MBomb::PlayOnce(const Orn::tRefPtr<TvEfxDef>& def, const Orn::cMatrix4x4& world)
{
    if (def.Get() == nullptr)
        return;
    Orn::tRefPtr<TvEfx> efx = TvEfx::Get(def, static_cast<Orn::cScene*>(nullptr), world, false, nullptr);
    if (efx.Get() != nullptr)
        efx->m_ReleaseWhenEnded = 1;
}

float MBomb::PowerupMultiplier(int effectType)
{
    return s_Link.powerupMultiplier != nullptr ? s_Link.powerupMultiplier(this, effectType) : 1.0f;
}

MBomb::MBomb(unsigned short id)
    : MNetEntity(id)
    , MBulletBase()
    , TvExtrapolated(this, ORDER_0)
{
    mType = ET_BOMB;
    bulletEntity = this;
}

MBomb::~MBomb()
{
    delete m_Model;
    m_Model = nullptr;
}

const MBombClass* MBomb::BombClass() const
{
    return static_cast<const MBombClass*>(bulletClass);
}

bool MBomb::IsA(EntityTypes type) const
{
    return type == ET_NULL || type == ET_GAMEENTITY || type == ET_NETENTITY || type == ET_BOMB || type == mType;
}

float MBomb::GetVelocityMagnitude() const
{
    const float sq = velocity.LengthSq();
    return sq > 1e-10f ? std::sqrt(sq) : 0.0f;
}

float MBomb::GetHitDamage()
{
    if (bulletClass == nullptr)
        return 0.0f;
    return Orn::ThreadRandom::GetInRange(1, bulletClass->DamageMin, bulletClass->DamageMax);
}

// ---- visibility ---------------------------------------------------------------------------

void MBomb::SetModelVisibility(float v)
{
    if (m_Model != nullptr && m_Model->GetRoot() != nullptr)
        m_Model->GetRoot()->SetVisibility(v, false);
}

void MBomb::SetVisible(bool visible)
{
    m_Visible = visible;
    SetModelVisibility(visible ? 1.0f : 0.0f);
}

void MBomb::ActivateSpec(bool)
{
    SetModelVisibility(m_Visible ? 1.0f : 0.0f);
}

void MBomb::DeactivateSpec(bool)
{
    SetModelVisibility(0.0f);
}

// ---- creation and release -----------------------------------------------------------------

void MBomb::Init()
{
    const Orn::cMatrix4x4& world = ValidateWorld();
    const Orn::cVector3 pos = world.GetTranslation();
    underWater = TvOcean::CurrentWaveHeight(pos.x, pos.z) >= pos.y ? UW_UNDER : UW_OVER;
    MNetEntity::Init();

    if (bulletClass != nullptr && bulletClass->MeshTemplate != nullptr)
        m_Model = dynamic_cast<MGameObject*>(bulletClass->MeshTemplate->CreateInstance(0, 1.0f));
    Orn::c3dNode* root = m_Model != nullptr ? m_Model->GetRoot() : nullptr;
    if (root != nullptr)
    {
        if (mParent != nullptr)
        {
            root->SetParent(mParent->Get3dNode());
            root->SetLocalMatrix(mLocal);
        }
        else
        {
            root->SetWorldMatrix(ValidateWorld());
            if (s_Link.showModel != nullptr)
                s_Link.showModel(m_Model, ValidateWorld());
        }
    }
    // Paratroopers sitting in their plane are not shown.
    if (mParent != nullptr && !m_Flying && IsA(ET_PARATROOPER))
        m_Visible = false;
    SetModelVisibility(m_Visible ? 1.0f : 0.0f);

    if ((GetName() == nullptr || GetName()[0] == '\0') && bulletClass != nullptr)
        mName = bulletClass->Name;

    if (NetworkMode() == 2 && m_Flying)
        Fly(Orn::cVector3{1.0f, 1.0f, 1.0f}, Orn::cVector3{0.0f, 0.0f, 0.0f});

    m_TickStart = ValidateWorld();
    ActualizePrePhase();

    if (mInitEnv != nullptr && mInitEnv->mKind == InitEnv::KIND_SAVEDATA && s_Link.savedRecord != nullptr)
        if (LoadInterface* l = s_Link.savedRecord(this))
            LoadBombRecord(*l);
    if (s_Link.setScriptClass != nullptr)
        s_Link.setScriptClass(this);
}

void MBomb::SetStartingVelocity(SEntity& carrier, Orn::cMatrix4x4& m)
{
    if (carrier.IsA(ET_PLANE) && carrier.GetVelocityMagnitude() > kPlaneDropMinSpeed)
    {
        Orn::cVector3 v = carrier.GetVelocity();
        v.y -= StartVelocityAdd;
        velocity = v;
        m.SetRow(2, v);
        NormalMatrix_zy(m);
        return;
    }
    velocity = carrier.GetVelocity();
}

void MBomb::Fly(const Orn::cVector3& direction, const Orn::cVector3& deviation)
{
    Orn::cMatrix4x4 m = ValidateWorld();
    if (SEntity* carrier = SearchParentType(ET_VEHICLE))
    {
        SetStartingVelocity(*carrier, m);
        bbError = Orn::cVector3{deviation.x, 0.0f, deviation.z};
    }
    else
        bbError = deviation;
    mLocal = m;
    if (m_Model != nullptr && m_Model->GetRoot() != nullptr)
        m_Model->GetRoot()->SetParent(nullptr);
    SetParent(nullptr);
    m_Flying = true;
    InvalidateWorld();

    if (!KeepsDirection(direction))
    {
        const float s = GetVelocityMagnitude();
        velocity = (m.GetRow(0) * direction.x + m.GetRow(1) * direction.y + m.GetRow(2) * direction.z) * s;
    }
    InitTracers();

    const Orn::cVector3 pos = ValidateWorld().GetTranslation();
    // Clearing or setting the flag first makes the switch run either way.
    if (TvOcean::CurrentWaveHeight(pos.x, pos.z) >= pos.y)
    {
        underWater = UW_OVER;
        SetUnderWater(false);
    }
    else
    {
        underWater = UW_UNDER;
        SetOverWater(false);
    }
    ActualizePrePhase();
}

void MBomb::SetOverWater(bool flag)
{
    MBulletBase::SetOverWater(flag);
    underWater = UW_OVER;
}

void MBomb::SetUnderWater(bool flag)
{
    MBulletBase::SetUnderWater(flag);
    if (underWater == UW_OVER)
        underWater = UW_UNDER;
}

void MBomb::InitTracers()
{
    if (bulletClass == nullptr)
        return;
    if (bulletClass->TravelEfx.Get() != nullptr)
        tracer = TvEfx::Get(bulletClass->TravelEfx, nullptr, ValidateWorld().GetTranslation(), true, nullptr);
    if (bulletClass->WaterTravelEfx.Get() != nullptr)
    {
        waterTrail = TvEfx::Get(bulletClass->WaterTravelEfx, nullptr, ValidateWorld().GetTranslation(), true, nullptr);
        if (waterTrail.Get() != nullptr)
            waterTrail->m_SpeedScale = bulletClass->ClassType == BCT_TORPEDO
                                           ? 1.0f / bulletClass->GetMaxWaterSpeed()
                                           : 0.033333335f;
    }
}

// ---- the tick -----------------------------------------------------------------------------

void MBomb::ActualizePrePhase()
{
    prevTickStartPos = tickStartPos;
    tickStartPos = m_TickStart.GetTranslation();
    m_TickStart = ValidateWorld();
}

void MBomb::MoveCalcMovement(float dt)
{
    if (m_TimeDebt < 0.0f)
    {
        m_TimeDebt += dt;
        return;
    }
    if (!m_Flying)
        return;
    const float step = dt * (bulletClass != nullptr ? bulletClass->TimeScale : 1.0f);
    if (UnderWaterMode() != UW_OVER)
        UnderWaterCalcMovement(step);
    else
        OverWaterCalcMovement(step);

    const bool client = NetworkMode() == 2;
    if (mActive)
    {
        if (m_ArmingDelay >= 0.0f)
            m_ArmingDelay -= step;
        else
        {
            bool hit = false;
            bool kill = false;
            GetRealHitKill(hit, kill);
            if (client)
                hit = kill = false;
            Orn::cVector3 noDir{0.0f, 0.0f, 0.0f};
            MShotSystem::Bullet(hit, kill, prevTickStartPos, ValidateWorld().GetTranslation(), this, collOwner.Get(),
                                bulletClass, noDir, penetration);
        }
    }
    if (client)
    {
        MoveColliOwner(step);
        return;
    }
    flyTime += step;
    const MBombClass* type = BombClass();
    if (type != nullptr && flyTime > type->FlyTime)
    {
        if (type->m_TimeOutEfx.Get() != nullptr)
        {
            const Orn::cMatrix4x4& w = ValidateWorld();
            MShotSystem::KillBulletEffect(type->m_TimeOutEfx, w.GetTranslation(), w.GetRow(2));
        }
        InnerComm::Message(this, 0, nullptr);
        SetKill(KR_SOFT);
        return;
    }
    MoveColliOwner(step);
}

void MBomb::OverWaterCalcMovement(float dt)
{
    if (bulletClass == nullptr || !bulletClass->NoGravity)
    {
        velocity.y -= kGravity * dt;
        velocity = velocity + bbError * dt;
    }
    // The nose follows the path a tenth a step.
    const float s = velocity.Length();
    Orn::cVector3 z = mLocal.GetRow(2);
    z.y = 0.9f * z.y + 0.1f * (s > 0.0f ? velocity.y / s : 0.0f);
    mLocal.SetRow(2, z);
    NormalMatrix_zy(mLocal);
    InvalidateWorld();
}

void MBomb::UnderWaterCalcMovement(float)
{
}

void MBomb::GetRealHitKill(bool& hit, bool& kill)
{
    hit = true;
    kill = true;
}

void MBomb::MoveExtrapolate(float t)
{
    if (m_TimeDebt >= 0.0f)
    {
        const float step = t * (bulletClass != nullptr ? bulletClass->TimeScale : 1.0f);
        const bool under = UnderWaterMode() != UW_OVER;
        if (m_Flying)
        {
            if (under)
                UnderWaterExtrapolate(step);
            else
                OverWaterExtrapolate(step);
        }
        const Orn::cMatrix4x4& w = ValidateWorld();
        if (!under && tracer.Get() != nullptr)
        {
            const Orn::cVector3 p0 = tracer->m_LocalMatrix.GetTranslation();
            const Orn::cVector3 d = w.GetTranslation() - p0;
            // The trail turns along the motion only once it moved more than a centimetre.
            if (d.LengthSq() > 1e-4f)
            {
                Orn::cMatrix4x4 m = w;
                m.SetRow(2, d);
                NormalMatrix_zy(m);
                tracer->m_LocalMatrix = m;
            }
            else
                tracer->m_LocalMatrix.SetRow(3, w.GetTranslation());
        }
        else if (under && waterTrail.Get() != nullptr)
            waterTrail->m_LocalMatrix.SetRow(3, w.TransformPoint(bubbleOffset));
    }
    if (m_Flying && m_Model != nullptr && m_Model->GetRoot() != nullptr)
        m_Model->GetRoot()->SetWorldMatrix(ValidateWorld());
}

void MBomb::OverWaterExtrapolate(float t)
{
    mLocal.SetRow(3, m_TickStart.GetTranslation() + velocity * t);
    InvalidateWorld();
}

void MBomb::UnderWaterExtrapolate(float)
{
}

void MBomb::CatchUp(int ticks, bool owe)
{
    if (ticks < 0)
    {
        MakeCalcStep(std::min(-ticks, kMaxCatchUpTicks));
        MoveExtrapolate(TvExtrapolated::CalcTimeColl);
    }
    else if (ticks > 0 && owe)
        m_TimeDebt -= static_cast<float>(std::min(ticks, kMaxCatchUpTicks)) * TvExtrapolated::DefTimeSlice;
}

void MBomb::ReceiveFly(const MNetEntMsg& msg)
{
    if (!msg.IsA(MMultiMsg::MT_BOMBPLATFORM_FIRE))
        return;
    const auto& fire = static_cast<const MBombPlatform::MFireMsg&>(msg);
    m_TickStart = MatrixFromAngles(fire.mAngles.x, fire.mAngles.y, fire.mAngles.z, ClampToWorldBox(fire.mPos));
    velocity = fire.mVelocity;
    bbError = fire.mDeviation;
    const int d = fire.mTimeTick - TvExtrapolated::CalcTimeTick;
    if (d < 0)
        CatchUp(d, false);
}

Orn::cMatrix4x4 MBomb::MatrixFromAngles(float p, float h, float r, const Orn::cVector3& pos)
{
    const float sp = std::sin(p), cp = std::cos(p);
    const float sh = std::sin(h), ch = std::cos(h);
    const float sr = std::sin(r), cr = std::cos(r);
    Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
    m.SetRow(0, Orn::cVector3{ch * cr + sh * sp * sr, cp * sr, ch * sp * sr - sh * cr});
    m.SetRow(1, Orn::cVector3{sh * sp * cr - ch * sr, cp * cr, ch * sp * cr + sh * sr});
    m.SetRow(2, Orn::cVector3{cp * sh, -sp, cp * ch});
    m.SetRow(3, pos);
    return m;
}

// ---- removal ------------------------------------------------------------------------------

void MBomb::OnRealKill()
{
    delete m_Model;
    m_Model = nullptr;
    for (Orn::tRefPtr<TvEfx>* efx : {&waterTrail, &tracer})
    {
        if (efx->Get() == nullptr)
            continue;
        (*efx)->Stop();
        (*efx)->m_ReleaseWhenEnded = 1;
        *efx = Orn::tRefPtr<TvEfx>();
    }
    MNetEntity::OnRealKill();
}

void MBomb::BlastAt(const Orn::cVector3& centre)
{
    if (bulletClass == nullptr)
        return;
    float damage = Orn::ThreadRandom::GetInRange(1, bulletClass->BlastDamageMin, bulletClass->BlastDamageMax);
    float range = bulletClass->BlastRange;
    MShotSystem::Blast(centre, range, damage, false, collOwner.Get(), this);
}

bool MBomb::IsHardEntry(float maxSpeed, float maxSink) const
{
    return GetVelocityMagnitude() > maxSpeed || velocity.y < -maxSink;
}

void MBomb::BreakUpInWater(const Orn::tRefPtr<TvEfxDef>& effect, bool splash)
{
    if (effect.Get() != nullptr)
    {
        mLocal.SetRow(3, WaterCrossing(tickStartPos, ValidateWorld().GetTranslation()));
        InvalidateWorld();
        PlayOnce(effect, ValidateWorld());
    }
    if (NetworkMode() == 2)
        MBomb::SetUnderWater(splash);
    else
        SetKill(KR_HARM);
}

void MBomb::ServerKill(KillReason r)
{
    if (NetworkMode() != 2)
        SetKill(r);
}

// ---- lists, persistence, network ----------------------------------------------------------

void MBomb::Add2TypeList()
{
    MNetEntity::Add2TypeList();
    if (mScene == nullptr)
        return;
    mScene->TypeList(ET_BOMB).AddTail(this);
    if (mType != ET_BOMB)
        mScene->TypeList(mType).AddTail(this);
}

void MBomb::RemoveFromTypeList()
{
    MNetEntity::RemoveFromTypeList();
    if (mScene == nullptr)
        return;
    mScene->TypeList(ET_BOMB).Remove(this);
    if (mType != ET_BOMB)
        mScene->TypeList(mType).Remove(this);
}

void MBomb::Save(SaveInterface& s)
{
    MNetEntity::Save(s);
    s.SaveValue("bulletclass", bulletClass != nullptr ? bulletClass->Id : 0);
    s.PushTable("_bomb");
    s.PushTable("_bulletBase");
    MBulletBase::Save(s);
    s.ExitTable();
    s.SaveValue("flying", m_Flying);
    s.ExitTable();
}

void MBomb::LoadBombRecord(LoadInterface& l)
{
    if (!l.EnterTable("_bomb"))
        return;
    if (l.EnterTable("_bulletBase"))
    {
        MBulletBase::Init(l);
        l.ExitTable();
    }
    l.LoadValue("flying", m_Flying);
    l.ExitTable();
}

uint16_t MBomb::CollOwnerWireId() const
{
    const SGameEntity* owner = collOwner.Get();
    return owner != nullptr ? owner->mId : 0;
}

bool MBomb::DoCmdSwitch(const MNetEntMsg& msg)
{
    if (!msg.IsA(MMultiMsg::MT_KILL_BULLET))
        return false;
    const auto& kill = static_cast<const KillBulletMsg&>(msg);
    MShotSystem::DoBulletEffect(kill.mEvent, bulletClass, kill.mUnderWater, kill.mPos, kill.mDir);
    return true;
}

void MBomb::ServerSendCreate(MPlayerInfo* player)
{
    MCreateMsg msg(MMultiMsg::MT_BOMB_CREATE, *this);
    SendMsgToClient(player, msg);
}
