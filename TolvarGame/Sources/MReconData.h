#pragma once
// The per-party reconnaissance records of a networked entity: for each of the parties 0, 1 and
// 2 what that party knows of the entity. A record's effective level is its override level while
// the override flag is set, else its plain level; readers always take the effective level.
// Setting a level calls the owner's OnReconLevelChanged when the effective level moved.

#include <cstdint>

class MNetEntity;
class MReconData;

class MReconDataParty
{
public:
    // Levels of knowledge, 0 nothing known.
    enum Levels : int32_t
    {
        LEVEL_NONE = 0,
        LEVEL_SPOTTED = 1,
        LEVEL_IDENTIFIED = 2,
        LEVEL_FULL = 3,
    };

    Levels GetReconLevel() const { return mOverride ? mOverrideLevel : mLevel; }
    // Sets the plain level; `entity` (the owner, may be null) hears of a change of the
    // effective level.
    void SetReconLevel(Levels level, MNetEntity* entity);
    void SetOverride(bool on, Levels level, MNetEntity* entity);

    MReconData* mOwner = nullptr;
    int32_t mParty = 0;
    Levels mLevel = LEVEL_NONE;
    Levels mOverrideLevel = LEVEL_NONE;
    bool mOverride = false;
};

class MReconData
{
public:
    static constexpr int kPartyCount = 3;

    MReconData();
    virtual ~MReconData() = default;

    // The record of a party 0..2; null for any other value.
    MReconDataParty* GetParty(int party);
    const MReconDataParty* GetParty(int party) const;
    // The effective level of a party; 0 for a value outside 0..2.
    MReconDataParty::Levels GetReconLevel(int party) const;

    MReconDataParty mParties[kPartyCount];
};
