#pragma once
// Reader of the matchmaking service's launch command. On Linux the service's client kit is
// absent, so no launch command is ever present; the launch switches are read with the rest of
// the matchmaking launch.

class CGameRanger {
 public:
  CGameRanger() = default;
  virtual ~CGameRanger() = default;

  // Looks for the service's launch command; there is none without the kit.
  void InitialiseSelf() {}
  // Whether the service launched the game as host or client.
  bool IsHostOrClient() const { return mHostOrClient; }

 private:
  bool mHostOrClient = false;
};
