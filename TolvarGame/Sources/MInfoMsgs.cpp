#include "MInfoMsgs.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>

MCameraMsg::MCameraMsg()
    : MMultiMsg(MT_CAMERA)
{
    mSendMode = SM_UNGUARANTEED;
}

MCameraMsg::MCameraMsg(const Orn::cVector3& position, const Orn::cVector3& direction, float fov, bool mapFlag)
    : MCameraMsg()
{
    mPosition = position;
    mDirection = direction;
    mFov = fov;
    mMapFlag = mapFlag;
}

void MCameraMsg::Send(OutputBuffer& out) const
{
    MMultiMsg::Send(out);
    out.WriteFloat(mPosition.x, false, true, kHorizontalLimit, 16);
    out.WriteFloat(mPosition.y + kHeightOffset, false, false, kHeightRange, 16);
    out.WriteFloat(mPosition.z, false, true, kHorizontalLimit, 16);
    out.WriteFloat(mDirection.x, false, true, kDirectionLimit, 10);
    out.WriteFloat(mDirection.y, false, true, kDirectionLimit, 10);
    out.WriteFloat(mDirection.z, false, true, kDirectionLimit, 10);
    out.WriteFloat(std::min(mFov, kFovMax), false, false, kFovLimit, 8);
    out.WriteBool(mMapFlag);
}

void MCameraMsg::Receive(InputBuffer& in)
{
    MMultiMsg::Receive(in);
    in.ReadFloat(&mPosition.x, false, true, kHorizontalLimit, 16);
    in.ReadFloat(&mPosition.y, false, false, kHeightRange, 16);
    mPosition.y -= kHeightOffset;
    in.ReadFloat(&mPosition.z, false, true, kHorizontalLimit, 16);
    in.ReadFloat(&mDirection.x, false, true, kDirectionLimit, 10);
    in.ReadFloat(&mDirection.y, false, true, kDirectionLimit, 10);
    in.ReadFloat(&mDirection.z, false, true, kDirectionLimit, 10);
    in.ReadFloat(&mFov, false, false, kFovLimit, 8);
    in.ReadBool(&mMapFlag);
}

MTimeMsg::MTimeMsg()
    : MHighPriorMsg(MT_TIME)
{
}

void MTimeMsg::Send(OutputBuffer& out) const
{
    MMultiMsg::Send(out);
    for (float v : mValue)
        out.WriteFloat(v, false, true, FLT_MAX, 32);
}

void MTimeMsg::Receive(InputBuffer& in)
{
    MMultiMsg::Receive(in);
    for (float& v : mValue)
        in.ReadFloat(&v, false, true, FLT_MAX, 32);
}

Objectives::MPlayerObjectiveMsg::MPlayerObjectiveMsg(MsgTypeEnum type)
    : MGuaranteedMsg(type)
{
}

void Objectives::MPlayerObjectiveMsg::Send(OutputBuffer& out) const
{
    MMultiMsg::Send(out);
    out.WriteSInt(mIndex, 4);
    out.WriteBool(mHasEntity);
    if (mHasEntity)
        // An id beyond the networked range is written as none.
        out.WriteUInt(mEntityId < 4096 ? mEntityId : 0u, 12);
    else
        for (float v : mPosition)
            out.WriteFloat(v, false, true, FLT_MAX, 32);
}

void Objectives::MPlayerObjectiveMsg::Receive(InputBuffer& in)
{
    MMultiMsg::Receive(in);
    in.ReadSInt(&mIndex, 4);
    in.ReadBool(&mHasEntity);
    if (mHasEntity)
    {
        unsigned int id = 0;
        in.ReadUInt(&id, 12);
        mEntityId = static_cast<uint16_t>(id);
    }
    else
        for (float& v : mPosition)
            in.ReadFloat(&v, false, true, FLT_MAX, 32);
}

MetricsSessionMsg::MetricsSessionMsg()
    : MGuaranteedMsg(MT_METRICSSESSION)
{
}

void MetricsSessionMsg::Send(OutputBuffer& out) const
{
    MMultiMsg::Send(out);
    out.WriteCString(mSessionId);
}

void MetricsSessionMsg::Receive(InputBuffer& in)
{
    MMultiMsg::Receive(in);
    in.ReadCString(mSessionId);
}

MServerDLCUnlocksMsg::MServerDLCUnlocksMsg()
    : MGuaranteedMsg(MT_SERVERDLCUNLOCK)
{
}

void MServerDLCUnlocksMsg::Send(OutputBuffer& out) const
{
    MMultiMsg::Send(out);
    for (uint16_t v : mUnlocks)
        out.WriteUInt(v & 0xFFu, 8);
}

void MServerDLCUnlocksMsg::Receive(InputBuffer& in)
{
    MMultiMsg::Receive(in);
    in.ReadUShortArray(mUnlocks, kCount, 8);
}

std::vector<std::string> MServerDLCUnlocksMsg::Names() const
{
    std::vector<std::string> names;
    for (uint16_t v : mUnlocks)
        if ((v & 0xFFu) != 0)
        {
            char name[16];
            std::snprintf(name, sizeof name, "DLC_%2d", v & 0xFF);
            names.emplace_back(name);
        }
    return names;
}

void RegisterInfoMsgs()
{
    using M = MMultiMsg;
    M::RegisterFactory(M::MT_CAMERA, &M::MakeMsg<MCameraMsg>);
    M::RegisterFactory(M::MT_TIME, &M::MakeMsg<MTimeMsg>);
    M::RegisterFactory(M::MT_PLAYEROBJ_ADD, &M::MakeMsg<Objectives::MPlayerObjectiveAddMsg>);
    M::RegisterFactory(M::MT_PLAYEROBJ_REMOVE, &M::MakeMsg<Objectives::MPlayerObjectiveRemoveMsg>);
    M::RegisterFactory(M::MT_METRICSSESSION, &M::MakeMsg<MetricsSessionMsg>);
    M::RegisterFactory(M::MT_SERVERDLCUNLOCK, &M::MakeMsg<MServerDLCUnlocksMsg>);
}
