#pragma once
// The process's shell object. Start-up is an ordered chain of virtual steps, each returning a
// signed 32-bit status: 0 goes on, anything else ends start-up and becomes Run's result. The
// termination chain runs exactly once per Run, whether start-up completed or not. When every
// step succeeds the run step hands the process to the game's entry point (data property
// 'main') from a one-shot timer of the main event loop.
//
// The game's particulars come from the property table: GetPropertyNumber, GetPropertyString
// and GetPropertyData, keyed by four-character codes; a subclass answers its own codes and
// passes the rest on, and a code that no table answers gives 0 or null.
#include "classlib/Carbon/Graphics/CDisplayManager.h"
#include "classlib/Events/CCarbonEvent.h"
#include "classlib/Events/CEventTarget.h"
#include "classlib/Events/CMsgBroadcaster.h"
#include "classlib/Files/CFile.h"
#include "classlib/Files/CMacFilePath.h"
#include "classlib/Text/CString.h"
#include "gameshell/CGameRanger.h"
#include "winapi/WinTypes.h"

#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <vector>

class CMacWindow;
class CDisplayRef;
class CGameOptionsDialog;
class CAdvancedOptionsPanel;
class CDebugOptionsPanel;
class CTestingOptionsPanel;
class CImage;

// A card with a known problem on a range of system versions (-1: no bound).
struct VideoCardIssue {
  uint32_t cardType = 0;
  int32_t lowestSystem = -1;
  int32_t highestSystem = -1;
};

// A display mode as the shell keeps it across a suspension.
struct HostDisplayModeBounds {
  uint32_t width = 0, height = 0, depth = 0;
};
class COpenGLContext;

// A property code from its four characters, most significant first: 'main' is 0x6D61696E.
constexpr uint32_t PropertyCode(const char (&c)[5])
{
  return (uint32_t(uint8_t(c[0])) << 24) | (uint32_t(uint8_t(c[1])) << 16) |
         (uint32_t(uint8_t(c[2])) << 8) | uint32_t(uint8_t(c[3]));
}

// The type of a preference the update framework reads or writes: a text (CString), a 32-bit
// integer, a date (CDateTime, kept as 8 bytes of seconds since 1904, little-endian) or a
// double.
enum TamskDataType : uint32_t { kTamskDataString = 0, kTamskDataInteger = 1, kTamskDataDate = 2, kTamskDataDouble = 3 };

using UpdaterGetPrefs = bool (*)(const CString& key, TamskDataType type, void* out);
using UpdaterSetPrefs = void (*)(const CString& key, TamskDataType type, const void* value);

// The update framework's five operations. None is installed on Linux, so the check does
// nothing; any update mechanism can be put behind them, and each may be missing.
struct UpdaterFramework {
  void (*load)(UpdaterGetPrefs get, UpdaterSetPrefs set) = nullptr;
  void (*initialiseForCarbon)() = nullptr;
  bool (*willCheckForUpdates)() = nullptr;
  bool (*applicationShouldQuit)() = nullptr;
  void (*shouldCheckForUpdates)(bool check) = nullptr;
};

extern const CString kUpdateURLFileNameDVD;
extern const CString kUpdateURLFileNameDRM;
extern const CString kUpdateURLFileNameDemo;
extern const CString kUpdateURLXMLExtension;

// The game's entry point as the data property 'main' holds it.
using GameEntryPoint = int (*)(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showMode);

class CMacGame : public CMsgListener {
 public:
  CMacGame();
  ~CMacGame() override;
  CMacGame(const CMacGame&) = delete;
  CMacGame& operator=(const CMacGame&) = delete;

  static CMacGame* GetMacGame() { return smMacGame; }

  // Display-manager messages: 'dmsf' (full screen suspended), 'ibfs' (about to begin full
  // screen), 'dmrf' (full screen begun or resumed).
  void DoMessage(uint32_t message, void* data) override;

  // Application events. Handlers answer eventNotHandledErr after their own work so that the
  // standard handling still runs, 0 for events they consume. The game hears of them only
  // through messages posted to its window.
  static OSStatus CallbackAppEvent(void* handlerCall, EventRef event, void* userData);
  OSStatus DoAppEvent(CCarbonEvent& event);
  OSStatus DoEventActivate();
  OSStatus DoEventDeactivate();
  virtual OSStatus DoEventQuit();
  virtual bool DoAttemptQuit() { return GetCanQuit(); }
  virtual OSStatus DoQuellEventPause() { return 0; }
  virtual OSStatus DoQuellEventUnpause() { return 0; }
  virtual void ActivateSelf(bool screenChanged) { (void)screenChanged; }
  virtual void DeactivateSelf() {}
  // The game's own about screen when 'abou' names one, else a message box; 0.
  virtual OSStatus DoEventAbout();
  // Plays the shutter and saves the game's picture through the installed capture; 0.
  virtual OSStatus DoEventTakeScreenshot();
  // Saves a captured picture on the Desktop under "CGScreenshotName"; the file written.
  static CFile CallbackScreenshot(CImage* image);
  // The render device's capture of the current frame (none: screenshots are only heard).
  static void SetScreenshotCapture(std::function<bool(CImage&)> capture);
  virtual void PlayShutterSound();
  OSStatus DoEventGameMenu(const HICommandExtended& command);
  // Opened documents have no effect in this game.
  virtual void DoOpenFile(const CFile& file) { (void)file; }

  // The game's window, registered once by the render window; the shell posts its messages
  // there and keeps the pointer inside it in full screen.
  static void SetGameWindow(HWND window, bool reposition);
  static HWND GetGameWindow() { return smMacGame ? smMacGame->mGameWindow : nullptr; }
  static void PositionGameWindow();
  virtual void DisconnectMouse(bool disconnect);
  void HideMousePointer(bool hide) { DisconnectMouse(hide); }
  bool IsSuspended() const { return mSuspended; }

  // Runs the start-up chain, the game and the termination chain; the last step's result.
  int32_t Run();
  static void CallbackRunSelf();

  bool GetFullScreen() const { return mFullScreen; }
  virtual void SetFullScreen(bool fullScreen) { mFullScreen = fullScreen; }

  // Property table.
  virtual void* GetPropertyData(uint32_t code) const;
  virtual const char* GetPropertyString(uint32_t code) const;
  virtual int32_t GetPropertyNumber(uint32_t code) const;
  // The game's setup key (string property 'regk' of the shell object); null without one.
  static const char* GetSetupKeyPath();
  // The 32-bit value of that name under 'regk' of the current user; 0 when missing.
  static uint32_t GetGameFlag(const CString& name);

  // Delivery method: 0 disc, 1 download, 2 App Store, 3 legacy data, 4 not stated.
  virtual int32_t ReadDeliveryMethod() const;
  // The method a "TamskVersionType" text names: its number, at most 4; 4 when the text is
  // missing, empty or not a number.
  static int32_t DeliveryMethodFromText(const CString& text);
  int32_t GetDeliveryMethod() const;
  bool IsAppStoreVersion() const { return ReadDeliveryMethod() == 2; }

  // Revision of the installed data: the first line of the build tag file ('dbtf'); 0 when it
  // cannot be read, in which case the next call reads again.
  uint32_t GetDataRevision() const;
  // The folder that the shell's "Data/..." names resolve in (the data folder chosen at
  // process start).
  static void SetDataFolder(const std::string& folder) { smDataFolder = folder; }
  static const std::string& GetDataFolder() { return smDataFolder; }
  // The host path of one of the shell's Windows-style data names: "Data/..." (or "Data\...")
  // names a file inside the data folder; anything else is taken relative to it. Empty when no
  // data folder is set or the name climbs out of it.
  static std::string ResolveDataName(const char* name);
  // The game's words of the process command line (after "--"). They follow the stored
  // command line's words on the way to the game's entry point but are never read as the
  // shell's switches, which come from the stored line alone.
  static void SetGameWords(const std::vector<CString>& words) { smGameWords = words; }
  static const std::vector<CString>& GetGameWords() { return smGameWords; }

  // Folders: the registry file's folder and the resources folder; with a sub name, that
  // child, created as a folder when create is set and it is missing.
  virtual CFile GetGamePreferences(const CString& sub, bool create) const;
  virtual CFile GetGameResources(const CString& sub, bool create) const;
  virtual CFile CheckPreferencesFolder(const CString& sub, const CString& leaf, bool create) const;
  // The version resource's first four bytes as one number; 0 when there is none.
  static uint32_t GetGameVersionNumber();
  static bool IsJapaneseBuild();
  bool GetGameVersionChanged() const { return mPrefsFlag; }

  // Language service. Codes are classic language codes as decimal text; the names are
  // entries code+1 of the lists 1007 (as the localisations are named) and 1012 (in their
  // own language). On Linux the localisations are the non-empty names of list 1007 and the
  // system's preferred languages come from LC_ALL, LC_MESSAGES or LANG, the first one set.
  CString GetLanguageCode() const;
  CString GetLanguageName() const;
  int32_t GetLanguageCodeForName(const CString& name) const;
  CString GetPreferredLanguageCode(bool fromArray) const;
  CString GetLocalLanguageNameForCode(int32_t code) const;
  std::vector<CString> GetPossibleLanguageNames() const;
  void SetLanguageCode(const CString& code);
  virtual void SetLanguageSelf(const CString& code) { (void)code; }
  // The localisation names the process's locale prefers, most preferred first: the
  // application's "AppleLanguages" choice when one is stored, else the locale variables'.
  std::vector<CString> GetPreferredLanguageNames() const;
  // The localisation name of a locale text such as "fr_FR.UTF-8"; empty for "C", "POSIX"
  // and languages without a localisation name.
  static CString LocalisationNameForLocale(const char* locale);

  // Update feed: the folder on the update server and the address of this edition's feed
  // (empty in the App Store edition).
  virtual CString GetUpdateURLPath() const;
  virtual CString GetUpdateURL() const;

  // The mapping tables the toolbox step hands to the file-path translation; each answers
  // whether its table is to be installed.
  virtual bool GetFileMappings(CMacFilePath::NameMap& map) { (void)map; return false; }
  virtual bool GetExtensionMappings(CMacFilePath::NameMap& map) { (void)map; return false; }
  virtual bool GetDirectoryMappings(CMacFilePath::NameMap& map);
  virtual bool GetEditableDataFilesMap(CMacFilePath::NameMap& map) { (void)map; return false; }
  virtual bool GetChangePermissionsFilesMap(CMacFilePath::NameMap& map) { (void)map; return false; }
  // The folder of a mounted data disk image; there are no disk images here, so it never
  // exists.
  CFile MountDataDiskImage(const CString& name, uint32_t checksum);
  virtual bool CheckGameDataIsLegacy() const;

  // No quit while an application-modal window is up.
  virtual bool GetCanQuit() const;
  // Answers the previous value.
  virtual bool SetCanQuit(bool canQuit);
  virtual bool CanPause() const;

  // Start-up steps, in chain order. Those that later parts of the shell fill answer 0 here.
  virtual int32_t InitialiseTextEncodingOverride() { return 0; }
  virtual int32_t StartInitialiseSelf();
  virtual int32_t InitialiseDisplayManagerModules();
  virtual int32_t InitialiseToolbox();
  virtual int32_t InitialisePreferences();
  virtual int32_t InitialiseCommandLine();
  virtual int32_t InitialiseRegion();
  virtual int32_t ReEvaluatePrefs();
  virtual int32_t CheckSystemRequirements();
  // Lets the update framework check: -128 when it must quit the application for an update.
  virtual int32_t CheckUpdater();
  static bool CallbackUpdaterGetPrefs(const CString& key, TamskDataType type, void* out);
  static void CallbackUpdaterSetPrefs(const CString& key, TamskDataType type, const void* value);
  // The installed framework (null: none, as on Linux) and the one in use.
  static void SetUpdaterFramework(const UpdaterFramework* framework) { smUpdater = framework; }
  static const UpdaterFramework* GetUpdaterFramework() { return smUpdater; }
  bool GetBeepOnUpdaterEvent() const { return mBeepOnUpdaterEvent; }

  // A text with each "%s" of the format replaced, in order, by the next of the texts (a
  // missing text leaves ""); nothing else in the format is interpreted.
  static CString FillTextFormat(const CString& format, const std::vector<CString>& texts);
  // What the game is: the name, " v" and the version, less a trailing " Demo" in a demo.
  virtual CString GetFormattedVersionString() const;
  // The game's version as text, from the version number.
  static CString GetGameVersion();
  // The documents to offer (POSIX paths), found once per run among the resources: html, then
  // pdf files whose name has an entry in the "DocumentationNames" table.
  virtual const std::vector<CString>& GetDocumentationList();
  // The shown name of a document: its name without extension looked up in that table; the
  // fallback when there is no entry.
  static CString GetDocumentationName(const CString& baseName, const CString& fallback);
  // The games of a package of several; none here.
  virtual const std::vector<CString>& GetGameList() { return mGameList; }
  void SetSelectedGame(long game);
  long GetSelectedGame() const;
  // Settles the display, loads the display options and, when asked to, runs the start-up
  // options dialog: -27 for Quit or a relaunch.
  virtual int32_t DoStartupDialog();
  virtual CGameOptionsDialog* CreateStartupDialog();
  // The arguments whose appearance or disappearance in the stored command line needs a
  // relaunch.
  virtual std::vector<CString> GetRelaunchCommandLineArgs() const { return {CString("-showtestpanel")}; }
  virtual CAdvancedOptionsPanel* CreateAdvancedOptionsPanel();
  virtual void AddSettingsToAdvancedPanel(CAdvancedOptionsPanel* panel) { (void)panel; }
  virtual void AddSettingsToDebugPanel(CDebugOptionsPanel* panel) { (void)panel; }
  virtual void AddSettingsToTestingPanel(CTestingOptionsPanel* panel) { (void)panel; }
  // Previews every error dialog of the shell's list and then of the game's; 0.
  virtual int32_t DoDialogTest();
  // Starts this application again after the delay (a saved change needs a fresh process).
  virtual int32_t Relaunch(uint32_t delaySeconds);
  // Whether the Command key was down when start-up began.
  bool GetCommandKeyAtStart() const { return mCommandKeyAtStart; }
  void SetCommandKeyAtStart(bool down) { mCommandKeyAtStart = down; }
  // The display stored as "PickedDevice" (0 when none or unreadable), and storing one.
  static uint32_t ReadPickedDisplayID();
  static void WritePickedDisplayID(uint32_t displayID);
  // No table answers 'spls', so the game opens no splash window and there is none to pump.
  virtual void OpenSplashWindow() {}
  virtual void PumpSplashWindow() {}
  // There is no Dock here: the game's picture never becomes the application's icon.
  virtual void SetDockIconToCurrentGameScreen() {}
  virtual int32_t CheckInstallation() { return 0; }
  virtual int32_t InitializeExtras();
  // Private copies of the editable data files in the preferences folder, never overwritten.
  virtual int32_t CopyRequiredDataFilesToPrefs();
  // Repairs need the system's administrator rights, which only Mac OS X grants the shell:
  // here the step answers 0 before any table is read.
  virtual int32_t ChangePermissionsOfDataFiles() { return 0; }
  virtual int32_t InitialiseSelf() { return 0; }
  virtual int32_t InitialiseDisplay();
  virtual int32_t InitialiseMouse();
  // Hands the launch command to the network layer as lobby information.
  virtual int32_t InitialiseMultiplayer(CGameRanger& gameRanger);
  CGameRanger* GetGameRanger() { return &mGameRanger; }
  // The lobby record of the last multiplayer step and whether it was complete.
  static const GlwLobbyInfo& GetLobbyInfo() { return smLobbyInfo; }
  static bool IsConnectedByLobby() { return smConnectedByLobby; }
  // The launch answers for the game's multiplayer screens.
  static int32_t MultiplayerHostStart();
  static bool MultiplayerIsHost();
  static bool MultiplayerIsClient();
  static int32_t MultiplayerLaunchBrowser();
  static int32_t MultiplayerGetHostMaxPlayers();
  static CString MultiplayerGetPlayerName();
  virtual int32_t FinishInitialiseSelf();
  virtual void RunSelf();

  // Machine checks. Each failure shows exactly one error dialog and answers -27; warnings
  // show theirs and go on.
  virtual int32_t CheckDisplayVRAM(CDisplayRef display);
  virtual int32_t CheckDisplayIssues(CDisplayRef display);
  virtual void GetVideoCardIssues(std::list<VideoCardIssue>& issues);
  bool CheckVersion(unsigned long have, unsigned long need, unsigned long error, bool showVersion);
  // Shows one error dialog (below 1000 the shell's table, from 1000 the game's) and answers
  // the button chosen, 1 first.
  int16_t DoErrorDialog(unsigned long error, const CString& major, const CString& minor);
  // The video memory the checks see, in bytes: the driver's 64-bit figure.
  virtual uint64_t GetDisplayVideoMemory(const CDisplayRef& display) const;
  // The display's card family (COpenGLUtilities::GetGraphicsCardType).
  virtual uint32_t GetDisplayCardType(const CDisplayRef& display) const;
  // Whether a mode of that size and depth fits the display's video memory with the extra
  // bytes to spare.
  bool DisplayModeFitsVRAM(const CDisplayRef& display, uint32_t width, uint32_t height, uint32_t depth,
                           uint32_t extra) const;

  // Termination steps, in chain order.
  virtual void StartTerminateSelf() {}
  virtual void TerminateDisplay();
  virtual void TerminateSelf() {}
  virtual void TerminateToolbox();
  virtual void TerminateRegion();
  virtual void FinishTerminateSelf();

  // Display options under the setup key, the suffix naming the display ("" main,
  // "Secondary"); missing values keep the start values.
  virtual int32_t LoadDisplayOptions(VideoOptions& options, const CString& suffix);
  virtual int32_t SaveDisplayOptions(const VideoOptions& options, const CString& suffix);
  // First values, each written only when missing unless forced.
  virtual int32_t SaveDefaultDisplayOptions(bool force);
  // Keeps the desktop's mode when the player asked for it (or "-nomonitorswitch").
  virtual int32_t CheckDisplayRes();
  // A new card starts with the OpenGL feature switches off.
  virtual int32_t VideoCardHasChanged(CDisplayRef display);
  virtual bool ValidateResolution(unsigned long width, unsigned long height) { (void)width; (void)height; return true; }
  virtual bool ValidateDepth(unsigned long depth) { (void)depth; return true; }
  static bool CallbackValidateResolution(unsigned long width, unsigned long height, bool);
  static bool CallbackValidateDepth(unsigned long depth, bool);
  // The display's renderer name and PCI ids (0 where the driver does not say).
  virtual CString GetDisplayRenderer(const CDisplayRef& display) const;

  // Display gamma: saved once before the game draws, restored by the termination chain.
  virtual int32_t SaveDisplayGammaTable();
  virtual int32_t RestoreDisplayGammaTable();
  CMacGame* SetGameGamma(float gamma);
  bool IsGameGammaSet() const { return mGameGammaSet; }
  double GetGameGamma() const { return mGameGamma; }

 protected:
  // The stored game gamma back on the screen after a suspension.
  void ApplyGameGamma();
  virtual void CloseSplashWindow() {}
  // Whether the service of the outside matchmaking launched the game (step 1 of Run).
  bool LaunchedByMatchmaking() const { return mLaunchedByMatchmaking; }

  static CMacGame* smMacGame;
  static std::string smDataFolder;
  static std::vector<CString> smGameWords;
  static GlwLobbyInfo smLobbyInfo;
  static bool smConnectedByLobby;
  static const UpdaterFramework* smUpdater;

  HWND mGameWindow = nullptr;
  HostDisplayModeBounds mSuspendMode;
  int16_t mSuspendScreenBounds[4] = {0, 0, 0, 0};
  CGameRanger mGameRanger;
  bool mGammaTableSaved = false;
  uint8_t mSavedGammaTable[3 * 256 * 2];
  bool mGameGammaSet = false;
  double mGameGamma = 1.0;
  int16_t mSavedMousePosition[2] = {0, 0};
  bool mDisconnectMouse = false;
  bool mHideMouse = false;
  int16_t mRegionResFile = -1;
  bool mSuspended = false;
  bool mFullScreen = true;
  bool mCommandKeyAtStart = false;
  bool mReleaseGLOnSuspend = false;
  bool mPrefsFlag = false;
  bool mBeepOnUpdaterEvent = true;
  bool mPauseiTunes = true;
  bool mSetiChatAway = false;
  bool mCanQuit = true;
  CString miChatAwayMessage;
  std::vector<CString> mMountedVolumes;
  std::vector<CString> mDocumentationList;
  bool mDocumentationListBuilt = false;
  std::vector<CString> mGameList;
  CMacWindow* mSplashWindow = nullptr;
  COpenGLContext* mGameGLContext = nullptr;
  COpenGLContext* mSavedFullScreenContext = nullptr;

 private:
  void RunTerminationChain();
  // This machine's address for a hosted game, as dotted text.
  static std::string HostAddressText();
  void InstallAppEventHandlers();
  static void RemoveAppEventHandlers();
  OSStatus ForwardFullScreenMouse(CCarbonEvent& event);

  bool mMouseHidden = false;

  bool mLaunchedByMatchmaking = false;
  mutable uint32_t mDataRevision = 0;
  CString mDataFolderPath;  // HFS-style, set by the toolbox step
  static char sSetUpRegistryKey[256];
};
