#include "classlib/Files/CMacFilePath.h"

#include "classlib/Files/CFileUtilities.h"

#include <algorithm>

CString CMacFilePath::sm_CurrentDir;
bool CMacFilePath::sm_LibraryConvertsPaths = false;
bool CMacFilePath::sm_MapAllFilenames = false;
std::vector<CString> CMacFilePath::sm_MacVolumeList;
std::vector<CString> CMacFilePath::sm_ShieldedFolderList;
std::vector<CString> CMacFilePath::sm_AbsolutePathList;
std::vector<CString> CMacFilePath::sm_DataDMGVolumeList;
CMacFilePath::NameMap CMacFilePath::sm_FileMappings;
CMacFilePath::NameMap CMacFilePath::sm_EditableFileMappings;
CMacFilePath::NameMap CMacFilePath::sm_ExtensionMappings;
std::vector<DirNames> CMacFilePath::sm_DirectoryMappings;
CString CMacFilePath::sm_AppPathOrig;
CString CMacFilePath::sm_AppPathMapsTo;
CString CMacFilePath::sm_AppPathMapsToBaseDirPath;

namespace {

bool IsSeparator(char16_t c) { return c == u'/' || c == u'\\' || c == u':'; }

bool BeginsWith(const CString& text, const CString& prefix) {
  return prefix.IsNotEmpty() && text.GetLength() >= prefix.GetLength() &&
         text.Left(prefix.GetLength()).EqualNoCase(prefix);
}

CString LessTrailingColon(const CString& path) {
  CString p = path;
  if (p.IsNotEmpty() && p[int(p.GetLength() - 1)] == u':')
    p.TrimRightCount(1);
  return p;
}

}  // namespace

bool CompareDirNames(const DirNames& a, const DirNames& b) { return a.mFrom.GetLength() > b.mFrom.GetLength(); }

CMacFilePath::CMacFilePath(const CString& path, int mode) { SetPath(path, mode); }

void CMacFilePath::SetPath(const CString& path, int mode) {
  UpdateVolumeList(false);
  if (mode == kDontConvertPath)
    mConvert = false;
  else if (mode == kConvertPath)
    mConvert = true;
  else if (mode == kConvertPathIfLibraryConverts)
    mConvert = sm_LibraryConvertsPaths;
  mPath = path.IsEmpty() ? CString() : TranslatePath(path);
}

CFile CMacFilePath::GetFile() const {
  CString path = mPath;
  if (FindPathInList(path, sm_DataDMGVolumeList) == 0)
    CFileUtilities::ResolveAliasPath(path);
  return CFile(path, kCFURLHFSPathStyle);
}

CString CMacFilePath::NormalisePath(const CString& path, uint32_t start, bool addTrailing, char16_t sep) {
  const std::u16string& p = path.GetText();
  if (p.empty() || p.size() <= start)
    return path;
  // Paths past the work buffers are left as they are rather than cut.
  if (p.size() > 3071)
    return path;
  struct Component { size_t start, length; };
  std::vector<Component> table;
  size_t currentStart = start, currentLength = 0;
  size_t i = start;
  while (i < p.size()) {
    const char16_t c = p[i];
    if (IsSeparator(c)) {
      if (table.size() >= 256)
        return path;  // more components than the table holds: left as it is
      table.push_back({currentStart, currentLength});
      currentStart = i + 1;
      currentLength = 0;
      ++i;
    } else if (c == u'.' && i + 1 < p.size() && p[i + 1] == u'.') {
      if (!table.empty())
        table.pop_back();
      i += 3;
      currentStart = i;
      currentLength = 0;
    } else if (c == u'.' && i + 1 < p.size() && IsSeparator(p[i + 1])) {
      i += 2;
      currentStart = i;
      currentLength = 0;
    } else {
      ++currentLength;
      ++i;
    }
  }
  if (table.empty())
    return path;
  const char16_t last = p.back();
  bool keepTrailing = true;
  if (!IsSeparator(last)) {
    if (last != u'.' && currentStart < p.size())
      table.push_back({currentStart, std::min(currentLength, p.size() - currentStart)});
    keepTrailing = addTrailing;
  }
  std::u16string out = p.substr(0, start);
  for (const Component& c : table) {
    out.append(p, c.start, c.length);
    out.push_back(sep);
  }
  if (!keepTrailing)
    out.pop_back();
  return CString(out);
}

bool CMacFilePath::PathAsDOS(CString& path) {
  const CString dos = NormalisePath(path, 0, false, u'\\');
  if (dos == path)
    return false;
  path = dos;
  return true;
}

uint32_t CMacFilePath::FindPathInList(const CString& path, const std::vector<CString>& list) {
  const CString normal = NormalisePath(path, 0, true, u':');
  for (const CString& entry : list) {
    if (entry.IsEmpty())
      continue;
    if (BeginsWith(normal, entry))
      return entry.GetLength() - 1;
  }
  return 0;
}

CString CMacFilePath::TranslatePath(const CString& path) const {
  if (!mConvert)
    return path;
  CString work = path;
  uint32_t start = 0;
  bool relative = false;
  bool viaVolumes = false;
  if (BeginsWith(work, CString("\\Volumes\\"))) {
    work.TrimLeftCount(9);
    viaVolumes = true;
  } else if (!sm_AbsolutePathList.empty()) {
    start = FindPathInList(work, sm_AbsolutePathList);
    relative = start == 0;
  } else {
    start = FindPathInList(work, sm_ShieldedFolderList);
    relative = start == 0;
    const CString rest = work.Mid(start);
    if (rest.Contains(CString(":")) && !rest.Contains(CString("\\")) && !rest.Contains(CString("/")))
      return path;
    if (relative && work.IsNotEmpty() && work[0] != u'.' && work[0] != u':') {
      long cut = work.Find(CString(":"), 0);
      if (cut < 0) cut = work.Find(CString("\\"), 0);
      if (cut < 0) cut = work.Find(CString("/"), 0);
      if (cut >= 0) {
        const CString first = work.Left(uint32_t(cut));
        for (const CString& volume : sm_MacVolumeList)
          if (volume.EqualNoCase(first))
            relative = false;
      }
    }
  }
  if (!viaVolumes && relative) {
    CString joined = sm_CurrentDir;
    if (work.IsEmpty() || work[0] != u':')
      joined += CString(":");
    joined += work;
    work = joined;
    start = sm_CurrentDir.GetLength();
  }
  const bool reroot = sm_AppPathMapsToBaseDirPath.IsEmpty() || !work.Contains(sm_AppPathMapsToBaseDirPath);
  return ApplyMappingsToPath(NormalisePath(work, start, false, u':'), u':', reroot);
}

CString CMacFilePath::ApplyMappingsToPath(const CString& path, char16_t sep, bool reroot) {
  const CString separator(sep);
  // 1. The file name.
  CString result = path;
  const long lastSep = long(path.GetText().rfind(sep) == std::u16string::npos ? -1 : path.GetText().rfind(sep));
  const CString name = lastSep < 0 ? path : path.Mid(uint32_t(lastSep + 1));
  if (name.GetLength() >= 32 || sm_MapAllFilenames) {
    result = lastSep < 0 ? CString() : path.Left(uint32_t(lastSep + 1));
    CString mapped = name;
    if (name.IsNotEmpty()) {
      mapped = MapFileName(name);
      if (mapped.Contains(separator) && path.Contains(mapped))
        mapped = name;
    }
    mapped = MapExtension(mapped);
    result += mapped;
  }
  // 2. The folder part.
  CString part;
  bool fromApp = false;
  bool haveFolderPart = true;
  if (result.IsNotEmpty() && result[0] == sep) {
    part = result;
  } else if (sm_AppPathMapsTo.IsNotEmpty() && BeginsWith(result, sm_AppPathMapsTo)) {
    part = result.Mid(sm_AppPathMapsTo.GetLength());
    fromApp = true;
  } else if (BeginsWith(result, sm_AppPathOrig)) {
    part = result.Mid(sm_AppPathOrig.GetLength());
    fromApp = true;
  } else {
    haveFolderPart = false;
  }
  if (haveFolderPart && MapDirectoryName(part)) {
    const bool relativeLooking = part.IsEmpty() || part[0] == u':' || part[0] == u'.' ||
                                 FindPathInList(part, sm_AbsolutePathList) == 0;
    if (relativeLooking && fromApp)
      result = sm_AppPathMapsTo + separator + part;
    else
      result = part;
  }
  // 3. Rerooting into the data folder.
  if (reroot && sm_AppPathMapsTo.IsNotEmpty() && !result.Contains(CString(".app:Contents:Resources:")) &&
      !result.Contains(sm_AppPathMapsTo)) {
    if (BeginsWith(result, sm_AppPathOrig))
      result = sm_AppPathMapsTo + result.Mid(sm_AppPathOrig.GetLength());
    else if (result.IsNotEmpty() && result[0] == sep)
      result = sm_AppPathMapsTo + result;
  }
  return MapEditable(result);
}

bool CMacFilePath::MapDirectoryName(CString& part) {
  if (part.IsEmpty()) {
    part = sm_AppPathMapsTo;
    return true;
  }
  CString body = part;
  if (body[0] == u':')
    body.TrimLeftCount(1);
  for (const DirNames& mapping : sm_DirectoryMappings) {
    const CString from = LessTrailingColon(mapping.mFrom);
    if (!BeginsWith(body, from))
      continue;
    if (body.GetLength() == from.GetLength()) {
      part = mapping.mTo;
      return true;
    }
    if (body[int(from.GetLength())] == u':') {
      part = mapping.mTo + body.Mid(from.GetLength() + 1);
      return true;
    }
  }
  return false;
}

CString CMacFilePath::MapFileName(const CString& name) {
  const auto it = sm_FileMappings.find(name);
  return it == sm_FileMappings.end() ? name : it->second;
}

CString CMacFilePath::MapExtension(const CString& name) {
  if (sm_ExtensionMappings.empty())
    return name;
  const CString ext = CFileUtilities::GetExtensionFromPath(name, kCFURLHFSPathStyle);
  if (ext.IsEmpty())
    return name;
  const auto it = sm_ExtensionMappings.find(ext);
  if (it == sm_ExtensionMappings.end())
    return name;
  CString leaf = CFileUtilities::GetFileNameFromPath(name, kCFURLHFSPathStyle);
  leaf.TrimRightCount(ext.GetLength());
  return leaf + it->second;
}

CString CMacFilePath::MapEditable(const CString& path) {
  if (sm_EditableFileMappings.empty())
    return path;
  const auto it = sm_EditableFileMappings.find(path);
  return it == sm_EditableFileMappings.end() ? path : it->second;
}

void CMacFilePath::SetAppFolderMapping(const CString& appFolder, const CString& dataFolder) {
  sm_AppPathOrig = LessTrailingColon(appFolder);
  sm_AppPathMapsTo = LessTrailingColon(dataFolder);
  AddAbsolutePath(dataFolder);
  sm_AppPathMapsToBaseDirPath.Empty();
  if (BeginsWith(sm_AppPathMapsTo, sm_AppPathOrig)) {
    const CString rest = NormalisePath(sm_AppPathMapsTo.Mid(sm_AppPathOrig.GetLength()), 0, false, u':');
    const long colon = rest.GetLength() > 1 ? rest.Find(CString(":"), 1) : -1;
    if (colon > 0)
      sm_AppPathMapsToBaseDirPath = sm_AppPathOrig + rest.Left(uint32_t(colon));
  }
}

void CMacFilePath::SetDirectoryMappings(const NameMap& mappings) {
  for (const auto& [from, to] : mappings)
    sm_DirectoryMappings.push_back(DirNames{from, to});
  std::stable_sort(sm_DirectoryMappings.begin(), sm_DirectoryMappings.end(), CompareDirNames);
  AddMappedPathsAsAbsolutePaths();
}

void CMacFilePath::AddMappedPathsAsAbsolutePaths() {
  for (const DirNames& mapping : sm_DirectoryMappings)
    AddAbsolutePath(mapping.mTo);
}

void CMacFilePath::AppendToEditableFileMappings(const CString& path, const CString& replacement) {
  sm_EditableFileMappings.emplace(path, replacement);
}

void CMacFilePath::AddAbsolutePath(const CString& path) {
  if (path.IsEmpty() || FindPathInList(path, sm_AbsolutePathList) != 0)
    return;
  sm_AbsolutePathList.push_back(NormalisePath(path, 0, true, u':'));
}

void CMacFilePath::AddShieldedFolder(const CString& path) {
  sm_ShieldedFolderList.push_back(NormalisePath(path, 0, true, u':'));
}

void CMacFilePath::AddDataDMGVolumeName(const CString& name) {
  sm_DataDMGVolumeList.push_back(name);
  AddAbsolutePath(name);
}

void CMacFilePath::UpdateVolumeList(bool rebuild) {
  if (rebuild)
    sm_MacVolumeList.clear();
  if (!sm_MacVolumeList.empty())
    return;
  CString name;
  for (uint32_t index = 1; CFileUtilities::GetIndVolume(index, &name, nullptr) == noErr; ++index)
    sm_MacVolumeList.push_back(name);
}

bool CMacFilePath::SetCurrentDir(const CString& path, bool raw, int mode) {
  if (raw) {
    sm_CurrentDir = path;
    return true;
  }
  if (path == CString("."))
    return true;
  const CMacFilePath translated(path, mode);
  if (!translated.GetFile().DirectoryExists())
    return false;
  sm_CurrentDir = LessTrailingColon(translated.GetPath());
  return true;
}

void CMacFilePath::ResetTables() {
  sm_CurrentDir.Empty();
  sm_LibraryConvertsPaths = false;
  sm_MapAllFilenames = false;
  sm_MacVolumeList.clear();
  sm_ShieldedFolderList.clear();
  sm_AbsolutePathList.clear();
  sm_DataDMGVolumeList.clear();
  sm_FileMappings.clear();
  sm_EditableFileMappings.clear();
  sm_ExtensionMappings.clear();
  sm_DirectoryMappings.clear();
  sm_AppPathOrig.Empty();
  sm_AppPathMapsTo.Empty();
  sm_AppPathMapsToBaseDirPath.Empty();
}
