#pragma once
// One event: class, kind and time, shared by the wrappers that hold it.
#include "classlib/System/MacTypes.h"

#include <cstdint>
#include <memory>

class CEventTarget;

struct CEventRecord {
  uint32_t eventClass = 0;
  uint32_t eventKind = 0;
  double time = 0;  // seconds of the monotonic clock
};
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

 private:
  EventRef mEvent;
};

// The application's pause and resume events.
constexpr uint32_t kEventClassQApp = 0x51617070;    // 'Qapp'
constexpr uint32_t kEventQAppPause = 0x51617071;    // 'Qapq'
constexpr uint32_t kEventQAppResume = 0x51617072;   // 'Qapr'
