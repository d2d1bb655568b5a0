#pragma once
// The running process: its name and file, opening items in the desktop's file manager,
// relaunching, the application's paused state (sounds, movies and timers held while it is in
// the background) and the cooperative yield of every busy wait. Main thread only.
#include "classlib/System/MacTypes.h"

#include <cstdint>

class CFile;
class CString;

class CProcessUtilities {
 public:
  // Yield mask bits.
  enum : uint32_t { kYieldThreads = 1, kYieldEvents = 2, kYieldMovies = 4, kYieldUserActivity = 8 };

  static CString GetProcessName();
  // Linux processes carry no creator signature: '????'.
  static OSType GetProcessCreatorCode();
  static CFile GetProcessFile();
  // Opens items with xdg-open, each path one argument; -50 for no items.
  static OSStatus FinderOpen(uint32_t count, const CFile* items);
  static OSStatus FinderOpenFile(const CFile& item);
  // Starts this executable again after the delay, by argument vector from a detached child;
  // no script or other file is written.
  static OSStatus RelaunchSelf(uint32_t delaySeconds);
  // The program that opens items (tests point it elsewhere).
  static const char* sOpenCommand;

  static void PauseSoundsAndMovies();
  // Pauses and runs the main-thread event loop until UnpauseApplication or the time-out.
  static void PauseApplication(const double* timeoutSeconds);
  static void UnpauseApplication();
  static OSStatus Yield(uint32_t mask, double minimumInterval, double eventWait, uint32_t threadId, double duration);
  static bool CheckForUpdateSystemActivityAvailable() { return false; }

  static uint32_t sYieldMask;
  static double sLastYieldTime;

  static void SetShouldPauseTimers(bool pause) { sPauseTimers = pause; }
  static void SetShouldPauseSound(bool pause) { sPauseSound = pause; }
  static void SetShouldPauseMovies(bool pause) { sPauseMovies = pause; }
  static bool ShouldPauseTimers() { return sPauseTimers; }
  static bool ShouldPauseSound() { return sPauseSound; }
  static bool ShouldPauseMovies() { return sPauseMovies; }
  static bool IsApplicationPaused() { return sIsPaused; }

  static bool sPauseSound;
  static bool sPauseMovies;
  static bool sPauseTimers;
  static bool sSoundsAndMoviesPaused;
  static bool sIsPaused;
};
