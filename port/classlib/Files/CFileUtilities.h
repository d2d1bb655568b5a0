#pragma once
// Static file services on CFile: system folders (XDG folders on Linux), the application and
// its resources, whole-file reading and writing (atomic where it matters), unique and
// temporary names, links as aliases, permissions, volumes, stdio and path strings.
#include "classlib/Files/CFile.h"
#include "classlib/System/MacTypes.h"

#include <cstdint>
#include <cstdio>
#include <list>

class CMemBuffer;
class CString;

enum AccessState : int { kAccessRevoke = -1, kAccessUnchanged = 0, kAccessGrant = 1 };

struct AccessClass {
  AccessState mRead = kAccessUnchanged;
  AccessState mWrite = kAccessUnchanged;
  AccessState mExecute = kAccessUnchanged;
};

struct VolumeInfo {
  CString mName;
  CFile mRootFolder;
  uint64_t mTotalBytes = 0;
  uint64_t mFreeBytes = 0;
};

// Folder domains and types of the folder lookup.
enum : int16_t { kOnSystemDisk = -32768, kUserDomain = -32763, kLocalDomain = -32765 };
constexpr OSType kPreferencesFolderType = 0x70726566;        // 'pref'
constexpr OSType kApplicationSupportFolderType = 0x61737570; // 'asup'
constexpr OSType kSharedUserDataFolderType = 0x73646174;     // 'sdat'
constexpr OSType kDesktopFolderType = 0x6465736B;            // 'desk'
constexpr OSType kTrashFolderType = 0x7472736B;              // 'trsh'
constexpr OSType kTemporaryFolderType = 0x74656D70;          // 'temp'
constexpr OSType kCachedDataFolderType = 0x63616368;         // 'cach'
constexpr OSType kLogsFolderType = 0x6C6F6773;               // 'logs'
constexpr OSType kTextFileType = 0x54455854;                 // 'TEXT'

class CFileUtilities {
 public:
  // Path strings.
  static char16_t PathSeparatorForPathStyle(int pathStyle);
  static CString GetExtensionFromPath(const CString& path, int pathStyle);
  static void StripTrailingSeparator(CString& path, int pathStyle);
  static void AddTrailingSeparator(CString& path, int pathStyle);
  static CString GetFileNameFromPath(const CString& path, int pathStyle);
  static void SetPathExtension(CString& path, const CString& extension, int pathStyle);

  // System folders; unspecified when they cannot be found (or made).
  static CFile FindFolder(int16_t domain, OSType folderType, bool create, const CString& childName);
  static CFile GetPreferencesFolder();
  static CFile GetApplicationSupportFolder();
  static CFile GetSharedFolder();
  static CFile GetDesktopFolder(int16_t where = kOnSystemDisk);
  static CFile GetTrashFolder(int16_t where = kOnSystemDisk);

  // The application: its executable, the folder holding it, its resources folder.
  static CFile* GetApplicationFile();
  static CFile GetFileInAppFolder(const CString& name);
  static CFile GetApplicationResourcesFolder();
  static CFile GetBundleResource(const CString& name, const CString& type, const CString& subFolder);
  static CFile GetFileInResourcesOrAppFolder(const CString& name);
  static CString GetBundleInfoPListKeyValue(const CString& key);
  // The text value of a key of an XML property list's top dictionary; empty when the file,
  // the key or a text value is missing.
  static CString GetPListKeyValue(CFile& file, const CString& key);

  // Whole files.
  static OSErr ReadData(CFile& file, CMemBuffer& buffer);
  static CString ReadText(CFile& file, TextEncoding encoding);
  static OSErr WriteData(CFile& file, const CMemBuffer& buffer);
  static OSErr WriteText(CFile& file, const CString& text, TextEncoding encoding);
  // Temporary file beside the target, flushed, renamed over it, folder flushed: the target
  // holds either its old or its new bytes, never a part. Reports every write error.
  static OSErr WriteDataAtomically(CFile& file, const void* data, size_t size);
  static FILE* OpenStdioFile(const CFile& file, const char* mode);
  static char* ReadLine(char* buffer, int size, FILE* stream);
  static OSErr CopyTo(const CFile& source, const CFile& destination);

  // Names and creation.
  static CFile GenerateUniqueName(const CFile& folder, const CString& name, bool keepExtension, bool alwaysNumber);
  static bool CreateTemporaryFile(CFile& result, OSType creator, OSType type, bool folder);
  static OSErr CreateNewDirectoryFromPath(const CFile& base, const CString& relativePath, CFile& result,
                                          bool* existed, int pathStyle);
  static OSErr MoveFileToTrash(CFile& file);

  // Symbolic links stand for aliases.
  static bool ResolveAlias(CFile& file);
  static bool ResolveAliasPath(CString& hfsPath);

  // Permissions and volumes.
  static bool SetPermissionsOfFile(const CFile& file, const AccessClass& user, const AccessClass& group,
                                   const AccessClass& others);
  static bool AreAllFilesWritable(CFile& item);
  static OSErr GetIndVolume(uint32_t index, CString* name, int16_t* volumeRef);
  static OSErr GetVolumeInfo(int16_t volumeRef, VolumeInfo& info);
  static OSErr SetNumMaxOpenFiles(uint32_t count);

  // Disk images: there is no disk-image tool here. Mounting checks the image and its checksum
  // (-43, -69) and then answers for the requested mount point as the tool's failure would;
  // ejecting does nothing.
  static OSErr MountDiskImage(CFile& image, CFile* volume, uint32_t expectedChecksum, bool hidden,
                              const CString& mountPoint);
  static OSErr EjectDiskImage(const CFile& image, bool wait);
  static void EjectDiskImageVolume(const CString& path, bool wait);
};

// Items of a folder, optionally the whole tree (post-order: contents before their folder).
class CFileList : public std::list<CFile> {
 public:
  using Filter = bool (*)(const CFile& candidate, void* caller);
  CFileList() = default;
  CFileList(const CFile& folder, bool recursive, Filter filter = nullptr, void* caller = nullptr);
  virtual ~CFileList() = default;
  void AddFile(const CFile& file) { push_back(file); }
  void AddDirContents(const CFile& folder, bool recursive, Filter filter = nullptr, void* caller = nullptr);

 private:
  void AddDirContents(const CFile& folder, bool recursive, Filter filter, void* caller, int depth);
};
