#pragma once
// Base of objects that play a movie and drive it with a main-loop timer. Every player is on a
// process-wide list from construction to destruction, so the application can pause all playing
// movies when it goes to the background and resume them later. Main thread only.

#include "classlib/Carbon/Movies/CQuickTimeMovie.h"
#include "classlib/Threads/CTimerTask.h"

#include <cstdint>
#include <vector>

// A player without a movie.
constexpr int32_t kInvalidMovieErr = -2010;

class CMoviePlayer : public CTimerTask {
public:
    // Flag: the player plays and pauses without installing or removing its timer.
    static constexpr uint8_t kNoTimerFlag = 0x08;

    explicit CMoviePlayer(double timerInterval = 0.0, uint8_t flags = 0);
    ~CMoviePlayer() override;

    CQuickTimeMovie& GetQuickTimeMovie() { return mMovie; }
    // Milliseconds; -2010 without a movie.
    int32_t SetPosition(uint32_t milliseconds);
    uint32_t GetPosition() const;
    // Plays from the position; -2010 without a movie.
    int32_t Play(uint32_t milliseconds);
    bool IsPlaying() const { return mPlaying; }
    bool WillResumeAfterPause() const { return mResumeAfterPause; }
    uint32_t GetPausedPosition() const { return mPosition; }

    static std::vector<CMoviePlayer*>& GetPlayerList();
    // Stops every playing movie that is not done and remembers its position; 0.
    static int32_t PauseAllPlayers();
    // Plays again every player paused while playing; -2010 for one whose movie is gone, or the
    // first failure of a play.
    static int32_t ResumeAllPlayers();

private:
    CQuickTimeMovie mMovie;
    double mTimerInterval;
    bool mPlaying = false;
    uint32_t mPosition = 0;
    bool mResumeAfterPause = false;
    uint8_t mFlags;
};
