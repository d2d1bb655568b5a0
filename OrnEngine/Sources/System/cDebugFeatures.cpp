#include "System/cDebugFeatures.h"

namespace Orn
{

namespace
{
cCriticalSection* FeatureLock()
{
    return cDebugFeatures::cLock::InstancePtr()->m_Lock;
}
} // namespace

int cDebugFeatures::GetNumFeatures() const
{
    cCriticalSectionLocker locker(FeatureLock());
    return m_FeatureNames.Count();
}

const tString<char>& cDebugFeatures::GetFeatureName(unsigned long index)
{
    cCriticalSectionLocker locker(FeatureLock());
    static const tString<char> s_None;
    if (m_FeatureNames.Count() == 0)
        return s_None;
    const auto last = static_cast<unsigned long>(m_FeatureNames.Count() - 1);
    return m_FeatureNames[static_cast<int>(index > last ? last : index)];
}

bool cDebugFeatures::IsFeatureEnabled(unsigned long index) const
{
    cCriticalSectionLocker locker(FeatureLock());
    return m_AnyFeature && index < static_cast<unsigned long>(m_FeatureNames.Count()) &&
           m_CurrentProfile != nullptr && m_CurrentProfile->flags[index];
}

void cDebugFeatures::EnableFeature(unsigned long index, bool on)
{
    cCriticalSectionLocker locker(FeatureLock());
    if (index >= static_cast<unsigned long>(m_FeatureNames.Count()) || m_CurrentProfile == nullptr)
        return;
    m_CurrentProfile->flags[index] = on;
    if (on)
        m_AnyFeature = true;
    else if (m_AnyFeature)
        UpdateAnyFeatureFlag();
}

void cDebugFeatures::UpdateAnyFeatureFlag()
{
    cCriticalSectionLocker locker(FeatureLock());
    m_AnyFeature = false;
    if (m_CurrentProfile == nullptr)
        return;
    for (int i = 0; i < m_FeatureNames.Count() && i < kMaxFeatures; ++i)
        if (m_CurrentProfile->flags[i])
            m_AnyFeature = true;
}

void cDebugFeatures::SetCurrentProfileIndex(int index)
{
    if (index == m_CurrentProfileIndex && m_CurrentProfile != nullptr)
        return;
    if (index < 0 || index >= m_Profiles.Count())
        return;
    m_CurrentProfileIndex = index;
    m_CurrentProfile = &m_Profiles[index];
    UpdateAnyFeatureFlag();
}

tString<char> cDebugFeatures::GetCurrentProfileName() const
{
    return m_CurrentProfile != nullptr ? m_CurrentProfile->name : tString<char>();
}

void cDebugFeatures::LogFeatureList()
{
    // The log output is empty in this build: the walk writes nothing.
    cCriticalSectionLocker locker(FeatureLock());
    for (int i = 0; i < m_FeatureNames.Count(); ++i)
        (void)m_FeatureNames[i];
}

bool cDebugFeatures::AddFeature(const char* name)
{
    cCriticalSectionLocker locker(FeatureLock());
    if (m_FeatureNames.Count() >= kMaxFeatures)
        return false;
    m_FeatureNames.PushBack(tString<char>(name));
    return true;
}

void cDebugFeatures::AddProfile(const char* name)
{
    // Growing the array moves the profiles: the current pointer follows its index.
    sProfile profile;
    profile.name = name;
    m_Profiles.PushBack(profile);
    if (m_CurrentProfile != nullptr)
        m_CurrentProfile = &m_Profiles[m_CurrentProfileIndex];
}

} // namespace Orn
