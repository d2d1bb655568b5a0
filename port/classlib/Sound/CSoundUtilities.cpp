#include "classlib/Sound/CSoundUtilities.h"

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

CSoundMixer::CSoundMixer(uint32_t channelCount) : mChannels(channelCount) { mMixers.push_back(this); }

CSoundMixer::~CSoundMixer() { mMixers.remove(this); }

OSErr CSoundMixer::DoCommand(uint32_t, uint16_t) { return noErr; }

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
      if (c.hasSoundChannel) {
        err = mixer->DoCommand(i, 3);
        if (err == noErr)
          err = mixer->DoCommand(i, 11);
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
      if (c.hasSoundChannel)
        err = mixer->DoCommand(i, 12);
      if (err == noErr)
        c.paused = false;
    }
  }
  return err;
}

std::list<CSoundPlayer*>& CSoundPlayer::GetPlayerList() {
  static std::list<CSoundPlayer*> s_players;
  return s_players;
}

CSoundPlayer::CSoundPlayer() { GetPlayerList().push_back(this); }

CSoundPlayer::~CSoundPlayer() { GetPlayerList().remove(this); }

OSErr CSoundPlayer::Play(uint32_t milliseconds) {
  if (!IsMovieValid())
    return invalidMovie;
  OSErr err = SetPosition(milliseconds);
  if (err == noErr)
    err = StartMovie();
  if (err != noErr)
    return err;
  mPlaying = true;
  mResumePosition = 0;
  return noErr;
}

OSErr CSoundPlayer::PauseAllPlayers() {
  for (CSoundPlayer* p : GetPlayerList()) {
    if (p->mPlaying && !p->IsMovieValid())
      return invalidMovie;
    p->mPlaying = p->mPlaying && p->IsMovieValid() && !p->IsMovieDone();
    p->mWasPlaying = p->mPlaying;
    if (p->mPlaying) {
      p->mResumePosition = p->GetPosition();
      p->StopMovie();
      p->mPlaying = false;
    }
  }
  return noErr;
}

OSErr CSoundPlayer::ResumeAllPlayers() {
  for (CSoundPlayer* p : GetPlayerList()) {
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
