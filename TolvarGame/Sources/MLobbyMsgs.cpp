#include "MLobbyMsgs.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

MChangeMultiSettingsMsg::MChangeMultiSettingsMsg()
    : MGuaranteedMsg(MT_CHANGEMULTISETTINGS)
{
}

void MChangeMultiSettingsMsg::Send(OutputBuffer& out) const
{
    MGuaranteedMsg::Send(out);
    for (uint32_t v : mValues)
        out.WriteUInt(v & 15u, 4);
}

void MChangeMultiSettingsMsg::Receive(InputBuffer& in)
{
    MGuaranteedMsg::Receive(in);
    for (uint32_t& v : mValues)
        in.ReadUInt(&v, 4);
}

MSelectPlayerSlotMsg::MSelectPlayerSlotMsg()
    : MGuaranteedMsg(MT_SELECTPLAYER)
{
}

MSelectPlayerSlotMsg::MSelectPlayerSlotMsg(MsgTypeEnum type)
    : MGuaranteedMsg(type)
{
}

void MSelectPlayerSlotMsg::Send(OutputBuffer& out) const
{
    MGuaranteedMsg::Send(out);
    out.WriteSInt(mPlayerIndex, 6);
    out.WriteSInt(mSlot, 6);
}

void MSelectPlayerSlotMsg::Receive(InputBuffer& in)
{
    MGuaranteedMsg::Receive(in);
    in.ReadSInt(&mPlayerIndex, 6);
    in.ReadSInt(&mSlot, 6);
}

MSwapPlayerSlotRequestMsg::MSwapPlayerSlotRequestMsg()
    : MSelectPlayerSlotMsg(MT_SWAPSLOTREQUEST)
{
}

MSwapPlayerSlotAcceptMsg::MSwapPlayerSlotAcceptMsg()
    : MSelectPlayerSlotMsg(MT_SWAPSLOTACCEPT)
{
}

MSwapPlayerSlotRefuseMsg::MSwapPlayerSlotRefuseMsg()
    : MSelectPlayerSlotMsg(MT_SWAPSLOTREFUSE)
{
}

MReadyPlayerMsg::MReadyPlayerMsg()
    : MGuaranteedMsg(MT_READYPLAYER)
{
}

void MReadyPlayerMsg::Send(OutputBuffer& out) const
{
    MGuaranteedMsg::Send(out);
    out.WriteUInt(mPlayerIndex & 63u, 6);
    out.WriteBool(mReady);
    out.WriteBool(mReadySecond);
}

void MReadyPlayerMsg::Receive(InputBuffer& in)
{
    MGuaranteedMsg::Receive(in);
    in.ReadUInt(&mPlayerIndex, 6);
    in.ReadBool(&mReady);
    in.ReadBool(&mReadySecond);
}

MAIEnableMsg::MAIEnableMsg()
    : MGuaranteedMsg(MT_AIENABLE)
{
}

void MAIEnableMsg::Send(OutputBuffer& out) const
{
    MGuaranteedMsg::Send(out);
    out.WriteUInt(mSlot & 63u, 6);
    out.WriteBool(mEnabled);
}

void MAIEnableMsg::Receive(InputBuffer& in)
{
    MGuaranteedMsg::Receive(in);
    in.ReadUInt(&mSlot, 6);
    in.ReadBool(&mEnabled);
}

MAISkillLevelMsg::MAISkillLevelMsg()
    : MGuaranteedMsg(MT_AISKILLLEVEL)
{
}

void MAISkillLevelMsg::Send(OutputBuffer& out) const
{
    MGuaranteedMsg::Send(out);
    out.WriteUInt(mSlot & 63u, 6);
    out.WriteUInt(mLevel & 7u, 3);
}

void MAISkillLevelMsg::Receive(InputBuffer& in)
{
    MGuaranteedMsg::Receive(in);
    in.ReadUInt(&mSlot, 6);
    in.ReadUInt(&mLevel, 3);
}

MPlayerSurrenderMsg::MPlayerSurrenderMsg()
    : MGuaranteedMsg(MT_PLAYERSURRENDER)
{
}

void MPlayerSurrenderMsg::Send(OutputBuffer& out) const
{
    MGuaranteedMsg::Send(out);
    out.WriteUInt(mPlayerIndex & 63u, 6);
    out.WriteBool(mSurrender);
}

void MPlayerSurrenderMsg::Receive(InputBuffer& in)
{
    MGuaranteedMsg::Receive(in);
    in.ReadUInt(&mPlayerIndex, 6);
    in.ReadBool(&mSurrender);
}

void RegisterLobbyMsgs()
{
    using M = MMultiMsg;
    M::RegisterFactory(M::MT_CHANGEMULTISETTINGS, &M::MakeMsg<MChangeMultiSettingsMsg>);
    M::RegisterFactory(M::MT_SELECTPLAYER, &M::MakeMsg<MSelectPlayerSlotMsg>);
    M::RegisterFactory(M::MT_SWAPSLOTREQUEST, &M::MakeMsg<MSwapPlayerSlotRequestMsg>);
    M::RegisterFactory(M::MT_SWAPSLOTACCEPT, &M::MakeMsg<MSwapPlayerSlotAcceptMsg>);
    M::RegisterFactory(M::MT_SWAPSLOTREFUSE, &M::MakeMsg<MSwapPlayerSlotRefuseMsg>);
    M::RegisterFactory(M::MT_READYPLAYER, &M::MakeMsg<MReadyPlayerMsg>);
    M::RegisterFactory(M::MT_AIENABLE, &M::MakeMsg<MAIEnableMsg>);
    M::RegisterFactory(M::MT_AISKILLLEVEL, &M::MakeMsg<MAISkillLevelMsg>);
    M::RegisterFactory(M::MT_PLAYERSURRENDER, &M::MakeMsg<MPlayerSurrenderMsg>);
}
