#pragma once
// Sound helpers, sound mixers and sound players. Mixers and players play through the host's
// sound device (OpenAL) and are on process-wide registries for their lifetime, which the
// paused state of the application pauses and resumes. Main thread only.
//
// A mixer has a fixed number of channels; a channel plays only once it has a sound channel
// (OpenChannel). Blocks of samples given to a channel play one after another, at once unless
// the channel is paused; the quiet, pause and resume commands act as the Sound Manager's.
// A player holds one sound (its "movie") and streams it from a position, refilling the
// device's queue from its main-loop timer while it plays.
#include "classlib/System/MacTypes.h"
#include "classlib/Threads/CTimerTask.h"

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

namespace Host {
class HostAudioStream;
}

inline constexpr OSErr notEnoughHardwareErr = -201;  // no sound device, or it refused a channel
inline constexpr OSErr badChannel = -205;            // no such channel, or it has no sound channel

class CSoundUtilities {
 public:
  // DirectSound volume (hundredths of a decibel, -10000 to 0) to a linear level 0 to 1.
  static float ConvertVolumeDSToSM(int32_t volume);
  static int32_t mDSVolumeLookup[101];
  static bool mDSVolumeLookupValid;
};

// A mixer of channels; registered for its lifetime.
class CSoundMixer {
 public:
  // Sound Manager commands that DoCommand carries out.
  static constexpr uint16_t kQuietCmd = 3;   // stop what plays, drop what waits
  static constexpr uint16_t kPauseCmd = 11;
  static constexpr uint16_t kResumeCmd = 12;

  struct Channel {
    std::unique_ptr<Host::HostAudioStream> sound;  // the sound channel; null for none
    bool paused = false;
    bool pausedAtLastPause = false;
    bool HasSoundChannel() const { return sound != nullptr; }
  };
  explicit CSoundMixer(uint32_t channelCount);
  virtual ~CSoundMixer();
  CSoundMixer(const CSoundMixer&) = delete;
  CSoundMixer& operator=(const CSoundMixer&) = delete;

  std::vector<Channel>& GetChannels() { return mChannels; }

  // Gives a channel a sound channel for 16-bit frames of 1 or 2 interleaved channels at the
  // rate (replacing one it had). badChannel for a channel out of range, badFormat for another
  // layout or a rate of 0, notEnoughHardwareErr when the device gives no channel.
  OSErr OpenChannel(uint32_t channel, uint32_t sampleRate, uint32_t channelsPerFrame);
  OSErr CloseChannel(uint32_t channel);
  // Appends a block of frames to the channel (copied); it plays after those before it, at
  // once unless the channel is paused. paramErr for no frames.
  OSErr PlaySamples(uint32_t channel, const int16_t* samples, uint32_t frames);
  // Level from 0 to 1 (ConvertVolumeDSToSM gives one from a DirectSound volume); paramErr
  // outside.
  OSErr SetVolume(uint32_t channel, float level);
  // 0 for a channel without sound channel.
  float GetVolume(uint32_t channel) const;
  bool IsPlaying(uint32_t channel) const;
  // Frames the channel has played since it was opened.
  uint64_t GetPlayedFrames(uint32_t channel) const;

  // Carries out a command (quiet 3, pause 11, resume 12) on a channel's sound channel;
  // badChannel without one, paramErr for another command.
  virtual OSErr DoCommand(uint32_t channel, uint16_t command);

  static OSErr PauseAllMixers();
  static OSErr ResumeAllMixers();
  static std::list<CSoundMixer*> mMixers;

 private:
  Host::HostAudioStream* SoundOf(uint32_t channel) const;

  std::vector<Channel> mChannels;
};

// A player of one sound; registered for its lifetime. The movie operations are virtual so
// that a player of another kind of movie can stand in.
class CSoundPlayer : public CTimerTask {
 public:
  // timerInterval: seconds between refills of the device's queue while playing.
  explicit CSoundPlayer(double timerInterval = 0.1);
  ~CSoundPlayer() override;

  // The sound to play, copied: interleaved 16-bit frames of 1 or 2 channels at the rate. It
  // replaces the one held, stopped at position 0. paramErr for no frames, badFormat for
  // another layout or a rate of 0, notEnoughHardwareErr without a sound device.
  OSErr SetSound(const int16_t* samples, uint32_t frames, uint32_t sampleRate, uint32_t channels);
  // Stops and forgets the sound: the player then has no movie.
  void DisposeSound();
  // Length of the sound in milliseconds; 0 without one.
  uint32_t GetDuration() const;

  virtual bool IsMovieValid() const;
  // Played to its end (a player without sound is done).
  virtual bool IsMovieDone() const;
  // Milliseconds from the start; 0 without sound.
  virtual uint32_t GetPosition() const;
  // A position past the end is the end. invalidMovie without sound.
  virtual OSErr SetPosition(uint32_t milliseconds);
  virtual OSErr StartMovie();
  virtual void StopMovie();
  // Plays from the position; invalidMovie without sound.
  OSErr Play(uint32_t milliseconds);
  // Stops playing where it is; the position stays.
  void Stop();
  bool IsPlaying() const { return mPlaying; }
  // Whether the device is playing the sound now.
  bool IsSounding() const;
  // Level from 0 to 1; paramErr outside. Kept across sounds.
  OSErr SetVolume(float level);
  // The level the device plays the sound at (the one set while there is no sound).
  float GetVolume() const;

  static OSErr PauseAllPlayers();
  static OSErr ResumeAllPlayers();
  static std::list<CSoundPlayer*>& GetPlayerList();

 protected:
  // Tops up the device's queue; starts it again should it have run dry.
  void DoTask() override;

  bool mPlaying = false;
  bool mWasPlaying = false;
  uint32_t mResumePosition = 0;

 private:
  uint64_t CurrentFrame() const;
  void FillQueue();

  double mTimerInterval;
  float mVolume = 1.0f;
  std::vector<int16_t> mSamples;
  uint32_t mChannels = 0;
  uint32_t mRate = 0;
  uint64_t mFrames = 0;
  std::unique_ptr<Host::HostAudioStream> mStream;
  bool mStreaming = false;     // the movie runs: the stream plays from mStartFrame
  uint64_t mStartFrame = 0;    // where the stream started (or where a stopped movie stands)
  uint64_t mNextFrame = 0;     // first frame not yet queued
  uint64_t mPlayedAtStart = 0; // the stream's played frames when it started
};

// A session counter: QuickTime (bit 0) is entered once however many users need it. There is
// no QuickTime here; only the counting remains.
class CSessionManager {
 public:
  static void EnterSession(uint32_t sessions);
  static void ExitSession(uint32_t sessions);
  static int32_t mSessionsQuickTime;
  static uint32_t mActiveSessions;
};
