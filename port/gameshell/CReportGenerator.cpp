#include "gameshell/CReportGenerator.h"

#include "classlib/Carbon/Graphics/CDisplayManager.h"
#include "classlib/Carbon/OpenGL/COpenGLUtilities.h"
#include "classlib/Files/CFileUtilities.h"
#include "classlib/System/CSystemUtilities.h"
#include "classlib/Text/CTextUtilities.h"
#include "gameshell/CMacGame.h"
#include "host/HostDisplay.h"
#include "host/HostFolders.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const char* const kMinorSeparator =
    "---------------------------------------------------------------------------\n\n";
const char* const kMajorSeparator =
    "***************************************************************************\n\n";

namespace {

constexpr uint32_t kAdlerBase = 65521;
constexpr size_t kAdlerBlock = 5552;
constexpr size_t kReadPiece = 64 * 1024;

std::string Hex8(uint32_t value)
{
  char text[16];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

// Opens a regular file for reading without following a link; -1 otherwise.
int OpenRegular(const std::string& path)
{
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0)
    return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
  {
    ::close(fd);
    return -1;
  }
  return fd;
}

enum class ReadResult { Ok, Missing, Unreadable };

// At most limit bytes of a regular file; the rest is cut and said so.
ReadResult ReadBounded(const std::string& path, size_t limit, std::string& text)
{
  text.clear();
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0)
    return ReadResult::Missing;
  const int fd = OpenRegular(path);
  if (fd < 0)
    return ReadResult::Unreadable;
  char buffer[4096];
  bool cut = false;
  for (;;)
  {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      break;
    const size_t room = limit - text.size();
    text.append(buffer, std::min(size_t(got), room));
    if (size_t(got) > room)
    {
      cut = true;
      break;
    }
  }
  ::close(fd);
  if (cut)
    text += "\n(cut after " + std::to_string(limit) + " bytes)";
  return ReadResult::Ok;
}

std::string FirstLineWith(const std::string& text, const char* key)
{
  const size_t at = text.find(key);
  if (at == std::string::npos)
    return std::string();
  const size_t colon = text.find(':', at);
  const size_t end = text.find('\n', at);
  if (colon == std::string::npos || colon > end)
    return std::string();
  std::string value = text.substr(colon + 1, end == std::string::npos ? std::string::npos : end - colon - 1);
  value.erase(0, value.find_first_not_of(" \t"));
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
    value.pop_back();
  return value;
}

std::string Trim(const std::string& text)
{
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos)
    return std::string();
  const size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

bool AllDigits(const std::string& text)
{
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<std::string> SortedEntries(const std::string& folder)
{
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str()))
  {
    while (const dirent* entry = ::readdir(dir))
      if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
        names.push_back(entry->d_name);
    ::closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string NarrowReportText(const CString& text)
{
  return text.GetStdString(kCFStringEncodingUTF8);
}

// Build lines from one file: up to three pieces cut at its first two line feeds.
void AddFileToBuildInfo(const std::string& path, std::vector<std::string>& lines, const std::string& label)
{
  std::string text;
  if (ReadBounded(path, 4096, text) != ReadResult::Ok || text.empty())
    return;
  const std::string open = label.empty() ? "" : " (";
  const std::string close = label.empty() ? "" : ")";
  const size_t f = text.find('\n');
  if (f == std::string::npos || f == 0)
    return;
  lines.push_back(label + open + Trim(text.substr(0, f)) + close);
  const size_t l = text.find('\n', f + 1);
  if (l == std::string::npos)
    return;
  lines.push_back(label + open + Trim(text.substr(f, l - f)) + close);
  if (l + 1 < text.size())
    lines.push_back(label + open + Trim(text.substr(l)) + close);
}

}  // namespace

std::vector<std::string> CReportGenerator::FillBuildInfoLines(const std::string& version)
{
  std::vector<std::string> lines{version};
  const std::string label = version + NarrowReportText(CFileUtilities::GetBundleInfoPListKeyValue(CString("TamskVersionSuffix")));
  if (const CMacGame* game = CMacGame::GetMacGame())
  {
    AddFileToBuildInfo(game->GetGameResources(CString("BuildTag.txt"), false).GetPOSIXPath(), lines, label);
    const char* dataTag = game->GetPropertyString(PropertyCode("dbtf"));
    if (dataTag && *dataTag)
      AddFileToBuildInfo(CMacGame::ResolveDataName(dataTag), lines, "Data");
  }
  return lines;
}

void CAdlerSum::Add(const uint8_t* data, size_t size)
{
  while (size > 0)
  {
    const size_t block = std::min(size, kAdlerBlock);
    for (size_t i = 0; i < block; ++i)
    {
      mS1 += data[i];
      mS2 += mS1;
    }
    mS1 %= kAdlerBase;
    mS2 %= kAdlerBase;
    data += block;
    size -= block;
  }
}

bool ChecksumFile(const std::string& path, uint32_t& checksum)
{
  checksum = 0;
  const int fd = OpenRegular(path);
  if (fd < 0)
    return false;
  std::vector<uint8_t> piece(kReadPiece);
  CAdlerSum sum;
  bool ok = true;
  for (;;)
  {
    const ssize_t got = ::read(fd, piece.data(), piece.size());
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0)
      ok = false;
    if (got <= 0)
      break;
    sum.Add(piece.data(), size_t(got));
  }
  ::close(fd);
  if (ok)
    checksum = sum.Value();
  return ok;
}

CReportGenerator::CReportGenerator() : CReportGenerator(Sources()) {}

CReportGenerator::CReportGenerator(Sources sources) : mSources(std::move(sources))
{
  const CMacGame* game = CMacGame::GetMacGame();
  const char* name = game ? game->GetPropertyString(PropertyCode("pnam")) : nullptr;
  mGameName = name ? name : "";
  mReportName = mGameName + " Report";
  if (mSources.dataFolder.empty())
    mSources.dataFolder = CMacGame::GetDataFolder();
  // Without a data folder, the folder that holds the application: never the whole disk.
  if (mSources.dataFolder.empty())
    if (CFile* app = CFileUtilities::GetApplicationFile(); app && app->IsSpecified())
      mSources.dataFolder = app->GetParent().GetPOSIXPath();
  if (mSources.crashFolder.empty())
    mSources.crashFolder = HostFolders::StateHome();
  if (mSources.desktop.empty())
    mSources.desktop = HostFolders::Desktop();
}

bool CReportGenerator::GenerateReport()
{
  BuildReport();
  return SaveReport();
}

void CReportGenerator::BuildReport()
{
  mReport.clear();
  AppendHeader();
  AppendAspReport();
  AppendDataReport();
  AppendPrefsReport();
  AppendDisplayReport();
  AppendCrashLogReport();
  AppendFooter();
}

void CReportGenerator::AppendHeader()
{
  const time_t now = mSources.now ? mSources.now : std::time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  char date[64];
  std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &local);

  uint32_t checksum = 0;
  const std::string app = CFileUtilities::GetApplicationFile()->GetParent().GetPOSIXPath();
  if (!mGameName.empty())
    ChecksumFile(app + "/" + mGameName, checksum);

  const uint32_t versionNumber = (CMacGame::GetGameVersionNumber() >> 16) & 0xFFFF;
  const std::string version = NarrowReportText(CSystemUtilities::GetVersionAsString(versionNumber));
  const std::vector<std::string> lines = FillBuildInfoLines(version);

  mReport += kMajorSeparator;
  mReport += mReportName + "\n";
  mReport += std::string(date) + "\n";
  mReport += kMinorSeparator;
  mReport += " Build info: " + lines[0] + "\n";
  for (size_t i = 1; i < lines.size(); ++i)
    mReport += "             " + lines[i] + "\n";
  mReport += "App Version: " + version + "\n";
  mReport += " OS Version: " + NarrowReportText(CSystemUtilities::GetVersionAsString(CSystemUtilities::GetSystemVersion())) + "\n";
  mReport += "   Checksum: " + Hex8(checksum) + "\n\n";
  mReport += kMinorSeparator;
  mReport += CSystemUtilities::IsClassicRunning() ? "Classic is active.\n\n" : "Classic is not active.\n\n";
  mReport += kMajorSeparator;
}

void CReportGenerator::AppendAspReport()
{
  // The machine's profile from procfs in place of the system profiler.
  std::string cpuinfo, meminfo, version;
  ReadBounded(mSources.procRoot + "/cpuinfo", kMaxQuotedBytes, cpuinfo);
  ReadBounded(mSources.procRoot + "/meminfo", kMaxQuotedBytes, meminfo);
  ReadBounded(mSources.procRoot + "/version", 4096, version);
  std::string text;
  const std::string model = FirstLineWith(cpuinfo, "model name");
  if (!model.empty())
  {
    size_t processors = 0;
    for (size_t at = 0; (at = cpuinfo.find("processor", at)) != std::string::npos; at += 9)
      if (at == 0 || cpuinfo[at - 1] == '\n')
        ++processors;
    text += "Processor Name: " + model + "\n";
    const std::string mhz = FirstLineWith(cpuinfo, "cpu MHz");
    if (!mhz.empty())
      text += "Processor Speed: " + mhz + " MHz\n";
    text += "Number Of Processors: " + std::to_string(processors) + "\n";
  }
  const std::string memory = FirstLineWith(meminfo, "MemTotal");
  if (!memory.empty())
    text += "Memory: " + memory + "\n";
  if (!Trim(version).empty())
    text += "Kernel: " + Trim(version) + "\n";
  if (text.empty())
    text = "Unable to obtain ASP report due to error of type -3162.\n\n";
  else
    text += "\n";
  mReport += "Apple System Profile:\n";
  mReport += kMinorSeparator;
  mReport += text;
  mReport += kMajorSeparator;
}

std::string CReportGenerator::ListDirectoryChecksums(const std::string& folder, int depth, size_t rootPathLength)
{
  const std::string path = folder.back() == '/' ? folder : folder + "/";
  if (rootPathLength == 0)
    rootPathLength = path.size();
  std::string out = depth == 0 ? "\n" : path.substr(std::min(rootPathLength, path.size())) + "\n";
  const std::string indent(size_t(depth) * 4, ' ');
  for (const std::string& name : SortedEntries(path))
  {
    const std::string child = path + name;
    struct stat st;
    const bool isFolder = ::lstat(child.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    out += indent;
    if (isFolder)
    {
      out += ListDirectoryChecksums(child, depth + 1, rootPathLength);
      continue;
    }
    uint32_t checksum = 0;
    out += ChecksumFile(child, checksum) ? Hex8(checksum) : std::string("--------");
    out += "    " + name + "\n";
  }
  if (depth >= 1)
    out += std::string(size_t(depth - 1) * 4, ' ') + "----";
  out += "\n";
  return out;
}

void CReportGenerator::AppendDataReport()
{
  const std::string& folder = mSources.dataFolder;
  mReport += mGameName + " Data Files:\n";
  mReport += (!folder.empty() && folder.back() == '/' ? folder : folder + "/") + "\n";
  mReport += kMinorSeparator;
  struct stat st;
  if (!folder.empty() && ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    mReport += ListDirectoryChecksums(folder, 0, 0) + "\n";
  else
    mReport += "Does not exist.\n\n";
  mReport += kMajorSeparator;
}

void CReportGenerator::AppendPrefsReport()
{
  std::vector<std::string> files = mSources.prefsFiles;
  if (files.empty())
  {
    const CMacGame* game = CMacGame::GetMacGame();
    files.push_back(game ? game->GetGamePreferences(CString("Registry.xml"), false).GetPOSIXPath()
                         : HostFolders::ConfigHome() + "/Registry.xml");
  }
  mReport += mGameName + " Preferences:\n";
  for (const std::string& path : files)
  {
    std::string content;
    switch (ReadBounded(path, kMaxQuotedBytes, content))
    {
    case ReadResult::Missing: content = "Does not exist."; break;
    case ReadResult::Unreadable: content = "Could not be read."; break;
    case ReadResult::Ok:
      if (content.empty())
        content = "Is empty.";
      break;
    }
    mReport += kMinorSeparator;
    mReport += path + "\n";
    mReport += kMinorSeparator;
    mReport += content + "\n\n";
  }
  mReport += kMajorSeparator;
}

void CReportGenerator::AppendDisplayReport()
{
  uint32_t width = mSources.displayWidth;
  uint32_t height = mSources.displayHeight;
  if (width == 0 || height == 0)
  {
    const Host::HostDisplayMode mode = Host::GetMainDisplayMode();
    width = mode.width;
    height = mode.height;
  }
  const std::string renderer = mSources.rendererName.empty()
                                   ? NarrowReportText(COpenGLUtilities::GetGraphicsCardRenderer(CDisplayManager::GetScreenDevice()))
                                   : mSources.rendererName;
  mReport += "Displays: 1\n";
  mReport += kMinorSeparator;
  mReport += "Display #1:\n\n";
  mReport += "w/h:                [" + std::to_string(width) + ", " + std::to_string(height) + "]\n";
  mReport += "Main:               Yes\n\n";
  mReport += "Renderers:\n\nCould not query renderer info.\n\n";
  mReport += "OpenGL:\n\n";
  if (renderer.empty())
    mReport += "Could not create context.\n\n";
  else
    mReport += "GL_RENDERER:\n" + renderer + "\n\n";
  mReport += kMajorSeparator;
}

void CReportGenerator::AppendCrashLogReport()
{
  const std::string folder = mSources.crashFolder.back() == '/' ? mSources.crashFolder : mSources.crashFolder + "/";
  const CString game(mGameName.c_str(), -1, kCFStringEncodingUTF8);
  for (const std::string& name : SortedEntries(folder))
  {
    const size_t dot = name.rfind('.');
    const bool gameCrash = dot != std::string::npos && name.substr(dot + 1) == "crash" &&
                           CString(name.c_str(), -1, kCFStringEncodingUTF8).Contains(game, true);
    // The game's own crash log of the automatic test runner.
    const bool runnerLog = name == "crash.log";
    if (!gameCrash && !runnerLog)
      continue;
    const std::string path = folder + name;
    std::string content;
    switch (ReadBounded(path, kMaxQuotedBytes, content))
    {
    case ReadResult::Missing: content = "No crashes recorded for " + mGameName + "."; break;
    case ReadResult::Unreadable: content = "Could not be read."; break;
    case ReadResult::Ok: break;
    }
    mReport += mGameName + " Crash Log:\n";
    mReport += path + "\n";
    mReport += kMinorSeparator;
    mReport += content + "\n\n";
    mReport += kMajorSeparator;
    AppendSysLogForCrash(path);
  }
}

void CReportGenerator::AppendSysLogForCrash(const std::string& crashLog)
{
  std::string crash;
  ReadBounded(crashLog, kMaxQuotedBytes, crash);
  // The crash report's "Date/Time:" lines, read here rather than through grep.
  std::string dates;
  for (size_t at = 0; (at = crash.find("Date/Time:", at)) != std::string::npos; at += 10)
  {
    const size_t end = crash.find('\n', at);
    dates += crash.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
  }
  const size_t f = dates.find('-');
  if (f == std::string::npos || f < 4 || dates.size() < f + 15)
  {
    mReport += "Crash log format appears incorrect.\nNo system log entries generated.\n";
    return;
  }
  const std::string stamp = dates.substr(f - 4, 19);
  const std::string fields[6] = {stamp.substr(0, 4),  stamp.substr(5, 2),  stamp.substr(8, 2),
                                 stamp.size() >= 13 ? stamp.substr(11, 2) : "",
                                 stamp.size() >= 16 ? stamp.substr(14, 2) : "",
                                 stamp.size() >= 19 ? stamp.substr(17, 2) : ""};
  for (const std::string& field : fields)
    if (!AllDigits(field))
    {
      mReport += "Crash log date format appears incorrect.\nNo system log entries generated.\n";
      return;
    }
  tm when{};
  when.tm_year = std::stoi(fields[0]) - 1900;
  when.tm_mon = std::stoi(fields[1]) - 1;
  when.tm_mday = std::stoi(fields[2]);
  when.tm_hour = std::stoi(fields[3]);
  when.tm_min = std::stoi(fields[4]);
  when.tm_sec = std::stoi(fields[5]);
  when.tm_isdst = -1;
  const time_t crashTime = mktime(&when);
  struct stat st;
  const std::string text = ::lstat(mSources.systemLog.c_str(), &st) == 0 ? ParseSysLog(mSources.systemLog, crashTime, 60)
                                                                         : std::string("No system log found.");
  mReport += mGameName + " System Log:\n";
  mReport += mSources.systemLog + "\n";
  mReport += text + "\n\n";
  mReport += kMajorSeparator;
}

std::string CReportGenerator::ParseSysLog(const std::string& log, time_t crashTime, int windowSeconds)
{
  std::string out;
  const int fd = OpenRegular(log);
  if (fd < 0)
    return "No system log found.";
  FILE* in = ::fdopen(fd, "r");
  if (!in)
  {
    ::close(fd);
    return "No system log found.";
  }
  char buffer[1024];
  const auto next = [&]() -> std::string {
    return CFileUtilities::ReadLine(buffer, sizeof buffer, in) ? std::string(buffer) : std::string();
  };
  int read = 0;
  int taken = 0;
  std::string line = next();
  bool first = true;
  while (read <= 29999 && taken <= 499 && line.size() > 15)
  {
    if (first)
    {
      out += "Start of log: " + line.substr(0, 15) + "\n";
      out += kMinorSeparator;
      first = false;
    }
    std::string piece = line;
    while (!piece.empty() && piece.size() > 1022 && read < 30000)
    {
      piece = next();
      ++read;
      line += piece;
    }
    if (line.size() > 15 && IsCloseToCrash(line.substr(0, 15), crashTime, windowSeconds))
    {
      out += line;
      ++taken;
    }
    line = next();
    ++read;
  }
  if (taken == 500)
    out += "500 lines reached, skipping rest of log.\n";
  if (read == 30000)
    out += "30000 lines reached in system.log, skipping rest of log.\n";
  std::fclose(in);
  return out;
}

bool CReportGenerator::IsCloseToCrash(const std::string& stamp, time_t crashTime, int windowSeconds)
{
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  int month = 0;
  for (int i = 0; i < 12; ++i)
    if (stamp.compare(0, 3, kMonths[i]) == 0)
      month = i + 1;
  if (month == 0)
  {
    mReport += "System log date format appears incorrect (month not recognised).\nNo system log entries generated.\n";
    return false;
  }
  std::string day = stamp.substr(4, 2);
  day.erase(0, day.find_first_not_of(' '));
  const std::string hour = stamp.substr(7, 2), minute = stamp.substr(10, 2), second = stamp.substr(13, 2);
  if (!AllDigits(day) || !AllDigits(hour) || !AllDigits(minute) || !AllDigits(second))
  {
    mReport += "System log date format appears incorrect.\nNo system log entries generated.\n";
    return false;
  }
  tm crash{};
  localtime_r(&crashTime, &crash);
  tm entry{};
  entry.tm_year = crash.tm_year;
  entry.tm_mon = month - 1;
  entry.tm_mday = std::stoi(day);
  entry.tm_hour = std::stoi(hour);
  entry.tm_min = std::stoi(minute);
  entry.tm_sec = std::stoi(second);
  entry.tm_isdst = -1;
  const time_t entryTime = mktime(&entry);
  const double distance = entryTime > crashTime ? double(entryTime - crashTime) : double(crashTime - entryTime);
  return distance < windowSeconds;
}

bool CReportGenerator::SaveReport()
{
  mSavedPath.clear();
  struct stat st;
  if (::stat(mSources.desktop.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return false;
  const std::string path = mSources.desktop + "/" + mReportName + ".txt";
  if (::lstat(path.c_str(), &st) == 0)
  {
    CMacGame* game = CMacGame::GetMacGame();
    const CString name(mReportName.c_str(), -1, kCFStringEncodingUTF8);
    if (game && game->DoErrorDialog(25, name, CString()) == 2)
      return false;
    CFile existing(CString(path.c_str(), -1, kCFStringEncodingUTF8), kCFURLPOSIXPathStyle);
    // Without a Trash the old report stays and nothing is written over it.
    if (CFileUtilities::MoveFileToTrash(existing) != noErr || ::lstat(path.c_str(), &st) == 0)
      return false;
  }
  const CString body(mReport.c_str(), -1, kCFStringEncodingUTF8);
  const std::string bytes = body.GetStdString(kCFStringEncodingMacRoman);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0)
    return false;
  size_t done = 0;
  while (done < bytes.size())
  {
    const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR)
      continue;
    if (wrote <= 0)
      break;
    done += size_t(wrote);
  }
  const bool closed = ::close(fd) == 0;
  const bool ok = done == bytes.size() && closed;
  if (!ok)
  {
    ::unlink(path.c_str());
    return false;
  }
  mSavedPath = path;
  return true;
}

void CReportGenerator::AppendFooter()
{
  mReport += "End of report.\n\n";
  mReport += kMajorSeparator;
}
