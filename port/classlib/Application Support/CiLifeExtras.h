#pragma once
// iTunes and iChat do not exist here: every query answers "not running" and every command
// changes nothing. The clipboard and the address-book answer are real.
#include "classlib/System/MacTypes.h"
#include "classlib/Text/CString.h"

#include <cstdint>
#include <vector>

enum iChatState { iChatStateUnknown = 0, iChatStateNotRunning, iChatStateAvailable, iChatStateAway, iChatStateIdle,
                  iChatStateOffline };
enum iTunesState { iTunesStateUnknown = 0, iTunesStateNotRunning, iTunesStateStopped, iTunesStatePlaying,
                   iTunesStatePaused };

class CiLifeExtras {
 public:
  static bool IsiChatRunning(void* processSerialNumber) { (void)processSerialNumber; return false; }
  static iChatState GetCurrentiChatState(void* processSerialNumber);
  static CString GetiChatMessage() { return CString(); }
  static void SetiChatMessage(const CString& message);
  // -50: iChat is not running.
  static OSStatus SetiChatState(iChatState state);
  static void SetiChatToAway();
  static void SetiChatToAvailable();
  static std::vector<CString> GetiChatCustomAwayMessages();
  static iTunesState GetCurrentiTunesState(void* processSerialNumber);
  static void PauseiTunes();
  static void PlayiTunes();

  static bool mWePausediTunes;
  static bool mWeSetIChatToAway;
  static bool mWeSetiChatStatusMessage;
  static CString mOriginalStatusMessage;
};

class CClipboard {
 public:
  CClipboard() = default;
  void Clear();
  // 'utxt' (UTF-16 host order) or 'TEXT' (default narrow encoding); other flavors: -50.
  OSStatus SetData(OSType flavor, uint32_t size, const void* data);
  CString GetString() const;
};

class CAddressBookUtilities {
 public:
  static bool IsAddressBookAvailable() { return true; }
};
