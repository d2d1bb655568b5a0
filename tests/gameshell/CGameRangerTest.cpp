// The matchmaking service's launch values: kit answers first, command-line switches as the
// fallback, answers fixed once asked, and the lobby record the multiplayer step builds.
#include "gameshell/CGameRanger.h"
#include "gameshell/CMacGame.h"

#include "classlib/System/CCommandLine.h"
#include "winapi/Files/RegistryAPI.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class ScriptedKit : public CGameRangerKit {
 public:
  bool host = false, join = false;
  uint16_t maxPlayers = 0, port = 0;
  std::string name, player, address;
  bool IsHostCmd() override { return host; }
  bool IsJoinCmd() override { return join; }
  uint16_t GetHostMaxPlayers() override { return maxPlayers; }
  uint16_t GetJoinPort() override { return port; }
  std::string GetHostGameName() override { return name; }
  std::string GetPlayerName() override { return player; }
  std::string GetJoinIPAddress() override { return address; }
};

class Matchmaking : public ::testing::Test {
 protected:
  void TearDown() override
  {
    CGameRanger::SetKit(nullptr);
    CCommandLine::GetDefaultCommandLine()->ClearArguments();
  }
  static void Line(const std::vector<const char*>& words)
  {
    CCommandLine* line = CCommandLine::GetDefaultCommandLine();
    line->ClearArguments();
    for (const char* w : words)
      line->AddArgument(CString(w));
  }
};

TEST_F(Matchmaking, LobbyRecordFromKitAndSwitches)
{
  struct Case {
    const char* what;
    bool host, join;
    uint16_t kitMax, kitPort;
    const char* kitName;
    std::vector<const char*> line;
    bool recordHost;
    int32_t maxPlayers;
    const char* gameName;
    const char* address;  // null: this machine's
    uint16_t port;
    bool connected;
  };
  const Case cases[] = {
      {"join completed by switches", false, true, 0, 0, "", {"-grip", "10.0.0.7", "-grport", "4321"}, false, 8,
       "Stormharbor Sundera", "10.0.0.7", 4321, true},
      {"join without an address", false, true, 0, 0, "", {}, false, 8, "Stormharbor Sundera", "", 0, false},
      {"bare host", true, false, 0, 0, "", {}, true, 8, "Stormharbor Sundera", nullptr, 25000, true},
      {"host with kit values", true, false, 4, 0, "Evening", {"-grmaxplayers", "6"}, true, 4, "Evening", nullptr,
       25000, true},
      {"host asking for too many", true, false, 0, 0, "", {"-grmaxplayers", "12", "-grtitle", "Big"}, true, 12, "Big",
       nullptr, 25000, false},
  };
  for (const Case& c : cases)
  {
    auto kit = std::make_unique<ScriptedKit>();
    kit->host = c.host;
    kit->join = c.join;
    kit->maxPlayers = c.kitMax;
    kit->port = c.kitPort;
    kit->name = c.kitName;
    kit->player = "Skipper";
    CGameRanger::SetKit(std::move(kit));
    Line(c.line);
    CMacGame game;
    ASSERT_TRUE(game.GetGameRanger()->IsHostOrClient()) << c.what;
    EXPECT_EQ(game.InitialiseMultiplayer(*game.GetGameRanger()), 0) << c.what;
    const GlwLobbyInfo& info = CMacGame::GetLobbyInfo();
    EXPECT_EQ(info.host, c.recordHost) << c.what;
    EXPECT_EQ(info.maxPlayers, c.maxPlayers) << c.what;
    EXPECT_EQ(info.gameName, CString(c.gameName)) << c.what;
    if (c.address)
      EXPECT_EQ(info.serverAddress, CString(c.address)) << c.what;
    else
      EXPECT_TRUE(info.serverAddress.IsNotEmpty()) << c.what;
    EXPECT_EQ(info.port, c.port) << c.what;
    EXPECT_EQ(info.playerName, CString("Skipper")) << c.what;
    EXPECT_EQ(CMacGame::IsConnectedByLobby(), c.connected) << c.what;
  }
}

TEST_F(Matchmaking, LaunchAnswersAreFixedOnceAsked)
{
  CGameRanger::SetKit(nullptr);
  CGameRanger ranger;
  Line({});
  EXPECT_FALSE(ranger.IsHost());
  EXPECT_FALSE(ranger.IsClient());
  Line({"-grhost", "-grclient"});
  EXPECT_FALSE(ranger.IsHost());
  EXPECT_FALSE(CGameRanger().IsClient());  // one launch per process, whichever instance asks
  EXPECT_EQ(ranger.LaunchBrowser(), -50);
}

TEST_F(Matchmaking, StaleServiceQuitIsClearedWhenNotLaunched)
{
  class QuickGame : public CMacGame {
   public:
    const char* GetPropertyString(uint32_t code) const override
    {
      return code == PropertyCode("regk") ? "Software\\Ranger Co\\Ranger Game\\Setup" : CMacGame::GetPropertyString(code);
    }
    // The first step ends start-up: only the launch check before it runs.
    int32_t StartInitialiseSelf() override { return -1; }
  };
  const char* const key = "Software\\Ranger Co\\Ranger Game\\Setup";
  for (const bool launched : {false, true})
  {
    Carapace::SetRegistryDWord(HKEY_CURRENT_USER, key, "GameRangerQuit", 1);
    auto kit = std::make_unique<ScriptedKit>();
    kit->host = launched;
    CGameRanger::SetKit(std::move(kit));
    QuickGame game;
    EXPECT_EQ(game.Run(), -1);
    EXPECT_EQ(Carapace::GetRegistryDWord(HKEY_CURRENT_USER, key, "GameRangerQuit"), launched ? 1u : 0u) << launched;
  }
}

}  // namespace
