#include "MSceneObjectiveMsg.h"

#include "GIRewards.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <numeric>

MSceneObjectiveMsg::MSceneObjectiveMsg()
    : MGuaranteedMsg(MT_SCENEOBJECTIVE)
{
}

void MSceneObjectiveMsg::Send(OutputBuffer& out) const
{
    MGuaranteedMsg::Send(out);
    out.WriteSInt(mKind, 4);
    if (mKind >= 0 && mKind < kListsKind)
    {
        out.WriteCString(mText);
        return;
    }
    if (mKind != kListsKind)
        return;
    for (int32_t count : mCounts)
        out.WriteSInt(count, 8);
    for (uint8_t b : mBytes)
        out.WriteUInt(b, 8);
}

void MSceneObjectiveMsg::Receive(InputBuffer& in)
{
    MGuaranteedMsg::Receive(in);
    in.ReadSInt(&mKind, 4);
    mBytes.clear();
    if (mKind >= 0 && mKind < kListsKind)
    {
        in.ReadCString(mText);
        return;
    }
    if (mKind != kListsKind)
        return;
    size_t total = 0;
    for (int32_t& count : mCounts)
    {
        in.ReadSInt(&count, 8);
        if (count < 0)
        {
            in.SetError();
            return;
        }
        total += static_cast<size_t>(count);
    }
    if (total > kMaxListBytes || !in.Fits(total * 8))
    {
        in.SetError();
        return;
    }
    mBytes.resize(total);
    for (uint8_t& b : mBytes)
    {
        unsigned int v = 0;
        in.ReadUInt(&v, 8);
        b = static_cast<uint8_t>(v);
    }
}

void MSceneObjectiveMsg::Process() const
{
    if (mKind >= 0 && mKind < kListsKind)
    {
        const GIRewards::Group group = GIRewards::GetGroup(mKind % GIRewards::kGroupCount);
        (mKind < GIRewards::kGroupCount ? group.objectives : group.ids).push_back(mText);
        return;
    }
    if (mKind != kListsKind ||
        mBytes.size() != static_cast<size_t>(std::accumulate(mCounts, mCounts + kListCount, 0)))
        return;
    size_t at = 0;
    for (int g = 0; g < GIRewards::kGroupCount; ++g)
        for (int32_t i = 0; i < mCounts[g]; ++i)
            GIRewards::GetGroup(g).results.push_back(mBytes[at++] != 0);
    for (int g = 0; g < GIRewards::kGroupCount; ++g)
        for (int32_t i = 0; i < mCounts[GIRewards::kGroupCount + g]; ++i)
            GIRewards::GetGroup(g).parties.push_back(static_cast<int8_t>(mBytes[at++]));
    GIRewards::CollectObjectiveInfo();
}

void RegisterSceneObjectiveMsg()
{
    MMultiMsg::RegisterFactory(MMultiMsg::MT_SCENEOBJECTIVE, &MMultiMsg::MakeMsg<MSceneObjectiveMsg>);
}
