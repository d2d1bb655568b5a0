#include "TvFragileMsgs.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

TvFragile::MSetHPMsg::MSetHPMsg()
    : MNetEntMsg(MT_FRAGILE_SETHP)
{
}

TvFragile::MSetHPMsg::MSetHPMsg(uint8_t value)
    : MNetEntMsg(MT_FRAGILE_SETHP)
    , mValue(value)
{
}

bool TvFragile::MSetHPMsg::IsA(MsgTypeEnum type) const
{
    return type == MT_FRAGILE_SETHP || MNetEntMsg::IsA(type);
}

void TvFragile::MSetHPMsg::Send(OutputBuffer& out) const
{
    MNetEntMsg::Send(out);
    out.WriteUInt(mValue, 8);
}

void TvFragile::MSetHPMsg::Receive(InputBuffer& in)
{
    MNetEntMsg::Receive(in);
    unsigned int value = 0;
    in.ReadUInt(&value, 8);
    mValue = static_cast<uint8_t>(value);
}

TvFragile::MDamagedGFXLevelCmdMsg::MDamagedGFXLevelCmdMsg(int level)
    : mLevel(level)
{
}

void TvFragile::MDamagedGFXLevelCmdMsg::Send(OutputBuffer& out) const
{
    MNetEntCmdMsg::Send(out);
    out.WriteUInt(static_cast<unsigned int>(mLevel), 2);
}

void TvFragile::MDamagedGFXLevelCmdMsg::Receive(InputBuffer& in)
{
    MNetEntCmdMsg::Receive(in);
    unsigned int level = 0;
    in.ReadUInt(&level, 2);
    mLevel = static_cast<int>(level);
}

void RegisterFragileMsgs()
{
    MMultiMsg::RegisterFactory(MMultiMsg::MT_FRAGILE_SETHP, &MMultiMsg::MakeMsg<TvFragile::MSetHPMsg>);
    MMultiMsg::RegisterFactory(MMultiMsg::MT_DAMAGEDGFXLEVEL,
                               &MMultiMsg::MakeMsg<TvFragile::MDamagedGFXLevelCmdMsg>);
}
