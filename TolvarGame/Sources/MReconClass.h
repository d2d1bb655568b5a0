#pragma once
// How far and how well a unit type reconnoitres, read once per id from the data table
// "ReconClass". For every pair of observer and subject reconing type (0 air ... 5 deep
// underwater; 6 none, never filled) a cell lists sensor reaches; `mGuiRanges` are the ranges
// the interface draws per observer type. Classes are shared by reference and cached for the
// whole run by MReconClassManager: a later change of the table does not reach ids already read.
// Unlisted observer or subject names in the data are ignored.

#include "LuaAPI/cLua.h"
#include "System/OrnRefCounter.h"
#include "System/tSingleton.h"

#include <vector>

class MReconClass : public Orn::cRefCounter
{
public:
    static constexpr int kTypeCount = 7;

    struct MReconEntry
    {
        float mDist = 0.0f;
        // The tests compare squared distances with it.
        float mDist2 = 3.402823466e+38f;
        // Recon value gained per second of observation.
        float mGain = 0.0f;
        // Highest value this sensor brings the subject to.
        float mMaxValue = 1.0f;
        int mRawType = 0;
        // Half-width of the sector about the observer's heading, radians.
        float mAngle = 0.0f;
        bool mHasAngle = false;
    };

    struct MGuiRange
    {
        int mRawType = 0;
        bool mHasAngle = false;
        float mRange = 0.0f;
        float mAngle = 0.0f;
        float mColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    };

    // The class of the id, read from the game's script state on first use; an id whose entry
    // is missing or not a table gives an empty class (which sees nothing). Null for id < 0.
    static Orn::tRefPtr<MReconClass> Get(int id);
    // Fills the arrays from one entry of the table; a value that is not a table, or without a
    // "Details" table, leaves the class empty.
    void ProcessParams(const Orn::cLua::cVariable& table);

    std::vector<MReconEntry> mEntries[kTypeCount][kTypeCount];
    std::vector<MGuiRange> mGuiRanges[kTypeCount];
};

// The per-id cache of recon classes; empty slots are null.
class MReconClassManager : public Orn::tSingleton<MReconClassManager>
{
public:
    ~MReconClassManager() override = default;
    // The script state classes are read from; the game's when unset.
    static inline Orn::cLua* sScriptState = nullptr;

    std::vector<Orn::tRefPtr<MReconClass>> mClasses;
};
