#include "gameshell/CDebugOptionsPanel.h"

#include "classlib/Text/CTextUtilities.h"
#include "classlib/Time/CTimeUtilities.h"
#include "gameshell/CMacGame.h"
#include "winapi/Files/RegistryAPI.h"

namespace {

constexpr const char* kDebugDirectDrawKey = "Software\\Glasswork\\DirectDraw\\Config";

std::string DebugSetupKey()
{
  const char* key = CMacGame::GetSetupKeyPath();
  return key ? key : "";
}

}  // namespace

CDebugOptionsPanel::CDebugOptionsPanel()
    : CRegistryOptionsPanel(CTextUtilities::GetLocalisedIndString(1008, 23), 0, false, false)
{
  struct Row {
    int16_t list, index;
    bool directDraw;
    const char* value;
  };
  static const Row kRows[] = {
      {1008, 24, false, "FullScreen"},          {1008, 89, false, "CenterWindow"},
      {1011, 1, true, "BlankAllScreens"},       {1011, 2, true, "FadeOnFullScreen"},
      {1011, 3, false, "RestoreResOnSuspend"},  {1011, 4, false, "RestoreMouseOnSuspend"},
      {1011, 5, false, "ShowAssertAlerts"},     {1011, 6, false, "PauseOnSuspend"},
      {1011, 7, false, "PauseTimersOnSuspend"}, {1011, 8, false, "PauseSoundOnSuspend"},
      {1011, 9, false, "PauseMoviesOnSuspend"},
  };
  const std::string setup = DebugSetupKey();
  for (const Row& row : kRows)
    AddCheckBox(CTextUtilities::GetLocalisedIndString(row.list, row.index), row.directDraw ? kDebugDirectDrawKey : setup,
                row.value, true, true, false);
}

bool CDebugOptionsPanel::SaveSettings()
{
  const bool relaunch = CRegistryOptionsPanel::SaveSettings();
  const std::string setup = DebugSetupKey();
  if (!setup.empty())
    QAssert::SetShowAssertAlerts(Carapace::GetRegistryDWord(HKEY_CURRENT_USER, setup.c_str(), "ShowAssertAlerts") != 0);
  return relaunch;
}
