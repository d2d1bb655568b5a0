#pragma once

// Named debug features and profiles saying which are on; one profile is current. The console
// lists and toggles features and steps through profiles. A profile holds 128 flags, so at
// most 128 features exist.

#include "System/OrnArray.h"
#include "System/OrnString.h"
#include "System/tSingleton.h"

namespace Orn
{

class cDebugFeatures : public tSingleton<cDebugFeatures>
{
public:
    static constexpr int kMaxFeatures = 128;

    struct sProfile
    {
        tString<char> name;
        bool flags[kMaxFeatures] = {};
    };

    // Guards the feature list and the flags.
    class cLock : public tLockHolder<cLock>
    {
    };

    cDebugFeatures() = default;
    ~cDebugFeatures() override = default;

    int GetNumFeatures() const;
    // An index past the end gives the last feature; the list must not be empty (an empty
    // list gives the empty string).
    const tString<char>& GetFeatureName(unsigned long index);
    bool IsFeatureEnabled(unsigned long index) const;
    void EnableFeature(unsigned long index, bool on);
    void UpdateAnyFeatureFlag();

    int GetProfileCount() const { return m_Profiles.Count(); }
    int GetCurrentProfileIndex() const { return m_CurrentProfileIndex; }
    void SetCurrentProfileIndex(int index);
    tString<char> GetCurrentProfileName() const;
    void LogFeatureList();

    // Registration (nothing in the system registers; the console and tests do). False when
    // all 128 feature slots are in use.
    bool AddFeature(const char* name);
    void AddProfile(const char* name);

    bool m_AIDebugRender = false;

private:
    tArray<tString<char>, tStepMethod<1, 2, 0>> m_FeatureNames;
    tArray<sProfile, tStepMethod<1, 2, 0>> m_Profiles;
    bool m_AnyFeature = false;
    int m_CurrentProfileIndex = 0;
    sProfile* m_CurrentProfile = nullptr;
};

} // namespace Orn
