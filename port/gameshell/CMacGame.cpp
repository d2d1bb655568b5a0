#include "gameshell/CMacGame.h"

#include "gameshell/CAdvancedOptionsPanel.h"
#include "gameshell/CGameOptionsDialog.h"
#include "gameshell/CVideoOptionsPanel.h"

#include "classlib/Application Support/CiLifeExtras.h"
#include "classlib/Carbon/Movies/CQuickTimeMovie.h"
#include "classlib/Debugging/CDebugLog.h"
#include "classlib/Carbon/Graphics/CDisplayManager.h"
#include "classlib/Carbon/Graphics/CImage.h"
#include "classlib/Carbon/Movies/CHostMovie.h"
#include "classlib/System/CSoftwareUpdate.h"
#include "classlib/Carbon/OpenGL/COpenGLUtilities.h"
#include "classlib/Events/CEventTarget.h"
#include "classlib/Events/CKeyboardUtilities.h"
#include "classlib/Events/CMouseUtilities.h"
#include "classlib/Files/CFileUtilities.h"
#include "classlib/Internet/CInternetUtilities.h"
#include "classlib/Registry/CCFXMLTree.h"
#include "classlib/Registry/CRegistry.h"
#include "classlib/Registry/CRegistryKey.h"
#include "classlib/Sound/CSoundUtilities.h"
#include "classlib/System/CCommandLine.h"
#include "classlib/System/CProcessUtilities.h"
#include "classlib/System/CSystemUtilities.h"
#include "classlib/Text/CTextUtilities.h"
#include "classlib/Time/CDateTime.h"
#include "classlib/Time/CTimeUtilities.h"
#include "classlib/Win32/CWinResourceFile.h"
#include "host/HostDisplay.h"
#include "host/HostEventLoop.h"
#include "winapi/Files/FileAPI.h"
#include "winapi/Files/RegistryAPI.h"
#include "winapi/User Interface/MessageBox.h"
#include "winapi/Text/CRuntimeStrings.h"
#include "winapi/Resources/CHModule.h"
#include "winapi/User Interface/CWindowManager.h"
#include "winapi/User Interface/MessageAPI.h"
#include "winapi/User Interface/WindowAPI.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <arpa/inet.h>
#include <dirent.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <memory>
#include <string>

CMacGame* CMacGame::smMacGame = nullptr;
std::string CMacGame::smDataFolder;
std::vector<CString> CMacGame::smGameWords;
GlwLobbyInfo CMacGame::smLobbyInfo;
bool CMacGame::smConnectedByLobby = false;
const UpdaterFramework* CMacGame::smUpdater = nullptr;
const CString kUpdateURLFileNameDVD("dvd");
const CString kUpdateURLFileNameDRM("drm");
const CString kUpdateURLFileNameDemo("demo");
const CString kUpdateURLXMLExtension(".xml");
char CMacGame::sSetUpRegistryKey[256] = {};

namespace {

const char* GameSetupKey()
{
  return CMacGame::GetSetupKeyPath();
}

bool HaveSetupValue(const char* name)
{
  const char* key = GameSetupKey();
  return key && Carapace::HaveRegistryValue(HKEY_CURRENT_USER, key, name);
}

void WriteMissingFlag(const char* name, bool value)
{
  if (!HaveSetupValue(name))
    Carapace::SetRegistryDWord(HKEY_CURRENT_USER, GameSetupKey(), name, value ? 1 : 0);
}

bool SetupFlag(const char* name)
{
  const char* key = GameSetupKey();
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
    // A quit the service asked for in an earlier run must not end this one.
    if (!mLaunchedByMatchmaking)
      if (const char* key = GameSetupKey())
        Carapace::SetRegistryDWord(HKEY_CURRENT_USER, key, "GameRangerQuit", 0);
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
  CString arguments = CCommandLine::GetDefaultCommandLine()->GetArguments(1, -1);
  for (const CString& word : smGameWords)
  {
    if (arguments.IsNotEmpty())
      arguments += CString(" ");
    arguments += word;
  }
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
    Carapace::SetRegistryString(HKEY_CURRENT_USER, GameSetupKey(), "CGScreenshotName",
                                appName + CString(" Picture"));
  WriteMissingFlag("PauseOnSuspend", true);
  WriteMissingFlag("PauseTimersOnSuspend", true);
  WriteMissingFlag("PauseSoundOnSuspend", true);
  WriteMissingFlag("PauseMoviesOnSuspend", true);

  if (!HaveSetupValue("PortableDeviceCheck"))
  {
    const char* model = GetPropertyString(PropertyCode("mmna"));
    const bool laptop = model && CString(model).Contains(CString("Book"), true);
    Carapace::SetRegistryDWord(HKEY_CURRENT_USER, GameSetupKey(), "PortableDeviceIsLaptop", laptop ? 1 : 0);
    Carapace::SetRegistryDWord(HKEY_CURRENT_USER, GameSetupKey(), "PortableDeviceCheck", 1);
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
  const char* key = GameSetupKey();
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
  // has neither to undo. The display modules end with the display.
  CDisplayManager::RemoveAllModules();
}

void CMacGame::TerminateToolbox()
{
  RemoveAppEventHandlers();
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
  // There is no QuickTime here; 0 skips its version check.
  case PropertyCode("rqtm"): return 0;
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
  const char* key = GameSetupKey();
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
  const std::string path = ResolveDataName(GetPropertyString(PropertyCode("dbtf")));
  if (path.empty())
    return 0;
  FILE* file = std::fopen(path.c_str(), "rb");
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

std::string CMacGame::ResolveDataName(const char* name)
{
  if (!name || !*name || smDataFolder.empty())
    return std::string();
  std::string relative = name;
  for (char& c : relative)
    if (c == '\\')
      c = '/';
  if (relative.size() >= 5 && strncasecmp(relative.c_str(), "Data/", 5) == 0)
    relative.erase(0, 5);
  // Only names inside the data folder: no absolute names and no step upwards.
  if (relative.empty() || relative[0] == '/')
    return std::string();
  size_t start = 0;
  while (start <= relative.size())
  {
    size_t end = relative.find('/', start);
    if (end == std::string::npos)
      end = relative.size();
    if (relative.compare(start, end - start, "..") == 0)
      return std::string();
    start = end + 1;
  }
  std::string folder = smDataFolder;
  if (folder.back() != '/')
    folder += '/';
  return folder + relative;
}

// --- folders and version ---

namespace {

CFile ChildFolder(const CFile& parent, const CString& sub, bool create)
{
  if (sub.IsEmpty() || !parent.IsSpecified())
    return parent;
  CFile child = parent.GetChild(sub);
  if (create && !child.Exists())
    child.CreateNewDirectory();
  return child;
}

CString HFSFolderPath(const CFile& folder)
{
  CString path = folder.GetFullPath(kCFURLHFSPathStyle);
  if (path.IsNotEmpty())
    CFileUtilities::AddTrailingSeparator(path, kCFURLHFSPathStyle);
  return path;
}

// The application's "AppleLanguages" choice, kept with the shell's settings as a name.
constexpr const char* kAppleLanguages = "AppleLanguages";

}  // namespace

CFile CMacGame::GetGamePreferences(const CString& sub, bool create) const
{
  CFile folder;
  if (!Carapace::GetRegistryLocation(folder))
    return CFile();
  return ChildFolder(folder, sub, create);
}

CFile CMacGame::GetGameResources(const CString& sub, bool create) const
{
  return ChildFolder(CFileUtilities::GetApplicationResourcesFolder(), sub, create);
}

CFile CMacGame::CheckPreferencesFolder(const CString& sub, const CString& leaf, bool create) const
{
  CFile folder = GetGamePreferences(sub, create);
  return ChildFolder(folder, leaf, create);
}

uint32_t CMacGame::GetGameVersionNumber()
{
  const CVersionInfo vers(1);
  const auto bcd = [](int v) { return uint32_t(((v / 10) % 10) << 4 | (v % 10)); };
  return bcd(vers.mMajorVersion) << 24 | uint32_t((vers.mMinorVersion & 15) << 4 | (vers.mPatchVersion & 15)) << 16 |
         uint32_t(vers.mReleaseStage & 0xFF) << 8 | uint32_t(vers.mNonReleaseRevision & 0xFF);
}

bool CMacGame::IsJapaneseBuild()
{
  return CVersionInfo(1).mRegionCode == 14;
}

// --- start-up steps: toolbox, preferences, command line, region ---

int32_t CMacGame::InitialiseToolbox()
{
  CSessionManager::EnterSession(1);
  InstallAppEventHandlers();

  Carapace::SetDefaultTypeCreator(uint32_t(GetPropertyNumber(PropertyCode("doct"))),
                                  uint32_t(GetPropertyNumber(PropertyCode("appt"))));
  CMacFilePath::SetLibraryConvertsPaths(true);

  CString appFolderPath;
  const char* image = GetPropertyString(PropertyCode("ddmg"));
  const char* appFolderName = GetPropertyString(PropertyCode("afan"));
  if ((image && *image) || (appFolderName && *appFolderName))
  {
    const CFile appFolder = CFileUtilities::GetApplicationFile()->GetParent();
    appFolderPath = HFSFolderPath(appFolder);
    CFile data = MountDataDiskImage(CString(image ? image : ""), uint32_t(GetPropertyNumber(PropertyCode("dcrc"))));
    if (!data.DirectoryExists())
    {
      // The data folder chosen at process start stands where the application folder's data
      // child would be.
      data = smDataFolder.empty() ? appFolder.GetChild(CString(appFolderName ? appFolderName : ""))
                                  : CFile(CString(smDataFolder.c_str()), kCFURLPOSIXPathStyle);
      CFileUtilities::ResolveAlias(data);
    }
    const char* sub = GetPropertyString(PropertyCode("asub"));
    if (sub && *sub)
      data = CFile(CString((data.GetPOSIXPath() + "/" + sub).c_str()), kCFURLPOSIXPathStyle);
    if (data.DirectoryExists())
      mDataFolderPath = HFSFolderPath(data);
  }
  const char* extra = GetPropertyString(PropertyCode("edmg"));
  if (extra && *extra)
    MountDataDiskImage(CString(extra), uint32_t(GetPropertyNumber(PropertyCode("ecrc"))));

  CMacFilePath::AddAbsolutePath(appFolderPath);
  CMacFilePath::AddAbsolutePath(mDataFolderPath);
  const CFile prefs = GetGamePreferences(CString(), false);
  if (prefs.IsSpecified())
    CMacFilePath::AddAbsolutePath(HFSFolderPath(prefs));
  if (appFolderPath.IsNotEmpty() && mDataFolderPath.IsNotEmpty())
    CMacFilePath::SetAppFolderMapping(appFolderPath, mDataFolderPath);
  const char* cdPath = GetPropertyString(PropertyCode("cdpt"));
  if (cdPath && *cdPath)
    CMacFilePath::AddAbsolutePath(CString(cdPath));

  CMacFilePath::NameMap map;
  if (GetFileMappings(map) && !map.empty())
    CMacFilePath::SetFileMappings(map);
  map.clear();
  if (GetExtensionMappings(map) && !map.empty())
    CMacFilePath::SetExtensionMappings(map);
  map.clear();
  if (GetDirectoryMappings(map) && !map.empty())
    CMacFilePath::SetDirectoryMappings(map);

  if (mDataFolderPath.IsNotEmpty())
  {
    CMacFilePath::SetCurrentDir(mDataFolderPath, false, CMacFilePath::kConvertPath);
    CMacFilePath::AddShieldedFolder(mDataFolderPath);
  }

  DWORD timer = 1;
  if (const char* key = GameSetupKey())
    Carapace::GetRegistryDWord(HKEY_CURRENT_USER, key, "Timer", timer);
  CTimeUtilities::InitialiseTimeUtils(timer == 1 ? kTimeUtilUpTime : kTimeUtilMicroseconds);
  return 0;
}

int32_t CMacGame::InitialisePreferences()
{
  int32_t result = 0;
  const std::string defaults = ResolveDataName(GetPropertyString(PropertyCode("dreg")));
  const CFile defaultsFile(CString(defaults.c_str()), kCFURLPOSIXPathStyle);
  if (!defaults.empty() && defaultsFile.FileExists())
  {
    CRegistry registry;
    // Read-only from the start: the defaults file is never written or set aside.
    registry.SetMutable(false);
    result = int16_t(registry.Open(defaultsFile));
    if (result == 0)
    {
      if (CRegistryKey* live = Carapace::LocateKey(nullptr, CString()))
        live->CopyFromKey(registry.GetRoot(), false);
    }
    else
      CDebugLog::GetDebugLog().LogLine("defaults file " + defaults + " refused: " + std::to_string(result));
  }
  if (result != 0)
    return result;

  Carapace::SetRegistryFlag(HKEY_CURRENT_USER, "Software\\Carapace\\Config", "RemapWinVirtKeysByLocale",
                            GetPropertyNumber(PropertyCode("rwvk")) != 0);

  const char* key = GameSetupKey();
  if (!key)
    return 0;
  DWORD stored = 0;
  if (!Carapace::GetRegistryDWord(HKEY_CURRENT_USER, key, "GameVersion", stored) || stored != GetGameVersionNumber())
    mPrefsFlag = true;

  if (mPrefsFlag || Carapace::GetRegistryString(HKEY_CURRENT_USER, key, "UDFeedURL").IsEmpty())
    Carapace::SetRegistryString(HKEY_CURRENT_USER, key, "UDFeedURL", GetUpdateURL());
  WriteMissingFlag("UDCheckAtStartup", true);
  return 0;
}

int32_t CMacGame::ReEvaluatePrefs()
{
  if (const char* key = GameSetupKey())
    Carapace::SetRegistryDWord(HKEY_CURRENT_USER, key, "GameVersion", GetGameVersionNumber());
  return 0;
}

int32_t CMacGame::InitialiseCommandLine()
{
  const char* key = GameSetupKey();
  const CString stored = key ? Carapace::GetRegistryString(HKEY_CURRENT_USER, key, "GameCommandLine") : CString();
  CCommandLine* line = CCommandLine::GetDefaultCommandLine();
  line->ClearArguments();
  line->AddApplicationNameArgument(CString());
  if (key && Carapace::GetRegistryFlag(HKEY_CURRENT_USER, key, "GameUseCommandLine"))
    line->AddMultipleArguments(stored);
  return 0;
}

int32_t CMacGame::InitialiseRegion()
{
  // A language-strings resource file ('bloc' 0 with 'mspt') cannot exist here: there are no
  // resource files, so none is opened.
  Carapace::SetCarapaceScriptCodeFromVers();
  const int32_t code = GetLanguageCode().GetSInt32Value();
  CQuickTimeMovie::SetPreferredMovieLanguage(code == 99 ? 0 : code);
  return 0;
}

// --- language service ---

CString CMacGame::GetLanguageCode() const
{
  if (IsJapaneseBuild())
    return CString("11");
  if (GetPropertyNumber(PropertyCode("bloc")) != 0)
    return GetPreferredLanguageCode(true);
  DWORD language = 0;
  if (const char* key = GameSetupKey())
    if (Carapace::GetRegistryDWord(HKEY_CURRENT_USER, key, "Language", language))
      return CString(long(int32_t(language)));
  return CString("0");
}

CString CMacGame::GetLanguageName() const
{
  return CTextUtilities::GetLocalisedIndString(1007, int16_t(GetLanguageCode().GetSInt32Value() + 1));
}

int32_t CMacGame::GetLanguageCodeForName(const CString& name) const
{
  for (int16_t index = 1; index < 1000; ++index)
  {
    const CString entry = CTextUtilities::GetLocalisedIndString(1007, index);
    if (entry.IsEmpty())
      break;
    if (entry.EqualNoCase(name))
      return index - 1;
  }
  return -1;
}

CString CMacGame::GetLocalLanguageNameForCode(int32_t code) const
{
  if (code < -1 || code > 998)
    return CString();
  return CTextUtilities::GetLocalisedIndString(1012, int16_t(code + 1));
}

std::vector<CString> CMacGame::GetPossibleLanguageNames() const
{
  if (IsJapaneseBuild())
    return {CTextUtilities::GetLocalisedIndString(1007, 12)};
  std::vector<CString> names;
  for (int16_t index : {1, 2, 3, 4, 5, 6, 7, 9, 100, 8})
    names.push_back(CTextUtilities::GetLocalisedIndString(1007, index));
  return names;
}

CString CMacGame::LocalisationNameForLocale(const char* locale)
{
  if (!locale)
    return CString();
  // The language part: letters before any territory, code set or modifier.
  char language[9] = {};
  size_t n = 0;
  while (locale[n] >= 'a' && locale[n] <= 'z' && n < sizeof language - 1)
  {
    language[n] = locale[n];
    ++n;
  }
  if (n == 0 || (locale[n] != '\0' && locale[n] != '_' && locale[n] != '.' && locale[n] != '@'))
    return CString();
  static const struct { const char* iso; const char* name; } kNames[] = {
      {"en", "English"}, {"fr", "French"}, {"de", "German"}, {"it", "Italian"}, {"nl", "Dutch"},
      {"sv", "Swedish"}, {"es", "Spanish"}, {"da", "Danish"}, {"pt", "Portuguese"}, {"nb", "Norwegian"},
      {"no", "Norwegian"}, {"he", "Hebrew"}, {"ja", "Japanese"}, {"fi", "Finnish"}, {"pl", "Polish"},
      {"ru", "Russian"}, {"ko", "Korean"}, {"zh", "Chinese"}, {"cs", "Czech"}, {"hu", "Hungarian"}};
  for (const auto& entry : kNames)
    if (std::strcmp(language, entry.iso) == 0)
      return CString(entry.name);
  return CString();
}

std::vector<CString> CMacGame::GetPreferredLanguageNames() const
{
  if (const char* key = GameSetupKey())
  {
    const CString chosen = Carapace::GetRegistryString(HKEY_CURRENT_USER, key, kAppleLanguages);
    if (chosen.IsNotEmpty())
      return {chosen};
  }
  // As the C library chooses the messages' language: the first of these that is set.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
  {
    const char* value = std::getenv(variable);
    if (value && *value)
    {
      const CString name = LocalisationNameForLocale(value);
      if (name.IsNotEmpty())
        return {name};
      return {};
    }
  }
  return {};
}

CString CMacGame::GetPreferredLanguageCode(bool fromArray) const
{
  (void)fromArray;  // both ways of asking give the same order here
  std::vector<CString> localisations;
  for (int16_t index = 1; index < 1000; ++index)
  {
    const CString entry = CTextUtilities::GetLocalisedIndString(1007, index);
    if (entry.IsEmpty())
      break;
    localisations.push_back(entry);
  }
  if (localisations.empty())
    return CString("0");
  // The first preferred language that has a localisation; else the first localisation.
  CString chosen = localisations.front();
  for (const CString& wanted : GetPreferredLanguageNames())
  {
    bool found = false;
    for (const CString& name : localisations)
      if (name.EqualNoCase(wanted))
      {
        chosen = name;
        found = true;
        break;
      }
    if (found)
      break;
  }
  return CString(long(GetLanguageCodeForName(chosen)));
}

void CMacGame::SetLanguageCode(const CString& code)
{
  if (IsJapaneseBuild())
    return;
  TerminateRegion();
  const char* key = GameSetupKey();
  const int32_t number = code.GetSInt32Value();
  if (key)
  {
    if (number == 999)
    {
      HKEY setup = nullptr;
      if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_WRITE, &setup) == ERROR_SUCCESS)
        RegDeleteValueA(setup, kAppleLanguages);
    }
    else
      Carapace::SetRegistryString(HKEY_CURRENT_USER, key, kAppleLanguages,
                                  CTextUtilities::GetLocalisedIndString(1007, int16_t(number + 1)));
    Carapace::SetRegistryDWord(HKEY_CURRENT_USER, key, "Language", DWORD(number));
    RegFlushKey(HKEY_CURRENT_USER);
  }
  SetLanguageSelf(code);
  InitialiseRegion();
}

// --- update feed ---

CString CMacGame::GetUpdateURLPath() const
{
  CString path(GetPropertyString(PropertyCode("updb")));
  CFileUtilities::AddTrailingSeparator(path, kCFURLPOSIXPathStyle);
  for (uint32_t code : {PropertyCode("updp"), PropertyCode("updg"), PropertyCode("updc")})
  {
    const char* part = GetPropertyString(code);
    if (part && *part)
    {
      path += CString(part);
      CFileUtilities::AddTrailingSeparator(path, kCFURLPOSIXPathStyle);
    }
  }
  return path;
}

CString CMacGame::GetUpdateURL() const
{
  const int32_t method = ReadDeliveryMethod();
  if (method == 2)
    return CString();
  CString url = GetUpdateURLPath();
  if (GetPropertyNumber(PropertyCode("demo")) != 0)
    url += kUpdateURLFileNameDemo;
  else if (method == 1)
    url += kUpdateURLFileNameDRM;
  else if (method == 0 || method == 3 || method == 4)
    url += kUpdateURLFileNameDVD;
  url += kUpdateURLXMLExtension;
  url.MakeLower();
  return url;
}

// --- data files ---

CFile CMacGame::MountDataDiskImage(const CString& name, uint32_t checksum)
{
  (void)name;
  (void)checksum;
  // No disk images on Linux: the data folder is an ordinary folder chosen at process start.
  return CFile();
}

bool CMacGame::GetDirectoryMappings(CMacFilePath::NameMap& map)
{
  const CFile appFolder = CFileUtilities::GetApplicationFile()->GetParent();
  const std::string folder = appFolder.GetPOSIXPath();
  const char* dataName = GetPropertyString(PropertyCode("afan"));
  DIR* dir = folder.empty() ? nullptr : opendir(folder.c_str());
  if (!dir)
    return false;
  bool found = false;
  while (const dirent* entry = readdir(dir))
  {
    if (entry->d_name[0] == '.')
      continue;
    CFile item = appFolder.GetChild(CString(entry->d_name));
    CFileUtilities::ResolveAlias(item);
    if (!item.DirectoryExists())
      continue;
    const CString name = item.GetFileName();
    if (dataName && name.EqualNoCase(CString(dataName)))
      continue;
    map[name] = HFSFolderPath(item);
    found = true;
  }
  closedir(dir);
  return found;
}

bool CMacGame::CheckGameDataIsLegacy() const
{
  return GetDataRevision() <= uint32_t(GetPropertyNumber(PropertyCode("drlc")));
}

int32_t CMacGame::CopyRequiredDataFilesToPrefs()
{
  CMacFilePath::NameMap map;
  if (!GetEditableDataFilesMap(map))
    return 0;
  const CFile prefs = GetGamePreferences(CString(), false);
  // An HFS-style relative path as a host one; empty when it names anything outside.
  const auto relative = [](const CString& hfs) {
    std::string path = hfs.GetStdString();
    for (char& c : path)
      if (c == ':')
        c = '/';
    while (!path.empty() && path[0] == '/')
      path.erase(0, 1);
    return path.find("..") == std::string::npos ? path : std::string();
  };
  for (const auto& [key, value] : map)
  {
    const std::string from = relative(key), to = relative(value);
    if (from.empty() || to.empty() || !prefs.IsSpecified())
      continue;
    CFile source(CString(ResolveDataName(from.c_str()).c_str()), kCFURLPOSIXPathStyle);
    if (!source.Exists())
      source = CFile(CString((GetGameResources(CString(), false).GetPOSIXPath() + "/" + from).c_str()),
                     kCFURLPOSIXPathStyle);
    if (!source.Exists())
      continue;
    const CString destinationPath((prefs.GetPOSIXPath() + "/" + to).c_str());
    if (!CFile(destinationPath, kCFURLPOSIXPathStyle).Exists())
      CFileUtilities::CopyTo(source, CFile(destinationPath, kCFURLPOSIXPathStyle));
    // Looked up afresh: the copy now exists, or the entry gets no mapping.
    const CFile destination(destinationPath, kCFURLPOSIXPathStyle);
    if (destination.Exists())
      CMacFilePath::AppendToEditableFileMappings(source.GetFullPath(kCFURLHFSPathStyle),
                                                 destination.GetFullPath(kCFURLHFSPathStyle));
  }
  return 0;
}

// ---- Application events, the game window and the mouse ----

namespace {

constexpr UINT kWmSize = 5;
constexpr UINT kWmActivate = 6;
constexpr UINT kWmKillFocus = 8;
constexpr UINT kWmQuit = 18;
constexpr UINT kWmActivateApp = 28;
constexpr UINT kWmCommand = 273;

constexpr uint32_t kClassCommand = PropertyCode("cmds");
constexpr uint32_t kClassApplication = PropertyCode("appl");
constexpr uint32_t kClassMouse = PropertyCode("mous");
constexpr uint32_t kClassWindow = PropertyCode("wind");
constexpr uint32_t kClassUpdater = PropertyCode("Updt");
constexpr uint32_t kParamForwarded = PropertyCode("qmhd");

// The kinds the toolbox step installs the application handler for, in order.
struct AppEventKind {
  uint32_t eventClass;
  uint32_t eventKind;
};
constexpr AppEventKind kAppEventList[] = {
    {kClassCommand, 1}, {kClassApplication, 1}, {kClassApplication, 2}, {kClassApplication, 3},
    {kClassMouse, 5},   {kClassMouse, 6},       {kClassMouse, 10},      {kClassMouse, 1},
    {kClassMouse, 2},   {kClassWindow, 72},     {kEventClassQApp, kEventQAppPause},
    {kEventClassQApp, kEventQAppResume},        {kClassUpdater, 1},
};

std::vector<uint32_t>& InstalledAppHandlers()
{
  static std::vector<uint32_t> ids;
  return ids;
}

void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  if (window)
    PostMessageA(window, message, wParam, lParam);
}

const char* const kDirectDrawKey = "Software\\Glasswork\\DirectDraw\\Config";

bool CommandLineHolds(const char* word)
{
  return CCommandLine::GetDefaultCommandLine()->HasArgument(CString(word));
}

// The main display's bounds as top, left, bottom, right.
void MainScreenBounds(int16_t bounds[4])
{
  const Host::HostDisplayMode mode = Host::GetMainDisplayMode();
  bounds[0] = int16_t(mode.y);
  bounds[1] = int16_t(mode.x);
  bounds[2] = int16_t(mode.y + int32_t(mode.height));
  bounds[3] = int16_t(mode.x + int32_t(mode.width));
}

void ShowGameWindows(HWND gameWindow, bool show)
{
  if (gameWindow)
    ShowWindow(gameWindow, show ? 5 : 0);
}

}  // namespace

void CMacGame::InstallAppEventHandlers()
{
  RemoveAppEventHandlers();
  CEventTarget* target = CEventTarget::GetApplicationEventTarget();
  const bool mouse = CDisplayManager::AppHandlesMouseEvents();
  for (const AppEventKind& kind : kAppEventList)
  {
    // Without the display manager's say-so the system keeps clicks and the wheel.
    if (!mouse && kind.eventClass == kClassMouse && (kind.eventKind == 10 || kind.eventKind == 1 || kind.eventKind == 2))
      continue;
    InstalledAppHandlers().push_back(target->InstallHandler(kind.eventClass, kind.eventKind, [](CCarbonEvent& event) {
      return CallbackAppEvent(nullptr, event.GetEventRef(), nullptr);
    }));
  }
}

void CMacGame::RemoveAppEventHandlers()
{
  CEventTarget* target = CEventTarget::GetApplicationEventTarget();
  for (const uint32_t id : InstalledAppHandlers())
    target->RemoveHandler(id);
  InstalledAppHandlers().clear();
}

OSStatus CMacGame::CallbackAppEvent(void* handlerCall, EventRef event, void* userData)
{
  (void)handlerCall;
  (void)userData;
  if (!smMacGame)
    return eventNotHandledErr;
  CCarbonEvent wrapped(std::move(event));
  return smMacGame->DoAppEvent(wrapped);
}

OSStatus CMacGame::DoAppEvent(CCarbonEvent& event)
{
  const uint32_t eventClass = event.GetClass();
  const uint32_t kind = event.GetKind();
  if (eventClass == kClassUpdater && kind == 1)
  {
    // The system beep is the terminal bell here.
    if (mBeepOnUpdaterEvent)
      std::fputc('\a', stderr);
    return eventNotHandledErr;
  }
  if (eventClass == kEventClassQApp && kind == kEventQAppPause)
    return DoQuellEventPause();
  if (eventClass == kEventClassQApp && kind == kEventQAppResume)
    return DoQuellEventUnpause();
  if (eventClass == kClassApplication)
  {
    switch (kind)
    {
    case 1: return DoEventActivate();
    case 2: return DoEventDeactivate();
    case 3: return DoEventQuit();
    default: return eventNotHandledErr;
    }
  }
  if (eventClass == kClassCommand && kind == 1)
  {
    HICommandExtended command;
    event.GetParameterHICommand(kEventParamDirectObject, command);
    switch (command.commandID)
    {
    case PropertyCode("abou"): return DoEventAbout();
    case PropertyCode("clos"):
      return mGameWindow && command.window == mGameWindow ? DoEventQuit() : eventNotHandledErr;
    case PropertyCode("quit"): return DoEventQuit();
    case PropertyCode("tfls"): SetFullScreen(!mFullScreen); return 0;
    case PropertyCode("tpfl"): return 0;
    case PropertyCode("tsst"): return DoEventTakeScreenshot();
    default:
      return (command.attributes & kHICommandFromMenu) ? DoEventGameMenu(command) : eventNotHandledErr;
    }
  }
  if (eventClass == kClassMouse && (kind == 1 || kind == 2 || kind == 5 || kind == 6 || kind == 10))
  {
    if (!mGameWindow || !mFullScreen)
      return eventNotHandledErr;
    return ForwardFullScreenMouse(event);
  }
  if (eventClass == kClassWindow && (kind == 5 || kind == 6) &&
      event.GetParameterPointer(kEventParamWindowRef) == mGameWindow && mGameWindow)
  {
    if (mDisconnectMouse)
      DisconnectMouse(kind == 5);
    else if (mHideMouse)
      kind == 5 ? CMouseUtilities::HideCursor() : CMouseUtilities::ShowCursor();
  }
  return eventNotHandledErr;
}

OSStatus CMacGame::ForwardFullScreenMouse(CCarbonEvent& event)
{
  if (event.GetParameterBool(kParamForwarded))
    return 0;
  event.SetParameterBool(kParamForwarded, true);
  QDPoint location;
  OSStatus status = event.GetParameterQDPoint(kEventParamMouseLocation, location);
  if (status != noErr)
    return status;
  RECT bounds = {};
  if (!GetWindowRect(mGameWindow, &bounds))
    return paramErr;
  QDPoint clamped = location;
  clamped.h = int16_t(std::clamp<int32_t>(location.h, bounds.left, std::max<int32_t>(bounds.left, bounds.right - 1)));
  clamped.v = int16_t(std::clamp<int32_t>(location.v, bounds.top, std::max<int32_t>(bounds.top, bounds.bottom - 1)));
  if (clamped.h != location.h || clamped.v != location.v)
    CMouseUtilities::SetCursorPosition(clamped);
  event.SetParameterQDPoint(kEventParamMouseLocation, clamped);
  QDPoint local;
  local.h = int16_t(clamped.h - bounds.left);
  local.v = int16_t(clamped.v - bounds.top);
  status = event.SetParameterQDPoint(kEventParamWindowMouseLocation, local);
  if (status != noErr)
    return status;
  // The game window reads the mouse as Windows messages at the window-local point.
  UINT message = 0x0200;  // WM_MOUSEMOVE
  if (event.GetKind() == 1)
    message = 0x0201;  // WM_LBUTTONDOWN
  else if (event.GetKind() == 2)
    message = 0x0202;  // WM_LBUTTONUP
  else if (event.GetKind() == 10)
    message = 0x020A;  // WM_MOUSEWHEEL
  const LPARAM point = LPARAM((uint32_t(uint16_t(local.v)) << 16) | uint16_t(local.h));
  return PostMessageA(mGameWindow, message, 0, point) ? noErr : paramErr;
}

OSStatus CMacGame::DoEventActivate()
{
  if (!mSuspended)
    return eventNotHandledErr;
  if (mPauseiTunes)
    CiLifeExtras::PauseiTunes();
  if (mSetiChatAway)
  {
    CiLifeExtras::SetiChatMessage(miChatAwayMessage);
    CiLifeExtras::SetiChatToAway();
  }
  if (mFullScreen && CDisplayManager::IsFullScreen())
    CDisplayManager::ResumeFullscreen();
  if (mGameGammaSet)
    ApplyGameGamma();
  if (SetupFlag("RestoreMouseOnSuspend"))
    CMouseUtilities::SetCursorPosition(QDPoint{mSavedMousePosition[0], mSavedMousePosition[1]});
  ShowGameWindows(mGameWindow, true);
  int16_t bounds[4];
  MainScreenBounds(bounds);
  ActivateSelf(std::memcmp(bounds, mSuspendScreenBounds, sizeof bounds) != 0);
  Post(mGameWindow, kWmSize, 0, 0);
  Post(mGameWindow, kWmActivate, 1, 0);
  Post(mGameWindow, kWmActivateApp, 1, 0);
  if (mFullScreen && mGameWindow)
  {
    SetForegroundWindow(mGameWindow);
    if (SetupFlag("RestoreResOnSuspend"))
      PositionGameWindow();
  }
  mSuspended = false;
  std::memset(mSuspendScreenBounds, 0, sizeof mSuspendScreenBounds);
  if (CanPause())
    CProcessUtilities::UnpauseApplication();
  DisconnectMouse(true);
  return eventNotHandledErr;
}

OSStatus CMacGame::DoEventDeactivate()
{
  if (!mGameWindow || mSuspended)
    return eventNotHandledErr;
  const bool canPause = CanPause();
  if (canPause)
    CProcessUtilities::PauseSoundsAndMovies();
  if (mSetiChatAway)
    CiLifeExtras::SetiChatToAvailable();
  mSuspended = true;
  MainScreenBounds(mSuspendScreenBounds);
  if (SetupFlag("RestoreMouseOnSuspend"))
  {
    const QDPoint mouse = CMouseUtilities::GetGlobalMouse();
    mSavedMousePosition[0] = mouse.v;
    mSavedMousePosition[1] = mouse.h;
  }
  Post(mGameWindow, kWmActivateApp, 0, 0);
  Post(mGameWindow, kWmActivate, 0x10000, 0);
  Post(mGameWindow, kWmSize, 0, 0);
  Post(mGameWindow, kWmKillFocus, reinterpret_cast<WPARAM>(mGameWindow), 0);
  DeactivateSelf();
  if (mFullScreen && !CommandLineHolds("-debugignoresuspend"))
    ShowGameWindows(mGameWindow, false);
  if (mGameGammaSet)
    RestoreDisplayGammaTable();
  if (mPauseiTunes)
    CiLifeExtras::PlayiTunes();
  // The pause loop returns only once the application is activated (or quits) again.
  if (canPause)
    CProcessUtilities::PauseApplication(nullptr);
  DisconnectMouse(false);
  return eventNotHandledErr;
}

OSStatus CMacGame::DoEventQuit()
{
  if (DoAttemptQuit())
    Post(mGameWindow, kWmQuit, 0, 0);
  return eventNotHandledErr;
}

bool CMacGame::GetCanQuit() const
{
  if (CWindowManager::GetWindowManager()->GetAppModal())
    return false;
  return mCanQuit;
}

bool CMacGame::SetCanQuit(bool canQuit)
{
  const bool previous = mCanQuit;
  mCanQuit = canQuit;
  return previous;
}

bool CMacGame::CanPause() const
{
  return SetupFlag("PauseOnSuspend");
}

OSStatus CMacGame::DoEventGameMenu(const HICommandExtended& command)
{
  if (!command.hasWindowsCommand)
    return eventNotHandledErr;
  HWND target = command.windowsTarget ? static_cast<HWND>(command.windowsTarget) : mGameWindow;
  Post(target, kWmCommand, command.windowsCommand, 0);
  return 0;
}

void CMacGame::SetGameWindow(HWND window, bool reposition)
{
  if (!smMacGame)
    return;
  smMacGame->mGameWindow = window;
  if (!window)
    return;
  if (reposition)
    PositionGameWindow();
  smMacGame->CloseSplashWindow();
  smMacGame->DisconnectMouse(smMacGame->mDisconnectMouse);
  Post(window, kWmSize, 0, 0);
  Post(window, kWmActivate, 1, 0);
  Post(window, kWmActivateApp, 1, 0);
}

void CMacGame::PositionGameWindow()
{
  static bool sFirstTime = true;
  CMacGame* game = smMacGame;
  if (!game)
    return;
  if (game->mGameWindow && (game->mFullScreen || sFirstTime))
  {
    sFirstTime = false;
    const Host::HostDisplayMode display = Host::GetMainDisplayMode();
    RECT frame = {};
    if (game->mFullScreen)
    {
      frame = {display.x, display.y, display.x + int32_t(display.width), display.y + int32_t(display.height)};
      if (display.x < 0)
      {
        frame.left += 1;
        frame.right += 1;
      }
    }
    else
    {
      GetWindowRect(game->mGameWindow, &frame);
      const int32_t width = frame.right - frame.left;
      const int32_t height = frame.bottom - frame.top;
      const bool smaller = width < int32_t(display.width) && height < int32_t(display.height);
      frame.left = display.x + (smaller ? 10 : 0);
      frame.top = display.y + (smaller ? 30 : 0);
      frame.right = frame.left + width;
      frame.bottom = frame.top + height;
    }
    SetWindowPos(game->mGameWindow, nullptr, frame.left, frame.top, frame.right - frame.left,
                 frame.bottom - frame.top, 0x18);
  }
  game->DisconnectMouse(game->mDisconnectMouse);
}

void CMacGame::DisconnectMouse(bool disconnect)
{
  RECT frame = {};
  if (disconnect && mGameWindow && GetWindowRect(mGameWindow, &frame))
  {
    CMouseUtilities::SetAssociateMouseAndMouseCursorPosition(false);
    CMouseUtilities::SetCursorPosition(
        QDPoint{int16_t((frame.top + frame.bottom) / 2), int16_t((frame.left + frame.right) / 2)});
    if (!mMouseHidden)
    {
      CMouseUtilities::HideCursor();
      mMouseHidden = true;
    }
    return;
  }
  CMouseUtilities::SetAssociateMouseAndMouseCursorPosition(true);
  if (!mHideMouse && mMouseHidden)
  {
    CMouseUtilities::ShowCursor();
    mMouseHidden = false;
  }
}

int32_t CMacGame::InitialiseMouse()
{
  const char* const kConfig = "Software\\Carapace\\Config";
  Carapace::SetRegistryDWord(HKEY_CURRENT_USER, kConfig, "MouseModifierMiddle", 0x4800);
  Carapace::SetRegistryDWord(HKEY_CURRENT_USER, kConfig, "MouseModifierRight", 0x9000);
  Carapace::SetRegistryDWord(HKEY_CURRENT_USER, kConfig, "MouseModifierLeftAndRight", 0x2200);
  mDisconnectMouse = GetPropertyNumber(PropertyCode("dmou")) != 0;
  mHideMouse = GetPropertyNumber(PropertyCode("hmou")) != 0;
  return 0;
}

void CMacGame::DoMessage(uint32_t message, void* data)
{
  (void)data;
  switch (message)
  {
  case PropertyCode("dmsf"):
  {
    const Host::HostDisplayMode mode = Host::GetMainDisplayMode();
    mSuspendMode = HostDisplayModeBounds{mode.width, mode.height, mode.depth};
    if (!mGameWindow)
      return;
    const bool fullScreenGame = GetPropertyNumber(PropertyCode("isfs")) != 0;
    if (CanPause() && fullScreenGame)
      CProcessUtilities::PauseSoundsAndMovies();
    if (!CommandLineHolds("-debugignoresuspend") && fullScreenGame)
      ShowGameWindows(mGameWindow, false);
    return;
  }
  case PropertyCode("ibfs"):
    if (mGameWindow)
    {
      SetForegroundWindow(mGameWindow);
      ShowWindow(mGameWindow, 5);
      PositionGameWindow();
    }
    return;
  default:
    // 'dmrf': the GL context is never detached on suspension here, so there is nothing to
    // put back.
    return;
  }
}

// ---- Machine checks ----

namespace {

constexpr int32_t kCheckFailed = -27;

uint32_t SetupDWordOr(const char* name, uint32_t fallback)
{
  const char* key = GameSetupKey();
  if (!key || !Carapace::HaveRegistryValue(HKEY_CURRENT_USER, key, name))
    return fallback;
  return Carapace::GetRegistryDWord(HKEY_CURRENT_USER, key, name);
}

CString Number(long value)
{
  CString text;
  text.Format("%d", int(value));
  return text;
}

}  // namespace

bool CMacGame::CheckVersion(unsigned long have, unsigned long need, unsigned long error, bool showVersion)
{
  if (need == 0 || uint32_t(have) >= uint32_t(need))
    return true;
  DoErrorDialog(error, CString(), showVersion ? CSystemUtilities::GetVersionAsString(uint32_t(need)) : CString());
  return false;
}

int32_t CMacGame::CheckSystemRequirements()
{
  if (CSystemUtilities::IsRunningOnX())
  {
    if (!CheckVersion(CSystemUtilities::GetSystemVersion(), uint32_t(GetPropertyNumber(PropertyCode("rosx"))), 3, true))
      return kCheckFailed;
    if (!CheckVersion(CSystemUtilities::GetQuickTimeVersion() >> 16,
                      uint32_t(GetPropertyNumber(PropertyCode("rqtm"))), 6, true))
      return kCheckFailed;
    if (GetPropertyNumber(PropertyCode("nocl")) != 0 && CSystemUtilities::IsClassicRunning())
    {
      DoErrorDialog(27, CString(), CString());
      return kCheckFailed;
    }
  }
  const int32_t mhz = GetPropertyNumber(PropertyCode("cpum"));
  if (!CommandLineHolds("-nocpucheck") && mhz != 0 && CSystemUtilities::GetCPUSpeedMHz() < uint32_t(mhz))
  {
    DoErrorDialog(29, CString(), Number(mhz));
    return kCheckFailed;
  }
  const int32_t bytes = GetPropertyNumber(PropertyCode("pram"));
  if (!CommandLineHolds("-nomemcheck") && bytes != 0 && CSystemUtilities::GetPhysicalMemory() < uint64_t(uint32_t(bytes)))
  {
    DoErrorDialog(30, CString(), Number(long(uint32_t(bytes) >> 20)));
    return kCheckFailed;
  }
  return 0;
}

uint64_t CMacGame::GetDisplayVideoMemory(const CDisplayRef& display) const
{
  return COpenGLUtilities::GetVideoMemorySize(display);
}

uint32_t CMacGame::GetDisplayCardType(const CDisplayRef& display) const
{
  return COpenGLUtilities::GetGraphicsCardType(display);
}

bool CMacGame::DisplayModeFitsVRAM(const CDisplayRef& display, uint32_t width, uint32_t height, uint32_t depth,
                                   uint32_t extra) const
{
  // Front and back buffers at the mode's depth plus a 16-bit depth buffer.
  const uint64_t need = uint64_t(extra) + uint64_t(width) * height * (2 * (depth / 8) + 2);
  return GetDisplayVideoMemory(display) >= need;
}

int32_t CMacGame::CheckDisplayVRAM(CDisplayRef display)
{
  if (CommandLineHolds("-novramcheck"))
    return 0;
  const uint32_t width = uint32_t(GetPropertyNumber(PropertyCode("dwnw")));
  const uint32_t height = uint32_t(GetPropertyNumber(PropertyCode("dwnh")));
  const uint32_t depth = uint32_t(GetPropertyNumber(PropertyCode("dvid")));
  const uint32_t extra = uint32_t(GetPropertyNumber(PropertyCode("spav")));
  const uint64_t minimum = uint32_t(GetPropertyNumber(PropertyCode("minv")));
  const uint64_t recommended = uint32_t(GetPropertyNumber(PropertyCode("recv")));

  const bool desktopRes = SetupDWordOr("UseDesktopRes", 0) != 0;
  const bool desktopDepth = SetupDWordOr("UseDesktopDepth", 0) != 0;
  const uint32_t storedW = SetupDWordOr("ScreenW", width);
  const uint32_t storedH = SetupDWordOr("ScreenH", height);
  const uint32_t storedD = SetupDWordOr("ScreenD", depth);
  if ((desktopRes || desktopDepth || storedW != width || storedH != height || storedD != depth) &&
      !DisplayModeFitsVRAM(display, storedW, storedH, storedD, extra))
  {
    DoErrorDialog(10, CString(), CString());
    const char* key = GameSetupKey();
    if (key)
    {
      Carapace::SetRegistryDWord(HKEY_CURRENT_USER, key, "UseDesktopRes", 0);
      Carapace::SetRegistryDWord(HKEY_CURRENT_USER, key, "UseDesktopDepth", 0);
      Carapace::SetRegistryDWord(HKEY_CURRENT_USER, key, "ScreenW", width);
      Carapace::SetRegistryDWord(HKEY_CURRENT_USER, key, "ScreenH", height);
      Carapace::SetRegistryDWord(HKEY_CURRENT_USER, key, "ScreenD", depth);
      Carapace::SetRegistryDWord(HKEY_CURRENT_USER, key, "ScreenR", 0);
    }
  }

  // The 64-bit figure: a card of 2 GiB or more must not read as negative or small.
  const uint64_t total = GetDisplayVideoMemory(display);
  const uint64_t oneMB = 1u << 20;
  const CString minimumText = Number(long(minimum >> 20));
  const CString recommendedText = Number(long(recommended >> 20));
  const CString sizes = minimumText + CString("\n") + recommendedText;
  if (minimum >= oneMB && total <= minimum - oneMB)
  {
    DoErrorDialog(7, CString(), sizes);
    return SetupFlag("RunEvenIfNotEnoughVRAM") ? 0 : kCheckFailed;
  }
  if (recommended >= oneMB && total <= recommended - oneMB)
  {
    if (!CommandLineHolds("-nolowvramwarning"))
      DoErrorDialog(8, CString(), sizes);
  }
  return 0;
}

void CMacGame::GetVideoCardIssues(std::list<VideoCardIssue>& issues)
{
  issues.push_back(VideoCardIssue{0x203, -1, -1});  // Intel GMA 950
  issues.push_back(VideoCardIssue{0x303, -1, -1});  // Intel GMA X3100
}

int32_t CMacGame::CheckDisplayIssues(CDisplayRef display)
{
  std::list<VideoCardIssue> issues;
  GetVideoCardIssues(issues);
  if (issues.empty())
    return 0;
  const uint32_t card = GetDisplayCardType(display);
  const int32_t system = int32_t(CSystemUtilities::GetSystemVersion());
  bool matched = false;
  for (const VideoCardIssue& issue : issues)
  {
    if (issue.cardType != card)
      continue;
    if (issue.lowestSystem != -1 && system < issue.lowestSystem)
      continue;
    if (issue.highestSystem != -1 && system > issue.highestSystem)
      continue;
    matched = true;
    break;
  }
  if (!matched)
    return 0;
  const bool intel = card == 0x203 || card == 0x303;
  if (DoErrorDialog(intel ? 35 : 28, CString(), CString()) == 3)
  {
    const char* game = GetPropertyString(PropertyCode("fnfu"));
    CString url = CTextUtilities::GetLocalisedIndString(1009, 1);
    url.Format(url.GetStdString(CTextUtilities::GetDefaultTextEncoding()).c_str(), game ? game : "");
    url += CTextUtilities::GetLocalisedIndString(1010, 1);
    CInternetUtilities::LaunchURL(url);
  }
  return kCheckFailed;
}

int16_t CMacGame::DoErrorDialog(unsigned long error, const CString& major, const CString& minor)
{
  DisconnectMouse(false);
  int32_t table = GetPropertyNumber(PropertyCode("erst"));
  long entry = long(error);
  if (error >= 1000)
  {
    table = GetPropertyNumber(PropertyCode("gert"));
    entry -= 1000;
  }
  // Each table is a strings list: the entry's text, with the caller's major and minor texts
  // after it; a missing text names the error by number.
  CString text = table != 0 ? CTextUtilities::GetLocalisedIndString(int16_t(table), int16_t(entry)) : CString();
  if (text.IsEmpty())
    text.Format("Error %d", int(error));
  Host::HostMessageBox box;
  box.kind = 0;
  box.text = text.GetStdString(kCFStringEncodingUTF8);
  for (const CString* part : {&major, &minor})
    if (part->IsNotEmpty())
      box.text += "\n\n" + part->GetStdString(kCFStringEncodingUTF8);
  box.buttons = {"OK"};
  if (error == 28 || error == 35)
    box.buttons = {"Quit", "Cancel", "Support Page"};
  else if (error == 26)
    box.buttons = {"Go On", "Cancel"};
  else if (error == 36)
    box.buttons = {"Support Page", "Generate Report"};
  box.defaultButton = 1;
  const int button = Host::GetWindowBackend().RunMessageBox(box);
  std::fprintf(stderr, "sundera: error %d: %s\n", int(error), box.text.c_str());
  DisconnectMouse(mDisconnectMouse);
  return int16_t(button);
}

// ---- Display set-up and display options ----

namespace {

const char* const k3DKey = "Software\\Glasswork\\Direct3D\\Config";

std::string Named(const char* name, const CString& suffix)
{
  return std::string(name) + suffix.GetStdString(kCFStringEncodingUTF8);
}

bool ReadSetupDWord(const std::string& name, uint32_t& value)
{
  const char* key = GameSetupKey();
  if (!key || !Carapace::HaveRegistryValue(HKEY_CURRENT_USER, key, name.c_str()))
    return false;
  value = Carapace::GetRegistryDWord(HKEY_CURRENT_USER, key, name.c_str());
  return true;
}

void WriteSetupDWord(const char* name, uint32_t value, bool force)
{
  const char* key = GameSetupKey();
  if (key && (force || !Carapace::HaveRegistryValue(HKEY_CURRENT_USER, key, name)))
    Carapace::SetRegistryDWord(HKEY_CURRENT_USER, key, name, value);
}

void WriteKeyDWord(const char* key, const char* name, uint32_t value, bool force)
{
  if (force || !Carapace::HaveRegistryValue(HKEY_CURRENT_USER, key, name))
    Carapace::SetRegistryDWord(HKEY_CURRENT_USER, key, name, value);
}

}  // namespace

int32_t CMacGame::InitialiseDisplayManagerModules()
{
  CDisplayManager::AddDMModule(kCDMModuleQuartz, new CDMModuleHost());
  const int32_t type = GetPropertyNumber(PropertyCode("dmdl"));
  if (type != 0)
    CDisplayManager::UseDMModuleType(CDMModuleType(type));
  return 0;
}

int32_t CMacGame::LoadDisplayOptions(VideoOptions& options, const CString& suffix)
{
  options = VideoOptions();
  options.width = uint32_t(GetPropertyNumber(PropertyCode("dwnw")));
  options.height = uint32_t(GetPropertyNumber(PropertyCode("dwnh")));
  options.depth = uint32_t(GetPropertyNumber(PropertyCode("dvid")));
  uint32_t value = 0;
  if (ReadSetupDWord(Named("UseDesktopRes", suffix), value))
    options.useDesktopRes = value != 0;
  if (ReadSetupDWord(Named("UseDesktopDepth", suffix), value))
    options.useDesktopDepth = value != 0;
  ReadSetupDWord(Named("ScreenW", suffix), options.width);
  ReadSetupDWord(Named("ScreenH", suffix), options.height);
  ReadSetupDWord(Named("ScreenD", suffix), options.depth);
  ReadSetupDWord(Named("ScreenR", suffix), options.refreshRate);
  const std::string fsaa = Named("FSAALevel", suffix);
  if (Carapace::HaveRegistryValue(HKEY_CURRENT_USER, k3DKey, fsaa.c_str()))
    options.fsaaLevel = Carapace::GetRegistryDWord(HKEY_CURRENT_USER, k3DKey, fsaa.c_str());
  return 0;
}

int32_t CMacGame::SaveDisplayOptions(const VideoOptions& options, const CString& suffix)
{
  const char* key = GameSetupKey();
  if (!key)
    return 0;
  Carapace::SetRegistryDWord(HKEY_CURRENT_USER, key, Named("UseDesktopRes", suffix).c_str(), options.useDesktopRes);
  Carapace::SetRegistryDWord(HKEY_CURRENT_USER, key, Named("UseDesktopDepth", suffix).c_str(), options.useDesktopDepth);
  Carapace::SetRegistryDWord(HKEY_CURRENT_USER, key, Named("ScreenW", suffix).c_str(), options.width);
  Carapace::SetRegistryDWord(HKEY_CURRENT_USER, key, Named("ScreenH", suffix).c_str(), options.height);
  Carapace::SetRegistryDWord(HKEY_CURRENT_USER, key, Named("ScreenD", suffix).c_str(), options.depth);
  Carapace::SetRegistryDWord(HKEY_CURRENT_USER, key, Named("ScreenR", suffix).c_str(), options.refreshRate);
  Carapace::SetRegistryDWord(HKEY_CURRENT_USER, k3DKey, Named("FSAALevel", suffix).c_str(), options.fsaaLevel);
  return 0;
}

int32_t CMacGame::SaveDefaultDisplayOptions(bool force)
{
  WriteSetupDWord("ScreenD", uint32_t(GetPropertyNumber(PropertyCode("dvid"))), force);
  WriteSetupDWord("ScreenW", uint32_t(GetPropertyNumber(PropertyCode("dwnw"))), force);
  WriteSetupDWord("ScreenH", uint32_t(GetPropertyNumber(PropertyCode("dwnh"))), force);
  WriteSetupDWord("ScreenR", uint32_t(GetPropertyNumber(PropertyCode("dref"))) << 16, force);
  WriteSetupDWord("UseDesktopRes", 0, force);
  WriteSetupDWord("UseDesktopDepth", 0, force);
  WriteSetupDWord("RestoreResOnSuspend", 1, force);
  WriteSetupDWord("RestoreMouseOnSuspend", 1, force);
  WriteSetupDWord("RunEvenIfNotEnoughVRAM", 0, force);
  WriteKeyDWord(k3DKey, "FSAALevel", 0, force);
  WriteKeyDWord(kDirectDrawKey, "BlankAllScreens", 1, force);
  WriteKeyDWord(kDirectDrawKey, "FadeOnFullScreen", 1, force);
  return 0;
}

int32_t CMacGame::CheckDisplayRes()
{
  uint32_t value = 0;
  bool desktopRes = ReadSetupDWord("UseDesktopRes", value) && value != 0;
  bool desktopDepth = ReadSetupDWord("UseDesktopDepth", value) && value != 0;
  if (CommandLineHolds("-nomonitorswitch"))
    desktopRes = desktopDepth = true;
  if (!desktopRes && !desktopDepth)
    return 0;
  VideoOptions current;
  const int32_t status = CDisplayManager::GetCurrentResolution(CDisplayManager::GetScreenDevice(), current);
  if (status != 0)
    return status;
  if (desktopRes)
  {
    WriteSetupDWord("ScreenW", current.width, true);
    WriteSetupDWord("ScreenH", current.height, true);
    WriteSetupDWord("ScreenR", current.refreshRate, true);
  }
  // Only the depths the game draws at are kept.
  if (desktopDepth && (current.depth == 16 || current.depth == 32))
    WriteSetupDWord("ScreenD", current.depth, true);
  return 0;
}

int32_t CMacGame::VideoCardHasChanged(CDisplayRef display)
{
  (void)display;
  const char* key = GameSetupKey();
  HKEY setup = nullptr;
  const LONG opened = key ? RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, 0, &setup) : LONG(2);
  if (opened != 0)
    return opened;
  LONG result = 0;
  for (const char* name : {"UseVBO", "UseQVP", "UseCOpenGLTexture"})
    result = RegDeleteValueA(setup, name);
  RegCloseKey(setup);
  return result;
}

CString CMacGame::GetDisplayRenderer(const CDisplayRef& display) const
{
  return COpenGLUtilities::GetGraphicsCardRenderer(display);
}

int32_t CMacGame::InitialiseDisplay()
{
  const CDisplayRef display = CDisplayManager::GetScreenDevice();
  // PCI ids would come from DRM; the renderer name alone tells software renderers apart.
  const uint32_t vendor = 0;
  const uint32_t device = 0;
  const CString renderer = GetDisplayRenderer(display);
  const char* key = GameSetupKey();
  if (key && Carapace::HaveRegistryValue(HKEY_CURRENT_USER, key, "CardVendorID") &&
      Carapace::HaveRegistryValue(HKEY_CURRENT_USER, key, "CardDeviceID") &&
      Carapace::HaveRegistryValue(HKEY_CURRENT_USER, key, "CardRenderer"))
  {
    if (Carapace::GetRegistryDWord(HKEY_CURRENT_USER, key, "CardVendorID") != vendor ||
        Carapace::GetRegistryDWord(HKEY_CURRENT_USER, key, "CardDeviceID") != device ||
        Carapace::GetRegistryString(HKEY_CURRENT_USER, key, "CardRenderer") != renderer)
      VideoCardHasChanged(display);
  }
  if (key)
  {
    Carapace::SetRegistryDWord(HKEY_CURRENT_USER, key, "CardVendorID", vendor);
    Carapace::SetRegistryDWord(HKEY_CURRENT_USER, key, "CardDeviceID", device);
    Carapace::SetRegistryString(HKEY_CURRENT_USER, key, "CardRenderer", renderer);
  }
  int32_t status = CheckDisplayRes();
  if (status == 0)
    status = CheckDisplayVRAM(display);
  if (status == 0)
    status = CheckDisplayIssues(display);
  if (status == 0)
    status = SaveDisplayGammaTable();
  WriteKeyDWord("Software\\Carapace\\Config", "InitialWindowBackgroundColor", 0, false);
  // The OpenGL translation's feature switches and the screenshot callback are set by the
  // render device from the same stored values.
  return status;
}

int32_t CMacGame::SaveDisplayGammaTable()
{
  if (mGammaTableSaved)
    return 0;
  GammaTable table;
  const int32_t status = CDisplayManager::GetGammaTable(CDisplayManager::GetScreenDevice(), table);
  if (status != 0)
    return status;
  // Kept as 16-bit big-endian entries, red, green then blue.
  const float* channels[3] = {table.red, table.green, table.blue};
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 256; ++i)
    {
      const uint16_t v = uint16_t(std::lround(std::clamp(channels[c][i], 0.0f, 1.0f) * 65535.0f));
      mSavedGammaTable[(c * 256 + i) * 2] = uint8_t(v >> 8);
      mSavedGammaTable[(c * 256 + i) * 2 + 1] = uint8_t(v);
    }
  mGammaTableSaved = true;
  return 0;
}

int32_t CMacGame::RestoreDisplayGammaTable()
{
  if (!mGammaTableSaved)
    return 0;
  GammaTable table;
  table.count = 256;
  float* channels[3] = {table.red, table.green, table.blue};
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 256; ++i)
    {
      const uint16_t v = uint16_t((mSavedGammaTable[(c * 256 + i) * 2] << 8) | mSavedGammaTable[(c * 256 + i) * 2 + 1]);
      channels[c][i] = float(v) / 65535.0f;
    }
  return CDisplayManager::SetGammaTable(CDisplayManager::GetScreenDevice(), table);
}

void CMacGame::ApplyGameGamma()
{
  CVideoOptionsPanel::VideoOptionsSetDisplayGamma(float(mGameGamma));
}

CMacGame* CMacGame::SetGameGamma(float gamma)
{
  mGameGammaSet = true;
  mGameGamma = gamma;
  return this;
}

bool CMacGame::CallbackValidateResolution(unsigned long width, unsigned long height, bool)
{
  return smMacGame ? smMacGame->ValidateResolution(width, height) : true;
}

bool CMacGame::CallbackValidateDepth(unsigned long depth, bool)
{
  return smMacGame ? smMacGame->ValidateDepth(depth) : true;
}

// ---- Start-up options dialog ----

namespace {

constexpr uint32_t kPickedDeviceTag = 0x646D6964;  // 'dmid'

}  // namespace

uint32_t CMacGame::ReadPickedDisplayID()
{
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kDirectDrawKey, 0, 0, &key) != 0)
    return 0;
  uint8_t guid[16] = {};
  DWORD size = sizeof guid;
  DWORD type = 0;
  const LONG status = RegQueryValueExA(key, "PickedDevice", nullptr, &type, guid, &size);
  RegCloseKey(key);
  if (status != 0 || size != sizeof guid)
    return 0;
  const uint32_t tag = uint32_t(guid[0]) | uint32_t(guid[1]) << 8 | uint32_t(guid[2]) << 16 | uint32_t(guid[3]) << 24;
  if (tag != kPickedDeviceTag)
    return 0;
  const uint32_t high = uint32_t(guid[4]) | uint32_t(guid[5]) << 8;
  const uint32_t low = uint32_t(guid[6]) | uint32_t(guid[7]) << 8;
  return high << 16 | low;
}

void CMacGame::WritePickedDisplayID(uint32_t displayID)
{
  uint8_t guid[16] = {};
  for (int i = 0; i < 4; ++i)
    guid[i] = uint8_t(kPickedDeviceTag >> (8 * i));
  guid[4] = uint8_t(displayID >> 16);
  guid[5] = uint8_t(displayID >> 24);
  guid[6] = uint8_t(displayID);
  guid[7] = uint8_t(displayID >> 8);
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kDirectDrawKey, 0, nullptr, 0, 0, nullptr, &key, nullptr) != 0)
    return;
  RegSetValueExA(key, "PickedDevice", 0, 3, guid, sizeof guid);
  RegCloseKey(key);
}

CAdvancedOptionsPanel* CMacGame::CreateAdvancedOptionsPanel()
{
  return new CAdvancedOptionsPanel();
}

int32_t CMacGame::Relaunch(uint32_t delaySeconds)
{
  return CProcessUtilities::RelaunchSelf(delaySeconds);
}

CGameOptionsDialog* CMacGame::CreateStartupDialog()
{
  auto* dialog = new CGameOptionsDialog();
  dialog->Initialise();
  dialog->AddAboutPanel();
  // One display here: the display picker has nothing to offer.
  const uint32_t features = uint32_t(GetPropertyNumber(PropertyCode("stfe")));
  if (features & 7)
    dialog->AddVideoOptionsPanel(features, uint32_t(GetPropertyNumber(PropertyCode("rtvr"))),
                                 GetPropertyNumber(PropertyCode("rtts")) != 0, &CMacGame::CallbackValidateResolution,
                                 &CMacGame::CallbackValidateDepth, nullptr);
  dialog->AddExtrasOptionsPanel();
  dialog->AddSupportOptionsPanel();
  if (!mGameRanger.IsHostOrClient())
    dialog->AddAdvancedOptionsPanel();
  if (GetPropertyNumber(PropertyCode("test")) != 0)
    dialog->AddTestingOptionsPanel();
  return dialog;
}

int32_t CMacGame::DoDialogTest()
{
  // The lists have no count: every entry up to the bound that has a text is previewed.
  constexpr int16_t kLastPreviewedEntry = 99;
  const CString note("Preview");
  for (const uint32_t property : {PropertyCode("erst"), PropertyCode("gert")})
  {
    const int32_t list = GetPropertyNumber(property);
    if (list == 0)
      continue;
    const unsigned long base = property == PropertyCode("gert") ? 1000 : 0;
    for (int16_t entry = 1; entry <= kLastPreviewedEntry; ++entry)
      if (CTextUtilities::GetLocalisedIndString(int16_t(list), entry).IsNotEmpty())
        DoErrorDialog(base + static_cast<unsigned long>(entry), note, CString());
  }
  return 0;
}

int32_t CMacGame::DoStartupDialog()
{
  const char* key = GameSetupKey();
  // The only display is the main one; a stored display that is not it was lost.
  const CDisplayRef main(CDisplayRef::GetMainDevice());
  const uint32_t picked = ReadPickedDisplayID();
  const bool storedValid = picked != 0 && picked == main.GetDisplayID();
  CDisplayManager::SetScreenDevice(main);

  SaveDefaultDisplayOptions(false);
  VideoOptions options;
  LoadDisplayOptions(options, CString());
  CDisplayManager::SetOptions(options);
  if (GetGameVersionChanged())
    ReEvaluatePrefs();

  const bool shown = key && Carapace::GetRegistryDWord(HKEY_CURRENT_USER, key, "GameOptionsDialogShown") != 0;
  const bool shouldShow = key && Carapace::GetRegistryDWord(HKEY_CURRENT_USER, key, "GameOptionsDialogShouldShow") != 0;
  if (shown && !shouldShow && !mCommandKeyAtStart && storedValid)
    return 0;

  std::unique_ptr<CGameOptionsDialog> dialog(CreateStartupDialog());
  if (!dialog || !dialog->DoDialog())
    return -27;
  dialog.reset();

  WritePickedDisplayID(CDisplayManager::GetScreenDevice().IsValid() ? CDisplayManager::GetScreenDevice().GetDisplayID()
                                                                    : main.GetDisplayID());
  if (mGameGammaSet && key)
  {
    HKEY setup = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, 0, nullptr, &setup, nullptr) == 0)
    {
      // The double's IEEE bits, least significant byte first.
      const uint64_t bits = std::bit_cast<uint64_t>(mGameGamma);
      uint8_t bytes[8];
      for (int i = 0; i < 8; ++i)
        bytes[i] = uint8_t(bits >> (8 * i));
      RegSetValueExA(setup, "Gamma", 0, 3, bytes, sizeof bytes);
      RegCloseKey(setup);
    }
  }
  SaveDisplayOptions(CDisplayManager::GetOptions(), CString());
  InitialiseCommandLine();
  RegFlushKey(HKEY_CURRENT_USER);
  return 0;
}

// ---- Matchmaking-service launch ----

int32_t CMacGame::InitialiseMultiplayer(CGameRanger& gameRanger)
{
  GlwLobbyInfo info;
  bool connected = false;
  info.host = gameRanger.IsHost();
  if (info.host)
  {
    info.gameName = gameRanger.GetHostGameName();
    info.maxPlayers = gameRanger.GetHostMaxPlayers();
    connected = info.gameName.IsNotEmpty() && info.maxPlayers >= 2 && info.maxPlayers <= 8;
    info.serverAddress = CString(HostAddressText().c_str());
    info.port = 25000;
  }
  else
  {
    info.serverAddress = gameRanger.GetGameServerAddress();
    info.port = gameRanger.GetGameServerPort();
    connected = info.serverAddress.IsNotEmpty() && info.port != 0;
    info.gameName = gameRanger.GetHostGameName();
    info.maxPlayers = 8;
  }
  info.playerName = gameRanger.GetGamePlayerName();
  smLobbyInfo = info;
  smConnectedByLobby = connected;
  return 0;
}

std::string CMacGame::HostAddressText()
{
  // The first IPv4 address of an interface that is up and not the loopback.
  std::string text = "127.0.0.1";
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0)
    return text;
  for (const ifaddrs* entry = list; entry; entry = entry->ifa_next)
  {
    if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET || (entry->ifa_flags & IFF_LOOPBACK) ||
        !(entry->ifa_flags & IFF_UP))
      continue;
    char buffer[INET_ADDRSTRLEN] = {};
    const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
    if (inet_ntop(AF_INET, &address->sin_addr, buffer, sizeof buffer))
    {
      text = buffer;
      break;
    }
  }
  freeifaddrs(list);
  return text;
}

int32_t CMacGame::MultiplayerHostStart() { return smMacGame ? smMacGame->mGameRanger.HostStart() : 0; }
bool CMacGame::MultiplayerIsHost() { return smMacGame && smMacGame->mGameRanger.IsHost(); }
bool CMacGame::MultiplayerIsClient() { return smMacGame && smMacGame->mGameRanger.IsClient(); }
int32_t CMacGame::MultiplayerLaunchBrowser() { return smMacGame ? smMacGame->mGameRanger.LaunchBrowser() : -50; }
int32_t CMacGame::MultiplayerGetHostMaxPlayers() { return smMacGame ? smMacGame->mGameRanger.GetHostMaxPlayers() : 8; }
CString CMacGame::MultiplayerGetPlayerName()
{
  return smMacGame ? smMacGame->mGameRanger.GetGamePlayerName() : CString();
}

// ---- Screenshots ----

namespace {

std::function<bool(CImage&)>& ScreenshotCapture()
{
  static std::function<bool(CImage&)> capture;
  return capture;
}

}  // namespace

void CMacGame::SetScreenshotCapture(std::function<bool(CImage&)> capture)
{
  ScreenshotCapture() = std::move(capture);
}

void CMacGame::PlayShutterSound()
{
  // The shutter's length: 0.2 s of 48 kHz samples. The movie layer keeps its time; there is
  // no sound track to play through it.
  static CHostMovie* sShutterMovie = new CHostMovie(48000, 9600);
  sShutterMovie->SetTime(0);
  sShutterMovie->Start();
}

OSStatus CMacGame::DoEventTakeScreenshot()
{
  PlayShutterSound();
  if (ScreenshotCapture())
  {
    CImage image;
    if (ScreenshotCapture()(image))
      CallbackScreenshot(&image);
  }
  return 0;
}

CFile CMacGame::CallbackScreenshot(CImage* image)
{
  if (!smMacGame || !image)
    return CFile();
  const char* key = GameSetupKey();
  CString name("CMacGame Picture");
  if (key && Carapace::HaveRegistryValue(HKEY_CURRENT_USER, key, "CGScreenshotName"))
    name = Carapace::GetRegistryString(HKEY_CURRENT_USER, key, "CGScreenshotName");
  const char* product = smMacGame->GetPropertyString(PropertyCode("pnam"));
  // The version resource's first two bytes: major, then minor and bug nibbles.
  const CString version = CSystemUtilities::GetVersionAsString((GetGameVersionNumber() >> 16) & 0xFFFF);
  CDisplayRef screen = CDisplayManager::GetScreenDevice();
  const CString description = CSoftwareUpdate::BuildUserAgent(CString(product ? product : ""), version, &screen);
  return image->SaveScreenshot(name, CString("Tamsk Screenshot"), description, CString(), CString());
}

// ---- Update check ----

namespace {

// userCanceledErr: the framework installs an update and the application must quit.
constexpr int32_t kUpdaterQuit = -128;

}  // namespace

int32_t CMacGame::CheckUpdater()
{
  const char* key = GameSetupKey();
  if (key && Carapace::HaveRegistryValue(HKEY_CURRENT_USER, key, "UseUpdater"))
    mBeepOnUpdaterEvent = Carapace::GetRegistryFlag(HKEY_CURRENT_USER, key, "UseUpdater");
  if (ReadDeliveryMethod() == 2 || !smUpdater || !smUpdater->load)
    return 0;
  smUpdater->load(&CallbackUpdaterGetPrefs, &CallbackUpdaterSetPrefs);
  if (smUpdater->initialiseForCarbon)
    smUpdater->initialiseForCarbon();
  if (smUpdater->willCheckForUpdates && smUpdater->willCheckForUpdates())
  {
    // The framework's check runs on the main loop; ten seconds, or until something wakes it.
    Host::HostEventLoop::Get().RunUntil(Host::HostEventLoop::NowMicroseconds() + 10u * 1000000u);
  }
  return smUpdater->applicationShouldQuit && smUpdater->applicationShouldQuit() ? kUpdaterQuit : 0;
}

bool CMacGame::CallbackUpdaterGetPrefs(const CString& key, TamskDataType type, void* out)
{
  const char* setup = smMacGame ? GameSetupKey() : nullptr;
  if (!setup || !out)
    return false;
  const std::string name = key.GetStdString(kCFStringEncodingUTF8);
  switch (type)
  {
  case kTamskDataString:
    return Carapace::GetRegistryString(HKEY_CURRENT_USER, setup, name.c_str(), *static_cast<CString*>(out));
  case kTamskDataInteger:
  {
    DWORD value = 0;
    if (!Carapace::GetRegistryDWord(HKEY_CURRENT_USER, setup, name.c_str(), value))
      return false;
    *static_cast<int32_t*>(out) = int32_t(value);
    return true;
  }
  case kTamskDataDate:
  {
    uint8_t bytes[8] = {};
    DWORD size = sizeof bytes;
    if (!Carapace::GetRegistryData(HKEY_CURRENT_USER, setup, name.c_str(), bytes, size) || size != sizeof bytes)
      return false;
    uint64_t seconds = 0;
    for (int i = 7; i >= 0; --i)
      seconds = (seconds << 8) | bytes[i];
    *static_cast<CDateTime*>(out) = CDateTime(static_cast<unsigned long long>(seconds));
    return true;
  }
  case kTamskDataDouble:
    return Carapace::GetRegistryDouble(HKEY_CURRENT_USER, setup, name.c_str(), *static_cast<double*>(out));
  }
  return false;
}

void CMacGame::CallbackUpdaterSetPrefs(const CString& key, TamskDataType type, const void* value)
{
  const char* setup = smMacGame ? GameSetupKey() : nullptr;
  if (!setup)
    return;
  const std::string name = key.GetStdString(kCFStringEncodingUTF8);
  if (!value)
  {
    HKEY opened = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, setup, 0, KEY_SET_VALUE, &opened) == 0)
    {
      RegDeleteValueA(opened, name.c_str());
      RegCloseKey(opened);
    }
    return;
  }
  switch (type)
  {
  case kTamskDataString:
    Carapace::SetRegistryString(HKEY_CURRENT_USER, setup, name.c_str(), *static_cast<const CString*>(value));
    break;
  case kTamskDataInteger:
    Carapace::SetRegistryDWord(HKEY_CURRENT_USER, setup, name.c_str(), DWORD(*static_cast<const int32_t*>(value)));
    break;
  case kTamskDataDate:
  {
    const uint64_t seconds = uint64_t(static_cast<const CDateTime*>(value)->GetTimeInSeconds());
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i)
      bytes[i] = uint8_t(seconds >> (8 * i));
    Carapace::SetRegistryData(HKEY_CURRENT_USER, setup, name.c_str(), bytes, sizeof bytes, REG_BINARY);
    break;
  }
  case kTamskDataDouble:
    Carapace::SetRegistryDouble(HKEY_CURRENT_USER, setup, name.c_str(), *static_cast<const double*>(value));
    break;
  }
}

// ---- About: version, documents and the About command ----

const char* CMacGame::GetSetupKeyPath()
{
  const CMacGame* game = GetMacGame();
  return game ? game->GetPropertyString(PropertyCode("regk")) : nullptr;
}

CString CMacGame::FillTextFormat(const CString& format, const std::vector<CString>& texts)
{
  const std::string in = format.GetStdString(kCFStringEncodingUTF8);
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < in.size(); ++i)
  {
    if (in[i] == '%' && i + 1 < in.size() && in[i + 1] == 's')
    {
      if (next < texts.size())
        out += texts[next].GetStdString(kCFStringEncodingUTF8);
      ++next;
      ++i;
      continue;
    }
    out += in[i];
  }
  return CString(out.c_str(), -1, kCFStringEncodingUTF8);
}

CString CMacGame::GetGameVersion()
{
  return CSystemUtilities::GetVersionAsString((GetGameVersionNumber() >> 16) & 0xFFFF);
}

CString CMacGame::GetFormattedVersionString() const
{
  CString version = CTextUtilities::GetLocalisedIndString(1000, 1);
  if (version.IsEmpty())
    version = GetGameVersion();
  const char* name = GetPropertyString(PropertyCode("pnam"));
  std::string text = std::string(name ? name : "") + " v" + version.GetStdString(kCFStringEncodingUTF8);
  if (GetPropertyNumber(PropertyCode("demo")) != 0)
  {
    const size_t at = text.rfind(" Demo");
    if (at != std::string::npos)
      text.erase(at);
  }
  return CString(text.c_str(), -1, kCFStringEncodingUTF8);
}

namespace {

struct DocumentationLookup {
  CString key;
  bool inTable = false;
  bool matched = false;
  bool done = false;
  CString value;
};

// The table's entries: <key> then <string> pairs inside the "DocumentationNames" dictionary.
void VisitDocumentationEntry(CCFXMLTree& node, uint32_t, void* data)
{
  auto& lookup = *static_cast<DocumentationLookup*>(data);
  if (lookup.done || node.GetType() != kCFXMLNodeTypeElement)
    return;
  const CString name = node.GetData();
  if (name == CString("key"))
  {
    lookup.matched = node.GetElementEnclosedText(false) == lookup.key;
    return;
  }
  if (lookup.matched && name == CString("string"))
  {
    lookup.value = node.GetElementEnclosedText(false);
    lookup.done = true;
  }
  lookup.matched = false;
}

void VisitDocumentationTable(CCFXMLTree& node, uint32_t, void* data)
{
  auto& lookup = *static_cast<DocumentationLookup*>(data);
  if (lookup.done || node.GetType() != kCFXMLNodeTypeElement)
    return;
  const CString name = node.GetData();
  if (name == CString("key"))
  {
    lookup.inTable = node.GetElementEnclosedText(false) == CString("DocumentationNames");
    return;
  }
  if (lookup.inTable && name == CString("dict"))
    node.ProcessTree(&VisitDocumentationEntry, false, data);
  lookup.inTable = false;
}

}  // namespace

CString CMacGame::GetDocumentationName(const CString& baseName, const CString& fallback)
{
  CFile file = CFileUtilities::GetBundleResource(CString("Info"), CString("plist"), CString());
  CCFXMLTree tree;
  if (!file.Exists() || tree.ParseTree(file) != noErr)
    return fallback;
  CCFXMLTree dict = tree.GetChildElement(CString("plist")).GetChildElement(CString("dict"));
  if (!dict.IsValid())
    return fallback;
  DocumentationLookup lookup;
  lookup.key = baseName;
  dict.ProcessTree(&VisitDocumentationTable, false, &lookup);
  return lookup.done ? lookup.value : fallback;
}

const std::vector<CString>& CMacGame::GetDocumentationList()
{
  if (mDocumentationListBuilt)
    return mDocumentationList;
  mDocumentationListBuilt = true;
  const std::string folder = CFileUtilities::GetApplicationResourcesFolder().GetPOSIXPath();
  std::error_code error;
  if (folder.empty() || !std::filesystem::is_directory(folder, error))
    return mDocumentationList;
  for (const char* type : {".html", ".pdf"})
  {
    // Directory order is no order: names are sorted so a run lists them the same way each time.
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
      if (entry.is_regular_file(error) && entry.path().extension() == type)
        found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    for (const auto& path : found)
    {
      const CString base(path.stem().string().c_str(), -1, kCFStringEncodingUTF8);
      if (GetDocumentationName(base, CString("notfound")) != CString("notfound"))
        mDocumentationList.emplace_back(path.string().c_str(), -1, kCFStringEncodingUTF8);
    }
  }
  return mDocumentationList;
}

void CMacGame::SetSelectedGame(long game)
{
  if (const char* key = GameSetupKey())
    Carapace::SetRegistryDWord(HKEY_CURRENT_USER, key, "GameSelected", DWORD(game));
}

long CMacGame::GetSelectedGame() const
{
  const char* key = GameSetupKey();
  return key ? long(int32_t(Carapace::GetRegistryDWord(HKEY_CURRENT_USER, key, "GameSelected"))) : 0;
}

OSStatus CMacGame::DoEventAbout()
{
  const int32_t screen = GetPropertyNumber(PropertyCode("abou"));
  if (screen != 0)
  {
    if (mGameWindow)
      PostMessageA(mGameWindow, 273, WPARAM(uint32_t(screen)), 0);
    return 0;
  }
  const char* name = GetPropertyString(PropertyCode("pnam"));
  const std::string game = name ? name : "";
  const std::string version = GetGameVersion().GetStdString(kCFStringEncodingUTF8);
  const auto text = [](int16_t list, int16_t index) {
    return CTextUtilities::GetLocalisedIndString(list, index).GetStdString(kCFStringEncodingUTF8);
  };
  const std::string title = game + " " + version;
  const std::string body = game + " " + version + "\r" + text(1000, 3) + "\r\r" + text(1004, 64) + "\r\r" +
                           text(1004, 91) + "\r";
  CMouseUtilities::ShowCursor();
  MessageBoxA(mGameWindow, body.c_str(), title.c_str(), 64);
  if (GetPropertyNumber(PropertyCode("isfs")) != 0)
    CMouseUtilities::HideCursor();
  return 0;
}
