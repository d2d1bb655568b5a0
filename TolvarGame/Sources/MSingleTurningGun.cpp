#include "MSingleTurningGun.h"

#include "GameHelpers.h"
#include "GenerateParam.h"
#include "MGunMsgs.h"
#include "MsgFloatFields.h"

#include "System/InputBuffer.h"
#include "System/LoadInterface.h"
#include "System/OutputBuffer.h"
#include "System/SaveInterface.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kShotAnglePi = 3.14159265f;
constexpr int kShotAngleBits = 10;
constexpr int kShotBarrelBits = 5;
} // namespace

MSingle_Turning_Gun::MSingle_Turning_Gun(unsigned short id)
    : M_Turning_Gun(id)
{
    mType = ET_ST_GUN;
}

MSingle_Turning_Gun::~MSingle_Turning_Gun() = default;

bool MSingle_Turning_Gun::IsA(EntityTypes type) const
{
    return type == ET_ST_GUN || M_Turning_Gun::IsA(type);
}

void MSingle_Turning_Gun::PostInit()
{
    M_Turning_Gun::PostInit();
    if (mInitEnv != nullptr && mInitEnv->mKind == InitEnv::KIND_SAVEDATA && s_GunLink.saveReader != nullptr)
        if (LoadInterface* l = s_GunLink.saveReader(*this))
            LoadSingleRecord(*l);
}

void MSingle_Turning_Gun::LoadSingleRecord(LoadInterface& l)
{
    if (!l.EnterTable("_singleTurningGun"))
        return;
    l.LoadValue("lastFiredBarrel", lastFiredBarrel);
    l.LoadValue("singleShot", singleShot);
    l.ExitTable();
    if (lastFiredBarrel < 0 || lastFiredBarrel >= kMaxBarrels)
        lastFiredBarrel = 0;
}

void MSingle_Turning_Gun::Save(SaveInterface& s)
{
    M_Turning_Gun::Save(s);
    SaveInterfaceSubTable t = s.CreateTable("_singleTurningGun");
    t.SaveValue("lastFiredBarrel", lastFiredBarrel);
    t.SaveValue("singleShot", singleShot);
}

bool MSingle_Turning_Gun::DoCmdSwitch(const MNetEntMsg& msg)
{
    if (msg.GetType() == MMultiMsg::MT_S_T_GUN_FIRE)
    {
        CmdFire(msg);
        return true;
    }
    return M_Turning_Gun::DoCmdSwitch(msg);
}

void MSingle_Turning_Gun::MoveCalcMovement(float dt)
{
    M_Turning_Gun::MoveCalcMovement(dt);
    if (!singleShot)
        return;
    MFireCmdMsg order(0);
    order.mEntityId = mId;
    IssueCmd(order, 1);
}

bool MSingle_Turning_Gun::Fire()
{
    if (!M_Turning_Gun::Fire())
        return false;
    singleShot = false;
    return true;
}

void MSingle_Turning_Gun::SetContFiring(bool on)
{
    M_Turning_Gun::SetContFiring(on);
    if (!contFiring)
        singleShot = false;
}

void MSingle_Turning_Gun::SingleFire()
{
    singleShot = true;
}

void MSingle_Turning_Gun::CmdFire(const MNetEntMsg& msg)
{
    const auto* shot = dynamic_cast<const MS2CFireMsg*>(&msg);
    if (shot == nullptr)
        return;
    // The barrel field is 5 bits; a type with fewer barrels gets the nearest it has.
    const int positions = gunClass != nullptr ? static_cast<int>(gunClass->firePositions.size()) : 0;
    lastFiredBarrel = std::clamp(static_cast<int>(shot->barrel), 0, std::max(positions - 1, 0));
    reportedBarrel = lastFiredBarrel;
    ForceAngles(shot->horzAngle, shot->vertAngle, shot->horzAngle, shot->vertAngle);
    if (shot->hasFlak)
    {
        if (gunClass != nullptr && gunClass->gunFunction == MGunClass::LIGHTARTILLERYFLAK)
            SetFireMode(1, true);
        delete genParam;
        genParam = new FlakGenerateParam(shot->flakDistErr);
    }
    else
        SetFireMode(0, true);
    if (shot->hasThrow)
        ForceFire(true, shot->throwA, shot->throwB);
    else
        ForceFire(false, 0.0f, 0.0f);
    if (curFireMode != nullptr)
        curFireMode->ammo = shot->ammo;
}

bool MSingle_Turning_GunClass::IsA(EntityTypes type) const
{
    return type == ET_T_GUN || type == ET_ST_GUN || MGunClass::IsA(type);
}

SEntity* MSingle_Turning_GunClass::Generate(unsigned short id)
{
    auto* gun = new MSingle_Turning_Gun(id);
    SetupGun(gun, ET_ST_GUN);
    return gun;
}

// ---- 176 ----------------------------------------------------------------------------------

MSingle_Turning_Gun::MS2CFireMsg::MS2CFireMsg()
    : MNetEntCmdMsg(MT_S_T_GUN_FIRE)
{
    mSendMode = SM_GUARANTEED;
}

void MSingle_Turning_Gun::MS2CFireMsg::Send(OutputBuffer& out) const
{
    MNetEntCmdMsg::Send(out);
    out.WriteFloat(AngleAdd(horzAngle, 0.0f), false, true, kShotAnglePi, kShotAngleBits);
    out.WriteFloat(AngleAdd(vertAngle, 0.0f), false, true, kShotAnglePi, kShotAngleBits);
    out.WriteUInt(std::min<unsigned int>(barrel, 31u), kShotBarrelBits);
    out.WriteUInt(ammo, 16);
    out.WriteBool(hasThrow);
    if (hasThrow)
    {
        WriteWholeFloat(out, throwA);
        WriteWholeFloat(out, throwB);
    }
    out.WriteBool(hasFlak);
    if (hasFlak)
        WriteWholeFloat(out, flakDistErr);
}

void MSingle_Turning_Gun::MS2CFireMsg::Receive(InputBuffer& in)
{
    MNetEntCmdMsg::Receive(in);
    in.ReadFloat(&horzAngle, false, true, kShotAnglePi, kShotAngleBits);
    in.ReadFloat(&vertAngle, false, true, kShotAnglePi, kShotAngleBits);
    unsigned int value = 0;
    in.ReadUInt(&value, kShotBarrelBits);
    barrel = static_cast<uint8_t>(value);
    in.ReadUInt(&value, 16);
    ammo = static_cast<uint16_t>(value);
    in.ReadBool(&hasThrow);
    throwA = throwB = 0.0f;
    if (hasThrow)
    {
        throwA = ReadWholeFloat(in);
        throwB = ReadWholeFloat(in);
    }
    in.ReadBool(&hasFlak);
    flakDistErr = 0.0f;
    if (hasFlak)
        flakDistErr = ReadWholeFloat(in);
}

bool MSingle_Turning_Gun::MS2CFireMsg::IsA(MsgTypeEnum type) const
{
    return type == MT_S_T_GUN_FIRE || MNetEntCmdMsg::IsA(type);
}
