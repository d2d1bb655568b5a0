#pragma once
// The per-party reconnaissance records of a networked entity: for each of the parties 0, 1 and
// 2 what that party knows of the entity. A record's effective level is its override level while
// the override flag is set, else its plain level; readers always take the effective level.
// Setting a level calls the owner's OnReconLevelChanged when the effective level moved.

#include "MEntityPtr.h"

#include <cstdint>

class LoadInterface;
class MNetEntity;
class MReconData;
class SaveInterface;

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
    // The level a recon value gives: below 0.25 none, below 0.5 spotted, else identified.
    static Levels LevelOfValue(float value);
    // Adds x to the value (or sets it), clamped to 0..1, takes the level of the value and
    // remembers the observer.
    void Recon(float x, bool add, MNetEntity* observer, MNetEntity* entity);
    // Nobody sees the entity: value and level 0, no observer.
    void SetNoreconValue(MNetEntity* entity);
    // The unit whose observation set the value last; null once it is killed.
    MNetEntity* GetObserver() const;

    MReconData* mOwner = nullptr;
    int32_t mParty = 0;
    Levels mLevel = LEVEL_NONE;
    Levels mOverrideLevel = LEVEL_NONE;
    bool mOverride = false;
    float mValue = 0.0f;
    MEntityPtr<Sender> mObserver;
};

class MReconData
{
public:
    static constexpr int kPartyCount = 3;

    MReconData();
    virtual ~MReconData() = default;

    // The kind of sensing platform and target the entity is: 0 air, 1 surface, 2 periscope in,
    // 3 periscope out, 4 underwater, 5 deep underwater, 6 none.
    virtual int ReconingType() const { return 6; }

    // The record of a party 0..2; null for any other value.
    MReconDataParty* GetParty(int party);
    const MReconDataParty* GetParty(int party) const;
    // The effective level of a party; 0 for a value outside 0..2.
    MReconDataParty::Levels GetReconLevel(int party) const;

    // One sub-table per party with a value or a forced level: "value" and, when forced,
    // "forcedLevel". The computed level follows the value on loading; the observer is not kept,
    // and loading tells nobody. A saved value outside 0..1 is clamped, a forced level outside
    // 0..3 is dropped.
    void Save(SaveInterface& s) const;
    void Init(LoadInterface& l);

    MReconDataParty mParties[kPartyCount];
};
