#include "MReconData.h"

#include "MNetEntity.h"

#include "System/LoadInterface.h"
#include "System/SaveInterface.h"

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

MReconDataParty::Levels MReconDataParty::LevelOfValue(float value)
{
    if (value >= 0.5f)
        return LEVEL_IDENTIFIED;
    return value >= 0.25f ? LEVEL_SPOTTED : LEVEL_NONE;
}

void MReconDataParty::Recon(float x, bool add, MNetEntity* observer, MNetEntity* entity)
{
    const Levels before = GetReconLevel();
    if (add)
        x += mValue;
    mValue = x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
    mLevel = LevelOfValue(mValue);
    Sender* watched = observer;
    if (mObserver.Get() != watched)
        mObserver = watched;
    Notify(entity, mParty, before, GetReconLevel());
}

void MReconDataParty::SetNoreconValue(MNetEntity* entity)
{
    const Levels before = GetReconLevel();
    mValue = 0.0f;
    mLevel = LEVEL_NONE;
    mObserver = nullptr;
    Notify(entity, mParty, before, GetReconLevel());
}

MNetEntity* MReconDataParty::GetObserver() const
{
    SEntity* entity = mObserver.Get() != nullptr ? mObserver.Get()->Sender2SEntity() : nullptr;
    return entity != nullptr && entity->IsA(ET_NETENTITY) ? static_cast<MNetEntity*>(entity) : nullptr;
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

void MReconData::Save(SaveInterface& s) const
{
    for (int p = 0; p < kPartyCount; ++p)
    {
        const MReconDataParty& r = mParties[p];
        if (r.mValue == 0.0f && !r.mOverride)
            continue;
        s.PushTable(p);
        s.SaveValue("value", r.mValue);
        if (r.mOverride)
            s.SaveValue("forcedLevel", static_cast<int>(r.mOverrideLevel));
        s.ExitTable();
    }
}

void MReconData::Init(LoadInterface& l)
{
    for (int p = 0; p < kPartyCount; ++p)
    {
        if (!l.KeyExists(p))
            continue;
        MReconDataParty& r = mParties[p];
        l.EnterTable(p);
        float value = 0.0f;
        l.LoadValue("value", value, 0.0f);
        // NaN fails both tests and loads as 0.
        r.mValue = value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
        r.mLevel = MReconDataParty::LevelOfValue(r.mValue);
        if (l.KeyExists("forcedLevel"))
        {
            int forced = 0;
            l.LoadValue("forcedLevel", forced, 0);
            r.mOverride = forced >= MReconDataParty::LEVEL_NONE && forced <= MReconDataParty::LEVEL_FULL;
            r.mOverrideLevel = r.mOverride ? static_cast<MReconDataParty::Levels>(forced) : MReconDataParty::LEVEL_NONE;
        }
        l.ExitTable();
    }
}
