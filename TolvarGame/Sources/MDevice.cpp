#include "MDevice.h"

#include "EntityHit.h"
#include "GGame.h"
#include "MDeviceClass.h"
#include "MMultiMsg.h"
#include "MNetEntMsg.h"
#include "TvGlobals.h"

#include "System/SaveInterface.h"

MDevice::MDevice(unsigned short id)
    : TvFragile(id)
{
    mType = ET_DEVICE;
}

MDevice::~MDevice() = default;

bool MDevice::IsA(EntityTypes type) const
{
    switch (type)
    {
    case ET_NULL:
    case ET_GAMEENTITY:
    case ET_NETENTITY:
    case ET_FRAGILE:
    case ET_DEVICE:
        return true;
    default:
        return type == mType;
    }
}

void MDevice::PostInit()
{
    TvFragile::PostInit();
    if (const auto* deviceClass = static_cast<const MDeviceClass*>(m_FragileClass))
        SetThisTableEntryOf("Class", "DeviceClass", deviceClass->m_ClassIndex);
}

void MDevice::Save(SaveInterface& s)
{
    TvFragile::Save(s);
    const auto* deviceClass = static_cast<const MDeviceClass*>(m_FragileClass);
    s.SaveValue("deviceclass", deviceClass != nullptr ? deviceClass->m_ClassIndex : -1);
    s.PushTable("_device");
    s.SaveValue("platform", m_PlatformIndex);
    s.ExitTable();
}

bool MDevice::OnHitSpec(cEntityHit& hit)
{
    if (mParent != nullptr)
    {
        // Depth charges reach only the devices of submarines.
        if (hit.bullet != nullptr && hit.bullet->IsA(ET_DEPTHCHARGE) && !mParent->IsA(ET_SUBMARINE))
            return false;
        if (mParent->IsA(ET_SHIP) && hit.zoneIndex != -1)
            mParent->OnHitSpec(hit);
    }
    return TvFragile::OnHitSpec(hit);
}

void MDevice::OnSetDeadMeat()
{
    // Only harm destroys the device; the explosion comes with the effect system's attachment.
    if (mKillReason == KR_HARM)
        SetFailure(Orn::tString<char>("destroyed"), nullptr);
    TvFragile::OnSetDeadMeat();
}

bool MDevice::DoCmdSwitch(const MNetEntMsg& msg)
{
    // Role owner and role availability commands carry nothing a device keeps.
    if (msg.GetType() == MMultiMsg::MT_ROLEOWNER || msg.GetType() == MMultiMsg::MT_ROLEAVAILABLE)
        return true;
    return false;
}

void MDevice::AddDamage(float amount)
{
    if (Game != nullptr && Game->m_MultiPlayer.GetNetworkMode() == MMultiPlayer::NETWORK_NONE && mParent != nullptr &&
        mParent->IsA(ET_VEHICLE))
    {
        const auto* parent = static_cast<const SGameEntity*>(mParent);
        const int me = Game->m_MultiPlayer.GetMyPlayerIndex();
        const std::vector<float>& factors = TvGlobals::Instance().m_Difficulty.m_PlayerCheatMultipliers;
        const int difficulty = Game->m_Difficulty;
        if (me >= 0 && parent->mRoleOwner[0] == me && difficulty >= 0 &&
            static_cast<size_t>(difficulty) < factors.size())
            amount *= factors[static_cast<size_t>(difficulty)];
    }
    TvFragile::AddDamage(amount);
}

void MDevice::ManageFailures()
{
    if (m_HP <= 0.0f)
        SetDeadMeat(true);
}
