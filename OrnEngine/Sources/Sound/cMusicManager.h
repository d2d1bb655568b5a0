#pragma once
// Music and speech. Null: the channel volumes are kept; nothing plays.

#include "System/tSingleton.h"

namespace Orn
{

class cMusicManager : public tSingletonDirect<cMusicManager>
{
public:
    enum eChannel
    {
        CHANNEL_MUSIC = 0,
        CHANNEL_SPEECH = 1,
    };

    void SetVolume(eChannel channel, float volume) { m_Volume[channel] = volume; }
    float GetVolume(eChannel channel) const { return m_Volume[channel]; }
    void PauseAllMusic(bool pause) { m_Paused = pause; }
    bool IsMusicPaused() const { return m_Paused; }

private:
    float m_Volume[2] = {1.0f, 1.0f};
    bool m_Paused = false;
};

} // namespace Orn
