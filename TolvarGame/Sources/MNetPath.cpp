#include "MNetPath.h"

#include "MMultiPlayer.h"
#include "MsgFloatFields.h"
#include "SScene.h"

#include "classlib/Debugging/CDebugLog.h"

#include <string>

MNetPath::MCreateMsg::MCreateMsg()
    : MNetEntCreateMsg(MT_PATH_CREATE)
{
}

MNetPath::MCreateMsg::MCreateMsg(MNetPath* path)
    : MNetEntCreateMsg(MT_PATH_CREATE, 0, *path, false)
{
    for (int i = 0; i < path->NumPoints(); ++i)
        mPoints.push_back(path->_Point(i)->pos);
}

bool MNetPath::MCreateMsg::IsA(MsgTypeEnum type) const
{
    return type == MT_PATH_CREATE || MNetEntCreateMsg::IsA(type);
}

void MNetPath::MCreateMsg::Send(OutputBuffer& out) const
{
    MNetEntCreateMsg::Send(out);
    const size_t count = mPoints.size() < kMaxSentPoints ? mPoints.size() : kMaxSentPoints;
    out.WriteUInt(static_cast<unsigned int>(count), 8);
    for (size_t i = 0; i < count; ++i)
        WriteWholeVector(out, mPoints[i]);
}

void MNetPath::MCreateMsg::Receive(InputBuffer& in)
{
    MNetEntCreateMsg::Receive(in);
    unsigned int count = 0;
    in.ReadUInt(&count, 8);
    // Three raw floats a point: refuse a count the packet cannot hold before reserving room.
    if (in.HasError() || static_cast<size_t>(count) * 96 > in.GetRemainingBits())
    {
        in.SetError();
        return;
    }
    mPoints.clear();
    mPoints.reserve(count);
    for (unsigned int i = 0; i < count && !in.HasError(); ++i)
        mPoints.push_back(ReadWholeVector(in));
}

MNetEntity* MNetPath::MCreateMsg::ClientReceiveCreate()
{
    return new MNetPath(mNetId);
}

MNetPath::MEditMsg::MEditMsg(MsgTypeEnum type)
    : MNetEntCmdMsg(type)
{
}

bool MNetPath::MEditMsg::IsA(MsgTypeEnum type) const
{
    return type == GetType() || MNetEntCmdMsg::IsA(type);
}

void MNetPath::MEditMsg::Send(OutputBuffer& out) const
{
    MNetEntCmdMsg::Send(out);
    if (HasIndex())
        out.WriteUInt(mIndex, 32);
    if (HasPos())
        WriteWholeVector(out, mPos);
}

void MNetPath::MEditMsg::Receive(InputBuffer& in)
{
    MNetEntCmdMsg::Receive(in);
    if (HasIndex())
        in.ReadUInt(&mIndex, 32);
    if (HasPos())
        mPos = ReadWholeVector(in);
}

MNetPath::MNetPath(uint16_t id)
    : MNetEntity(id)
    , PathBaseEntity(this)
{
    mType = ET_NETPATH;
}

bool MNetPath::IsA(EntityTypes type) const
{
    return type == ET_NETPATH || MNetEntity::IsA(type);
}

namespace
{
template <class Msg>
Msg NetPathEdit(int index, const Orn::cVector3& pos)
{
    Msg msg;
    msg.mIndex = static_cast<uint32_t>(index);
    msg.mPos = pos;
    return msg;
}
} // namespace

void MNetPath::Set(int i, const Orn::cVector3& pos)
{
    DoCmd(NetPathEdit<MSetMsg>(i, pos), 0, nullptr);
}

void MNetPath::Add(const Orn::cVector3& pos)
{
    DoCmd(NetPathEdit<MAddMsg>(0, pos), 0, nullptr);
}

void MNetPath::Insert(int i, const Orn::cVector3& pos)
{
    DoCmd(NetPathEdit<MInsertMsg>(i, pos), 0, nullptr);
}

void MNetPath::Delete(int i)
{
    DoCmd(NetPathEdit<MDeleteMsg>(i, {0.0f, 0.0f, 0.0f}), 0, nullptr);
}

bool MNetPath::DoCmdSwitch(const MNetEntMsg& msg)
{
    const MMultiMsg::MsgTypeEnum type = msg.GetType();
    if (type != MMultiMsg::MT_PATH_SET && type != MMultiMsg::MT_PATH_ADD && type != MMultiMsg::MT_PATH_INSERT && type != MMultiMsg::MT_PATH_DELETE)
        return false;
    const auto* edit = dynamic_cast<const MEditMsg*>(&msg);
    if (edit == nullptr)
        return true;
    const uint32_t count = static_cast<uint32_t>(NumPoints());
    const uint32_t limit = type == MMultiMsg::MT_PATH_INSERT ? count + 1 : count;
    if (edit->HasIndex() && edit->mIndex >= limit)
    {
        CDebugLog::GetDebugLog().LogLine(std::string("path \"") + GetDebugName() + "\": " + MMultiMsg::TypeName(type) +
                                         " index " + std::to_string(edit->mIndex) + " beyond " +
                                         std::to_string(count) + " points; refused");
        return true;
    }
    MarkChanged();
    const int index = static_cast<int>(edit->mIndex);
    switch (type)
    {
    case MMultiMsg::MT_PATH_SET:
        PathBase::Set(index, edit->mPos);
        break;
    case MMultiMsg::MT_PATH_ADD:
        PathBase::Add(edit->mPos);
        break;
    case MMultiMsg::MT_PATH_INSERT:
        PathBase::Insert(index, edit->mPos);
        break;
    default:
        PathBase::Delete(index);
        break;
    }
    return true;
}

void MNetPath::ServerSendCreate(MPlayerInfo* player)
{
    if (NumPoints() > static_cast<int>(kMaxSentPoints))
        CDebugLog::GetDebugLog().LogLine(std::string("path \"") + GetDebugName() + "\": only the first " +
                                         std::to_string(kMaxSentPoints) + " of " + std::to_string(NumPoints()) +
                                         " points are sent");
    MCreateMsg msg(this);
    SendMsgToClient(player, msg);
}

void MNetPath::Init()
{
    MNetEntity::Init();
    _Init(mInitEnv);
}

void MNetPath::_Init(InitEnv* env)
{
    const auto* msg = env != nullptr ? dynamic_cast<const MCreateMsg*>(env->GetCreateMsg()) : nullptr;
    if (msg == nullptr)
    {
        PathBaseEntity::_Init(env);
        return;
    }
    for (const Orn::cVector3& p : msg->mPoints)
        PathBase::Add(p);
    _Update();
}

void MNetPath::Save(SaveInterface& s)
{
    MNetEntity::Save(s);
    _Save(s);
}

void MNetPath::Add2TypeList()
{
    MNetEntity::Add2TypeList();
    mScene->TypeList(ET_NETPATH).AddTail(this);
}

void MNetPath::RemoveFromTypeList()
{
    MNetEntity::RemoveFromTypeList();
    mScene->TypeList(ET_NETPATH).Remove(this);
}

void RegisterNetPathMsgs()
{
    using M = MMultiMsg;
    using P = MMultiPlayer;
    M::RegisterFactory(M::MT_PATH_CREATE, &M::MakeMsg<MNetPath::MCreateMsg>);
    M::RegisterFactory(M::MT_PATH_SET, &M::MakeMsg<MNetPath::MSetMsg>);
    M::RegisterFactory(M::MT_PATH_ADD, &M::MakeMsg<MNetPath::MAddMsg>);
    M::RegisterFactory(M::MT_PATH_INSERT, &M::MakeMsg<MNetPath::MInsertMsg>);
    M::RegisterFactory(M::MT_PATH_DELETE, &M::MakeMsg<MNetPath::MDeleteMsg>);
    // The server sends all of them; it takes the edits only from the path's owner.
    P::DeclareOrigin(M::MT_PATH_CREATE, P::ORIGIN_SERVER);
    for (M::MsgTypeEnum type : {M::MT_PATH_SET, M::MT_PATH_ADD, M::MT_PATH_INSERT, M::MT_PATH_DELETE})
        P::DeclareOrigin(type, P::ORIGIN_OWNER);
}
