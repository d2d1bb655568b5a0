#pragma once
// The process-wide debug log (console and log-file outputs switched by a mask, and hex dumps)
// and the data dump, a thread-safe writer of diagnostic lines into one dump file.
#include "classlib/Files/CFile.h"
#include "classlib/Text/CString.h"
#include "classlib/Threads/CMutex.h"

#include <cstdint>
#include <cstdio>
#include <string>

class CDebugLog {
 public:
  enum : uint32_t { kLogConsole = 1, kLogFile = 2 };

  static CDebugLog& GetDebugLog();
  explicit CDebugLog(uint32_t mask);
  CDebugLog(const CDebugLog&) = delete;
  CDebugLog& operator=(const CDebugLog&) = delete;
  virtual ~CDebugLog();

  void SetLogOutputs(uint32_t mask);
  uint32_t GetLogOutputs() const { return mOutputMask; }
  // The log file: "<process name> log.txt" in the logs folder (the XDG state folder).
  void FileInitialise();
  bool IsFileOpen() const { return mFile != nullptr; }
  // Writes one line (a line end is added) to every open output, flushed at once so that a
  // run that ends abruptly keeps what it logged. Lines from different threads never mix.
  void LogLine(const std::string& text);
  static std::string GetAppName();
  static std::string GetHexDump(uint32_t length, const void* data, char prefix, bool hexOnly);
  // Steps a hex dump of length bytes to its next line: offset and shown describe the current
  // line (shown 0 before the first); false once the dump is done. Safe for every length.
  static bool NextHexLine(uint32_t length, uint32_t& offset, uint32_t& shown);
  static std::string GetHexLine(const unsigned char* data, uint32_t offset, char prefix, uint32_t shown,
                                uint32_t empty, bool hexOnly);

  // The console device and the log file's folder (tests point them elsewhere).
  static const char* sConsolePath;
  static std::string sLogFolder;

 private:
  uint32_t mOutputMask = 0;
  std::string mAppName;
  CMutex mLock{kMutexRecursive, true};
  FILE* mConsole = nullptr;
  FILE* mFile = nullptr;
};

class CDataDump {
 public:
  explicit CDataDump(const CString& fileName);
  CDataDump(const CDataDump&) = delete;
  CDataDump& operator=(const CDataDump&) = delete;
  virtual ~CDataDump();

  void SetDumpFolder(const CString& folderName);
  void SetDumpFile(const CString& fileName);
  bool IsActive() const { return mStream != nullptr; }
  template <class... A>
  void DumpString(const char* format, const A&... a) {
    StMutexLock lock(mLock);
    if (!mStream)
      return;
    CString text;
    text.Format(format, a...);
    WriteLine(text.GetStdString(kCFStringEncodingUTF8));
  }
  void DumpHex(uint32_t length, const void* data, char prefix);
  void StopDump();

 private:
  void WriteLine(const std::string& text);

  CMutex mLock{kMutexRecursive, true};
  bool mUseFolder = false;
  CFile mFolder;
  FILE* mStream = nullptr;
};
