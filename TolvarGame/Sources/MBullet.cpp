#include "MBullet.h"

#include "InnerComm.h"
#include "MBulletClass.h"
#include "MShotSystem.h"
#include "SGameEntity.h"
#include "Tv3DMath.h"
#include "TvOcean.h"

#include "System/LoadInterface.h"
#include "System/OrnRandom.h"
#include "System/SaveInterface.h"

MBullet::MBullet()
    : TvExtrapolated(this, ORDER_2)
{
    mType = ET_BULLET;
    bulletEntity = this;
    tracerLead = Orn::ThreadRandom::GetInRange(0, 0.0f, kMaxTracerLead);
}

MBullet::~MBullet()
{
    DropModel();
}

float MBullet::TimeScale() const
{
    return bulletClass != nullptr ? bulletClass->TimeScale : 1.0f;
}

bool MBullet::NoGravity() const
{
    return bulletClass != nullptr && bulletClass->NoGravity;
}

void MBullet::Launch(const Orn::cVector3& pos, const Orn::cVector3& v)
{
    velocity = v;
    Orn::cMatrix4x4 local = Orn::cMatrix4x4::Identity();
    local.SetRow(2, v);
    NormalMatrix_zy(local);
    local.SetRow(3, pos);
    SetLocal(local);
    ValidateWorld();
    tickStartPos = prevTickStartPos = pos;
    // At the surface itself the projectile starts in the water.
    if (pos.y <= TvOcean::CurrentWaveHeight(pos.x, pos.z))
        SetUnderWater(false);
    else
        SetOverWater(false);
}

void MBullet::MoveOverWaterExtrapolate(float t)
{
    Orn::cVector3 p = tickStartPos + velocity * t;
    if (!NoGravity())
        p.y += -0.5f * kGravity * t * t;
    PlaceAt(p);
}

void MBullet::MoveUnderWaterExtrapolate(float t)
{
    PlaceAt(tickStartPos + velocity * t);
}

void MBullet::MoveCalcOverWaterMovement(float dt)
{
    if (!NoGravity())
        velocity.y += -kGravity * dt;
}

void MBullet::MoveCalcUnderWaterMovement(float dt)
{
    velocity = velocity - velocity * dt;
}

void MBullet::PlaceAt(const Orn::cVector3& p)
{
    Orn::cMatrix4x4 local = mLocal;
    local.SetRow(3, p);
    SetLocal(local);
}

Orn::cVector3 MBullet::GetVelocity() const
{
    return MBulletBase::GetVelocity();
}

float MBullet::GetVelocityMagnitude() const
{
    return MBulletBase::GetVelocityMagnitude();
}

float MBullet::GetHitDamage()
{
    return MBulletBase::GetHitDamage();
}

float MBullet::GetHitDamageMul()
{
    return MBulletBase::GetHitDamageMul();
}

bool MBullet::IsA(EntityTypes type) const
{
    return type == ET_BULLET || type == ET_NULL || type == mType;
}

TvExtrapolated* MBullet::GetExtrapolated()
{
    return this;
}

void MBullet::Init()
{
    SEntity::Init();
    if (bulletClass != nullptr && bulletClass->MeshTemplate != nullptr && s_CreateModel != nullptr)
        modelInstance = s_CreateModel(bulletClass->MeshTemplate, ValidateWorld());
    if (mInitEnv != nullptr && mInitEnv->mKind == InitEnv::KIND_SAVEDATA && s_SaveReader != nullptr)
        if (LoadInterface* l = s_SaveReader(*this))
            LoadBulletRecord(*l);
}

void MBullet::LoadBulletRecord(LoadInterface& l)
{
    if (bulletClass == nullptr)
    {
        int id = -1;
        l.LoadValue("bulletclass", id);
        bulletClass = MBulletClass::Get(id).Get();
        // A projectile of a type this game does not know cannot fly: it is dropped.
        if (bulletClass == nullptr)
        {
            Orn::cLua::Log("Saved projectile of unknown bulletclass %d dropped", id);
            SetKill(KR_SOFT);
            return;
        }
    }
    if (!l.EnterTable("_bullet"))
        return;
    if (l.EnterTable("_bulletBase"))
    {
        MBulletBase::Init(l);
        l.ExitTable();
    }
    l.ExitTable();
    tickStartPos = prevTickStartPos = ValidateWorld().GetTranslation();
}

void MBullet::Save(SaveInterface& s)
{
    SEntity::Save(s);
    s.SaveValue("bulletclass", bulletClass != nullptr ? bulletClass->Id : 0);
    SaveInterfaceSubTable bullet = s.CreateTable("_bullet");
    SaveInterfaceSubTable base = bullet.CreateTable("_bulletBase");
    MBulletBase::Save(base);
}

MBulletBase* MBullet::GetBulletBase()
{
    return this;
}

void MBullet::MoveExtrapolate(float t)
{
    const float scaled = t * TimeScale();
    if (UnderWaterMode() != UW_OVER)
        MoveUnderWaterExtrapolate(scaled);
    else
        MoveOverWaterExtrapolate(scaled);
    if (modelInstance != nullptr && s_PlaceModel != nullptr)
        s_PlaceModel(modelInstance, ValidateWorld());
}

void MBullet::ActualizePrePhase()
{
    prevTickStartPos = tickStartPos;
    tickStartPos = ValidateWorld().GetTranslation();
}

void MBullet::MoveCalcMovement(float dt)
{
    const float scaled = dt * TimeScale();
    flyTime += scaled;
    if (UnderWaterMode() != UW_OVER)
        MoveCalcUnderWaterMovement(scaled);
    else
        MoveCalcOverWaterMovement(scaled);
    if (mInitialised)
    {
        const Orn::cVector3 here = ValidateWorld().GetTranslation();
        const bool real = s_NetworkMode == nullptr || s_NetworkMode() != 2;
        Orn::cVector3 none{0.0f, 0.0f, 0.0f};
        SEntity* ignore = collOwner.Get();
        MShotSystem::Bullet(real, true, prevTickStartPos, here, this, ignore, bulletClass, none, penetration);
    }
    const float life = bulletClass != nullptr ? bulletClass->FlyTime : 3.4028235e38f;
    // A projectile that would never expire under water (no finite flight time) ends all the
    // same once it has run for the cap.
    const bool drowned = UnderWaterMode() != UW_OVER && !(life < 3.4028235e38f) && flyTime > kUnderWaterLifeCap;
    if (flyTime > life || drowned)
    {
        InnerComm::Message(this, 0, nullptr);
        SetKill(KR_SOFT);
    }
}

void MBullet::Move(float seconds)
{
    SEntity::Move(seconds);
    MoveTrails();
}

void MBullet::MoveTrails()
{
    if (UnderWaterMode() != UW_OVER)
    {
        if (waterTrail.Get() == nullptr)
            return;
        const Orn::cMatrix4x4& world = ValidateWorld();
        waterTrail->m_LocalMatrix.SetRow(3, world.TransformPoint(bubbleOffset));
        waterTrail->m_Speed = GetVelocityMagnitude();
        waterTrail->m_Direction = world.GetRow(2);
        waterTrail->m_TrackDisplacement = 0;
        return;
    }
    if (tracer.Get() != nullptr)
    {
        tracer->m_LocalMatrix = TracerMatrix();
        return;
    }
    if (!tracersWanted || bulletClass == nullptr)
        return;
    // A tracer the effect system declined at firing is tried again every frame.
    const Orn::tRefPtr<TvEfxDef>& def = useTravelEfx2 ? bulletClass->TravelEfx2 : bulletClass->TravelEfx;
    if (def.Get() == nullptr)
        return;
    tracer = TvEfx::Get(def, static_cast<Orn::cScene*>(nullptr), ValidateWorld(), false, nullptr);
    if (tracer.Get() != nullptr)
        tracer->UpdateMe(0.0f, nullptr);
}

Orn::cMatrix4x4 MBullet::TracerMatrix() const
{
    Orn::cMatrix4x4 m = ValidateWorld();
    const Orn::cVector3 lead = m.GetTranslation() + velocity * tracerLead;
    // Close to vertical the velocity gives no heading: only the position follows.
    if (velocity.x * velocity.x + velocity.z * velocity.z > 0.0005f)
    {
        m.SetRow(2, velocity);
        NormalMatrix_zy(m);
    }
    m.SetRow(3, lead);
    return m;
}

void MBullet::OnRealKill()
{
    if (waterTrail.Get() != nullptr)
    {
        waterTrail->Stop();
        waterTrail->m_ReleaseWhenEnded = 1;
        waterTrail.Reset();
    }
    if (tracer.Get() != nullptr)
    {
        tracer->m_LocalMatrix.SetRow(3, ValidateWorld().GetTranslation());
        tracer->UpdateMe(0.0f, nullptr);
        tracer->Stop();
        tracer->m_ReleaseWhenEnded = 1;
        tracer.Reset();
    }
    DropModel();
    SEntity::OnRealKill();
}

void MBullet::DropModel()
{
    if (modelInstance != nullptr && s_DeleteModel != nullptr)
        s_DeleteModel(modelInstance);
    modelInstance = nullptr;
}

Orn::cVector3 MBullet::Position() const
{
    return mLocal.GetTranslation();
}

void MBullet::SetPosition(const Orn::cVector3& position)
{
    PlaceAt(position);
}
