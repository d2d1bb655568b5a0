#include "classlib/Carbon/Movies/CHostMovie.h"

#include <chrono>

namespace {

uint64_t SteadyMicros()
{
    return uint64_t(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

} // namespace

CHostMovie::CHostMovie(uint32_t timeScale, uint64_t duration, Clock clock)
    : mTimeScale(timeScale != 0 ? timeScale : 1), mDuration(duration), mClock(clock != nullptr ? clock : SteadyMicros)
{
}

uint64_t CHostMovie::GetTime() const
{
    if (!mRunning)
        return mBaseTime;
    const uint64_t elapsed = mClock() - mStartMicros;
    // 128-bit product: a long run at a fine time scale overflows 64 bits.
    const auto advanced = static_cast<unsigned __int128>(elapsed) * mTimeScale / 1000000u;
    const unsigned __int128 time = mBaseTime + advanced;
    return time >= mDuration ? mDuration : uint64_t(time);
}

void CHostMovie::SetTime(uint64_t time)
{
    mBaseTime = time < mDuration ? time : mDuration;
    mStartMicros = mClock();
}

void CHostMovie::Start()
{
    if (mRunning)
        return;
    mStartMicros = mClock();
    mRunning = true;
}

void CHostMovie::Stop()
{
    if (!mRunning)
        return;
    mBaseTime = GetTime();
    mRunning = false;
}
