#include "MBombPlatform.h"

#include "MBomb.h"
#include "MBombClass.h"
#include "MBombPlatformClass.h"
#include "MBombPlatformMsgs.h"
#include "MBulletClass.h"
#include "MGunMsgs.h"
#include "MParatrooper.h"
#include "MPlane.h"
#include "MPlatform.h"
#include "MTorpedoClass.h"
#include "MRocketClass.h"
#include "MVehicle.h"
#include "MVehicleClass.h"
#include "TvExtrapolated.h"

#include "System/LoadInterface.h"
#include "System/OrnRandom.h"
#include "System/SaveInterface.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr float kBayPi = 3.14159265f;

// A matrix row made unit length; a near-zero row counts as length 1e-5.
Orn::cVector3 UnitRow(const Orn::cMatrix4x4& m, int row)
{
    const Orn::cVector3 v = m.GetRow(row);
    const float sq = v.LengthSq();
    const float len = sq > 1e-10f ? std::sqrt(sq) : 1e-5f;
    return v * (1.0f / len);
}

} // namespace

MBombPlatform::MBombPlatform(unsigned short id)
    : MGun(id)
{
    mType = ET_BOMBPLATFORM;
}

MBombPlatform::~MBombPlatform() = default;

int MBombPlatform::NetworkMode() const
{
    return MBomb::NetworkMode();
}

const MBombPlatformClass* MBombPlatform::BayClass() const
{
    return static_cast<const MBombPlatformClass*>(gunClass);
}

MBulletClass* MBombPlatform::FireModeBullet() const
{
    return curFireModeClass != nullptr ? curFireModeClass->bulletClass.Get() : nullptr;
}

bool MBombPlatform::IsA(EntityTypes type) const
{
    return type == ET_NULL || type == ET_GAMEENTITY || type == ET_NETENTITY || type == ET_FRAGILE ||
           type == ET_DEVICE || type == ET_GUN || type == ET_BOMBPLATFORM || type == mType;
}

// ---- the load -----------------------------------------------------------------------------

SEntity* MBombPlatform::GetOrdnance(EntityTypes type) const
{
    for (SEntity* c = mChildren.mFirst; c != nullptr; c = c->mNextSibling)
        if (c->IsA(type))
            return c;
    return nullptr;
}

int MBombPlatform::GetNumOrdnances(EntityTypes type) const
{
    int n = 0;
    for (SEntity* c = mChildren.mFirst; c != nullptr; c = c->mNextSibling)
        if (c->IsA(type))
            ++n;
    return n;
}

MBomb* MBombPlatform::HungBomb() const
{
    return dynamic_cast<MBomb*>(GetOrdnance(ET_BOMB));
}

bool MBombPlatform::HasOrdnance(EntityTypes type, bool countReload) const
{
    if (GetOrdnance(type) != nullptr)
        return true;
    if (!countReload || vehicle == nullptr || !vehicle->IsReloadEnabled())
        return false;
    MBulletClass* bullet = FireModeBullet();
    return bullet != nullptr && bullet->IsA(type);
}

MBulletClass* MBombPlatform::GetOrdnanceClass(bool countReload) const
{
    if (const MBomb* hung = HungBomb())
        return hung->bulletClass;
    if (countReload && vehicle != nullptr && vehicle->IsReloadEnabled())
        return GetOriginalOrdnanceClass();
    return nullptr;
}

MBulletClass* MBombPlatform::GetOriginalOrdnanceClass() const
{
    MBulletClass* bullet = FireModeBullet();
    return bullet != nullptr && bullet->IsA(ET_BOMB) ? bullet : nullptr;
}

void MBombPlatform::InstallPlaneLink()
{
    MPlane::PlaneLink& l = MPlane::s_PlaneLink;
    l.platformHasOrdnance = [](MBombPlatform* p, EntityTypes type, bool withReload) {
        return p != nullptr && p->HasOrdnance(type, withReload);
    };
    l.platformOrdnancePercent = [](MBombPlatform* p) { return p != nullptr ? p->GetOrdnancePercent() : 0.0f; };
    l.platformIsBombing = [](MBombPlatform* p) { return p != nullptr && p->IsBombing(); };
    l.platformClassIs = [](MBombPlatform* p, EntityTypes type, bool withReload) {
        MBulletClass* c = p != nullptr ? p->GetOrdnanceClass(withReload) : nullptr;
        return c != nullptr && c->IsA(type);
    };
    l.platformAmmo = [](MBombPlatform* p, int& ammo, int& origAmmo) {
        ammo = p != nullptr ? p->GetAmmo() : 0;
        origAmmo = p != nullptr ? p->GetOrigAmmo() : 0;
    };
    l.platformDrop = [](MBombPlatform* p, float delay) {
        if (p != nullptr)
            p->DropBombs(delay);
    };
    l.platformTorpedo = [](MBombPlatform* p, float& maxWaterHitVel, float& waterTravelSpeed) {
        MBulletClass* c = p != nullptr ? p->GetOriginalOrdnanceClass() : nullptr;
        if (c == nullptr || !c->IsA(ET_TORPEDO))
            return false;
        const auto* torpedo = static_cast<const MTorpedoClass*>(c);
        maxWaterHitVel = torpedo->m_MaxWaterHitVel;
        waterTravelSpeed = torpedo->m_WaterTravelSpeed;
        return true;
    };
}

int MBombPlatform::GetAmmo() const
{
    return m_Ammo + GetNumOrdnances(ET_BOMB);
}

float MBombPlatform::GetOrdnancePercent() const
{
    if (m_FullLoad == 0)
        return 0.0f;
    return static_cast<float>(m_Ammo + GetNumOrdnances(ET_BOMB)) / static_cast<float>(m_FullLoad);
}

float MBombPlatform::GetTotalFireTime() const
{
    const int items = m_Ammo + GetNumOrdnances(ET_BOMB) - 1;
    const float repeat = BayClass() != nullptr ? BayClass()->m_RepeatTime : 0.6f;
    return static_cast<float>(std::max(0, items)) * repeat;
}

bool MBombPlatform::IsReloadPending() const
{
    return m_Ammo + GetNumOrdnances(ET_BOMB) == 0;
}

void MBombPlatform::SetAmmo(int count)
{
    m_Ammo = count;
    m_FullLoad = count;
}

void MBombPlatform::SetReloadTime(float seconds)
{
    const float t = std::max(seconds, kMinReloadTime);
    m_ReloadTime = t;
    m_ReloadTimer = t;
}

void MBombPlatform::SetIdealLandPosition(const Orn::cVector3& point, const Orn::cVector3& step)
{
    m_IdealLandingSet = true;
    m_IdealLandingPos = point;
    m_LandingStep = step;
}

void MBombPlatform::GenerateAmmo()
{
    if (mDeadMeat && mKilled)
        return;
    if (MNetEntity::sSendCreateDestroy && NetworkMode() == 2)
    {
        --m_Ammo;
        return;
    }
    MBulletClass* type = FireModeBullet();
    SEntity* parentEntity = mParent;
    const int party = parentEntity != nullptr ? parentEntity->mParty : mParty;
    MBulletBase* part = type != nullptr ? type->Generate(0, party, Orn::cVector3{0.0f, 0.0f, 0.0f},
                                                         Orn::cVector3{0.0f, 0.0f, 1.0f}, false, false, nullptr)
                                        : nullptr;
    if (part != nullptr && part->bulletEntity != nullptr)
    {
        SEntity* item = part->bulletEntity;
        if (vehicle != nullptr)
        {
            item->mParty = vehicle->mParty;
            item->mRace = vehicle->mRace;
        }
        item->SetParent(this);
        part->SetBBOwner(vehicle);
        const Orn::cVector3 at = ValidateWorld().GetTranslation();
        part->tickStartPos = at;
        part->prevTickStartPos = at;
        const bool hide = (BayClass() != nullptr && BayClass()->m_HideAmmo) || item->IsA(ET_PARATROOPER);
        if (hide && item->IsA(ET_BOMB))
            if (auto* bomb = dynamic_cast<MBomb*>(item))
                bomb->SetVisible(false);
    }
    --m_Ammo;
}

// ---- the step and the drop order ----------------------------------------------------------

void MBombPlatform::DropBombs(float delay)
{
    m_RepeatTimer += delay;
    m_DropBombs = true;
}

void MBombPlatform::MoveCalcMovement(float dt)
{
    MGun::MoveCalcMovement(dt);
    if (vehicle == nullptr || !vehicle->mInitialised || vehicle->mDeadMeat || vehicle->mDeadMeatRequested ||
        vehicle->mKilled)
        return;
    for (SEntity* c = mChildren.mFirst; c != nullptr; c = c->mNextSibling)
        if (c->IsA(ET_PARATROOPER))
            if (auto* bomb = dynamic_cast<MBomb*>(c))
                bomb->SetVisible(false);
    if (m_RepeatTimer > -1.0f)
        m_RepeatTimer -= dt;
    if (vehicle->IsReloadEnabled())
        MoveReloadTimer(dt);
    if (!m_DropBombs || !(dt > 0.0f) || !(m_RepeatTimer < 0.0f))
        return;
    if (!CanFire(true))
    {
        if (destroyed || m_Ammo <= 0)
            m_DropBombs = false;
        return;
    }
    bool permitted = true;
    if (vehicle->IsA(ET_PLANE))
    {
        const MVehicleClass* type = vehicle->GetClass();
        const MPlatform* platform = type != nullptr ? type->GetPlatform(m_PlatformIndex) : nullptr;
        const bool mainPlatform = platform != nullptr && platform->mainPlatform;
        if (s_Link.canDropBomb != nullptr)
            permitted = s_Link.canDropBomb(*vehicle, mainPlatform);
    }
    else
    {
        if (s_Link.canLaunchUnit != nullptr)
            permitted = s_Link.canLaunchUnit(*vehicle, FireModeBullet());
        m_DropBombs = false;
    }
    if (!permitted)
        return;
    MBomb::IssueCmd(*this, MGun::MFireCmdMsg(0), 1);
    m_RepeatTimer = BayClass() != nullptr ? BayClass()->m_RepeatTime : 0.6f;
}

// ---- release ------------------------------------------------------------------------------

bool MBombPlatform::CanFire(bool checkTimers)
{
    return MGun::CanFire(checkTimers) && HasOrdnance(ET_BOMB, false);
}

Orn::cVector3 MBombPlatform::FireAngles(const Orn::cMatrix4x4& m)
{
    const Orn::cVector3 x = UnitRow(m, 0);
    const Orn::cVector3 y = UnitRow(m, 1);
    const Orn::cVector3 z = UnitRow(m, 2);
    float pitch = 0.0f;
    if (z.y > 1.0f)
        pitch = -kBayPi / 2.0f;
    else if (z.y < -1.0f)
        pitch = kBayPi / 2.0f;
    else
        pitch = -2.0f * std::atan(z.y / (1.0f + std::sqrt(1.0f - z.y * z.y)));
    const float c = std::cos(pitch);
    float heading = 0.0f;
    float roll = 0.0f;
    if (std::fabs(c) > 0.0001f)
    {
        heading = std::atan2(z.x / c, z.z / c);
        roll = std::atan2(x.y / c, y.y / c);
    }
    else
        heading = std::atan2(y.x, x.x);
    return Orn::cVector3{pitch, heading, roll};
}

bool MBombPlatform::Fire()
{
    if (!MGun::Fire())
        return false;
    const int mode = NetworkMode();
    if (mode == 0 || mode == 1)
    {
        const Orn::cVector3 angles = FireAngles(m_ReleasedMatrix);
        MFireMsg msg(m_ReleasedId, m_ReleasedMatrix.GetTranslation(), angles, m_ReleasedVelocity, m_Deviation);
        SendMsgToAllClients(msg);
    }
    RealBombFired(m_ReleasedSlot);
    return true;
}

void MBombPlatform::ForceFire(bool useGiven, float angle, float throwTangent)
{
    if (curFireModeClass != nullptr && curFireModeClass->fireEfx.Get() != nullptr && vehicle != nullptr)
    {
        Orn::tRefPtr<TvEfx> efx = TvEfx::Get(curFireModeClass->fireEfx, vehicle->Get3dNode(),
                                             Orn::cMatrix4x4::Identity(), true, false, nullptr);
        if (efx.Get() != nullptr)
            efx->m_ReleaseWhenEnded = 1;
        if (s_GunLink.vehicleIsFireNow != nullptr)
            s_GunLink.vehicleIsFireNow(*vehicle, nullptr, nullptr);
    }
    MBomb* item = HungBomb();
    if (item != nullptr)
    {
        if (useGiven)
        {
            throwA = angle;
            throwB = throwTangent;
        }
        else
        {
            float limit = curFireModeClass != nullptr ? curFireModeClass->throwSpread : 0.0f;
            if (vehicle != nullptr && vehicle->IsA(ET_PLANE) && s_Link.bombThrowSkillMul != nullptr)
                limit *= s_Link.bombThrowSkillMul(*vehicle, item->bulletClass);
            throwA = Orn::ThreadRandom::GetInRange(1, 0.0f, kBayPi);
            throwB = std::tan(Orn::ThreadRandom::GetInRange(1, 0.0f, limit));
        }
        // Half a turn only: the second component is never positive.
        Orn::cVector3 dir{std::cos(throwA) * throwB, -std::sin(throwA) * throwB, 1.0f};

        const float wind = curFireModeClass != nullptr ? curFireModeClass->windSpread : 0.1f;
        Orn::cVector3 n = vehicle != nullptr ? vehicle->GetVelocity() : Orn::cVector3{0.0f, 0.0f, 0.0f};
        const float len = n.Length();
        n = len > 0.0f ? n * (1.0f / len) : Orn::cVector3{0.0f, 0.0f, 0.0f};
        Orn::cVector3 dev = Orn::cVector3{n.z, 0.0f, -n.x} * Orn::ThreadRandom::GetInRange(1, -wind, wind);
        dev = dev + n * Orn::ThreadRandom::GetInRange(1, -0.5f * wind, 0.3f * wind);
        m_Deviation = dev;

        if (item->IsA(ET_ROCKET))
        {
            const auto* rocket = dynamic_cast<const MRocketClass*>(item->bulletClass);
            if (rocket != nullptr && rocket->m_IgnitionDelay <= 0.0f)
            {
                dir = Orn::cVector3{1.0f, 1.0f, 1.0f};
                m_Deviation = Orn::cVector3{0.0f, 0.0f, 0.0f};
            }
        }

        const float now = TvExtrapolated::CalcTimeSum;
        if (now - m_LastReleaseTime > kImpactEffectGap)
            m_LastReleaseTime = now;
        else
            item->showHitEffects = false;

        static_cast<MBulletBase*>(item)->Fly(dir, m_Deviation);
        const float launch = BayClass() != nullptr ? BayClass()->m_LaunchSpeed : 0.0f;
        item->velocity = item->velocity + ValidateWorld().GetRow(1) * launch;

        item->SetVisible(true);
        m_ReleasedId = item->mId;
        m_ReleasedSlot = item->m_RackSlot;
        m_ReleasedMatrix = item->ValidateWorld();
        m_ReleasedVelocity = item->velocity;

        if (m_IdealLandingSet && item->IsA(ET_PARATROOPER))
        {
            Orn::cVector3 land = m_IdealLandingPos;
            land.x += Orn::ThreadRandom::GetInRange(0, -kLandingScatter, kLandingScatter);
            land.z += Orn::ThreadRandom::GetInRange(0, -kLandingScatter, kLandingScatter);
            if (auto* trooper = dynamic_cast<MParatrooper*>(item))
                trooper->SetIdealLandPosition(land);
            m_IdealLandingPos = m_IdealLandingPos + m_LandingStep * m_RepeatTimer;
        }

        if (vehicle != nullptr)
        {
            item->playerIndex = s_Link.releasePlayerIndex != nullptr ? s_Link.releasePlayerIndex(*this, *vehicle)
                                                                     : static_cast<int>(vehicle->mOwnerPlayer);
            if (s_GunLink.vehicleProcessShot != nullptr)
                s_GunLink.vehicleProcessShot(*vehicle, item);
        }
        if (m_Ammo < 1)
            m_IdealLandingSet = false;
        else
            GenerateAmmo();
    }
    if (vehicle != nullptr && vehicle->IsA(ET_PLANE) && s_Link.afterPlaneRelease != nullptr)
        s_Link.afterPlaneRelease(*vehicle);
    m_ReloadTimer = m_ReloadTime;
}

void MBombPlatform::CmdFire(const MNetEntMsg& msg)
{
    ForceFire(false, 0.0f, 0.0f);
    const auto& fire = static_cast<const MFireMsg&>(msg);
    // Only an ordnance entity takes the server's release state.
    if (auto* bomb = dynamic_cast<MBomb*>(SGameEntity::FromId(fire.mBombId)))
        bomb->ReceiveFly(msg);
}

void MBombPlatform::RealBombFired(int)
{
}

// ---- reload -------------------------------------------------------------------------------

void MBombPlatform::MoveReloadTimer(float dt)
{
    if (!IsReloadPending())
        return;
    m_ReloadTimer -= dt * MDevice::sReloadTimeMultiplier;
    if (!(m_ReloadTimer < 0.0f))
        return;
    if (NetworkMode() == 2)
    {
        m_ReloadTimer = 0.0f;
        return;
    }
    MBomb::IssueCmd(*this, MReloadMsg(-1), 1);
    m_ReloadTimer = m_ReloadTime;
}

void MBombPlatform::Reload()
{
    m_ReloadTimer = m_ReloadTime;
    if (HasOrdnance(ET_BOMB, false))
        m_Ammo = m_FullLoad - 1;
    else
    {
        m_Ammo = m_FullLoad;
        GenerateAmmo();
    }
}

bool MBombPlatform::DoCmdSwitch(const MNetEntMsg& msg)
{
    if (msg.IsA(MMultiMsg::MT_BOMBPLATFORM_FIRE))
    {
        CmdFire(msg);
        return true;
    }
    if (msg.IsA(MMultiMsg::MT_BOMBPLATFORM_RELOAD))
    {
        Reload();
        return true;
    }
    MGun::DoCmdSwitch(msg);
    return true;
}

// ---- set-up and persistence ---------------------------------------------------------------

void MBombPlatform::InitParentChildren()
{
    MGun::InitParentChildren();
    if (vehicle != nullptr && vehicle->IsA(ET_PLANE) && s_Link.equipmentNumber != nullptr)
    {
        const int number = s_Link.equipmentNumber(*vehicle);
        const MVehicleClass* type = vehicle->GetClass();
        const CLIST<EqPlace>* variant = number > 0 && type != nullptr ? type->GetEquipment(number) : nullptr;
        const int deviceId = gunClass != nullptr ? gunClass->m_ClassIndex : -1;
        if (variant != nullptr)
            for (const auto* node = variant->GetHead(); node != nullptr; node = node->m_Next)
            {
                const EqPlace* place = node->m_Item;
                if (place != nullptr && place->m_DeviceClass == deviceId && place->m_Ammo > 0)
                {
                    SetAmmo(place->m_Ammo);
                    SetReloadTime(place->m_ReloadTime);
                }
            }
    }
    if (mInitEnv == nullptr || mInitEnv->mKind != InitEnv::KIND_SAVEDATA)
        GenerateAmmo();
}

void MBombPlatform::PostInit()
{
    MGun::PostInit();
    if (mInitEnv != nullptr && mInitEnv->mKind == InitEnv::KIND_SAVEDATA && MBomb::s_Link.savedRecord != nullptr)
        if (LoadInterface* l = MBomb::s_Link.savedRecord(this))
            LoadBombPlatformRecord(*l);
    for (SEntity* c = mChildren.mFirst; c != nullptr; c = c->mNextSibling)
        if (vehicle != nullptr)
            c->mRace = vehicle->mRace;
    SetupRenderFlags();
}

void MBombPlatform::Save(SaveInterface& s)
{
    MGun::Save(s);
    s.PushTable("_bombPlatform");
    s.SaveValue("ammo", m_Ammo);
    s.SaveValue("orgAmmo", m_FullLoad);
    s.SaveValue("toRepeatTime", m_RepeatTimer);
    s.SaveValue("dropBombs", m_DropBombs);
    s.ExitTable();
}

void MBombPlatform::LoadBombPlatformRecord(LoadInterface& l)
{
    if (!l.EnterTable("_bombPlatform"))
        return;
    l.LoadValue("ammo", m_Ammo);
    l.LoadValue("orgAmmo", m_FullLoad);
    l.LoadValue("toRepeatTime", m_RepeatTimer);
    l.LoadValue("dropBombs", m_DropBombs);
    l.ExitTable();
}
