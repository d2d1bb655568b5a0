#include "MMultipleBombPlatform.h"

#include "InnerComm.h"
#include "MBomb.h"
#include "MBombMsgs.h"
#include "MBulletClass.h"
#include "MBombPlatformMsgs.h"
#include "MMultipleBombPlatformClass.h"
#include "MPlatform.h"
#include "MVehicle.h"
#include "MVehicleClass.h"

#include "LuaAPI/cLua.h"
#include "Math/cMatrix4x4.h"

#include <algorithm>

MMultipleBombPlatform::MMultipleBombPlatform(unsigned short id)
    : MBombPlatform(id)
{
    mType = ET_MULTIBOMBPLATFORM;
    std::fill(std::begin(m_SlotReload), std::end(m_SlotReload), kIdle);
}

MMultipleBombPlatform::~MMultipleBombPlatform() = default;

const MMultipleBombPlatformClass* MMultipleBombPlatform::RackClass() const
{
    return dynamic_cast<const MMultipleBombPlatformClass*>(gunClass);
}

int MMultipleBombPlatform::SlotCount() const
{
    const MMultipleBombPlatformClass* type = RackClass();
    return type != nullptr ? std::min(type->m_PlatformCount, kMaxSlots) : 0;
}

bool MMultipleBombPlatform::IsA(EntityTypes type) const
{
    return MBombPlatform::IsA(type) || type == ET_MULTIBOMBPLATFORM;
}

void MMultipleBombPlatform::Init()
{
    MGun::Init();
}

void MMultipleBombPlatform::SetAmmo(int count)
{
    MBombPlatform::SetAmmo(count);
    m_LoadedCount = count;
}

Orn::cMatrix4x4 MMultipleBombPlatform::SlotMatrix(int slot) const
{
    const MVehicleClass* type = vehicle != nullptr ? vehicle->GetClass() : nullptr;
    const MMultipleBombPlatformClass* rack = RackClass();
    if (type == nullptr || rack == nullptr || slot < 0 || slot >= SlotCount())
        return Orn::cMatrix4x4::Identity();
    const MPlatform* at = type->GetPlatform(rack->m_PlatformIds[slot]);
    const MPlatform* own = type->GetPlatform(m_PlatformIndex);
    if (at == nullptr)
        return Orn::cMatrix4x4::Identity();
    return own != nullptr ? at->transform * Orn::LinearInvert(own->transform) : at->transform;
}

// ---- fake and real bombs ------------------------------------------------------------------

void MMultipleBombPlatform::GenerateAmmo()
{
    if (mDeadMeat && mKilled)
        return;
    for (int i = 0; i < SlotCount() && m_Ammo > 0; ++i)
    {
        if (m_Fakes[i] != nullptr || s_RackLink.makeFakeBomb == nullptr)
            continue;
        SEntity* fake = s_RackLink.makeFakeBomb(FireModeBullet());
        if (fake == nullptr)
            continue;
        m_Fakes[i] = fake;
        InnerComm::Connect(fake, this);
        if (vehicle != nullptr)
        {
            fake->mParty = vehicle->mParty;
            fake->mRace = vehicle->mRace;
        }
        fake->SetHierarchy(nullptr, mScene, Orn::cMatrix4x4::Identity());
        fake->SetLocal(SlotMatrix(i));
        fake->SetParent(this);
        --m_Ammo;
        ++m_FakeCount;
    }
    m_RealBombTimer = kFirstRealBomb;
}

void MMultipleBombPlatform::KillFake(int slot)
{
    if (slot < 0 || slot >= kMaxSlots || m_Fakes[slot] == nullptr)
        return;
    SEntity* fake = m_Fakes[slot];
    m_Fakes[slot] = nullptr;
    --m_FakeCount;
    fake->SetKill(KR_SOFT);
}

void MMultipleBombPlatform::GenerateRealAmmo(int slot)
{
    if (mDeadMeat || mDeadMeatRequested || mKillRequested || mKilled)
        return;
    const int mode = NetworkMode();
    if ((mode == 0 || mode == 1) && slot >= 0 && slot < SlotCount())
    {
        const Orn::cMatrix4x4 m = SlotMatrix(slot);
        MBulletClass* type = FireModeBullet();
        const int party = mParent != nullptr ? mParent->mParty : mParty;
        MBulletBase* part =
            type != nullptr ? type->Generate(0, party, m.GetTranslation(), m.GetRow(2), false, false, nullptr) : nullptr;
        if (auto* bomb = part != nullptr ? dynamic_cast<MBomb*>(part->bulletEntity) : nullptr)
        {
            if (vehicle != nullptr)
            {
                bomb->mRace = vehicle->mRace;
                bomb->mParty = vehicle->mParty;
            }
            bomb->SetParent(this);
            bomb->SetBBOwner(vehicle);
            const Orn::cVector3 at = ValidateWorld().TransformPoint(m.GetTranslation());
            bomb->tickStartPos = at;
            bomb->prevTickStartPos = at;
            bomb->m_RackSlot = slot;
        }
    }
    if (m_FakeCount > 0)
    {
        int s = slot;
        if (s < 0)
            for (s = 0; s < kMaxSlots && m_Fakes[s] == nullptr; ++s)
            {
            }
        KillFake(s);
    }
    m_RealBombTimer = kNextRealBomb;
    if (slot >= 0 && slot < kMaxSlots)
    {
        m_Loaded[slot] = true;
        m_SlotReload[slot] = kIdle;
    }
}

void MMultipleBombPlatform::ForgetFake(Sender* sender)
{
    for (int i = 0; i < kMaxSlots; ++i)
        if (m_Fakes[i] != nullptr && static_cast<Sender*>(m_Fakes[i]) == sender)
        {
            m_Fakes[i] = nullptr;
            --m_FakeCount;
        }
}

void MMultipleBombPlatform::EntityKilled(Sender* sender)
{
    ForgetFake(sender);
    MBombPlatform::EntityKilled(sender);
}

void MMultipleBombPlatform::EntityDeadMeat(Sender* sender)
{
    ForgetFake(sender);
    MBombPlatform::EntityDeadMeat(sender);
}

// ---- the step -----------------------------------------------------------------------------

void MMultipleBombPlatform::ClientMarkSlots()
{
    const int real = MBombPlatform::GetNumOrdnances(ET_BOMB);
    for (int i = 0; i < kMaxSlots && m_FakeCount > std::max(0, m_LoadedCount - real); ++i)
        KillFake(i);
    int count = 0;
    for (int i = 0; i < SlotCount() && count < real + m_FakeCount; ++i)
    {
        if (m_Fakes[i] != nullptr || m_Loaded[i])
            ++count;
        else if (m_SlotReload[i] <= 0.0f)
        {
            m_Loaded[i] = true;
            ++count;
        }
    }
}

void MMultipleBombPlatform::MoveCalcMovement(float dt)
{
    const int mode = NetworkMode();
    if (mode == 0 || mode == 1)
    {
        if (m_RealBombTimer < 100.0f)
        {
            m_RealBombTimer -= dt;
            if (m_RealBombTimer < 0.0f)
            {
                int slot = 0;
                while (slot < kMaxSlots && m_Fakes[slot] == nullptr)
                    ++slot;
                if (slot < kMaxSlots)
                    MBomb::IssueCmd(*this, MGenerateRealBombMsg(slot), 1);
                else
                {
                    m_FakeCount = 0;
                    m_RealBombTimer = kParked;
                }
            }
        }
    }
    else
        ClientMarkSlots();
    // A drop order fires at once and releases one bomb.
    m_RepeatTimer = -1.0f;
    const bool dropping = m_DropBombs && dt > 0.0f;
    MBombPlatform::MoveCalcMovement(dt);
    if (dropping)
        m_DropBombs = false;
}

bool MMultipleBombPlatform::DoCmdSwitch(const MNetEntMsg& msg)
{
    if (msg.IsA(MMultiMsg::MT_MULTIBOMBPLATFORM_GENERATE) || msg.IsA(MMultiMsg::MT_BOMBPLATFORM_RELOAD))
    {
        const int slot = msg.IsA(MMultiMsg::MT_BOMBPLATFORM_RELOAD) ? static_cast<const MReloadMsg&>(msg).mSlot
                                                                     : static_cast<const MGenerateRealBombMsg&>(msg).mSlot;
        if (slot < -1 || slot >= SlotCount())
        {
            Orn::cLua::Log("rack %u: slot %d out of range, refused", unsigned(mId), slot);
            return true;
        }
        GenerateRealAmmo(slot);
        return true;
    }
    if (msg.IsA(MMultiMsg::MT_GUN_FIRE))
    {
        if (m_FakeCount > 0 && MBombPlatform::GetNumOrdnances(ET_BOMB) <= 3)
            m_RealBombTimer = -1.0f;
        MGun::DoCmdSwitch(msg);
        return true;
    }
    if (msg.IsA(MMultiMsg::MT_BOMBPLATFORM_FIRE))
    {
        if (m_FakeCount > 0)
        {
            --m_LoadedCount;
            ClientMarkSlots();
        }
        const auto& fire = static_cast<const MFireMsg&>(msg);
        const auto* bomb = dynamic_cast<const MBomb*>(SGameEntity::FromId(fire.mBombId));
        RealBombFired(bomb != nullptr ? bomb->m_RackSlot : -1);
        CmdFire(msg);
        return true;
    }
    MGun::DoCmdSwitch(msg);
    return true;
}

// ---- reload -------------------------------------------------------------------------------

void MMultipleBombPlatform::RealBombFired(int slot)
{
    if (slot < 0 || slot >= kMaxSlots)
    {
        slot = 0;
        while (slot < kMaxSlots && !(m_SlotReload[slot] < 0.0f))
            ++slot;
        if (slot == kMaxSlots)
            return;
    }
    m_Loaded[slot] = false;
    m_SlotReload[slot] = m_ReloadTime;
}

void MMultipleBombPlatform::MoveReloadTimer(float dt)
{
    const bool client = NetworkMode() == 2;
    for (int i = 0; i < kMaxSlots; ++i)
    {
        if (!(m_SlotReload[i] >= 0.0f))
            continue;
        m_SlotReload[i] -= dt * MDevice::sReloadTimeMultiplier;
        if (!(m_SlotReload[i] < 0.0f))
            continue;
        ++m_LoadedCount;
        m_SlotReload[i] = kIdle;
        if (client)
        {
            m_Loaded[i] = true;
            continue;
        }
        MBomb::IssueCmd(*this, MReloadMsg(i), 1);
        return;
    }
}

void MMultipleBombPlatform::Reload()
{
    const int last = std::min(m_FullLoad, SlotCount());
    for (int i = 0; i < last; ++i)
        if (!m_Loaded[i] && m_Fakes[i] == nullptr)
            MBomb::IssueCmd(*this, MGenerateRealBombMsg(i), 2);
}

bool MMultipleBombPlatform::IsReloadPending() const
{
    for (float t : m_SlotReload)
        if (t >= 0.0f)
            return true;
    return false;
}

float MMultipleBombPlatform::GetReloadTime() const
{
    float best = 0.0f;
    for (float t : m_SlotReload)
        if (t > 0.0f && (best == 0.0f || t < best))
            best = t;
    return best;
}

// ---- counts -------------------------------------------------------------------------------

int MMultipleBombPlatform::GetNumOrdnances(EntityTypes type) const
{
    const int n = MBombPlatform::GetNumOrdnances(type);
    if (m_FakeCount > 0 && (n > 0 || HasOrdnance(type, false)))
        return n + m_FakeCount;
    return n;
}

bool MMultipleBombPlatform::HasOrdnance(EntityTypes type, bool countReload) const
{
    if (MBombPlatform::HasOrdnance(type, countReload))
        return true;
    for (SEntity* fake : m_Fakes)
        if (fake != nullptr)
        {
            MBulletClass* real = s_RackLink.realTypeOf != nullptr ? s_RackLink.realTypeOf(fake) : nullptr;
            return real != nullptr && real->IsA(type);
        }
    return false;
}

MBulletClass* MMultipleBombPlatform::GetOrdnanceClass(bool countReload) const
{
    if (MBulletClass* type = MBombPlatform::GetOrdnanceClass(countReload))
        return type;
    for (SEntity* fake : m_Fakes)
        if (fake != nullptr)
            return s_RackLink.realTypeOf != nullptr ? s_RackLink.realTypeOf(fake) : nullptr;
    return nullptr;
}

float MMultipleBombPlatform::GetOrdnancePercent() const
{
    if (m_FullLoad == 0)
        return 0.0f;
    return static_cast<float>(GetNumOrdnances(ET_BOMB)) / static_cast<float>(m_FullLoad);
}
