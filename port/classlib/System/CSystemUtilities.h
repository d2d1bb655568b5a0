#pragma once
// Process-wide services of the class library: the shared allocator, the callback pass-through,
// the application resource map, and (further below) the system facts.
#include <cstddef>
#include "classlib/System/MacTypes.h"

#include <cstdint>

// The one allocator with which the class library creates its heap objects: malloc, realloc
// and free behind three function pointers, made once and never released.
struct CSharedAllocator {
  void* (*allocate)(size_t size);
  void* (*reallocate)(void* block, size_t size);
  void (*deallocate)(void* block);
};
using CFAllocatorRef = const CSharedAllocator*;

class CString;

class CSystemUtilities {
 public:
  static CFAllocatorRef GetCFAllocator();
  static void* GetOSCallback(void* callback) { return callback; }
  // Reference number of the application's resource map; Linux has no resource maps, so the
  // number stays the one taken at start-up (0).
  static int16_t GetAppResFile();

  // System facts. The version is the level of the platform the callers were written for
  // (BCD, 0x1064 = 10.6.4), fixed on Linux; the rest come from /proc, sysconf and uname.
  static uint32_t GetSystemVersion();
  static uint32_t GetSystemVersion(CString& text);
  static CString GetVersionAsString(uint32_t version);
  static bool IsRunningOnX() { return GetSystemVersion() > 0xFFF; }
  static bool IsRunningInClassic() { return false; }
  static bool IsClassicRunning() { return false; }
  static bool HasAquaAppearance() { return false; }
  static uint32_t GetQuickTimeVersion() { return 0; }
  static uint32_t GetCPUSpeedMHz();
  static uint64_t GetPhysicalMemory();
  // The kernel's name and release, e.g. "Linux 6.8.0".
  static CString GetKernelDescription();

  static CString GetMachineName();
  static CString GetMachineModelName();
  // The text after "Machine Name: " (else "Model Name: ") up to the line end; empty when no
  // label or no line end follows.
  static CString FindModelName(const CString& profilerOutput);
  static CString GetCurrentUserName(bool shortName);

  // Runs a command line and returns its standard output (UTF-8, else read as Mac Roman). The line is split
  // into words with shell quoting but run without a shell: no expansion, pipes or redirection.
  static CString BsdSystemOutput(const CString& commandLine);

  // Mac frameworks do not exist here: loading one answers -4960, functions are null.
  static OSStatus LoadFrameworkBundle(const CString& frameworkName, void** bundle);
  static void* GetFrameworkFunction(const CString& frameworkName, const CString& functionName);
  static void* GetLibraryFunction(const CString& libraryName, const CString& functionName);
  // No resource forks on Linux: -1.
  static int16_t OpenResFile(const CString& fileName);

  static int16_t mAppResFile;
  static uint32_t mSystemVersion;
  static const char* const kSystemOutputLocation;
};
