#pragma once
// A movie as the movie player drives it: a time base with a time scale (units per second), a
// duration, a current time and a running state. The time advances with a clock while the
// movie runs and stops at the duration, where the movie is done.

#include <cstdint>

class CHostMovie {
public:
    // Microseconds of a monotonic clock.
    using Clock = uint64_t (*)();

    // timeScale 0 is taken as 1.
    CHostMovie(uint32_t timeScale, uint64_t duration, Clock clock = nullptr);

    uint32_t GetTimeScale() const { return mTimeScale; }
    uint64_t GetDuration() const { return mDuration; }
    uint64_t GetTime() const;
    void SetTime(uint64_t time);
    void Start();
    void Stop();
    bool IsRunning() const { return mRunning; }
    bool IsDone() const { return GetTime() >= mDuration; }

private:
    uint32_t mTimeScale;
    uint64_t mDuration;
    Clock mClock;
    uint64_t mBaseTime = 0;
    uint64_t mStartMicros = 0;
    bool mRunning = false;
};

// The movie reference the holders pass around.
using Movie = CHostMovie*;
