#pragma once
// One event: class, kind and time, shared by the wrappers that hold it.
#include "classlib/System/MacTypes.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

class CEventTarget;

struct CEventParameter {
  uint32_t type = 0;
  std::vector<uint8_t> bytes;
};

struct CEventRecord {
  uint32_t eventClass = 0;
  uint32_t eventKind = 0;
  double time = 0;  // seconds of the monotonic clock
  std::map<uint32_t, CEventParameter> parameters;
};

// A point of the classic screen coordinates (vertical first, as QuickDraw keeps it).
struct QDPoint {
  int16_t v = 0;
  int16_t h = 0;
};

// The command an event carries: its attributes (bit 0: sent from a menu), its identifier, and
// the window it names or the menu item it came from. The menu item's Windows command id
// ('wmen') and target window ('wmtg') travel with it, as the menu manager would keep them.
struct HICommandExtended {
  uint32_t attributes = 0;
  uint32_t commandID = 0;
  void* window = nullptr;
  bool hasWindowsCommand = false;
  uint32_t windowsCommand = 0;
  void* windowsTarget = nullptr;
};
constexpr uint32_t kHICommandFromMenu = 1;
using EventRef = std::shared_ptr<CEventRecord>;

class CCarbonEvent {
 public:
  // A new event of that class and kind at the current time.
  CCarbonEvent(uint32_t eventClass, uint32_t eventKind);
  // Wraps an existing event (null stays null).
  explicit CCarbonEvent(EventRef event) : mEvent(std::move(event)) {}
  CCarbonEvent(const CCarbonEvent&) = default;
  CCarbonEvent& operator=(const CCarbonEvent&) = default;
  virtual ~CCarbonEvent() = default;

  bool IsValid() const { return mEvent != nullptr; }
  uint32_t GetClass() const { return mEvent ? mEvent->eventClass : 0; }
  uint32_t GetKind() const { return mEvent ? mEvent->eventKind : 0; }
  double GetTime() const { return mEvent ? mEvent->time : 0; }
  EventRef GetEventRef() const { return mEvent; }

  OSStatus SendToTarget(CEventTarget* target);
  void SendToApp();

  static double GetCurrentEventTime();

  // Parameters by name and type. A read of a missing parameter, or one of another type or
  // size, zero-fills the buffer and answers eventParameterNotFoundErr.
  OSStatus GetParameter(uint32_t name, uint32_t type, uint32_t size, void* buffer) const;
  OSStatus SetParameter(uint32_t name, uint32_t type, uint32_t size, const void* data);
  bool HasParameter(uint32_t name) const;

  bool GetParameterBool(uint32_t name) const;
  OSStatus SetParameterBool(uint32_t name, bool value);
  uint32_t GetParameterUInt32(uint32_t name) const;
  OSStatus SetParameterUInt32(uint32_t name, uint32_t value);
  void* GetParameterPointer(uint32_t name) const;
  OSStatus SetParameterPointer(uint32_t name, void* value);
  OSStatus GetParameterQDPoint(uint32_t name, QDPoint& point) const;
  OSStatus SetParameterQDPoint(uint32_t name, const QDPoint& point);
  OSStatus GetParameterHICommand(uint32_t name, HICommandExtended& command) const;
  OSStatus SetParameterHICommand(uint32_t name, const HICommandExtended& command);

 private:
  EventRef mEvent;
};

// The application's pause and resume events.
constexpr uint32_t kEventClassQApp = 0x51617070;    // 'Qapp'
constexpr uint32_t kEventQAppPause = 0x51617071;    // 'Qapq'
constexpr uint32_t kEventQAppResume = 0x51617072;   // 'Qapr'

constexpr OSStatus eventParameterNotFoundErr = -9870;

// Parameter names and types the shell reads.
constexpr uint32_t kEventParamDirectObject = 0x2D2D2D2D;  // '----'
constexpr uint32_t kEventParamMouseLocation = 0x6D6C6F63; // 'mloc'
constexpr uint32_t kEventParamWindowMouseLocation = 0x776D6F75;  // 'wmou'
constexpr uint32_t kEventParamWindowRef = 0x77696E64;     // 'wind'
constexpr uint32_t kEventTypeQDPoint = 0x51447074;             // 'QDpt'
constexpr uint32_t kEventTypeBoolean = 0x626F6F6C;             // 'bool'
constexpr uint32_t kEventTypeUInt32 = 0x6D61676E;              // 'magn'
constexpr uint32_t kEventTypePointer = 0x70747220;             // 'ptr '
constexpr uint32_t kEventTypeHICommand = 0x68636D64;           // 'hcmd'
