#pragma once
// The sound system as the application and the game call it. The null system opens no device:
// it hands out one stable handle per sample name (so that callers that cache handles see the
// same answer twice), keeps the listener of the last Update and the mute state, and plays
// nothing.

#include "Math/cMatrix4x4.h"
#include "Math/cVector3.h"
#include "System/OrnString.h"
#include "System/tSingleton.h"

#include <map>
#include <string>

namespace Orn
{

class cSoundSystem : public tSingletonDirect<cSoundSystem>
{
public:
    ~cSoundSystem() override = default;

    // A handle for the named sample, the same one for every spelling that differs only in
    // case; 0 for an empty name.
    virtual int LoadSample(const tString<char>& name);
    virtual void Update(const cMatrix4x4& listener, cVector3 velocity);
    virtual void Mute() { m_Muted = true; }
    virtual void UnMute() { m_Muted = false; }

    // Pausing a category holds every sound of it where it is.
    void SetPauseStateCategory(const char* category, bool paused) { m_PausedCategories[category] = paused; }
    bool IsCategoryPaused(const char* category) const
    {
        const auto it = m_PausedCategories.find(category);
        return it != m_PausedCategories.end() && it->second;
    }
    // A menu feedback sound, played on the next feedback tick; the null system counts them.
    void RequestFeedback(const char* name)
    {
        m_LastFeedback = name;
        ++m_Feedbacks;
    }
    const std::string& GetLastFeedback() const { return m_LastFeedback; }
    int GetFeedbackCount() const { return m_Feedbacks; }

    bool IsMuted() const { return m_Muted; }
    int GetUpdateCount() const { return m_Updates; }
    const cMatrix4x4& GetListener() const { return m_Listener; }
    const cVector3& GetListenerVelocity() const { return m_Velocity; }

private:
    std::map<std::string, int> m_Samples;
    cMatrix4x4 m_Listener;
    cVector3 m_Velocity;
    std::map<std::string, bool> m_PausedCategories;
    std::string m_LastFeedback;
    int m_Updates = 0;
    int m_Feedbacks = 0;
    bool m_Muted = false;
};

class cSoundSystemDX9 : public cSoundSystem
{
public:
    // disabled: created switched off (sound off in the options); the other two are unused.
    cSoundSystemDX9(bool disabled, bool, bool)
        : m_Disabled(disabled)
    {
    }

    bool IsDisabled() const { return m_Disabled; }

private:
    bool m_Disabled;
};

} // namespace Orn
