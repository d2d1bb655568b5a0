#pragma once
// Turns the game's Windows-style paths (relative, "\" or "/", sometimes already HFS) into
// absolute HFS paths (volume name first, ":" between components) and then into a CFile,
// through the port's translation tables. The tables are process-wide and filled at start-up.
#include "classlib/Files/CFile.h"
#include "classlib/Text/CString.h"

#include <map>
#include <vector>

struct CString_NoCaseLess {
  bool operator()(const CString& a, const CString& b) const { return a.CompareNoCase(b) < 0; }
};

struct DirNames {
  CString mFrom;  // the folder name as the game writes it
  CString mTo;    // the HFS folder path that replaces it, ending with ":"
};

bool CompareDirNames(const DirNames& a, const DirNames& b);

class CMacFilePath {
 public:
  enum ConvertPathMode { kDontConvertPath = 0, kConvertPath = 1, kConvertPathIfLibraryConverts = 2 };
  using NameMap = std::map<CString, CString, CString_NoCaseLess>;

  CMacFilePath(const CString& path, int mode);
  virtual ~CMacFilePath() = default;

  void SetPath(const CString& path, int mode);
  CString GetPath() const { return mPath; }
  const char* GetMacPath() const { return mPath.GetMacRoman(); }
  CFile GetFile() const;
  CString TranslatePath(const CString& path) const;

  static TextEncoding GetPathEncoding() { return kTextEncodingMacRoman; }
  static CString GetCurrentDir() { return sm_CurrentDir; }
  static bool SetCurrentDir(const CString& path, bool raw, int mode);
  static void SetLibraryConvertsPaths(bool on) { sm_LibraryConvertsPaths = on; }
  static bool GetLibraryConvertsPaths() { return sm_LibraryConvertsPaths; }
  static void SetMapAllFilenames(bool on) { sm_MapAllFilenames = on; }
  static void SetAppFolderMapping(const CString& appFolder, const CString& dataFolder);
  static void SetDirectoryMappings(const NameMap& mappings);
  static void SetFileMappings(const NameMap& mappings) { sm_FileMappings = mappings; }
  static void SetExtensionMappings(const NameMap& mappings) { sm_ExtensionMappings = mappings; }
  static void AppendToEditableFileMappings(const CString& path, const CString& replacement);
  static void AddAbsolutePath(const CString& path);
  static void AddShieldedFolder(const CString& path);
  static void AddMappedPathsAsAbsolutePaths();
  static void AddDataDMGVolumeName(const CString& name);
  static void UpdateVolumeList(bool rebuild);

  static CString NormalisePath(const CString& path, uint32_t start, bool addTrailing, char16_t separator);
  static bool PathAsDOS(CString& path);
  static uint32_t FindPathInList(const CString& path, const std::vector<CString>& list);
  static bool MapDirectoryName(CString& part);
  static CString MapFileName(const CString& name);
  static CString MapExtension(const CString& name);
  static CString MapEditable(const CString& path);
  static CString ApplyMappingsToPath(const CString& path, char16_t separator, bool reroot);
  // Empties every table (start-up state); for tests and a restart of the shell.
  static void ResetTables();

  static CString sm_CurrentDir;
  static bool sm_LibraryConvertsPaths;
  static bool sm_MapAllFilenames;
  static std::vector<CString> sm_MacVolumeList;
  static std::vector<CString> sm_ShieldedFolderList;
  static std::vector<CString> sm_AbsolutePathList;
  static std::vector<CString> sm_DataDMGVolumeList;
  static NameMap sm_FileMappings;
  static NameMap sm_EditableFileMappings;
  static NameMap sm_ExtensionMappings;
  static std::vector<DirNames> sm_DirectoryMappings;
  static CString sm_AppPathOrig;
  static CString sm_AppPathMapsTo;
  static CString sm_AppPathMapsToBaseDirPath;

 private:
  CString mPath;
  bool mConvert = true;
};
