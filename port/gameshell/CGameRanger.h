#pragma once
// The matchmaking service's launch command: whether the service started the game as host or
// client, and the game's name, size, player name and the address to join. The answers come
// from the service's client kit; a value the kit does not give can come from a switch of the
// default command line ("-grhost", "-grclient", "-grmaxplayers", "-grtitle", "-grname",
// "-grip", "-grport"). Host and client answers are fixed once first asked.
//
// The kit does not exist on Linux: the installed kit answers nothing, so the game is never
// launched by the service and the switches alone give values. Tests install their own kit.
#include "classlib/Text/CString.h"

#include <cstdint>
#include <memory>
#include <string>

class CGameRangerKit {
 public:
  virtual ~CGameRangerKit() = default;
  virtual int32_t Init(int32_t gameId) { (void)gameId; return 0; }
  virtual bool IsHostCmd() { return false; }
  virtual bool IsJoinCmd() { return false; }
  virtual uint16_t GetHostMaxPlayers() { return 0; }
  virtual uint16_t GetJoinPort() { return 0; }
  virtual std::string GetHostGameName() { return std::string(); }
  virtual std::string GetPlayerName() { return std::string(); }
  virtual std::string GetJoinIPAddress() { return std::string(); }
  virtual int32_t HostReady() { return 0; }
  virtual bool OpenGameRanger() { return false; }
};

class CGameRanger {
 public:
  CGameRanger() = default;
  virtual ~CGameRanger() = default;

  // Starts the kit with the game's identifier (property 'grid').
  int32_t InitialiseSelf();
  bool IsHost();
  bool IsClient();
  bool IsHostOrClient() { return IsHost() || IsClient(); }
  int32_t HostStart();
  // 0 when the service opened, -50 otherwise.
  int32_t LaunchBrowser();
  int32_t GetHostMaxPlayers();
  CString GetHostGameName();
  CString GetGamePlayerName();
  CString GetGameServerAddress();
  uint16_t GetGameServerPort();

  // The kit every instance uses; null restores the absent kit. Clears the cached answers.
  static void SetKit(std::unique_ptr<CGameRangerKit> kit);

 private:
  static CGameRangerKit& Kit();
};

// What the shell hands the game's network layer when the service launched it.
struct GlwLobbyInfo {
  bool host = false;
  int32_t maxPlayers = 0;
  CString gameName;
  CString unused;
  CString playerName;
  CString serverAddress;
  uint16_t port = 0;
};
