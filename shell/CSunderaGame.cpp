#include "CSunderaGame.h"

#include "WinMain.h"
#include "classlib/Carbon/Graphics/CDisplayManager.h"
#include "classlib/Text/CTextUtilities.h"
#include "gameshell/CAdvancedOptionsPanel.h"
#include "classlib/Carbon/Graphics/CDisplayRef.h"
#include "classlib/Carbon/OpenGL/COpenGLUtilities.h"
#include "classlib/Debugging/CDebugLog.h"
#include "classlib/System/CSystemUtilities.h"
#include "winapi/Files/RegistryAPI.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

char CSunderaGame::sSetUpRegistryKey[256] = {};

int32_t CSunderaGame::GetPropertyNumber(uint32_t code) const
{
  switch (code)
  {
  case PropertyCode("appt"): return int32_t(PropertyCode("SHSC"));
  case PropertyCode("bloc"): return 1;
  case PropertyCode("demo"): return 0;
  case PropertyCode("dmdl"): return 2;
  case PropertyCode("drlc"): return 551;
  case PropertyCode("dvby"): return 100;
  case PropertyCode("dvid"): return 32;
  case PropertyCode("fpdc"): return 0;
  case PropertyCode("grid"): return 29;
  case PropertyCode("legs"): return 1;
  case PropertyCode("rosx"): return 0x1040;
  case PropertyCode("rtts"): return 1;
  case PropertyCode("rwvk"): return 1;
  case PropertyCode("stfe"): return 7;
  case PropertyCode("upda"): return 1;
  default: return CMacGame::GetPropertyNumber(code);
  }
}

const char* CSunderaGame::GetPropertyString(uint32_t code) const
{
  switch (code)
  {
  case PropertyCode("afan"): return "SunderaData";
  case PropertyCode("cnam"): return "Tamsk Interactive";
  case PropertyCode("dbtf"): return "Data/opak/BuildTag.txt";
  case PropertyCode("ddmg"): return "SunderaData.dmg";
  case PropertyCode("devn"): return "Sundera Port Team";
  case PropertyCode("dreg"): return "Data/Mac Defaults";
  case PropertyCode("fnfe"): return "shs";
  case PropertyCode("fnfu"): return "shs";
  case PropertyCode("mspt"): return "Mac:%s:Mac Strings";
  case PropertyCode("pnam"): return "Stormharbor Sundera";
  case PropertyCode("regk"):
    if (sSetUpRegistryKey[0] == '\0')
      std::snprintf(sSetUpRegistryKey, sizeof sSetUpRegistryKey, "Software\\%s\\%s\\Setup",
                    GetPropertyString(PropertyCode("cnam")), GetPropertyString(PropertyCode("pnam")));
    return sSetUpRegistryKey;
  default: return CMacGame::GetPropertyString(code);
  }
}

void* CSunderaGame::GetPropertyData(uint32_t code) const
{
  if (code == PropertyCode("main"))
    return reinterpret_cast<void*>(&WinMain);
  return CMacGame::GetPropertyData(code);
}

int32_t CSunderaGame::ReadDeliveryMethod() const
{
  const uint32_t revision = GetDataRevision();
  if (revision == 551 || revision == 538)
    return 3;
  return CMacGame::ReadDeliveryMethod();
}

namespace {

constexpr const char* k3DKey = "Software\\Glasswork\\Direct3D\\Config";
constexpr const char* kCarapaceKey = "Software\\Carapace\\Config";
constexpr const char* kTolvarKey = "SOFTWARE\\Velmo\\Tolvar";

std::string Narrow(const CString& name)
{
  return name.GetStdString();  // the default text encoding
}

// The setup key's path as the running shell forms it; empty without a shell.
std::string SetupKeyPath()
{
  const CMacGame* game = CMacGame::GetMacGame();
  const char* key = game ? game->GetPropertyString(PropertyCode("regk")) : nullptr;
  return key ? std::string(key) : std::string();
}

void WriteMissingDWord(const char* key, const char* name, DWORD value)
{
  if (!Carapace::HaveRegistryValue(HKEY_CURRENT_USER, key, name))
    Carapace::SetRegistryDWord(HKEY_CURRENT_USER, key, name, value);
}

long WriteDWordAndFlush(const std::string& key, const CString& name, DWORD value)
{
  if (key.empty())
    return ERROR_CANTOPEN;
  Carapace::SetRegistryDWord(HKEY_CURRENT_USER, key.c_str(), Narrow(name).c_str(), value);
  return RegFlushKey(HKEY_CURRENT_USER);
}

}  // namespace

int32_t CSunderaGame::StartInitialiseSelf()
{
  GetPropertyString(PropertyCode("regk"));
  // The debug log also goes to the console; the log file chosen at process start stays.
  CDebugLog& log = CDebugLog::GetDebugLog();
  log.SetLogOutputs(log.GetLogOutputs() | CDebugLog::kLogConsole);

  WriteMissingDWord(k3DKey, "D3DVertexShaderVersion", 0xFFFE0300u);
  WriteMissingDWord(k3DKey, "D3DPixelShaderVersion", 0xFFFF0300u);
  WriteMissingDWord(kCarapaceKey, "NumOpenFiles", 0xFFFFFFFFu);
  WriteMissingDWord(kCarapaceKey, "MouseWheelDeltaValue", 3);
  WriteMissingDWord(k3DKey, "UseIndexedColorMask", 1);
  WriteMissingDWord(k3DKey, "MergeBufferRanges", 0);
  WriteMissingDWord(k3DKey, "EnableTextureClientStorage", 1);
  WriteMissingDWord(k3DKey, "UseVertexTextureFetch", 1);
  WriteMissingDWord(k3DKey, "AvoidGlassworkTextureCopy", 1);
  WriteMissingDWord(k3DKey, "ShareDepthStencilSurface", 1);
  return CMacGame::StartInitialiseSelf();
}

int32_t CSunderaGame::FinishInitialiseSelf()
{
  const int32_t result = CMacGame::FinishInitialiseSelf();
  if (Is7KSeriesCard())
  {
    Carapace::SetRegistryDWord(HKEY_CURRENT_USER, k3DKey, "AvoidGlassworkTextureCopy", 0);
    Carapace::SetRegistryDWord(HKEY_CURRENT_USER, k3DKey, "UseVertexTextureFetch", 0);
  }
  return result;
}

bool CSunderaGame::Is7KSeriesRenderer(const CString& renderer)
{
  return renderer.Contains(CString("nvidia"), true) &&
         (renderer.Contains(CString("7300"), true) || renderer.Contains(CString("7600"), true));
}

bool CSunderaGame::Is7KSeriesCard()
{
  static const bool sIs7K = Is7KSeriesRenderer(COpenGLUtilities::GetGraphicsCardRenderer(CDisplayRef()));
  return sIs7K;
}

bool CSunderaGame::GetSetupRegistryFlagValue(const CString& name, bool& value)
{
  static const std::string sKey = SetupKeyPath();
  DWORD stored = 0;
  if (sKey.empty() || !Carapace::GetRegistryDWord(HKEY_CURRENT_USER, sKey.c_str(), Narrow(name).c_str(), stored))
    return false;
  value = stored != 0;
  return true;
}

uint32_t CSunderaGame::GetSetupRegistryDWordValue(const CString& name)
{
  static const std::string sKey = SetupKeyPath();
  return sKey.empty() ? 0 : Carapace::GetRegistryDWord(HKEY_CURRENT_USER, sKey.c_str(), Narrow(name).c_str());
}

uint32_t CSunderaGame::Get3DConfigRegistryDWordValue(const CString& name)
{
  return Carapace::GetRegistryDWord(HKEY_CURRENT_USER, k3DKey, Narrow(name).c_str());
}

uint32_t CSunderaGame::GetTolvarRegistryDWordValue(const CString& name)
{
  return Carapace::GetRegistryDWord(HKEY_CURRENT_USER, kTolvarKey, Narrow(name).c_str());
}

bool CSunderaGame::GetTolvarRegistryFlagValue(const CString& name)
{
  return Carapace::GetRegistryDWord(HKEY_CURRENT_USER, kTolvarKey, Narrow(name).c_str()) != 0;
}

long CSunderaGame::SetSetupRegistryFlagValue(const CString& name, bool& value)
{
  static const std::string sKey = SetupKeyPath();
  return WriteDWordAndFlush(sKey, name, value ? 1 : 0);
}

long CSunderaGame::SetSetupRegistryDWordValue(const CString& name, unsigned long& value)
{
  static const std::string sKey = SetupKeyPath();
  return WriteDWordAndFlush(sKey, name, DWORD(value));
}

long CSunderaGame::Set3DConfigRegistryDWordValue(const CString& name, unsigned long& value)
{
  return WriteDWordAndFlush(k3DKey, name, DWORD(value));
}

long CSunderaGame::SetTolvarRegistryDWordValue(const CString& name, unsigned long& value)
{
  return WriteDWordAndFlush(kTolvarKey, name, DWORD(value));
}

long CSunderaGame::SetTolvarRegistryFlagValue(const CString& name, bool& value)
{
  return WriteDWordAndFlush(kTolvarKey, name, value ? 1 : 0);
}

bool CSunderaGame::IsDebugCommandline(const char* word)
{
  if (!word)
    return false;
  static const char* const kSwitches[] = {
      "-showtestpanel", "-testdialogs", "-nomonitorswitch", "-no3dfxcheck", "-nomousewarecheck", "-nopermischeck",
      "-nocpucheck", "-nomemcheck", "-novramcheck", "-nolowvramwarning", "-pickdisplay", "-debugignoresuspend"};
  for (const char* s : kSwitches)
    if (std::strcmp(word, s) == 0)
      return true;
  return false;
}

bool CSunderaGame::GetFileMappings(CMacFilePath::NameMap& map)
{
  map[CString("options.txt")] = CString("options.txt");
  CMacFilePath::SetMapAllFilenames(true);
  return true;
}

bool CSunderaGame::GetExtensionMappings(CMacFilePath::NameMap& map)
{
  map[CString("bik")] = CString("mov");
  return true;
}

bool CSunderaGame::GetDirectoryMappings(CMacFilePath::NameMap& map)
{
  CMacGame::GetDirectoryMappings(map);
  const CFile save = GetGamePreferences(CString("Save"), true);
  CString path = save.GetFullPath(kCFURLHFSPathStyle);
  if (path.IsNotEmpty() && path[int(path.GetLength() - 1)] != u':')
    path += CString(":");
  map[CString("Save")] = path;
  return true;
}

uint32_t CSunderaGame::GetVRAMSize()
{
  static const uint32_t sMegabytes = uint32_t(COpenGLUtilities::GetVideoMemorySize(CDisplayRef()) >> 20);
  return sMegabytes;
}

int CSunderaGame::VRAMClass(uint32_t megabytes)
{
  if (megabytes <= 128)
    return 0;
  if (megabytes <= 256)
    return 1;
  return megabytes <= 512 ? 2 : 3;
}

int32_t CSunderaGame::NVidiaSeriesForRenderer(const CString& renderer, int32_t previous)
{
  if (!renderer.Contains(CString("nvidia"), true))
    return previous;
  int32_t series = previous;
  if (renderer.Contains(CString("320M"), true))
    series = 320;
  if (renderer.Contains(CString("120"), true))
    series = 120;
  if (renderer.Contains(CString("9400"), true))
    series = 9400;
  return series;
}

int32_t CSunderaGame::GetNVidiaSeriesNumber()
{
  static int32_t sSeries = 0;
  sSeries = NVidiaSeriesForRenderer(COpenGLUtilities::GetGraphicsCardRenderer(CDisplayRef()), sSeries);
  return sSeries;
}

bool CSunderaGame::IsOSLeopard()
{
  static const bool sLeopard =
      CSystemUtilities::GetVersionAsString(CSystemUtilities::GetSystemVersion()).Contains(CString("10.5"), true);
  return sLeopard;
}

bool CSunderaGame::IsATIinSnoLeo10_6_4(const CString& systemVersion, const CString& renderer)
{
  return systemVersion.Contains(CString("10.6.4"), true) && renderer.Contains(CString("ATI"), true);
}

bool CSunderaGame::IsATIinSnoLeo10_6_4()
{
  static const bool sAnswer =
      IsATIinSnoLeo10_6_4(CSystemUtilities::GetVersionAsString(CSystemUtilities::GetSystemVersion()),
                          COpenGLUtilities::GetGraphicsCardRenderer(CDisplayRef()));
  return sAnswer;
}

bool CSunderaGame::IsMacMiniHD3000()
{
  return COpenGLUtilities::GetGraphicsCardRenderer(CDisplayRef()).Contains(CString("Intel HD Graphics 3000"), true) &&
         CSystemUtilities::GetMachineModelName().Contains(CString("Mac mini"), true);
}

namespace {

constexpr uint32_t kCardIntelHD3000 = 0x403;

}  // namespace

uint32_t CSunderaGame::CardTypeForDefaults() const
{
  return COpenGLUtilities::GetGraphicsCardType(CDisplayManager::GetScreenDevice());
}

bool CSunderaGame::DefaultSizeForCard(uint32_t cardType, int32_t nvidiaSeries, bool is7K, uint32_t vramMB,
                                      bool secondChoice, uint32_t& width, uint32_t& height)
{
  const bool weak = cardType == kCardIntelHD3000 || nvidiaSeries == 9400;
  if (weak)
  {
    width = secondChoice ? 800 : 1024;
    height = secondChoice ? 600 : 640;
    return false;
  }
  if (is7K || vramMB <= 128)
  {
    width = 800;
    height = 600;
    return false;
  }
  if (vramMB <= 256 || nvidiaSeries == 320 || nvidiaSeries == 120)
  {
    width = 1024;
    height = 768;
    return false;
  }
  if (vramMB <= 512)
  {
    width = 1280;
    height = 800;
    return false;
  }
  width = 1600;
  height = 900;
  return !secondChoice;
}

int32_t CSunderaGame::SaveDefaultDisplayOptions(bool force)
{
  const char* key = GetPropertyString(PropertyCode("regk"));
  if (!force && key && Carapace::HaveRegistryValue(HKEY_CURRENT_USER, key, "ScreenH") &&
      Carapace::HaveRegistryValue(HKEY_CURRENT_USER, key, "ScreenW"))
    return CMacGame::SaveDefaultDisplayOptions(false);

  const uint32_t card = CardTypeForDefaults();
  const int32_t series = NVidiaSeriesForDefaults();
  const bool is7K = Is7KForDefaults();
  const uint32_t vram = VRAMForDefaults();
  uint32_t width = 0, height = 0;
  if (DefaultSizeForCard(card, series, is7K, vram, false, width, height) &&
      (force || !Carapace::HaveRegistryValue(HKEY_CURRENT_USER, "Software\\Glasswork\\Direct3D\\Config", "FSAALevel")))
    Carapace::SetRegistryDWord(HKEY_CURRENT_USER, "Software\\Glasswork\\Direct3D\\Config", "FSAALevel", 2);

  const CDisplayRef display = CDisplayManager::GetScreenDevice();
  VideoOptions current;
  CDisplayManager::GetCurrentResolution(display, current);
  const uint32_t count = CDisplayManager::GetResolutionCount(display);
  const auto hasMode = [&](bool widthOnly, uint32_t w, uint32_t h, uint32_t& foundH) {
    for (uint32_t i = 0; i < count; ++i)
    {
      VideoOptions mode;
      if (CDisplayManager::GetResolution(display, i, mode) && mode.width == w && (widthOnly || mode.height == h))
      {
        foundH = mode.height;
        return true;
      }
    }
    return false;
  };
  uint32_t foundH = 0;
  if (!hasMode(false, width, height, foundH))
  {
    DefaultSizeForCard(card, series, is7K, vram, true, width, height);
    if (hasMode(true, width, 0, foundH))
      height = foundH;
    else
    {
      width = uint32_t(GetPropertyNumber(PropertyCode("dwnw")));
      height = uint32_t(GetPropertyNumber(PropertyCode("dwnh")));
    }
  }
  if (key)
  {
    for (const auto& [name, value] : {std::pair<const char*, uint32_t>{"ScreenW", width}, {"ScreenH", height},
                                      {"ScreenR", current.refreshRate}})
      if (force || !Carapace::HaveRegistryValue(HKEY_CURRENT_USER, key, name))
        Carapace::SetRegistryDWord(HKEY_CURRENT_USER, key, name, value);
  }
  return CMacGame::SaveDefaultDisplayOptions(force);
}

int32_t CSunderaGame::InitialiseDisplay()
{
  const int32_t status = CMacGame::InitialiseDisplay();
  if (status != 0)
    return status;
  // The game's options store resets its video options itself when it is created.
  const char* key = GetPropertyString(PropertyCode("regk"));
  bool fullScreen = true;
  if (key && Carapace::HaveRegistryValue(HKEY_CURRENT_USER, key, "FullScreen"))
    fullScreen = Carapace::GetRegistryDWord(HKEY_CURRENT_USER, key, "FullScreen") != 0;
  else if (key)
    Carapace::SetRegistryDWord(HKEY_CURRENT_USER, key, "FullScreen", 1);
  SetFullScreen(fullScreen);
  VideoOptions options;
  LoadDisplayOptions(options, CString());
  CDisplayManager::SetOptions(options);
  return 0;
}

bool CSunderaGame::ValidateResolution(unsigned long width, unsigned long height)
{
  if (GetGameFlag(CString("AllowAllResolutions")) != 0)
    return width >= height;
  if (VRAMForDefaults() <= 512)
    return width <= 1920 && height <= 1200;
  return width >= height;
}

void CSunderaGame::AddSettingsToAdvancedPanel(CAdvancedOptionsPanel* panel)
{
  if (!panel)
    return;
  const char* key = GetPropertyString(PropertyCode("regk"));
  panel->AddCheckBox(CTextUtilities::GetLocalisedIndString(2004, 1), key ? key : "", "UnlockAllLevels", false, true,
                     false);
}
