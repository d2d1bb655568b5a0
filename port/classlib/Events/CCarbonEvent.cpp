#include "classlib/Events/CCarbonEvent.h"

#include "classlib/Events/CEventTarget.h"

#include <ctime>

double CCarbonEvent::GetCurrentEventTime() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

CCarbonEvent::CCarbonEvent(uint32_t eventClass, uint32_t eventKind)
    : mEvent(std::make_shared<CEventRecord>(CEventRecord{eventClass, eventKind, GetCurrentEventTime()})) {}

OSStatus CCarbonEvent::SendToTarget(CEventTarget* target) {
  if (!target || !mEvent)
    return paramErr;
  return target->Dispatch(*this);
}

void CCarbonEvent::SendToApp() { SendToTarget(CEventTarget::GetApplicationEventTarget()); }
