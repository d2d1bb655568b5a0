#pragma once
// What the presentation script functions (fades, black bars, game over, the please-wait
// screen) need of owners that are not in the game yet: the in-game messages panel, the
// music manager, the movie camera panels, the warning centre, the parties' recon lists,
// the effect and sound updates and the please-wait panel. Each owner's implementation is
// installed at start-up; unset, the functions that need it log "not available" and change
// nothing.

#include <vector>

class SEntity;

namespace Orn
{
struct cVector3;
class cMatrix4x4;
} // namespace Orn

class TvLuaPresentation
{
public:
    // The recon lists of a party that the game-over step visits, in this order.
    enum ReconList
    {
        RECON_OWN = 0,
        RECON_ENEMY = 1,
        RECON_NEUTRAL = 2,
    };

    virtual ~TvLuaPresentation() = default;

    // The in-game messages panel; without an in-game view these do nothing (level 0).
    virtual void Blackout(float alpha, float duration, const char* caption) = 0;
    virtual float SoundLevel() = 0;
    virtual void SoundFade(float target, float speed, const char* caption) = 0;
    virtual void MusicFade(float level) = 0;
    // Start (true) or end the black bars of each movie camera panel.
    virtual void EngineMovieCameraBlackBars(bool start) = 0;
    virtual void NewMovieCameraBlackBars(bool start) = 0;
    // The warning centre.
    virtual void DisableWarningMessages() = 0;
    virtual void ClearWarningQueue() = 0;
    // The units of one recon list of the party, in list order.
    virtual void ReconUnits(int party, ReconList list, std::vector<SEntity*>& out) = 0;
    // Raised by the scene loader on entry, lowered on exit.
    virtual int SceneLoadingDepth() = 0;
    virtual void UpdateEffects(float seconds) = 0;
    virtual void UpdateSound(const Orn::cMatrix4x4& listener, const Orn::cVector3& velocity) = 0;
    virtual void StartPleaseWait(bool background) = 0;
    virtual void EndPleaseWait() = 0;

    static void Set(TvLuaPresentation* presentation) { s_Presentation = presentation; }
    static TvLuaPresentation* Get() { return s_Presentation; }

private:
    static inline TvLuaPresentation* s_Presentation = nullptr;
};
