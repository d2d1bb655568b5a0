#include "MPlayerInfoChangeMsg.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

namespace
{

MMultiMsg* CreatePlayerInfoChange(MMultiMsg::MsgTypeEnum)
{
    return new MPlayerInfoChangeMsg;
}

} // namespace

MPlayerInfoChangeMsg::MPlayerInfoChangeMsg()
    : MGuaranteedMsg(MT_PLAYERINFO)
    , m_Indices{0, 0, 0}
    , m_PlayerIndex(-1)
{
}

MPlayerInfoChangeMsg::~MPlayerInfoChangeMsg() = default;

void MPlayerInfoChangeMsg::Send(OutputBuffer& out) const
{
    MGuaranteedMsg::Send(out);
    for (const int32_t index : m_Indices)
        out.WriteSInt(index, 32);
    out.WriteSInt(m_PlayerIndex, 32);
}

void MPlayerInfoChangeMsg::Receive(InputBuffer& in)
{
    MGuaranteedMsg::Receive(in);
    for (int32_t& index : m_Indices)
        in.ReadSInt(&index, 32);
    in.ReadSInt(&m_PlayerIndex, 32);
}

void MPlayerInfoChangeMsg::Register()
{
    RegisterFactory(MT_PLAYERINFO, &CreatePlayerInfoChange);
}
