#pragma once
// One file or folder location, resolved (the item exists) or pending (a folder plus the name
// of an item not there yet), with its open data fork. Paths come in three styles: 0 POSIX
// ("/"), 1 HFS (":", volume name first), 2 Windows ("\"); inside, the location is an absolute
// POSIX path. Name lookups ignore case, so "data\foo.lua" finds "Data/Foo.LUA".
#include "classlib/System/MacTypes.h"
#include "classlib/Text/CString.h"

#include <cstdint>
#include <string>

// The item's location: an absolute POSIX path in UTF-8; empty when unspecified.
struct FSRef {
  std::string mPath;
};

enum FileForkType : int { kFileForkResource = 0, kFileForkData = 1 };

enum : int8_t { fsRdPerm = 1, fsWrPerm = 2, fsRdWrPerm = 3, fsRdWrShPerm = 4 };
enum : uint16_t { fsAtMark = 0, fsFromStart = 1, fsFromLEOF = 2, fsFromMark = 3 };
enum : int { kCFURLPOSIXPathStyle = 0, kCFURLHFSPathStyle = 1, kCFURLWindowsPathStyle = 2 };

// Finder information: type, creator, flags, location; kept in an extended attribute where the
// file system has them.
struct FileInfo {
  OSType fileType = 0;
  OSType fileCreator = 0;
  uint16_t finderFlags = 0;
  int16_t locationV = 0;
  int16_t locationH = 0;
  uint16_t reservedField = 0;
};

constexpr OSType kUnknownType = 0x3F3F3F3F;  // '????'
constexpr uint16_t kIsInvisible = 0x4000;

class CFile {
 public:
  CFile() = default;
  explicit CFile(const FSRef& ref, const CString* name = nullptr);
  CFile(const CString& path, int pathStyle);
  CFile(const CFile& other);
  CFile& operator=(const CFile& other);
  virtual ~CFile();

  // Setting the location (each closes the forks first).
  void SetFSRef(const FSRef& ref, const CString* name = nullptr);
  OSErr SetFullPath(const CString& path, int pathStyle);
  void SetAsUnspecified();

  // Reading the location.
  OSErr GetFSRef(FSRef& ref) const;
  CString GetFullPath(int pathStyle) const;
  // The item's POSIX path in UTF-8 (a pending item's folder plus its name); empty if invalid.
  std::string GetPOSIXPath() const;
  CString GetFileName() const;
  CString GetExtension() const;
  CFile GetParent() const;
  CFile GetChild(const CString& name) const;
  int16_t GetVolRefNum() const;
  uint32_t GetDirectoryID() const;
  OSErr GetFileInfo(FileInfo& info) const;
  OSErr SetFileInfo(const FileInfo& info);
  OSErr SetFileCreatorAndType(OSType creator, OSType type);
  OSType GetFileType() const;
  OSType GetFileCreator() const;
  bool IsSpecified() const;
  bool Exists() const;
  bool FileExists() const;
  bool DirectoryExists() const;
  bool IsVisible() const;
  bool IsAlias() const;
  bool IsPending() const { return !mName.IsEmpty(); }

  // Forks. Linux files have no resource fork: it never opens.
  int32_t OpenFork(FileForkType fork, int8_t permission, bool create);
  OSErr CloseFork(FileForkType fork);
  bool IsForkOpen(FileForkType fork) const { return GetForkRefNum(fork) != -1; }
  int32_t GetForkRefNum(FileForkType fork) const { return fork == kFileForkData ? mDataForkRefNum : -1; }
  uint64_t GetForkSize(FileForkType fork);
  OSErr SetForkSize(FileForkType fork, int64_t size, uint16_t positionMode);
  int64_t GetForkPosition(FileForkType fork) const;
  OSErr SetForkPosition(FileForkType fork, int64_t offset, uint16_t positionMode);
  OSErr ReadData(void* buffer, uint64_t& count, int64_t offset, uint16_t positionMode);
  OSErr WriteData(const void* buffer, uint64_t& count, int64_t offset, uint16_t positionMode, bool truncate);

  // Creating, deleting, moving.
  OSErr CreateNewFile(OSType creator, OSType type, FileForkType fork = kFileForkData, int16_t script = -1);
  OSErr CreateNewDirectory();
  OSErr Delete(bool recursive);
  OSErr DeleteDirectoryContents();
  OSErr MoveTo(const CFile& folder);
  OSErr Rename(const CString& newName, bool replace);

  // Adler-32 of the whole data fork; 0 when it is missing or a folder.
  uint32_t GetAdler32Checksum();

  // Path styles and volumes. The root file system is the volume kRootVolumeName.
  static const char* const kRootVolumeName;
  static bool PathToPOSIX(const CString& path, int pathStyle, std::string& posix);
  static CString POSIXToPath(const std::string& posix, int pathStyle, bool folder);
  // Mounts an extra volume under a name, for HFS paths beginning with that name.
  static void AddVolume(const CString& name, const std::string& mountPoint);
  static bool GetVolume(uint32_t index, CString& name, std::string& mountPoint);
  // Longest accepted POSIX path in bytes and leaf name in bytes; longer ones are refused.
  static constexpr size_t kMaxPathBytes = 4095;
  static constexpr size_t kMaxNameBytes = 255;

 private:
  void ResolveFile() const;
  bool IsRefValid() const;
  void Clear();

  mutable FSRef mFSRef;
  mutable CString mName;
  mutable bool mResolveTried = false;
  int32_t mDataForkRefNum = -1;
  bool mDataForkWritable = false;  // flushed to disk at close only when written through
  int32_t mResForkRefNum = -1;
};

// Opens a file's data fork for the length of a block (creating it for a write permission).
class StOpenDataFile {
 public:
  StOpenDataFile(CFile* file, int8_t permission);
  ~StOpenDataFile();
  StOpenDataFile(const StOpenDataFile&) = delete;
  StOpenDataFile& operator=(const StOpenDataFile&) = delete;
  bool IsOpen() const { return mFile && mFile->IsForkOpen(kFileForkData); }

 private:
  CFile* mFile;
  bool mOpened = false;
};
