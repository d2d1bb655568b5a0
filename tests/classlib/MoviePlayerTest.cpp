#include "classlib/Carbon/Movies/CMoviePlayer.h"
#include "classlib/Sound/CSoundUtilities.h"
#include "classlib/System/CProcessUtilities.h"
#include "host/HostEventLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// The movies' clock, moved by hand so positions do not depend on real time.
uint64_t sNowMicros = 0;
uint64_t TestClock() { return sNowMicros; }
void Advance(uint32_t milliseconds) { sNowMicros += uint64_t(milliseconds) * 1000u; }

constexpr uint32_t kTimeScale = 600;
constexpr uint32_t kDurationMs = 10000;

class CountingPlayer : public CMoviePlayer {
public:
    explicit CountingPlayer(uint8_t flags = 0, bool withMovie = true) : CMoviePlayer(0.5, flags)
    {
        if (withMovie)
            GiveMovie();
    }
    void GiveMovie()
    {
        GetQuickTimeMovie().SetMovie(
            std::make_unique<CHostMovie>(kTimeScale, uint64_t(kDurationMs) * kTimeScale / 1000u, TestClock));
    }
    void TakeMovie() { GetQuickTimeMovie().SetMovie(nullptr); }
    int tasks = 0;

protected:
    void DoTask() override { ++tasks; }
};

bool Listed(const CMoviePlayer* player)
{
    const auto& players = CMoviePlayer::GetPlayerList();
    return std::find(players.begin(), players.end(), player) != players.end();
}

} // namespace

TEST(CMoviePlayer, PositionConvertsThroughTheTimeScale)
{
    CountingPlayer player;
    ASSERT_EQ(player.SetPosition(1500), 0);
    EXPECT_EQ(player.GetQuickTimeMovie().GetMovie()->GetTime(), 900u);
    EXPECT_EQ(player.GetPosition(), 1500u);

    CountingPlayer empty(0, false);
    EXPECT_FALSE(empty.GetQuickTimeMovie().IsValid());
    EXPECT_EQ(empty.GetQuickTimeMovie().GetMovie(), nullptr);
    EXPECT_EQ(empty.SetPosition(1500), kInvalidMovieErr);
    EXPECT_EQ(empty.GetPosition(), 0u);
    EXPECT_EQ(empty.Play(0), kInvalidMovieErr);
    EXPECT_FALSE(empty.IsPlaying());
}

TEST(CMoviePlayer, PlayersAreListedForTheirLifetime)
{
    CMoviePlayer* address = nullptr;
    {
        CountingPlayer player;
        address = &player;
        EXPECT_TRUE(Listed(address));
    }
    EXPECT_FALSE(Listed(address));
}

TEST(CMoviePlayer, MovieHolderBracketsOneSession)
{
    const int32_t before = CSessionManager::mSessionsQuickTime;
    {
        CQuickTimeMovie movie;
        EXPECT_EQ(CSessionManager::mSessionsQuickTime, before + 1);
    }
    EXPECT_EQ(CSessionManager::mSessionsQuickTime, before);
}

TEST(CMoviePlayer, PlayRunsTheTaskAndInstallsTheTimerUnlessFlagged)
{
    ASSERT_TRUE(Host::HostEventLoop::IsMainThread());
    CountingPlayer timed;
    CountingPlayer untimed(CMoviePlayer::kNoTimerFlag);
    ASSERT_EQ(timed.Play(0), 0);
    ASSERT_EQ(untimed.Play(0), 0);
    EXPECT_EQ(timed.tasks, 1);
    EXPECT_TRUE(timed.IsInstalled());
    EXPECT_EQ(untimed.tasks, 0);
    EXPECT_FALSE(untimed.IsInstalled());
    EXPECT_TRUE(timed.IsPlaying());
    EXPECT_TRUE(timed.GetQuickTimeMovie().GetMovie()->IsRunning());
}

// One player per row, all paused together and then resumed together.
TEST(CMoviePlayer, PauseAllAndResumeAllFollowEachPlayersState)
{
    ASSERT_TRUE(Host::HostEventLoop::IsMainThread());
    enum class Kind { Playing, Stopped, Done, MovieGone, NoTimer };
    struct Row {
        const char* name;
        Kind kind;
        uint32_t startMs;
        bool resumes;
        uint32_t pausedAt;
    };
    // Every playing movie advances 500 ms before the pause; the done one ran past its end.
    const Row rows[] = {
        {"playing", Kind::Playing, 2000, true, 2500},
        {"stopped", Kind::Stopped, 0, false, 0},
        {"done", Kind::Done, kDurationMs - 100, false, 0},
        {"movie gone while playing", Kind::MovieGone, 1000, false, 0},
        {"playing without timer", Kind::NoTimer, 3000, true, 3500},
    };
    std::vector<std::unique_ptr<CountingPlayer>> players;
    for (const Row& row : rows) {
        auto player = std::make_unique<CountingPlayer>(row.kind == Kind::NoTimer ? CMoviePlayer::kNoTimerFlag : 0);
        if (row.kind != Kind::Stopped) {
            ASSERT_EQ(player->Play(row.startMs), 0) << row.name;
        }
        if (row.kind == Kind::MovieGone)
            player->TakeMovie();
        players.push_back(std::move(player));
    }
    Advance(500);

    EXPECT_EQ(CMoviePlayer::PauseAllPlayers(), 0);
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        CountingPlayer& player = *players[i];
        EXPECT_FALSE(player.IsPlaying()) << row.name;
        EXPECT_EQ(player.WillResumeAfterPause(), row.resumes) << row.name;
        if (row.resumes) {
            // Only the players actually paused give up their timer.
            EXPECT_FALSE(player.IsInstalled()) << row.name;
            EXPECT_EQ(player.GetPausedPosition(), row.pausedAt) << row.name;
            EXPECT_FALSE(player.GetQuickTimeMovie().GetMovie()->IsRunning()) << row.name;
        }
    }
    // Paused movies stand still.
    Advance(700);
    EXPECT_EQ(players[0]->GetPosition(), 2500u);

    EXPECT_EQ(CMoviePlayer::ResumeAllPlayers(), 0);
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        CountingPlayer& player = *players[i];
        EXPECT_EQ(player.IsPlaying(), row.resumes) << row.name;
        if (row.resumes) {
            EXPECT_EQ(player.GetPosition(), row.pausedAt) << row.name;
            EXPECT_TRUE(player.GetQuickTimeMovie().GetMovie()->IsRunning()) << row.name;
            EXPECT_EQ(player.IsInstalled(), row.kind != Kind::NoTimer) << row.name;
        }
    }
    Advance(300);
    EXPECT_EQ(players[0]->GetPosition(), 2800u);
}

TEST(CMoviePlayer, PauseWithNothingPlayingChangesNothing)
{
    CountingPlayer idle;
    EXPECT_EQ(CMoviePlayer::PauseAllPlayers(), 0);
    EXPECT_FALSE(idle.WillResumeAfterPause());
    EXPECT_EQ(CMoviePlayer::ResumeAllPlayers(), 0);
    EXPECT_FALSE(idle.IsPlaying());
    EXPECT_FALSE(idle.GetQuickTimeMovie().GetMovie()->IsRunning());
}

TEST(CMoviePlayer, ResumeOfAPlayerWhoseMovieWentAwayFailsAndStops)
{
    CountingPlayer first(CMoviePlayer::kNoTimerFlag);
    CountingPlayer second(CMoviePlayer::kNoTimerFlag);
    ASSERT_EQ(first.Play(100), 0);
    ASSERT_EQ(second.Play(200), 0);
    ASSERT_EQ(CMoviePlayer::PauseAllPlayers(), 0);
    first.TakeMovie();
    EXPECT_EQ(CMoviePlayer::ResumeAllPlayers(), kInvalidMovieErr);
    // The loop ended at the first player: the second stays paused.
    EXPECT_FALSE(second.IsPlaying());
    first.GiveMovie();
    EXPECT_EQ(CMoviePlayer::ResumeAllPlayers(), 0);
    EXPECT_TRUE(second.IsPlaying());
    EXPECT_EQ(second.GetPosition(), 200u);
}

TEST(CMoviePlayer, ApplicationPauseStopsMoviesOnlyWhenMoviesPause)
{
    ASSERT_TRUE(Host::HostEventLoop::IsMainThread());
    ASSERT_FALSE(CProcessUtilities::IsApplicationPaused());
    const bool pauseMovies = CProcessUtilities::ShouldPauseMovies();
    const double noWait = 0.0;
    for (const bool moviesPause : {true, false}) {
        CountingPlayer player(CMoviePlayer::kNoTimerFlag);
        ASSERT_EQ(player.Play(400), 0);
        CProcessUtilities::SetShouldPauseMovies(moviesPause);
        CProcessUtilities::PauseApplication(&noWait);
        EXPECT_EQ(player.IsPlaying(), !moviesPause) << moviesPause;
        EXPECT_EQ(player.WillResumeAfterPause(), moviesPause) << moviesPause;
        CProcessUtilities::UnpauseApplication();
        EXPECT_TRUE(player.IsPlaying()) << moviesPause;
        EXPECT_EQ(player.GetPosition(), 400u) << moviesPause;
    }
    CProcessUtilities::SetShouldPauseMovies(pauseMovies);
}

TEST(CHostMovie, TimeRunsWithTheClockAndStopsAtTheEnd)
{
    CHostMovie movie(kTimeScale, 1200, TestClock);  // two seconds
    movie.SetTime(300);
    movie.Start();
    Advance(1000);
    EXPECT_EQ(movie.GetTime(), 900u);
    EXPECT_FALSE(movie.IsDone());
    Advance(5000);
    EXPECT_EQ(movie.GetTime(), 1200u);
    EXPECT_TRUE(movie.IsDone());
    movie.Stop();
    // A time past the end is the end; a zero time scale counts as one unit a second.
    movie.SetTime(99999);
    EXPECT_EQ(movie.GetTime(), 1200u);
    CHostMovie unscaled(0, 10, TestClock);
    EXPECT_EQ(unscaled.GetTimeScale(), 1u);
}
