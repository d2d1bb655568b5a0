#include "gameshell/CAdvancedOptionsPanel.h"

#include "classlib/System/CCommandLine.h"
#include "classlib/Text/CTextUtilities.h"
#include "gameshell/CMacGame.h"
#include "winapi/Files/RegistryAPI.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

const char* const kCmdLineOneShotPrefix = "-setreg_";
const char* const kCmdLineOneShotKey = "key=\"";
const char* const kCmdLineOneShotName = "name=\"";
const char* const kCmdLineOneShotValue = "value=\"";
const char* const kCmdLineOneShotType = "type=\"";
const char* const kCmdLineOneShotD3DKey = "d3d";
const char* const kCmdLineOneShotDDrawKey = "ddraw";
const char* const kCmdLineTypeNameDouble = "double";
const char* const kCmdLineTypeNameInteger = "integer";
const char* const kCmdLineTypeNameString = "string";
const char* const kCmdLineTypeNameData = "data";

namespace {

std::string Narrow(const CString& text)
{
  return text.GetStdString(kCFStringEncodingUTF8);
}

std::string Lower(std::string text)
{
  for (char& c : text)
    c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool IsOneShot(const std::string& argument)
{
  return Lower(argument).rfind(kCmdLineOneShotPrefix, 0) == 0;
}

// The text of one attribute: after its prefix (any case) up to the next double quote.
// found is false when the prefix is missing or the value is not closed.
std::string Attribute(const std::string& argument, const char* prefix, bool& found)
{
  found = false;
  const std::string lower = Lower(argument);
  const size_t at = lower.find(prefix);
  if (at == std::string::npos)
    return std::string();
  const size_t start = at + std::char_traits<char>::length(prefix);
  const size_t end = argument.find('"', start);
  if (end == std::string::npos)
    return std::string();
  found = true;
  return argument.substr(start, end - start);
}

bool IsNumeric(const std::string& text)
{
  size_t i = text.size() > 0 && text[0] == '-' ? 1 : 0;
  if (i >= text.size())
    return false;
  for (; i < text.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(text[i])))
      return false;
  return true;
}

bool HasControl(const std::string& text)
{
  for (const char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
      return true;
  return false;
}

// A key path under the current user: no empty or climbing components, no root names.
bool IsSafeKeyPath(const std::string& path)
{
  if (path.empty() || path.size() > CAdvancedOptionsPanel::kMaxKeyPath || HasControl(path))
    return false;
  if (Lower(path).rfind("hkey_", 0) == 0)
    return false;
  size_t start = 0;
  while (start <= path.size())
  {
    size_t end = path.find_first_of("\\/", start);
    if (end == std::string::npos)
      end = path.size();
    const std::string part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..")
      return false;
    start = end + 1;
  }
  return true;
}

void Refuse(const std::string& argument, const char* reason)
{
  std::fprintf(stderr, "sundera: one-shot option refused (%s): %.200s\n", reason, argument.c_str());
}

const char* SetupKey()
{
  return CMacGame::GetSetupKeyPath();
}

}  // namespace

CString GetOneShotValue(const CString& argument)
{
  bool found = false;
  const std::string value = Attribute(Narrow(argument), kCmdLineOneShotValue, found);
  return CString(value.c_str(), -1, kCFStringEncodingUTF8);
}

CAdvancedOptionsPanel::CAdvancedOptionsPanel(int32_t headerHeight, bool hideSeparators, bool singleColumn)
    : CRegistryOptionsPanel(CTextUtilities::GetLocalisedIndString(1008, 56), headerHeight + 94, hideSeparators,
                            singleColumn)
{
}

void CAdvancedOptionsPanel::LoadSettings()
{
  CRegistryOptionsPanel::LoadSettings();
  const char* key = SetupKey();
  mUseCommandLine = key && Carapace::GetRegistryDWord(HKEY_CURRENT_USER, key, "GameUseCommandLine") != 0;
  mCommandLine = key ? Carapace::GetRegistryString(HKEY_CURRENT_USER, key, "GameCommandLine") : CString();
  mLoadedUseCommandLine = mUseCommandLine;
  mLoadedCommandLine = mCommandLine;
}

void CAdvancedOptionsPanel::ApplyAndRemoveOneShotCommandLineOptions()
{
  if (!mUseCommandLine)
    return;
  CCommandLine words;
  words.AddMultipleArguments(mCommandLine);
  CString kept;
  for (uint32_t i = 0; i < words.GetCount(); ++i)
  {
    const CString& word = words.GetArgument(i);
    if (IsOneShot(Narrow(word)))
    {
      ApplyOneShotCommandLineArg(word);
      continue;
    }
    if (kept.IsNotEmpty())
      kept += CString(" ");
    kept += word;
  }
  mCommandLine = kept;
}

bool CAdvancedOptionsPanel::ApplyOneShotCommandLineArg(const CString& argument)
{
  const std::string text = Narrow(argument);
  if (!IsOneShot(text))
    return false;
  bool hasKey = false, hasName = false, hasValue = false, hasType = false;
  std::string key = Attribute(text, kCmdLineOneShotKey, hasKey);
  const std::string name = Attribute(text, kCmdLineOneShotName, hasName);
  const std::string value = Attribute(text, kCmdLineOneShotValue, hasValue);
  std::string type = Attribute(text, kCmdLineOneShotType, hasType);
  if (name.empty() || value.empty())
    return false;
  if (key == kCmdLineOneShotD3DKey)
    key = "Software\\Glasswork\\Direct3D\\Config";
  else if (key == kCmdLineOneShotDDrawKey)
    key = "Software\\Glasswork\\DirectDraw\\Config";
  else if (key.empty())
  {
    const char* setup = SetupKey();
    key = setup ? setup : "";
  }
  if (!IsSafeKeyPath(key))
  {
    Refuse(text, "key path");
    return false;
  }
  if (name.size() > kMaxValueName || HasControl(name))
  {
    Refuse(text, "value name");
    return false;
  }
  if (value.size() > kMaxValueText || HasControl(value))
  {
    Refuse(text, "value");
    return false;
  }
  if (!hasType)
  {
    if (!IsNumeric(value))
      return false;
    type = kCmdLineTypeNameInteger;
  }

  if (type == kCmdLineTypeNameInteger)
  {
    if (!IsNumeric(value))
    {
      Refuse(text, "not a number");
      return false;
    }
    errno = 0;
    const long long number = std::strtoll(value.c_str(), nullptr, 10);
    if (errno != 0 || number < INT32_MIN || number > int64_t(UINT32_MAX))
    {
      Refuse(text, "number out of range");
      return false;
    }
    return Carapace::SetRegistryDWord(HKEY_CURRENT_USER, key.c_str(), name.c_str(), DWORD(uint32_t(number))) == 0;
  }
  if (type == kCmdLineTypeNameDouble)
  {
    char* end = nullptr;
    const double number = std::strtod(value.c_str(), &end);
    if (end == value.c_str() || *end != '\0')
    {
      Refuse(text, "not a number");
      return false;
    }
    return Carapace::SetRegistryDouble(HKEY_CURRENT_USER, key.c_str(), name.c_str(), number) == 0;
  }
  if (type == kCmdLineTypeNameString)
    return Carapace::SetRegistryString(HKEY_CURRENT_USER, key.c_str(), name.c_str(),
                                       CString(value.c_str(), -1, kCFStringEncodingUTF8)) == 0;
  if (type == kCmdLineTypeNameData)
  {
    if (value.size() < 2 || value.size() % 2 != 0)
      return false;
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < value.size(); i += 2)
    {
      if (!std::isxdigit(static_cast<unsigned char>(value[i])) || !std::isxdigit(static_cast<unsigned char>(value[i + 1])))
      {
        Refuse(text, "data not hex digits");
        return false;
      }
      bytes.push_back(uint8_t(std::stoul(value.substr(i, 2), nullptr, 16)));
    }
    return Carapace::SetRegistryData(HKEY_CURRENT_USER, key.c_str(), name.c_str(), bytes.data(), DWORD(bytes.size()),
                                     3) == 0;
  }
  return false;
}

bool CAdvancedOptionsPanel::CommandLineChangesNeedRelaunch() const
{
  const CMacGame* game = CMacGame::GetMacGame();
  const std::vector<CString> relaunchArgs =
      game ? game->GetRelaunchCommandLineArgs() : std::vector<CString>{CString("-showtestpanel")};
  CCommandLine now, loaded;
  now.AddMultipleArguments(mCommandLine);
  loaded.AddMultipleArguments(mLoadedCommandLine);
  const auto anyIn = [&relaunchArgs](const CCommandLine& line) {
    for (const CString& arg : relaunchArgs)
      if (line.HasArgument(arg))
        return true;
    return false;
  };
  if (mUseCommandLine && mLoadedUseCommandLine)
  {
    if (mCommandLine == mLoadedCommandLine)
      return false;
    for (const CString& arg : relaunchArgs)
      if (now.HasArgument(arg) != loaded.HasArgument(arg))
        return true;
    return false;
  }
  if (mUseCommandLine)
    return anyIn(now);
  if (mLoadedUseCommandLine)
    return anyIn(loaded);
  return false;
}

bool CAdvancedOptionsPanel::SaveSettings()
{
  ApplyAndRemoveOneShotCommandLineOptions();
  const bool relaunch = CommandLineChangesNeedRelaunch();
  const char* key = SetupKey();
  if (key)
  {
    Carapace::SetRegistryDWord(HKEY_CURRENT_USER, key, "GameUseCommandLine", mUseCommandLine ? 1 : 0);
    Carapace::SetRegistryString(HKEY_CURRENT_USER, key, "GameCommandLine", mCommandLine);
  }
  // No game controllers are enumerated here, so none is preferred.
  HKEY parent = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Glasswork\\DirectInput", 0, 0, &parent) == 0)
  {
    RegDeleteKeyA(parent, "SelectedController");
    RegCloseKey(parent);
  }
  const bool boxes = CRegistryOptionsPanel::SaveSettings();
  return relaunch || boxes;
}
