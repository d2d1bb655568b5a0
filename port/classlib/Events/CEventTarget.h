#pragma once
// Where events are sent: handlers installed by event class and kind, run synchronously on the
// main thread. The application target and the event dispatcher target are process-wide; an
// event the dispatcher's own handlers leave unhandled goes on to the application target.
#include "classlib/System/MacTypes.h"

#include <cstdint>
#include <functional>
#include <vector>

class CCarbonEvent;

inline constexpr OSStatus eventNotHandledErr = -9874;

class CEventTarget {
 public:
  using Handler = std::function<OSStatus(CCarbonEvent& event)>;

  // Returns an id for RemoveHandler; handlers installed later run first.
  uint32_t InstallHandler(uint32_t eventClass, uint32_t eventKind, Handler handler);
  void RemoveHandler(uint32_t id);
  // The first handler that does not answer eventNotHandledErr ends the dispatch.
  OSStatus Dispatch(CCarbonEvent& event);

  static CEventTarget* GetApplicationEventTarget();
  static CEventTarget* GetEventDispatcherTarget();

 private:
  struct Entry {
    uint32_t id;
    uint32_t eventClass;
    uint32_t eventKind;
    Handler handler;
  };
  std::vector<Entry> mEntries;
  uint32_t mNextId = 1;
  CEventTarget* mNext = nullptr;  // where unhandled events go on
};
