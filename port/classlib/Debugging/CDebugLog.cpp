#include "classlib/Debugging/CDebugLog.h"

#include "classlib/Files/CFileUtilities.h"
#include "classlib/System/CProcessUtilities.h"
#include "host/HostFolders.h"

#include <sys/stat.h>

#include <cstring>

// The terminal the game was started from stands for the system console.
const char* CDebugLog::sConsolePath = "/dev/stderr";
std::string CDebugLog::sLogFolder;

CDebugLog& CDebugLog::GetDebugLog() {
  static CDebugLog sDebugLog(0);
  return sDebugLog;
}

CDebugLog::CDebugLog(uint32_t mask) {
  StMutexLock lock(mLock);
  mAppName = GetAppName();
  SetLogOutputs(mask);
}

CDebugLog::~CDebugLog() {
  StMutexLock lock(mLock);
  SetLogOutputs(0);
}

std::string CDebugLog::GetAppName() { return CProcessUtilities::GetProcessName().GetStdString(kCFStringEncodingUTF8); }

void CDebugLog::SetLogOutputs(uint32_t mask) {
  StMutexLock lock(mLock);
  const uint32_t off = mOutputMask & ~mask;
  const uint32_t on = mask & ~mOutputMask;
  if ((off & kLogConsole) && mConsole) {
    std::fclose(mConsole);
    mConsole = nullptr;
  }
  if ((off & kLogFile) && mFile) {
    std::fclose(mFile);
    mFile = nullptr;
  }
  if (on & kLogConsole)
    mConsole = std::fopen(sConsolePath, "a");
  if (on & kLogFile)
    FileInitialise();
  mOutputMask = mask;
}

void CDebugLog::LogLine(const std::string& text) {
  StMutexLock lock(mLock);
  for (FILE* stream : {mConsole, mFile}) {
    if (!stream)
      continue;
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
  }
}

void CDebugLog::FileInitialise() {
  std::string folder = sLogFolder.empty() ? HostFolders::StateHome() : sLogFolder;
  // The folder is made on demand, as the other XDG folders are.
  std::string partial;
  for (size_t start = 1; start <= folder.size();) {
    size_t end = folder.find('/', start);
    if (end == std::string::npos)
      end = folder.size();
    partial += "/" + folder.substr(start, end - start);
    ::mkdir(partial.c_str(), 0700);
    start = end + 1;
  }
  const std::string path = folder + "/" + mAppName + " log.txt";
  if (path.size() >= 2048)
    return;
  mFile = std::fopen(path.c_str(), "w");
}

std::string CDebugLog::GetHexLine(const unsigned char* data, uint32_t offset, char prefix, uint32_t shown,
                                  uint32_t empty, bool hexOnly) {
  std::string line;
  char cell[16];
  if (!hexOnly) {
    if (prefix) {
      line.push_back(prefix);
      line.push_back(' ');
    }
    std::snprintf(cell, sizeof(cell), "%.8lX ", static_cast<unsigned long>(offset));
    line += cell;
  }
  for (uint32_t i = 0; i < shown + empty; ++i) {
    if (i % 4 == 0)
      line.push_back(' ');
    if (i < shown) {
      std::snprintf(cell, sizeof(cell), "%.2X ", data[offset + i]);
      line += cell;
    } else {
      line += "   ";
    }
  }
  if (!hexOnly) {
    line.push_back(' ');
    for (uint32_t i = 0; i < shown + empty; ++i) {
      const unsigned char c = i < shown ? data[offset + i] : ' ';
      line.push_back(i >= shown ? ' ' : (c >= 0x20 && c <= 0x7E ? char(c) : '.'));
    }
  }
  line.push_back('\n');
  return line;
}

std::string CDebugLog::GetHexDump(uint32_t length, const void* data, char prefix, bool hexOnly) {
  std::string dump;
  const auto* bytes = static_cast<const unsigned char*>(data);
  uint32_t offset = 0;
  uint32_t shown = 0;
  while (NextHexLine(length, offset, shown))
    dump += GetHexLine(bytes, offset, prefix, shown, 16 - shown, hexOnly);
  return dump;
}

bool CDebugLog::NextHexLine(uint32_t length, uint32_t& offset, uint32_t& shown) {
  // Advancing by what the line showed never passes length, so the offset cannot wrap.
  if (shown > length - offset)
    return false;
  offset += shown;
  if (offset >= length)
    return false;
  shown = length - offset < 16 ? length - offset : 16;
  return true;
}

CDataDump::CDataDump(const CString& fileName) {
  StMutexLock lock(mLock);
  if (fileName.IsNotEmpty())
    SetDumpFile(fileName);
}

CDataDump::~CDataDump() {
  StMutexLock lock(mLock);
  StopDump();
}

void CDataDump::SetDumpFolder(const CString& folderName) {
  StMutexLock lock(mLock);
  StopDump();
  if (folderName.IsEmpty()) {
    mUseFolder = false;
    return;
  }
  mUseFolder = true;
  mFolder = CFileUtilities::GetFileInAppFolder(folderName);
  if (!mFolder.DirectoryExists())
    mFolder.SetAsUnspecified();
}

void CDataDump::SetDumpFile(const CString& fileName) {
  StMutexLock lock(mLock);
  StopDump();
  CFile target;
  if (mUseFolder) {
    if (!mFolder.IsSpecified())
      return;
    target = mFolder.GetChild(fileName);
    if (!target.Exists())
      target.CreateNewFile(CProcessUtilities::GetProcessCreatorCode(), kUnknownType);
  } else {
    target = CFileUtilities::GetFileInAppFolder(fileName);
  }
  if (!target.Exists())
    return;
  mStream = CFileUtilities::OpenStdioFile(target, "w");
  const CString full = target.GetFullPath(kCFURLHFSPathStyle);
  for (int digit = 1; !mStream && digit <= 9; ++digit) {
    CString alternative;
    alternative.Format("%@%d", full, digit);
    mStream = CFileUtilities::OpenStdioFile(CFile(alternative, kCFURLHFSPathStyle), "w");
  }
}

void CDataDump::DumpHex(uint32_t length, const void* data, char prefix) {
  StMutexLock lock(mLock);
  if (mStream)
    DumpString("%s", CDebugLog::GetHexDump(length, data, prefix, false).c_str());
}

void CDataDump::WriteLine(const std::string& text) {
  std::fputs(text.c_str(), mStream);
  std::fputc('\n', mStream);
  std::fflush(mStream);
}

void CDataDump::StopDump() {
  StMutexLock lock(mLock);
  if (mStream) {
    std::fclose(mStream);
    mStream = nullptr;
  }
}
