#pragma once
// Sound helpers and the process-wide registries of sound mixers and players that the paused
// state pauses and resumes.
#include "classlib/System/MacTypes.h"

#include <cstdint>
#include <list>
#include <vector>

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
  struct Channel {
    bool hasSoundChannel = false;
    bool paused = false;
    bool pausedAtLastPause = false;
  };
  explicit CSoundMixer(uint32_t channelCount);
  virtual ~CSoundMixer();
  std::vector<Channel>& GetChannels() { return mChannels; }
  // Sends a command (quiet 3, pause 11, resume 12) to a channel's sound channel.
  virtual OSErr DoCommand(uint32_t channel, uint16_t command);

  static OSErr PauseAllMixers();
  static OSErr ResumeAllMixers();
  static std::list<CSoundMixer*> mMixers;

 private:
  std::vector<Channel> mChannels;
};

// A player of one movie; registered for its lifetime. The movie operations are the player
// class's own; this base class has no movie.
class CSoundPlayer {
 public:
  CSoundPlayer();
  virtual ~CSoundPlayer();
  virtual bool IsMovieValid() const { return false; }
  virtual bool IsMovieDone() const { return true; }
  virtual uint32_t GetPosition() const { return 0; }
  virtual OSErr SetPosition(uint32_t) { return invalidMovie; }
  virtual OSErr StartMovie() { return invalidMovie; }
  virtual void StopMovie() {}
  OSErr Play(uint32_t milliseconds);
  bool IsPlaying() const { return mPlaying; }

  static OSErr PauseAllPlayers();
  static OSErr ResumeAllPlayers();
  static std::list<CSoundPlayer*>& GetPlayerList();

 protected:
  bool mPlaying = false;
  bool mWasPlaying = false;
  uint32_t mResumePosition = 0;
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
