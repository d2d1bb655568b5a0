#pragma once
// The support report: a plain-text file on the Desktop describing the game's build, the
// machine (from procfs), checksums of every data file, the preference files, the display and
// the game's crash logs with the system-log lines around each crash. Every section ends with
// the major separator; whatever cannot be read is said in the report and the report goes on.
//
// Files are read in-process, never through a shell, without following symbolic links, and in
// bounded pieces: a data file is checksummed as it streams past, and a crash log or
// preference file contributes at most kMaxQuotedBytes.
#include "classlib/Text/CString.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

extern const char* const kMinorSeparator;
extern const char* const kMajorSeparator;

// Adler sums as the report prints them: both sums start at 0, so "abc" gives 0x024A0126.
class CAdlerSum {
 public:
  void Add(const uint8_t* data, size_t size);
  uint32_t Value() const { return (mS2 << 16) | mS1; }

 private:
  uint32_t mS1 = 0;
  uint32_t mS2 = 0;
};

// The checksum of a regular file streamed in pieces; false when it is not a regular file
// (links are not followed) or cannot be read.
bool ChecksumFile(const std::string& path, uint32_t& checksum);

class CReportGenerator {
 public:
  // Where the facts come from; the defaults are this machine's.
  struct Sources {
    std::string procRoot = "/proc";
    std::string dataFolder;                 // the installation; empty: the shell's data folder
    std::vector<std::string> prefsFiles;    // empty: the registry file
    std::string crashFolder;                // empty: the state folder
    std::string systemLog = "/var/log/syslog";
    std::string desktop;                    // empty: the user's Desktop
    std::string rendererName;               // empty: the display's OpenGL renderer
    uint32_t displayWidth = 0, displayHeight = 0;  // 0: the main display's
    time_t now = 0;                         // 0: the clock
  };

  static constexpr size_t kMaxQuotedBytes = 256 * 1024;

  // The build lines: the version text given, then the lines of the application's and the
  // data's build tag files (up to three each).
  static std::vector<std::string> FillBuildInfoLines(const std::string& version);

  CReportGenerator();
  explicit CReportGenerator(Sources sources);
  virtual ~CReportGenerator() = default;

  // Builds the report and saves it; true when the file was written.
  bool GenerateReport();
  void BuildReport();
  const std::string& GetReport() const { return mReport; }
  const std::string& GetSavedPath() const { return mSavedPath; }

  void AppendHeader();
  void AppendAspReport();
  void AppendDataReport();
  void AppendPrefsReport();
  void AppendDisplayReport();
  void AppendCrashLogReport();
  void AppendFooter();
  void AppendSysLogForCrash(const std::string& crashLog);
  std::string ParseSysLog(const std::string& log, time_t crashTime, int windowSeconds);
  bool IsCloseToCrash(const std::string& stamp, time_t crashTime, int windowSeconds);
  bool SaveReport();

  std::string ListDirectoryChecksums(const std::string& folder, int depth, size_t rootPathLength);

 private:
  Sources mSources;
  std::string mGameName;
  std::string mReportName;
  std::string mReport;
  std::string mSavedPath;
};
