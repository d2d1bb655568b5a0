#pragma once
// A small observer mechanism: a broadcaster sends numbered messages with a data pointer to its
// attached listeners, in order of attachment. Each side records the other so that either may
// be destroyed first. A dying broadcaster first sends 'ebde' with itself as the data.
#include <cstdint>
#include <list>
#include <memory>

class CMsgListener;

constexpr uint32_t kMsgBroadcasterDied = 0x65626465;  // 'ebde'

class CMsgBroadcaster {
 public:
  CMsgBroadcaster();
  CMsgBroadcaster(const CMsgBroadcaster&) = delete;
  CMsgBroadcaster& operator=(const CMsgBroadcaster&) = delete;
  virtual ~CMsgBroadcaster();

  void AddListener(CMsgListener* listener);
  void RemoveListener(CMsgListener* listener);
  void RemoveFromListeners();
  void BroadcastMessage(uint32_t message, void* data) const;
  bool HasListeners() const { return !mListeners.empty(); }

 private:
  bool mBroadcasting = true;
  uint32_t mChangeCount = 0;
  std::list<CMsgListener*> mListeners;
  // Cleared by the destructor; every delivery in progress, nested ones included, holds a copy
  // and stops at once when it is cleared.
  std::shared_ptr<bool> mAlive;
};

class CMsgListener {
 public:
  CMsgListener() = default;
  CMsgListener(const CMsgListener&) = delete;
  CMsgListener& operator=(const CMsgListener&) = delete;
  virtual ~CMsgListener();

  void AddBroadcaster(CMsgBroadcaster* broadcaster) { mBroadcasters.push_back(broadcaster); }
  void RemoveBroadcaster(CMsgBroadcaster* broadcaster) { mBroadcasters.remove(broadcaster); }
  void RemoveFromBroadcasters();
  void SetListening(bool listening) { mListening = listening; }
  bool IsListening() const { return mListening; }
  virtual void DoMessage(uint32_t message, void* data) = 0;

 private:
  bool mListening = true;
  std::list<CMsgBroadcaster*> mBroadcasters;
};
