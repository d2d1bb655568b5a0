#include "classlib/Carbon/Movies/CMoviePlayer.h"

#include <algorithm>

CMoviePlayer::CMoviePlayer(double timerInterval, uint8_t flags) : mTimerInterval(timerInterval), mFlags(flags)
{
    GetPlayerList().push_back(this);
}

CMoviePlayer::~CMoviePlayer()
{
    auto& players = GetPlayerList();
    players.erase(std::remove(players.begin(), players.end(), this), players.end());
}

std::vector<CMoviePlayer*>& CMoviePlayer::GetPlayerList()
{
    // Kept past static destruction: a player may outlive it.
    static auto* players = new std::vector<CMoviePlayer*>();
    return *players;
}

int32_t CMoviePlayer::SetPosition(uint32_t milliseconds)
{
    Movie movie = mMovie.GetMovie();
    if (movie == nullptr)
        return kInvalidMovieErr;
    movie->SetTime(uint64_t(milliseconds) * movie->GetTimeScale() / 1000u);
    return 0;
}

uint32_t CMoviePlayer::GetPosition() const
{
    Movie movie = mMovie.GetMovie();
    if (movie == nullptr)
        return 0;
    const auto milliseconds = static_cast<unsigned __int128>(movie->GetTime()) * 1000u / movie->GetTimeScale();
    return milliseconds > UINT32_MAX ? UINT32_MAX : uint32_t(milliseconds);
}

int32_t CMoviePlayer::Play(uint32_t milliseconds)
{
    Movie movie = mMovie.GetMovie();
    if (movie == nullptr)
        return kInvalidMovieErr;
    SetPosition(milliseconds);
    movie->Start();
    if ((mFlags & kNoTimerFlag) == 0) {
        DoTask();
        InstallTimer(0.0, mTimerInterval);
    }
    mPlaying = true;
    mPosition = 0;
    return 0;
}

int32_t CMoviePlayer::PauseAllPlayers()
{
    // A copy, so the loop stays valid should a player come or go meanwhile.
    const std::vector<CMoviePlayer*> players = GetPlayerList();
    for (CMoviePlayer* player : players) {
        Movie movie = player->mMovie.GetMovie();
        player->mResumeAfterPause = movie != nullptr && player->mPlaying && !movie->IsDone();
        player->mPlaying = player->mResumeAfterPause;
        if (!player->mPlaying)
            continue;
        const uint32_t position = player->GetPosition();
        movie->Stop();
        if ((player->mFlags & kNoTimerFlag) == 0)
            player->RemoveTimer();
        player->mPlaying = false;
        player->mPosition = position;
    }
    return 0;
}

int32_t CMoviePlayer::ResumeAllPlayers()
{
    const std::vector<CMoviePlayer*> players = GetPlayerList();
    for (CMoviePlayer* player : players) {
        if (!player->mResumeAfterPause)
            continue;
        if (!player->mMovie.IsValid())
            return kInvalidMovieErr;
        const int32_t err = player->Play(player->mPosition);
        if (err != 0)
            return err;
    }
    return 0;
}
