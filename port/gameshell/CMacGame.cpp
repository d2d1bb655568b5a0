#include "gameshell/CMacGame.h"

#include "classlib/Application Support/CiLifeExtras.h"
#include "classlib/Events/CKeyboardUtilities.h"
#include "classlib/Files/CFileUtilities.h"
#include "classlib/Sound/CSoundUtilities.h"
#include "classlib/System/CCommandLine.h"
#include "classlib/System/CProcessUtilities.h"
#include "classlib/Text/CTextUtilities.h"
#include "classlib/Win32/CWinResourceFile.h"
#include "host/HostEventLoop.h"
#include "winapi/Files/RegistryAPI.h"
#include "winapi/Resources/CHModule.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

CMacGame* CMacGame::smMacGame = nullptr;
std::string CMacGame::smDataFolder;
char CMacGame::sSetUpRegistryKey[256] = {};

namespace {

const char* SetupKey()
{
  const CMacGame* game = CMacGame::GetMacGame();
  return game ? game->GetPropertyString(PropertyCode("regk")) : nullptr;
}

bool HaveSetupValue(const char* name)
{
  const char* key = SetupKey();
  return key && Carapace::HaveRegistryValue(HKEY_CURRENT_USER, key, name);
}

void WriteMissingFlag(const char* name, bool value)
{
  if (!HaveSetupValue(name))
    Carapace::SetRegistryDWord(HKEY_CURRENT_USER, SetupKey(), name, value ? 1 : 0);
}

bool SetupFlag(const char* name)
{
  const char* key = SetupKey();
  return key && Carapace::GetRegistryDWord(HKEY_CURRENT_USER, key, name) != 0;
}

}  // namespace

CMacGame::CMacGame()
{
  std::memset(mSavedGammaTable, 0x88, sizeof mSavedGammaTable);
  miChatAwayMessage = CTextUtilities::GetLocalisedIndString(1008, 74);
  smMacGame = this;
}

CMacGame::~CMacGame()
{
  smMacGame = nullptr;
}

int32_t CMacGame::Run()
{
  int32_t result = 0;
  // One pass through the chain; a non-zero step result leaves the rest unrun.
  auto chain = [&]() -> int32_t {
    mGameRanger.InitialiseSelf();
    mLaunchedByMatchmaking = mGameRanger.IsHostOrClient();
    if (mLaunchedByMatchmaking)
      unsetenv("DYLD_INSERT_LIBRARIES");
    InitialiseTextEncodingOverride();
    mCommandKeyAtStart = CKeyboardUtilities::IsCommandDown();
    int32_t r;
    if ((r = StartInitialiseSelf()) != 0) return r;
    if ((r = InitialiseDisplayManagerModules()) != 0) return r;
    if ((r = InitialiseToolbox()) != 0) return r;
    if ((r = InitialisePreferences()) != 0) return r;
    if ((r = InitialiseCommandLine()) != 0) return r;
    if ((r = InitialiseRegion()) != 0) return r;
    if ((r = CheckSystemRequirements()) != 0) return r;
    if (!mLaunchedByMatchmaking && (r = CheckUpdater()) != 0) return r;
    if ((r = DoStartupDialog()) != 0) return r;
    OpenSplashWindow();
    if ((r = CheckInstallation()) != 0) return r;
    if ((r = InitializeExtras()) != 0) return r;
    if ((r = CopyRequiredDataFilesToPrefs()) != 0) return r;
    r = ChangePermissionsOfDataFiles();
    if (r != 0 && GetPropertyNumber(PropertyCode("rprm")) != 0) return r;
    if ((r = InitialiseSelf()) != 0) return r;
    if ((r = InitialiseDisplay()) != 0) return r;
    if ((r = InitialiseMouse()) != 0) return r;
    if (mLaunchedByMatchmaking && (r = InitialiseMultiplayer(mGameRanger)) != 0) return r;
    if ((r = FinishInitialiseSelf()) != 0) return r;

    // The application event loop, entered through a one-shot timer that runs the game and
    // then quits the loop.
    Host::HostEventLoop& loop = Host::HostEventLoop::Get();
    bool done = false;
    const Host::HostTimerId timer = loop.AddTimer(0.0, 0.0, [&done, &loop](Host::HostTimerId) {
      CallbackRunSelf();
      done = true;
      loop.Wake();
    });
    if (timer == 0)
      CallbackRunSelf();
    else
    {
      while (!done)
        loop.RunUntil(Host::HostEventLoop::NowMicroseconds() + 1000000);
      loop.RemoveTimer(timer);
    }
    return 0;
  };
  result = chain();
  RunTerminationChain();
  return result;
}

void CMacGame::RunTerminationChain()
{
  StartTerminateSelf();
  TerminateDisplay();
  TerminateSelf();
  TerminateToolbox();
  TerminateRegion();
  FinishTerminateSelf();
}

void CMacGame::CallbackRunSelf()
{
  if (smMacGame)
    smMacGame->RunSelf();
}

void CMacGame::RunSelf()
{
  const CString arguments = CCommandLine::GetDefaultCommandLine()->GetArguments(1, -1);
  HMODULE module = GetModuleHandleA(nullptr);
  auto entry = reinterpret_cast<GameEntryPoint>(GetPropertyData(PropertyCode("main")));
  if (!entry)
    return;
  std::string text = arguments.GetStdString(CTextUtilities::GetDefaultTextEncoding());
  entry(module, nullptr, text.data(), 0);
}

int32_t CMacGame::StartInitialiseSelf()
{
  mPauseiTunes = GetPropertyNumber(PropertyCode("itun")) != 0;
  mSetiChatAway = GetPropertyNumber(PropertyCode("icht")) != 0;

  const CString appName(GetPropertyString(PropertyCode("pnam")));
  CTextUtilities::AddStandardSubstitution(CString("GameAppTitle"), appName, true);
  CTextUtilities::AddStandardSubstitution(CString("GameAppDiscType"), CString("DVD"), true);
  CTextUtilities::AddStandardSubstitution(CString("GameAppDiscTypePlural"), CString("DVD"), true);

  WriteMissingFlag("ShowAssertAlerts", false);
  WriteMissingFlag("QuitClosesWindow", false);
  if (!HaveSetupValue("CGScreenshotName"))
    Carapace::SetRegistryString(HKEY_CURRENT_USER, SetupKey(), "CGScreenshotName",
                                appName + CString(" Picture"));
  WriteMissingFlag("PauseOnSuspend", true);
  WriteMissingFlag("PauseTimersOnSuspend", true);
  WriteMissingFlag("PauseSoundOnSuspend", true);
  WriteMissingFlag("PauseMoviesOnSuspend", true);

  if (!HaveSetupValue("PortableDeviceCheck"))
  {
    const char* model = GetPropertyString(PropertyCode("mmna"));
    const bool laptop = model && CString(model).Contains(CString("Book"), true);
    Carapace::SetRegistryDWord(HKEY_CURRENT_USER, SetupKey(), "PortableDeviceIsLaptop", laptop ? 1 : 0);
    Carapace::SetRegistryDWord(HKEY_CURRENT_USER, SetupKey(), "PortableDeviceCheck", 1);
  }

  CProcessUtilities::SetShouldPauseTimers(SetupFlag("PauseTimersOnSuspend"));
  CProcessUtilities::SetShouldPauseSound(SetupFlag("PauseSoundOnSuspend"));
  CProcessUtilities::SetShouldPauseMovies(SetupFlag("PauseMoviesOnSuspend"));
  return 0;
}

int32_t CMacGame::InitializeExtras()
{
  if (HaveSetupValue("PauseiTunes"))
    mPauseiTunes = SetupFlag("PauseiTunes");
  if (HaveSetupValue("SetiChatAway"))
    mSetiChatAway = SetupFlag("SetiChatAway");
  const char* key = SetupKey();
  miChatAwayMessage = key ? Carapace::GetRegistryString(HKEY_CURRENT_USER, key, "iChatAwayMessage") : CString();
  return 0;
}

int32_t CMacGame::FinishInitialiseSelf()
{
  if (mPauseiTunes)
    CiLifeExtras::PauseiTunes();
  // iChat never runs here, so the away message is never set.
  if (mSetiChatAway && CiLifeExtras::IsiChatRunning(nullptr))
  {
    CiLifeExtras::SetiChatMessage(miChatAwayMessage);
    CiLifeExtras::SetiChatToAway();
  }
  return 0;
}

void CMacGame::TerminateDisplay()
{
  RestoreDisplayGammaTable();
  // Full screen and the Dock icon belong to the display set-up; a windowed or headless run
  // has neither to undo.
}

void CMacGame::TerminateToolbox()
{
  CSessionManager::ExitSession(1);
}

void CMacGame::TerminateRegion()
{
  mRegionResFile = -1;
}

void CMacGame::FinishTerminateSelf()
{
  if (mPauseiTunes)
    CiLifeExtras::PlayiTunes();
  if (mSetiChatAway)
    CiLifeExtras::SetiChatToAvailable();
  for (const CString& volume : mMountedVolumes)
    CFileUtilities::EjectDiskImageVolume(volume, false);
}

// Property table of the shell: the defaults that every game may override.
int32_t CMacGame::GetPropertyNumber(uint32_t code) const
{
  switch (code)
  {
  case PropertyCode("acst"): return 1004;
  case PropertyCode("appt"): return 0x3F3F3F3F;
  case PropertyCode("dmdl"): return 1;
  case PropertyCode("doct"): return 0x3F3F3F3F;
  case PropertyCode("dref"): return 60;
  case PropertyCode("dvby"): return 90;
  case PropertyCode("dvid"): return 16;
  case PropertyCode("dwnh"): return 600;
  case PropertyCode("dwnw"): return 800;
  case PropertyCode("erst"): return 1000;
  case PropertyCode("fdic"): return 1;
  case PropertyCode("fpdc"): return 1;
  case PropertyCode("hmou"): return 1;
  case PropertyCode("isfs"): return 1;
  case PropertyCode("itun"): return 1;
  case PropertyCode("minv"): return 0x400000;
  case PropertyCode("nocl"): return 1;
  case PropertyCode("pbby"): return 64;
  case PropertyCode("recv"): return 0x1000000;
  case PropertyCode("rosx"): return -1;
  case PropertyCode("rprm"): return 1;
  case PropertyCode("rqtm"): return 0x300;
  case PropertyCode("rtvr"): return 0x400000;
  case PropertyCode("spav"): return 0x200000;
  case PropertyCode("spst"): return 1008;
  case PropertyCode("stfe"): return 7;
  case PropertyCode("test"):
    return CCommandLine::GetDefaultCommandLine()->HasArgument(CString("-showtestpanel")) ? 1 : 0;
  case PropertyCode("texo"): return CVersionInfo(0).mRegionCode == 14 ? 1 : -1;
  case PropertyCode("ud3d"): return 1;
  case PropertyCode("upda"): return GetDeliveryMethod() == 2 ? 0 : 1;
  default: return 0;
  }
}

const char* CMacGame::GetPropertyString(uint32_t code) const
{
  switch (code)
  {
  case PropertyCode("afan"): return "AppFolder";
  case PropertyCode("cnam"): return "Company Name";
  case PropertyCode("devn"): return "Tamsk Interactive";
  case PropertyCode("dpre"): return "";
  case PropertyCode("fnfe"): return "Game Name Email";
  case PropertyCode("fnfu"): return "Game Name URL";
  case PropertyCode("pnam"): return "App Name";
  case PropertyCode("updb"): return "https://updates.tamsk-interactive.net/";
  case PropertyCode("updg"): return GetPropertyString(PropertyCode("fnfu"));
  case PropertyCode("regk"):
    if (sSetUpRegistryKey[0] == '\0')
      std::snprintf(sSetUpRegistryKey, sizeof sSetUpRegistryKey, "Software\\%s\\%s\\Setup",
                    GetPropertyString(PropertyCode("cnam")), GetPropertyString(PropertyCode("pnam")));
    return sSetUpRegistryKey;
  default: return nullptr;
  }
}

void* CMacGame::GetPropertyData(uint32_t code) const
{
  // 'dclb', the display picker's validator, arrives with the display options.
  (void)code;
  return nullptr;
}

uint32_t CMacGame::GetGameFlag(const CString& name)
{
  const char* key = SetupKey();
  if (!key)
    return 0;
  const std::string narrow = name.GetStdString(CTextUtilities::GetDefaultTextEncoding());
  return Carapace::GetRegistryDWord(HKEY_CURRENT_USER, key, narrow.c_str());
}

int32_t CMacGame::ReadDeliveryMethod() const
{
  return DeliveryMethodFromText(CFileUtilities::GetBundleInfoPListKeyValue(CString("TamskVersionType")));
}

int32_t CMacGame::DeliveryMethodFromText(const CString& text)
{
  if (text.IsEmpty() || !text.IsNumeric())
    return 4;
  const int32_t value = text.GetSInt32Value();
  return value > 4 ? 4 : value;
}

int32_t CMacGame::GetDeliveryMethod() const
{
  const int32_t method = ReadDeliveryMethod();
  return method == 3 || method == 4 ? 0 : method;
}

uint32_t CMacGame::GetDataRevision() const
{
  if (mDataRevision != 0)
    return mDataRevision;
  const char* tag = GetPropertyString(PropertyCode("dbtf"));
  if (!tag || smDataFolder.empty())
    return 0;
  // "Data/..." names the data folder itself.
  std::string relative = tag;
  if (relative.rfind("Data/", 0) == 0)
    relative.erase(0, 5);
  FILE* file = std::fopen((smDataFolder + "/" + relative).c_str(), "rb");
  if (!file)
    return 0;
  char line[64] = {};
  const bool read = std::fgets(line, sizeof line, file) != nullptr;
  std::fclose(file);
  if (!read)
    return 0;
  const char* p = line;
  while (*p == ' ' || *p == '\t')
    ++p;
  if (*p < '0' || *p > '9')
    return 0;
  errno = 0;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(p, &end, 10);
  while (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n')
    ++end;
  if (errno != 0 || *end != '\0' || value > 0xFFFFFFFFull)
    return 0;
  mDataRevision = uint32_t(value);
  return mDataRevision;
}
