// Sound mixers, sound players and the host stream under them, on the host's sound device
// (OpenAL's null driver in CI, which plays in real time to nowhere). Waits are for an event
// with a generous bound; the sounds are short and at a low rate.
#include "classlib/Sound/CSoundUtilities.h"

#include "host/HostAudioStream.h"
#include "host/HostEventLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t kRate = 8000;

std::vector<int16_t> Tone(uint32_t frames, uint32_t channels = 1) {
  std::vector<int16_t> samples(size_t(frames) * channels);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = int16_t(8000.0 * std::sin(double(i / channels) * 0.3));
  return samples;
}

bool HaveDevice() { return Host::HostAudioStream::Create(kRate, 1) != nullptr; }

// Polls until the condition holds, running the main loop meanwhile (players refill from its
// timer); false after the bound.
bool WaitFor(const std::function<bool()>& done, double seconds = 20.0) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    Host::HostEventLoop::Get().RunUntil(Host::HostEventLoop::NowMicroseconds() + 5000);
  }
  return true;
}

#define REQUIRE_DEVICE() \
  if (!HaveDevice())     \
  GTEST_SKIP() << "no sound device (set ALSOFT_DRIVERS=null)"

}  // namespace

TEST(HostAudioStream, BlocksQueuedAfterRunningDryPlayOnceAndNothingReplays) {
  REQUIRE_DEVICE();
  auto stream = Host::HostAudioStream::Create(kRate, 1);
  EXPECT_EQ(Host::HostAudioStream::Create(0, 1), nullptr);
  const std::vector<int16_t> block = Tone(400);
  ASSERT_TRUE(stream->Queue(block.data(), 400));
  EXPECT_FALSE(stream->Queue(block.data(), 0));
  EXPECT_FALSE(stream->Queue(nullptr, 400));
  stream->Play();
  ASSERT_TRUE(WaitFor([&] { return !stream->IsPlaying(); }));
  EXPECT_EQ(stream->GetPlayedFrames(), 400u);
  EXPECT_EQ(stream->GetPendingBuffers(), 0u);
  // Given while stopped, two blocks wait for Play; the played one is not started again.
  ASSERT_TRUE(stream->Queue(block.data(), 200));
  ASSERT_TRUE(stream->Queue(block.data(), 300));
  EXPECT_EQ(stream->GetPendingBuffers(), 2u);
  EXPECT_EQ(stream->GetPlayedFrames(), 400u);
  stream->Play();
  EXPECT_TRUE(stream->IsPlaying());
  ASSERT_TRUE(WaitFor([&] { return !stream->IsPlaying(); }));
  EXPECT_EQ(stream->GetPlayedFrames(), 900u);
  EXPECT_EQ(stream->GetTotalQueuedFrames(), 900u);
  stream->Play();  // nothing left: stays stopped
  EXPECT_FALSE(stream->IsPlaying());
}

TEST(CSoundMixer, BadChannelsFormatsAndValuesAreRefused) {
  REQUIRE_DEVICE();
  CSoundMixer mixer(2);
  const std::vector<int16_t> block = Tone(100);
  struct Case {
    const char* what;
    std::function<OSErr()> call;
    OSErr result;
  };
  const Case kCases[] = {
      {"open past the last channel", [&] { return mixer.OpenChannel(2, kRate, 1); }, badChannel},
      {"open at rate 0", [&] { return mixer.OpenChannel(0, 0, 1); }, badFormat},
      {"open with 3 channels", [&] { return mixer.OpenChannel(0, kRate, 3); }, badFormat},
      {"play on a channel never opened", [&] { return mixer.PlaySamples(1, block.data(), 100); }, badChannel},
      {"command on a channel never opened", [&] { return mixer.DoCommand(1, CSoundMixer::kPauseCmd); }, badChannel},
      {"close a channel never opened", [&] { return mixer.CloseChannel(1); }, badChannel},
      {"volume of a channel never opened", [&] { return mixer.SetVolume(1, 0.5f); }, badChannel},
      {"open", [&] { return mixer.OpenChannel(0, kRate, 1); }, noErr},
      {"play no frames", [&] { return mixer.PlaySamples(0, block.data(), 0); }, paramErr},
      {"play no samples", [&] { return mixer.PlaySamples(0, nullptr, 100); }, paramErr},
      {"volume below 0", [&] { return mixer.SetVolume(0, -0.1f); }, paramErr},
      {"volume above 1", [&] { return mixer.SetVolume(0, 1.5f); }, paramErr},
      {"volume NaN", [&] { return mixer.SetVolume(0, std::numeric_limits<float>::quiet_NaN()); }, paramErr},
      {"unknown command", [&] { return mixer.DoCommand(0, 99); }, paramErr},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(c.call(), c.result) << c.what;
  EXPECT_FALSE(mixer.IsPlaying(0)) << "nothing was given to play";
  EXPECT_EQ(mixer.GetPlayedFrames(1), 0u);
}

TEST(CSoundMixer, BlocksPlayInTurnToTheirEndAtTheVolumeSet) {
  REQUIRE_DEVICE();
  CSoundMixer mixer(1);
  ASSERT_EQ(mixer.OpenChannel(0, kRate, 2), noErr);
  ASSERT_EQ(mixer.SetVolume(0, CSoundUtilities::ConvertVolumeDSToSM(-3500)), noErr);
  EXPECT_FLOAT_EQ(mixer.GetVolume(0), 0.1f);
  const std::vector<int16_t> block = Tone(1000, 2);
  ASSERT_EQ(mixer.PlaySamples(0, block.data(), 1000), noErr);
  ASSERT_EQ(mixer.PlaySamples(0, block.data(), 600), noErr);
  EXPECT_TRUE(mixer.IsPlaying(0));
  ASSERT_TRUE(WaitFor([&] { return !mixer.IsPlaying(0); }));
  EXPECT_EQ(mixer.GetPlayedFrames(0), 1600u);
  // A block given after the channel fell silent plays on its own.
  ASSERT_EQ(mixer.PlaySamples(0, block.data(), 400), noErr);
  EXPECT_TRUE(mixer.IsPlaying(0));
  ASSERT_TRUE(WaitFor([&] { return !mixer.IsPlaying(0); }));
  EXPECT_EQ(mixer.GetPlayedFrames(0), 2000u);
  EXPECT_EQ(mixer.CloseChannel(0), noErr);
  EXPECT_EQ(mixer.PlaySamples(0, block.data(), 400), badChannel);
}

// Channel 1 keeps playing as a clock: while it advances, the paused channel 0 must not.
TEST(CSoundMixer, PauseHoldsTheChannelWhereItIsAndResumeGoesOn) {
  REQUIRE_DEVICE();
  CSoundMixer mixer(2);
  ASSERT_EQ(mixer.OpenChannel(0, kRate, 1), noErr);
  ASSERT_EQ(mixer.OpenChannel(1, kRate, 1), noErr);
  const std::vector<int16_t> block = Tone(kRate * 2);
  ASSERT_EQ(mixer.PlaySamples(0, block.data(), kRate * 2), noErr);
  ASSERT_TRUE(WaitFor([&] { return mixer.GetPlayedFrames(0) > 0; }));
  ASSERT_EQ(mixer.DoCommand(0, CSoundMixer::kPauseCmd), noErr);
  EXPECT_FALSE(mixer.IsPlaying(0));
  const uint64_t held = mixer.GetPlayedFrames(0);
  EXPECT_LT(held, uint64_t(kRate) * 2);
  ASSERT_EQ(mixer.PlaySamples(1, block.data(), kRate / 4), noErr);
  ASSERT_TRUE(WaitFor([&] { return !mixer.IsPlaying(1); }));
  EXPECT_EQ(mixer.GetPlayedFrames(0), held);
  ASSERT_EQ(mixer.DoCommand(0, CSoundMixer::kResumeCmd), noErr);
  EXPECT_TRUE(mixer.IsPlaying(0));
  ASSERT_TRUE(WaitFor([&] { return !mixer.IsPlaying(0); }));
  EXPECT_EQ(mixer.GetPlayedFrames(0), uint64_t(kRate) * 2);
}

// The application pause quiets a playing channel; what is given while paused waits for the
// resume. A channel its owner paused stays paused.
TEST(CSoundMixer, ApplicationPauseQuietsChannelsAndResumePlaysWhatWaits) {
  REQUIRE_DEVICE();
  CSoundMixer mixer(2);
  ASSERT_EQ(mixer.OpenChannel(0, kRate, 1), noErr);
  ASSERT_EQ(mixer.OpenChannel(1, kRate, 1), noErr);
  const std::vector<int16_t> block = Tone(kRate * 4);
  ASSERT_EQ(mixer.PlaySamples(0, block.data(), kRate * 4), noErr);
  ASSERT_EQ(mixer.DoCommand(1, CSoundMixer::kPauseCmd), noErr);
  mixer.GetChannels()[1].paused = true;
  ASSERT_EQ(CSoundMixer::PauseAllMixers(), noErr);
  EXPECT_TRUE(mixer.GetChannels()[0].paused);
  EXPECT_FALSE(mixer.IsPlaying(0));
  const uint64_t quieted = mixer.GetPlayedFrames(0);
  EXPECT_LT(quieted, uint64_t(kRate) * 4) << "the quiet command dropped the rest";

  ASSERT_EQ(mixer.PlaySamples(0, block.data(), 800), noErr);
  ASSERT_EQ(mixer.PlaySamples(1, block.data(), 800), noErr);
  EXPECT_FALSE(mixer.IsPlaying(0)) << "paused: the block waits";
  ASSERT_EQ(CSoundMixer::ResumeAllMixers(), noErr);
  EXPECT_FALSE(mixer.GetChannels()[0].paused);
  EXPECT_TRUE(mixer.GetChannels()[1].paused);
  EXPECT_TRUE(mixer.IsPlaying(0));
  EXPECT_FALSE(mixer.IsPlaying(1));
  ASSERT_TRUE(WaitFor([&] { return !mixer.IsPlaying(0); }));
  EXPECT_EQ(mixer.GetPlayedFrames(0), quieted + 800);
  EXPECT_EQ(mixer.GetPlayedFrames(1), 0u);
}

TEST(CSoundPlayer, WithoutASoundNothingPlaysAndBadSoundsAreRefused) {
  REQUIRE_DEVICE();
  CSoundPlayer player;
  const std::vector<int16_t> samples = Tone(100, 2);
  struct Case {
    const int16_t* samples;
    uint32_t frames, rate, channels;
    OSErr result;
  };
  const Case kCases[] = {
      {nullptr, 100, kRate, 2, paramErr}, {samples.data(), 0, kRate, 2, paramErr},
      {samples.data(), 100, 0, 2, badFormat}, {samples.data(), 100, kRate, 0, badFormat},
      {samples.data(), 100, kRate, 3, badFormat},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(player.SetSound(c.samples, c.frames, c.rate, c.channels), c.result)
        << c.frames << " frames, " << c.rate << " Hz, " << c.channels << " channels";
  EXPECT_FALSE(player.IsMovieValid());
  EXPECT_TRUE(player.IsMovieDone());
  EXPECT_EQ(player.Play(0), invalidMovie);
  EXPECT_EQ(player.SetPosition(10), invalidMovie);
  EXPECT_EQ(player.StartMovie(), invalidMovie);
  EXPECT_EQ(player.GetPosition(), 0u);
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_FALSE(player.IsSounding());
  EXPECT_EQ(player.SetVolume(1.01f), paramErr);
  EXPECT_EQ(player.SetVolume(std::numeric_limits<float>::quiet_NaN()), paramErr);
}

// Three seconds at four blocks of a quarter second ahead: the sound plays to its end only if
// the player's timer keeps refilling the device's queue.
TEST(CSoundPlayer, StreamsFromThePositionToTheEnd) {
  REQUIRE_DEVICE();
  CSoundPlayer player(0.05);
  ASSERT_EQ(player.SetVolume(0.5f), noErr);
  const std::vector<int16_t> samples = Tone(kRate * 3);
  ASSERT_EQ(player.SetSound(samples.data(), kRate * 3, kRate, 1), noErr);
  EXPECT_FLOAT_EQ(player.GetVolume(), 0.5f) << "set before the sound, applied to it";
  EXPECT_EQ(player.GetDuration(), 3000u);
  ASSERT_EQ(player.SetPosition(2500), noErr);
  EXPECT_EQ(player.GetPosition(), 2500u);
  ASSERT_EQ(player.SetPosition(99999), noErr);
  EXPECT_EQ(player.GetPosition(), 3000u);
  EXPECT_TRUE(player.IsMovieDone());

  ASSERT_EQ(player.Play(1000), noErr);
  EXPECT_TRUE(player.IsPlaying());
  EXPECT_TRUE(player.IsSounding());
  EXPECT_FALSE(player.IsMovieDone());
  uint32_t last = player.GetPosition();
  EXPECT_GE(last, 1000u);
  bool monotonic = true;
  ASSERT_TRUE(WaitFor([&] {
    const uint32_t now = player.GetPosition();
    monotonic = monotonic && now >= last;
    last = now;
    return player.IsMovieDone();
  }));
  EXPECT_TRUE(monotonic);
  EXPECT_EQ(player.GetPosition(), 3000u);
  ASSERT_TRUE(WaitFor([&] { return !player.IsSounding(); }));

  player.DisposeSound();
  EXPECT_FALSE(player.IsMovieValid());
  EXPECT_FLOAT_EQ(player.GetVolume(), 0.5f);
}

// A second player is the clock: while it plays on, the paused one must stay where it was.
TEST(CSoundPlayer, ApplicationPauseStopsPlayersAndResumeGoesOnFromThere) {
  REQUIRE_DEVICE();
  CSoundPlayer player(0.05);
  CSoundPlayer clock(0.05);
  const std::vector<int16_t> samples = Tone(kRate * 3);
  ASSERT_EQ(player.SetSound(samples.data(), kRate * 3, kRate, 1), noErr);
  ASSERT_EQ(clock.SetSound(samples.data(), kRate / 4, kRate, 1), noErr);
  ASSERT_EQ(player.Play(0), noErr);
  ASSERT_TRUE(WaitFor([&] { return player.GetPosition() > 0; }));
  ASSERT_EQ(CSoundPlayer::PauseAllPlayers(), noErr);
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_FALSE(player.IsSounding());
  const uint32_t held = player.GetPosition();
  EXPECT_LT(held, 3000u);

  ASSERT_EQ(clock.Play(0), noErr);
  ASSERT_TRUE(WaitFor([&] { return clock.IsMovieDone(); }));
  EXPECT_EQ(player.GetPosition(), held);

  ASSERT_EQ(CSoundPlayer::ResumeAllPlayers(), noErr);
  EXPECT_TRUE(player.IsPlaying());
  EXPECT_TRUE(player.IsSounding());
  EXPECT_GE(player.GetPosition(), held);
  EXPECT_FALSE(clock.IsSounding()) << "a player that was not playing stays stopped";
  ASSERT_TRUE(WaitFor([&] { return player.IsMovieDone(); }));

  // Done players are not resumed by the next pause and resume.
  ASSERT_EQ(CSoundPlayer::PauseAllPlayers(), noErr);
  ASSERT_EQ(CSoundPlayer::ResumeAllPlayers(), noErr);
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_EQ(player.GetPosition(), 3000u);
}
