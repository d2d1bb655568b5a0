#include "gameshell/CGameRanger.h"

#include "classlib/System/CCommandLine.h"
#include "classlib/Text/CTextUtilities.h"
#include "gameshell/CMacGame.h"

namespace {

std::unique_ptr<CGameRangerKit>& KitSlot()
{
  static std::unique_ptr<CGameRangerKit> kit = std::make_unique<CGameRangerKit>();
  return kit;
}

// Every instance shares the launch answers, as the process has one launch command.
struct Answers {
  bool hostDone = false, host = false, clientDone = false, client = false;
};
Answers& Cached()
{
  static Answers answers;
  return answers;
}

CCommandLine& Line()
{
  return *CCommandLine::GetDefaultCommandLine();
}

CString FromKit(const std::string& text)
{
  return CString(text.c_str(), -1, CTextUtilities::GetDefaultTextEncoding());
}

}  // namespace

CGameRangerKit& CGameRanger::Kit()
{
  return *KitSlot();
}

void CGameRanger::SetKit(std::unique_ptr<CGameRangerKit> kit)
{
  KitSlot() = kit ? std::move(kit) : std::make_unique<CGameRangerKit>();
  Cached() = Answers();
}

int32_t CGameRanger::InitialiseSelf()
{
  const CMacGame* game = CMacGame::GetMacGame();
  return Kit().Init(game ? game->GetPropertyNumber(PropertyCode("grid")) : 0);
}

bool CGameRanger::IsHost()
{
  Answers& a = Cached();
  if (!a.hostDone)
  {
    a.host = Kit().IsHostCmd() || Line().HasArgument(CString("-grhost"));
    a.hostDone = true;
  }
  return a.host;
}

bool CGameRanger::IsClient()
{
  Answers& a = Cached();
  if (!a.clientDone)
  {
    a.client = Kit().IsJoinCmd() || Line().HasArgument(CString("-grclient"));
    a.clientDone = true;
  }
  return a.client;
}

int32_t CGameRanger::HostStart()
{
  return Kit().HostReady();
}

int32_t CGameRanger::LaunchBrowser()
{
  return Kit().OpenGameRanger() ? 0 : -50;
}

int32_t CGameRanger::GetHostMaxPlayers()
{
  if (const uint16_t players = Kit().GetHostMaxPlayers())
    return players;
  const int32_t fromLine = Line().GetFlagValueAsInteger(CString("-grmaxplayers"));
  return fromLine != 0 ? fromLine : 8;
}

CString CGameRanger::GetHostGameName()
{
  CString name = FromKit(Kit().GetHostGameName());
  if (name.IsEmpty())
    name = Line().GetFlagValueAsString(CString("-grtitle"));
  if (name.IsEmpty())
    name = CString("Stormharbor Sundera");
  return name;
}

CString CGameRanger::GetGamePlayerName()
{
  const CString name = FromKit(Kit().GetPlayerName());
  return name.IsNotEmpty() ? name : Line().GetFlagValueAsString(CString("-grname"));
}

CString CGameRanger::GetGameServerAddress()
{
  const CString address = FromKit(Kit().GetJoinIPAddress());
  return address.IsNotEmpty() ? address : Line().GetFlagValueAsString(CString("-grip"));
}

uint16_t CGameRanger::GetGameServerPort()
{
  if (const uint16_t port = Kit().GetJoinPort())
    return port;
  return uint16_t(Line().GetFlagValueAsInteger(CString("-grport")));
}
