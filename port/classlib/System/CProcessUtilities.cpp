#include "classlib/System/CProcessUtilities.h"

#include "classlib/Carbon/Movies/CMoviePlayer.h"
#include "classlib/Events/CCarbonEvent.h"
#include "classlib/Events/CEventTarget.h"
#include "classlib/Files/CFile.h"
#include "classlib/Files/CFileUtilities.h"
#include "classlib/Sound/CSoundUtilities.h"
#include "classlib/Text/CString.h"
#include "host/HostEventLoop.h"
#include "host/HostProcess.h"

#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>

bool CProcessUtilities::sPauseSound = true;
bool CProcessUtilities::sPauseMovies = true;
bool CProcessUtilities::sPauseTimers = true;
bool CProcessUtilities::sSoundsAndMoviesPaused = false;
bool CProcessUtilities::sIsPaused = false;
uint32_t CProcessUtilities::sYieldMask = 15;
double CProcessUtilities::sLastYieldTime = 0;
const char* CProcessUtilities::sOpenCommand = "xdg-open";

CString CProcessUtilities::GetProcessName() {
  std::ifstream in("/proc/self/comm");
  std::string name;
  std::getline(in, name);
  return CString(name.c_str(), -1, kCFStringEncodingUTF8);
}

OSType CProcessUtilities::GetProcessCreatorCode() { return kUnknownType; }

CFile CProcessUtilities::GetProcessFile() { return *CFileUtilities::GetApplicationFile(); }

OSStatus CProcessUtilities::FinderOpen(uint32_t count, const CFile* items) {
  if (count == 0 || !items)
    return paramErr;
  for (uint32_t i = 0; i < count; ++i) {
    const std::string path = items[i].GetPOSIXPath();
    if (path.empty() || !items[i].Exists())
      return fnfErr;
    if (HostProcess::Run({sOpenCommand, path}, -1, false) != 0)
      return coreFoundationUnknownErr;
  }
  return noErr;
}

OSStatus CProcessUtilities::FinderOpenFile(const CFile& item) { return FinderOpen(1, &item); }

OSStatus CProcessUtilities::RelaunchSelf(uint32_t delaySeconds) {
  const std::string app = CFileUtilities::GetApplicationFile()->GetPOSIXPath();
  if (app.empty())
    return fnfErr;
  return HostProcess::StartDelayed({app}, delaySeconds) == 0 ? noErr : ioErr;
}

void CProcessUtilities::PauseSoundsAndMovies() {
  if (sSoundsAndMoviesPaused)
    return;
  if (sPauseSound) {
    CSoundMixer::PauseAllMixers();
    CSoundPlayer::PauseAllPlayers();
  }
  if (sPauseMovies)
    CMoviePlayer::PauseAllPlayers();
  sSoundsAndMoviesPaused = true;
}

void CProcessUtilities::PauseApplication(const double* timeoutSeconds) {
  if (sIsPaused)
    return;
  sIsPaused = true;
  PauseSoundsAndMovies();
  CCarbonEvent(kEventClassQApp, kEventQAppPause).SendToTarget(CEventTarget::GetEventDispatcherTarget());
  if (!Host::HostEventLoop::IsMainThread())
    return;
  // The handlers of the resume, activation, quit and mouse events run on the loop and end the
  // pause with UnpauseApplication.
  auto& loop = Host::HostEventLoop::Get();
  const uint64_t start = Host::HostEventLoop::NowMicroseconds();
  const uint64_t deadline =
      timeoutSeconds && *timeoutSeconds >= 0 ? start + uint64_t(*timeoutSeconds * 1e6) : UINT64_MAX;
  while (sIsPaused) {
    const uint64_t now = Host::HostEventLoop::NowMicroseconds();
    if (now >= deadline)
      break;
    const uint64_t slice = std::min<uint64_t>(deadline - now, 100000);
    loop.RunUntil(now + slice);
  }
}

void CProcessUtilities::UnpauseApplication() {
  if (!sIsPaused)
    return;
  sIsPaused = false;
  if (sSoundsAndMoviesPaused) {
    if (sPauseSound) {
      CSoundMixer::ResumeAllMixers();
      CSoundPlayer::ResumeAllPlayers();
    }
    if (sPauseMovies)
      CMoviePlayer::ResumeAllPlayers();
    sSoundsAndMoviesPaused = false;
  }
  CCarbonEvent(kEventClassQApp, kEventQAppResume).SendToApp();
}

OSStatus CProcessUtilities::Yield(uint32_t mask, double minimumInterval, double eventWait, uint32_t, double duration) {
  const double now = CCarbonEvent::GetCurrentEventTime();
  if (minimumInterval != 0 && now - sLastYieldTime < minimumInterval)
    return noErr;
  const double end = now + duration;
  const bool mainThread = Host::HostEventLoop::IsMainThread();
  do {
    const uint32_t work = mask & sYieldMask;
    if ((work & kYieldEvents) && mainThread) {
      auto& loop = Host::HostEventLoop::Get();
      if (eventWait > 0 && loop.RunPending() == 0)
        loop.RunUntil(Host::HostEventLoop::NowMicroseconds() + uint64_t(eventWait * 1e6));
      else
        loop.RunPending();
    }
    if ((work & kYieldThreads) && !sIsPaused)
      sched_yield();
    if (CCarbonEvent::GetCurrentEventTime() < end)
      usleep(1000);  // give the processor away between passes of a timed yield
  } while (CCarbonEvent::GetCurrentEventTime() < end);
  sLastYieldTime = CCarbonEvent::GetCurrentEventTime();
  return noErr;
}
