#include "classlib/Events/CMsgBroadcaster.h"

#include <algorithm>
#include <vector>

CMsgBroadcaster::CMsgBroadcaster() : mAlive(std::make_shared<bool>(true)) {}

CMsgBroadcaster::~CMsgBroadcaster() {
  BroadcastMessage(kMsgBroadcasterDied, this);
  RemoveFromListeners();
  *mAlive = false;
}

void CMsgBroadcaster::AddListener(CMsgListener* listener) {
  if (!listener)
    return;
  mListeners.push_back(listener);
  ++mChangeCount;
  listener->AddBroadcaster(this);
}

void CMsgBroadcaster::RemoveListener(CMsgListener* listener) {
  mListeners.remove(listener);
  ++mChangeCount;
  if (listener)
    listener->RemoveBroadcaster(this);
}

void CMsgBroadcaster::RemoveFromListeners() {
  for (CMsgListener* listener : mListeners)
    listener->RemoveBroadcaster(this);
}

void CMsgBroadcaster::BroadcastMessage(uint32_t message, void* data) const {
  if (!mBroadcasting)
    return;
  const std::shared_ptr<bool> alive = mAlive;
  const uint32_t start = mChangeCount;
  std::list<CMsgListener*> pending = mListeners;
  std::vector<CMsgListener*> visited;
  while (!pending.empty()) {
    CMsgListener* listener = pending.front();
    pending.pop_front();
    visited.push_back(listener);
    if (listener->IsListening())
      listener->DoMessage(message, data);
    if (!*alive)
      return;  // the broadcaster was destroyed by a handler: touch nothing of it
    if (mChangeCount != start) {
      pending = mListeners;
      for (CMsgListener* v : visited) {
        const auto it = std::find(pending.begin(), pending.end(), v);
        if (it != pending.end())
          pending.erase(it);
      }
    }
  }
}

CMsgListener::~CMsgListener() { RemoveFromBroadcasters(); }

void CMsgListener::RemoveFromBroadcasters() {
  const std::list<CMsgBroadcaster*> copy = mBroadcasters;
  for (CMsgBroadcaster* broadcaster : copy)
    broadcaster->RemoveListener(this);
  mBroadcasters.clear();
}
