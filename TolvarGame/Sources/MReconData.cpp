#include "MReconData.h"

#include "MNetEntity.h"

namespace
{
void Notify(MNetEntity* entity, int party, MReconDataParty::Levels before, MReconDataParty::Levels after)
{
    if (entity != nullptr && before != after)
        entity->OnReconLevelChanged(static_cast<SEntity::_Party>(party), before, after);
}
} // namespace

void MReconDataParty::SetReconLevel(Levels level, MNetEntity* entity)
{
    const Levels before = GetReconLevel();
    mLevel = level;
    Notify(entity, mParty, before, GetReconLevel());
}

void MReconDataParty::SetOverride(bool on, Levels level, MNetEntity* entity)
{
    const Levels before = GetReconLevel();
    mOverride = on;
    mOverrideLevel = level;
    Notify(entity, mParty, before, GetReconLevel());
}

MReconData::MReconData()
{
    for (int i = 0; i < kPartyCount; ++i)
    {
        mParties[i].mOwner = this;
        mParties[i].mParty = i;
    }
}

MReconDataParty* MReconData::GetParty(int party)
{
    return party >= 0 && party < kPartyCount ? &mParties[party] : nullptr;
}

const MReconDataParty* MReconData::GetParty(int party) const
{
    return party >= 0 && party < kPartyCount ? &mParties[party] : nullptr;
}

MReconDataParty::Levels MReconData::GetReconLevel(int party) const
{
    const MReconDataParty* record = GetParty(party);
    return record != nullptr ? record->GetReconLevel() : MReconDataParty::LEVEL_NONE;
}
