#include "classlib/Events/CEventTarget.h"

#include "classlib/Events/CCarbonEvent.h"

#include <algorithm>

uint32_t CEventTarget::InstallHandler(uint32_t eventClass, uint32_t eventKind, Handler handler) {
  const uint32_t id = mNextId++;
  mEntries.insert(mEntries.begin(), Entry{id, eventClass, eventKind, std::move(handler)});
  return id;
}

void CEventTarget::RemoveHandler(uint32_t id) {
  mEntries.erase(std::remove_if(mEntries.begin(), mEntries.end(), [id](const Entry& e) { return e.id == id; }),
                 mEntries.end());
}

OSStatus CEventTarget::Dispatch(CCarbonEvent& event) {
  // A copy: handlers may install or remove handlers while they run.
  const std::vector<Entry> entries = mEntries;
  for (const Entry& e : entries) {
    if (e.eventClass != event.GetClass() || e.eventKind != event.GetKind() || !e.handler)
      continue;
    const OSStatus status = e.handler(event);
    if (status != eventNotHandledErr)
      return status;
  }
  return mNext ? mNext->Dispatch(event) : eventNotHandledErr;
}

CEventTarget* CEventTarget::GetApplicationEventTarget() {
  static CEventTarget s_application;
  return &s_application;
}

CEventTarget* CEventTarget::GetEventDispatcherTarget() {
  static CEventTarget s_dispatcher = [] {
    CEventTarget t;
    t.mNext = GetApplicationEventTarget();
    return t;
  }();
  return &s_dispatcher;
}
