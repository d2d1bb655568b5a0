#include "classlib/Sound/CSoundUtilities.h"

#include "host/HostAudioStream.h"

#include <algorithm>
#include <cmath>

int32_t CSoundUtilities::mDSVolumeLookup[101];
bool CSoundUtilities::mDSVolumeLookupValid = false;
std::list<CSoundMixer*> CSoundMixer::mMixers;
int32_t CSessionManager::mSessionsQuickTime = 0;
uint32_t CSessionManager::mActiveSessions = 0;

float CSoundUtilities::ConvertVolumeDSToSM(int32_t volume) {
  if (!mDSVolumeLookupValid) {
    for (int i = 0; i <= 100; ++i) {
      const float f = float(i) * 0.01f;
      mDSVolumeLookup[i] = f >= 0.0001f ? int32_t(std::log10(f) * 3500.0f) : -10000;
    }
    mDSVolumeLookupValid = true;
  }
  for (int i = 0; i <= 100; ++i)
    if (mDSVolumeLookup[i] >= volume)
      return float(i) * 0.01f;
  return 1.0f;
}

namespace {

// The device's queue holds this many blocks of a player's sound ahead of the one playing...
constexpr uint32_t kBlocksAhead = 4;
// ...of a quarter of a second each: a second's reserve against a slow main loop.
constexpr uint32_t kBlocksPerSecond = 4;

bool IsLevel(float level) { return level >= 0.0f && level <= 1.0f; }  // false for NaN

bool IsLayout(uint32_t sampleRate, uint32_t channels) {
  return sampleRate != 0 && sampleRate <= 384000 && (channels == 1 || channels == 2);
}

}  // namespace

CSoundMixer::CSoundMixer(uint32_t channelCount) : mChannels(channelCount) { mMixers.push_back(this); }

CSoundMixer::~CSoundMixer() { mMixers.remove(this); }

Host::HostAudioStream* CSoundMixer::SoundOf(uint32_t channel) const {
  return channel < mChannels.size() ? mChannels[channel].sound.get() : nullptr;
}

OSErr CSoundMixer::OpenChannel(uint32_t channel, uint32_t sampleRate, uint32_t channelsPerFrame) {
  if (channel >= mChannels.size())
    return badChannel;
  if (!IsLayout(sampleRate, channelsPerFrame))
    return badFormat;
  auto sound = Host::HostAudioStream::Create(sampleRate, channelsPerFrame);
  if (!sound)
    return notEnoughHardwareErr;
  mChannels[channel].sound = std::move(sound);
  return noErr;
}

OSErr CSoundMixer::CloseChannel(uint32_t channel) {
  if (!SoundOf(channel))
    return badChannel;
  mChannels[channel].sound.reset();
  return noErr;
}

OSErr CSoundMixer::PlaySamples(uint32_t channel, const int16_t* samples, uint32_t frames) {
  Host::HostAudioStream* sound = SoundOf(channel);
  if (!sound)
    return badChannel;
  if (!samples || frames == 0)
    return paramErr;
  if (!sound->Queue(samples, frames))
    return notEnoughHardwareErr;
  if (!mChannels[channel].paused)
    sound->Play();
  return noErr;
}

OSErr CSoundMixer::SetVolume(uint32_t channel, float level) {
  Host::HostAudioStream* sound = SoundOf(channel);
  if (!sound)
    return badChannel;
  if (!IsLevel(level))
    return paramErr;
  sound->SetGain(level);
  return noErr;
}

float CSoundMixer::GetVolume(uint32_t channel) const {
  const Host::HostAudioStream* sound = SoundOf(channel);
  return sound ? sound->GetGain() : 0.0f;
}

bool CSoundMixer::IsPlaying(uint32_t channel) const {
  const Host::HostAudioStream* sound = SoundOf(channel);
  return sound && sound->IsPlaying();
}

uint64_t CSoundMixer::GetPlayedFrames(uint32_t channel) const {
  const Host::HostAudioStream* sound = SoundOf(channel);
  return sound ? sound->GetPlayedFrames() : 0;
}

OSErr CSoundMixer::DoCommand(uint32_t channel, uint16_t command) {
  Host::HostAudioStream* sound = SoundOf(channel);
  if (!sound)
    return badChannel;
  switch (command) {
    case kQuietCmd:
      sound->Stop();
      return noErr;
    case kPauseCmd:
      sound->Pause();
      return noErr;
    case kResumeCmd:
      sound->Play();  // continues a paused block, starts blocks given while paused
      return noErr;
    default:
      return paramErr;
  }
}

OSErr CSoundMixer::PauseAllMixers() {
  OSErr err = noErr;
  for (CSoundMixer* mixer : mMixers) {
    err = noErr;
    for (Channel& c : mixer->mChannels)
      c.pausedAtLastPause = c.paused;
    for (uint32_t i = 0; i < mixer->mChannels.size() && err == noErr; ++i) {
      Channel& c = mixer->mChannels[i];
      if (c.paused)
        continue;
      if (c.HasSoundChannel()) {
        err = mixer->DoCommand(i, kQuietCmd);
        if (err == noErr)
          err = mixer->DoCommand(i, kPauseCmd);
        if (err == noErr)
          c.paused = true;
      } else {
        c.paused = true;
      }
    }
  }
  return err;
}

OSErr CSoundMixer::ResumeAllMixers() {
  OSErr err = noErr;
  for (CSoundMixer* mixer : mMixers) {
    err = noErr;
    for (uint32_t i = 0; i < mixer->mChannels.size() && err == noErr; ++i) {
      Channel& c = mixer->mChannels[i];
      if (c.pausedAtLastPause || !c.paused)
        continue;
      if (c.HasSoundChannel())
        err = mixer->DoCommand(i, kResumeCmd);
      if (err == noErr)
        c.paused = false;
    }
  }
  return err;
}

std::list<CSoundPlayer*>& CSoundPlayer::GetPlayerList() {
  // Kept past static destruction: a player may outlive it.
  static auto* s_players = new std::list<CSoundPlayer*>();
  return *s_players;
}

CSoundPlayer::CSoundPlayer(double timerInterval) : mTimerInterval(timerInterval) {
  GetPlayerList().push_back(this);
}

CSoundPlayer::~CSoundPlayer() { GetPlayerList().remove(this); }

OSErr CSoundPlayer::SetSound(const int16_t* samples, uint32_t frames, uint32_t sampleRate, uint32_t channels) {
  if (!samples || frames == 0)
    return paramErr;
  if (!IsLayout(sampleRate, channels))
    return badFormat;
  auto stream = Host::HostAudioStream::Create(sampleRate, channels);
  if (!stream)
    return notEnoughHardwareErr;
  DisposeSound();
  stream->SetGain(mVolume);
  mStream = std::move(stream);
  mSamples.assign(samples, samples + size_t(frames) * channels);
  mChannels = channels;
  mRate = sampleRate;
  mFrames = frames;
  return noErr;
}

void CSoundPlayer::DisposeSound() {
  RemoveTimer();
  mStream.reset();
  mSamples.clear();
  mSamples.shrink_to_fit();
  mFrames = 0;
  mRate = 0;
  mChannels = 0;
  mStreaming = false;
  mStartFrame = mNextFrame = mPlayedAtStart = 0;
  mPlaying = false;
}

uint32_t CSoundPlayer::GetDuration() const {
  return mRate ? uint32_t(mFrames * 1000u / mRate) : 0;
}

bool CSoundPlayer::IsMovieValid() const { return mStream != nullptr; }

bool CSoundPlayer::IsMovieDone() const { return CurrentFrame() >= mFrames; }

uint64_t CSoundPlayer::CurrentFrame() const {
  if (!mStreaming)
    return mStartFrame;
  const uint64_t frame = mStartFrame + (mStream->GetPlayedFrames() - mPlayedAtStart);
  return frame < mFrames ? frame : mFrames;
}

uint32_t CSoundPlayer::GetPosition() const {
  return mRate ? uint32_t(CurrentFrame() * 1000u / mRate) : 0;
}

OSErr CSoundPlayer::SetPosition(uint32_t milliseconds) {
  if (!IsMovieValid())
    return invalidMovie;
  const uint64_t frame = uint64_t(milliseconds) * mRate / 1000u;
  const bool streaming = mStreaming;
  if (streaming)
    StopMovie();
  mStartFrame = frame < mFrames ? frame : mFrames;
  return streaming ? StartMovie() : noErr;
}

OSErr CSoundPlayer::StartMovie() {
  if (!IsMovieValid())
    return invalidMovie;
  mStream->Stop();
  mStreaming = true;
  mNextFrame = mStartFrame;
  mPlayedAtStart = mStream->GetPlayedFrames();
  FillQueue();
  mStream->Play();
  return noErr;
}

void CSoundPlayer::StopMovie() {
  if (!mStreaming)
    return;
  mStartFrame = CurrentFrame();
  mStream->Stop();
  mStreaming = false;
}

void CSoundPlayer::FillQueue() {
  const uint64_t block = mRate / kBlocksPerSecond ? mRate / kBlocksPerSecond : 1;
  while (mNextFrame < mFrames && mStream->GetPendingBuffers() < kBlocksAhead) {
    const uint64_t frames = mFrames - mNextFrame < block ? mFrames - mNextFrame : block;
    if (!mStream->Queue(mSamples.data() + mNextFrame * mChannels, uint32_t(frames)))
      return;
    mNextFrame += frames;
  }
}

void CSoundPlayer::DoTask() {
  if (!mStreaming)
    return;
  FillQueue();
  if (!mStream->IsPlaying() && !mStream->IsPaused())
    mStream->Play();  // nothing when everything has played
}

OSErr CSoundPlayer::Play(uint32_t milliseconds) {
  if (!IsMovieValid())
    return invalidMovie;
  OSErr err = SetPosition(milliseconds);
  if (err == noErr)
    err = StartMovie();
  if (err != noErr)
    return err;
  InstallTimer(mTimerInterval, mTimerInterval);
  mPlaying = true;
  mResumePosition = 0;
  return noErr;
}

void CSoundPlayer::Stop() {
  StopMovie();
  RemoveTimer();
  mPlaying = false;
}

bool CSoundPlayer::IsSounding() const { return mStreaming && mStream->IsPlaying(); }

OSErr CSoundPlayer::SetVolume(float level) {
  if (!IsLevel(level))
    return paramErr;
  mVolume = level;
  if (mStream)
    mStream->SetGain(level);
  return noErr;
}

float CSoundPlayer::GetVolume() const { return mStream ? mStream->GetGain() : mVolume; }

OSErr CSoundPlayer::PauseAllPlayers() {
  // A copy, so the loop stays valid should a player come or go meanwhile.
  const std::list<CSoundPlayer*> players = GetPlayerList();
  for (CSoundPlayer* p : players) {
    if (p->mPlaying && !p->IsMovieValid())
      return invalidMovie;
    p->mPlaying = p->mPlaying && p->IsMovieValid() && !p->IsMovieDone();
    p->mWasPlaying = p->mPlaying;
    if (p->mPlaying) {
      p->mResumePosition = p->GetPosition();
      p->StopMovie();
      p->RemoveTimer();
      p->mPlaying = false;
    }
  }
  return noErr;
}

OSErr CSoundPlayer::ResumeAllPlayers() {
  const std::list<CSoundPlayer*> players = GetPlayerList();
  for (CSoundPlayer* p : players) {
    if (!p->mWasPlaying)
      continue;
    if (!p->IsMovieValid())
      return invalidMovie;
    const OSErr err = p->Play(p->mResumePosition);
    if (err != noErr)
      return err;
  }
  return noErr;
}

void CSessionManager::EnterSession(uint32_t sessions) {
  if (!(sessions & 1))
    return;
  if (mSessionsQuickTime++ == 0)
    mActiveSessions |= 1;
}

void CSessionManager::ExitSession(uint32_t sessions) {
  if (!(sessions & 1) || mSessionsQuickTime == 0)
    return;
  if (--mSessionsQuickTime == 0)
    mActiveSessions &= ~1u;
}
