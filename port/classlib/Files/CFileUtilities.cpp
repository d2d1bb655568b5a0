#include "classlib/Files/CFileUtilities.h"

#include "classlib/Registry/CCFXMLTree.h"
#include "classlib/System/CMemBuffer.h"
#include "classlib/Text/CString.h"
#include "host/HostFolders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

OSErr FromErrno(int e) {
  switch (e) {
    case ENOENT: case ENOTDIR: return fnfErr;
    case EEXIST: return dupFNErr;
    case EACCES: case EPERM: case EROFS: return permErr;
    case ENOSPC: return dskFulErr;
    case ENOMEM: return memFullErr;
    default: return ioErr;
  }
}

bool MakeFolders(const std::string& path) {
  if (path.empty() || path[0] != '/')
    return false;
  std::string partial;
  size_t start = 1;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos)
      end = path.size();
    partial += "/" + path.substr(start, end - start);
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
      return false;
    start = end + 1;
  }
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

CFile FromPOSIX(const std::string& path) {
  return CFile(CString(path.c_str(), -1, kCFStringEncodingUTF8), kCFURLPOSIXPathStyle);
}

bool s_isReallyAliased = true;

}  // namespace

// --- path strings ---

char16_t CFileUtilities::PathSeparatorForPathStyle(int style) {
  return style == kCFURLHFSPathStyle ? u':' : (style == kCFURLWindowsPathStyle ? u'\\' : u'/');
}

CString CFileUtilities::GetExtensionFromPath(const CString& path, int) {
  const std::u16string& t = path.GetText();
  const size_t dot = t.rfind(u'.');
  return dot == std::u16string::npos ? CString() : CString(t.substr(dot + 1));
}

void CFileUtilities::StripTrailingSeparator(CString& path, int style) {
  if (path.IsNotEmpty() && path[int(path.GetLength() - 1)] == PathSeparatorForPathStyle(style))
    path.TrimRightCount(1);
}

void CFileUtilities::AddTrailingSeparator(CString& path, int style) {
  const char16_t sep = PathSeparatorForPathStyle(style);
  if (path.IsEmpty() || path[int(path.GetLength() - 1)] != sep)
    path += CString(sep);
}

CString CFileUtilities::GetFileNameFromPath(const CString& path, int style) {
  CString p = path;
  StripTrailingSeparator(p, style);
  const size_t sep = p.GetText().rfind(PathSeparatorForPathStyle(style));
  return sep == std::u16string::npos ? p : CString(p.GetText().substr(sep + 1));
}

void CFileUtilities::SetPathExtension(CString& path, const CString& extension, int style) {
  const char16_t sep = PathSeparatorForPathStyle(style);
  std::u16string t = path.GetText();
  const size_t lastSep = t.rfind(sep);
  const size_t leafStart = lastSep == std::u16string::npos ? 0 : lastSep + 1;
  const size_t dot = t.find(u'.', leafStart);
  if (dot != std::u16string::npos)
    t.resize(dot);
  if (extension.IsNotEmpty() && extension[0] != u'.')
    t.push_back(u'.');
  t += extension.GetText();
  path = CString(t);
}

// --- folders ---

CFile CFileUtilities::FindFolder(int16_t, OSType type, bool create, const CString& childName) {
  std::string path;
  switch (type) {
    case kPreferencesFolderType: path = HostFolders::ConfigHome(); break;
    case kApplicationSupportFolderType: path = HostFolders::DataHome(); break;
    case kSharedUserDataFolderType: path = HostFolders::DataHome() + "/Shared"; break;
    case kDesktopFolderType: path = HostFolders::Desktop(); break;
    case kTrashFolderType: path = HostFolders::Trash(); break;
    case kTemporaryFolderType: path = HostFolders::Temporary(); break;
    case kCachedDataFolderType: path = HostFolders::CacheHome(); break;
    case kLogsFolderType: path = HostFolders::StateHome(); break;
    default: return CFile();
  }
  if (create && !MakeFolders(path))
    return CFile();
  CFile folder = FromPOSIX(path);
  if (!folder.DirectoryExists())
    return CFile();
  return childName.IsEmpty() ? folder : folder.GetChild(childName);
}

static CFile Cached(CFile& cache, OSType type, int16_t domain) {
  if (!cache.IsSpecified())
    cache = CFileUtilities::FindFolder(domain, type, true, CString());
  return cache;
}

CFile CFileUtilities::GetPreferencesFolder() {
  static CFile sPreferencesFolder;
  return Cached(sPreferencesFolder, kPreferencesFolderType, kOnSystemDisk);
}

CFile CFileUtilities::GetApplicationSupportFolder() {
  static CFile sAppSupportFolder;
  return Cached(sAppSupportFolder, kApplicationSupportFolderType, kUserDomain);
}

CFile CFileUtilities::GetSharedFolder() {
  static CFile sSharedFolder;
  return Cached(sSharedFolder, kSharedUserDataFolderType, kLocalDomain);
}

CFile CFileUtilities::GetDesktopFolder(int16_t where) { return FindFolder(where, kDesktopFolderType, false, CString()); }

CFile CFileUtilities::GetTrashFolder(int16_t where) { return FindFolder(where, kTrashFolderType, false, CString()); }

// --- the application ---

CFile* CFileUtilities::GetApplicationFile() {
  static CFile theAppFile;
  if (!theAppFile.IsSpecified()) {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n > 0) {
      buffer[n] = 0;
      theAppFile = FromPOSIX(buffer);
    }
  }
  return &theAppFile;
}

CFile CFileUtilities::GetFileInAppFolder(const CString& name) {
  return GetApplicationFile()->GetParent().GetChild(name);
}

// The folder holding the executable stands for the bundle; its "Resources" folder, when there
// is one, for the bundle's resources.
CFile CFileUtilities::GetApplicationResourcesFolder() {
  const CFile app = GetApplicationFile()->GetParent();
  const CFile resources = app.GetChild(CString("Resources"));
  return resources.DirectoryExists() ? resources : app;
}

CFile CFileUtilities::GetBundleResource(const CString& name, const CString& type, const CString& subFolder) {
  CFile folder = GetApplicationResourcesFolder();
  if (subFolder.IsNotEmpty())
    folder = folder.GetChild(subFolder);
  CString leaf = name;
  if (type.IsNotEmpty())
    leaf += CString(".") + type;
  const CFile item = folder.GetChild(leaf);
  return item.Exists() ? item : CFile();
}

CFile CFileUtilities::GetFileInResourcesOrAppFolder(const CString& name) {
  const CFile resource = GetBundleResource(name, CString(), CString());
  return resource.Exists() ? resource : GetFileInAppFolder(name);
}

namespace {

struct PListLookup {
  CString key;
  bool matched = false;
  bool done = false;
  CString value;
};

// Walks the top dictionary's children in order: a <key> names the element that follows it.
void VisitPListEntry(CCFXMLTree& node, uint32_t, void* data) {
  auto& lookup = *static_cast<PListLookup*>(data);
  if (lookup.done || node.GetType() != kCFXMLNodeTypeElement)
    return;
  const CString name = node.GetData();
  if (name == CString("key")) {
    lookup.matched = node.GetElementEnclosedText(false) == lookup.key;
    return;
  }
  if (lookup.matched) {
    lookup.done = true;
    if (name == CString("string") || name == CString("integer") || name == CString("real"))
      lookup.value = node.GetElementEnclosedText(false);
  }
}

}  // namespace

// The Info.plist in the resources folder beside the executable (an XML property list); a
// missing file, key or a value that is not text answers empty.
CString CFileUtilities::GetBundleInfoPListKeyValue(const CString& key) {
  CFile file = GetBundleResource(CString("Info"), CString("plist"), CString());
  return GetPListKeyValue(file, key);
}

CString CFileUtilities::GetPListKeyValue(CFile& file, const CString& key) {
  if (!file.Exists())
    return CString();
  CCFXMLTree tree;
  if (tree.ParseTree(file) != noErr)
    return CString();
  CCFXMLTree dict = tree.GetChildElement(CString("plist")).GetChildElement(CString("dict"));
  if (!dict.IsValid())
    return CString();
  PListLookup lookup;
  lookup.key = key;
  dict.ProcessTree(&VisitPListEntry, false, &lookup);
  return lookup.value;
}

// --- whole files ---

OSErr CFileUtilities::ReadData(CFile& file, CMemBuffer& buffer) {
  StOpenDataFile open(&file, fsRdPerm);
  if (!file.IsForkOpen(kFileForkData))
    return noErr;
  const uint64_t size = file.GetForkSize(kFileForkData);
  if (size > UINT32_MAX)
    return memFullErr;
  if (!buffer.GrowBufferToSize(uint32_t(size), false))
    return memFullErr;
  if (size == 0)
    return noErr;
  uint64_t count = size;
  return file.ReadData(buffer.GetBufferData(0), count, 0, fsFromMark);
}

CString CFileUtilities::ReadText(CFile& file, TextEncoding encoding) {
  CMemBuffer buffer;
  if (ReadData(file, buffer) != noErr)
    return CString();
  const uint64_t size = file.GetForkSize(kFileForkData);
  if (size == 0 || !buffer.GetBufferData(0))
    return CString();
  return CString(static_cast<const char*>(buffer.GetBufferData(0)), long(size), encoding);
}

OSErr CFileUtilities::WriteData(CFile& file, const CMemBuffer& buffer) {
  StOpenDataFile open(&file, fsRdWrPerm);
  uint64_t count = buffer.GetBufferSize();
  static const char kNothing = 0;
  const void* data = count ? buffer.GetBufferData(0) : &kNothing;
  return file.WriteData(data, count, 0, fsFromStart, true);
}

OSErr CFileUtilities::WriteText(CFile& file, const CString& text, TextEncoding encoding) {
  CMemBuffer buffer;
  const uint32_t size = text.GetSizeForEncoding(encoding);
  if (size != 0 && !buffer.AddToBuffer(size, text.GetNarrow(encoding)))
    return memFullErr;
  const OSErr err = WriteData(file, buffer);
  if (err == noErr)
    file.SetFileCreatorAndType(0, kTextFileType);
  return err;
}

OSErr CFileUtilities::WriteDataAtomically(CFile& file, const void* data, size_t size) {
  const std::string target = file.GetPOSIXPath();
  if (target.empty())
    return fnfErr;
  const size_t slash = target.find_last_of('/');
  const std::string folder = slash == 0 ? "/" : target.substr(0, slash);
  // The temporary name must stay a legal name however long the target's is: its leaf part is
  // cut so that ".", the cut leaf and ".tmp-XXXXXX" fit in 255 bytes.
  const std::string leaf = target.substr(slash + 1, 200);
  std::string temp = target.substr(0, slash + 1) + "." + leaf + ".tmp-XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);  // created exclusively
  if (fd < 0)
    return FromErrno(errno);
  OSErr err = noErr;
  const auto* bytes = static_cast<const uint8_t*>(data);
  size_t done = 0;
  while (done < size && err == noErr) {
    const ssize_t n = ::write(fd, bytes + done, size - done);
    if (n < 0 && errno != EINTR)
      err = FromErrno(errno);
    else if (n > 0)
      done += size_t(n);
  }
  if (err == noErr && ::fsync(fd) != 0)
    err = FromErrno(errno);
  if (::close(fd) != 0 && err == noErr)
    err = FromErrno(errno);
  if (err == noErr) {
    struct stat st;
    if (::stat(target.c_str(), &st) == 0)
      ::chmod(temp.c_str(), st.st_mode & 07777);
    else
      ::chmod(temp.c_str(), 0644);
    if (::rename(temp.c_str(), target.c_str()) != 0)
      err = FromErrno(errno);
  }
  if (err != noErr) {
    ::unlink(temp.c_str());
    return err;
  }
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  file.SetFullPath(CString(target.c_str(), -1, kCFStringEncodingUTF8), kCFURLPOSIXPathStyle);
  return noErr;
}

FILE* CFileUtilities::OpenStdioFile(const CFile& file, const char* mode) {
  const std::string path = file.GetPOSIXPath();
  return path.empty() ? nullptr : std::fopen(path.c_str(), mode);
}

char* CFileUtilities::ReadLine(char* buffer, int size, FILE* stream) {
  if (!buffer || size <= 0 || !stream)
    return nullptr;
  int n = 0;
  bool any = false;
  while (n < size - 1) {
    const int c = std::getc(stream);
    if (c == EOF)
      break;
    any = true;
    if (c == '\n' || c == '\r') {
      const int next = std::getc(stream);
      const bool pair = (c == '\n' && next == '\r') || (c == '\r' && next == '\n');
      if (!pair && next != EOF)
        std::ungetc(next, stream);
      buffer[n++] = '\n';
      break;
    }
    buffer[n++] = char(c);
  }
  buffer[n] = 0;
  return any ? buffer : nullptr;
}

// --- names and creation ---

CFile CFileUtilities::GenerateUniqueName(const CFile& folder, const CString& name, bool keepExtension,
                                         bool alwaysNumber) {
  CFile candidate = folder.GetChild(name);
  if (!alwaysNumber && !candidate.Exists() && candidate.GetFileName().IsNotEmpty())
    return candidate;
  CString base = name;
  CString extension;
  if (keepExtension) {
    const long dot = name.ReverseFind(CString("."));
    if (dot >= 0) {
      base = name.Left(uint32_t(dot));
      extension = name.Mid(uint32_t(dot));
    }
  }
  for (long n = 1; n < 100000; ++n) {
    CString suffix;
    suffix.Format(" %li", n);
    const uint32_t total = base.GetLength() + suffix.GetLength() + extension.GetLength();
    if (total > 128) {
      const uint32_t excess = total - 128;
      if (base.GetLength() > excess)
        base.TrimRightCount(excess);
      else
        extension.TrimRightCount(excess);
    }
    candidate = folder.GetChild(base + suffix + extension);
    if (!candidate.Exists() && candidate.GetFileName().IsNotEmpty())
      return candidate;
  }
  return CFile();
}

bool CFileUtilities::CreateTemporaryFile(CFile& result, OSType creator, OSType type, bool folder) {
  const CFile temp = FindFolder(kOnSystemDisk, kTemporaryFolderType, true, CString());
  // Creation is exclusive; a name taken between the choice and the creation is chosen again.
  for (int attempt = 0; attempt < 8; ++attempt) {
    result = GenerateUniqueName(temp, CString("QL_tmp"), false, false);
    const OSErr err = folder ? result.CreateNewDirectory() : result.CreateNewFile(creator, type, kFileForkData, -1);
    if (err == dupFNErr)
      continue;
    if (err != noErr)
      return false;
    return folder ? result.DirectoryExists() : result.FileExists();
  }
  return false;
}

OSErr CFileUtilities::CreateNewDirectoryFromPath(const CFile& base, const CString& relativePath, CFile& result,
                                                 bool* existed, int style) {
  CString path = relativePath;
  StripTrailingSeparator(path, style);
  if (path.IsEmpty()) {
    result = base;
    return noErr;
  }
  const CString leaf = GetFileNameFromPath(path, style);
  CString rest = path.Left(path.GetLength() - leaf.GetLength());
  CFile parent;
  const OSErr err = CreateNewDirectoryFromPath(base, rest, parent, nullptr, style);
  if (err != noErr)
    return err;
  result = parent.GetChild(leaf);
  if (result.Exists()) {
    if (existed)
      *existed = true;
    return noErr;
  }
  if (existed)
    *existed = false;
  return result.CreateNewDirectory();
}

// The freedesktop trash: the item moves into "files" and its origin is written to "info".
OSErr CFileUtilities::MoveFileToTrash(CFile& file) {
  const CFile trash = GetTrashFolder(kOnSystemDisk);
  if (!trash.DirectoryExists())
    return noErr;
  if (!file.Exists())
    return fnfErr;
  CFile files = trash.GetChild(CString("files"));
  CFile info = trash.GetChild(CString("info"));
  if (!files.DirectoryExists() && files.CreateNewDirectory() != noErr)
    return permErr;
  if (!info.DirectoryExists() && info.CreateNewDirectory() != noErr)
    return permErr;
  const std::string origin = file.GetPOSIXPath();
  const CFile target = GenerateUniqueName(files, file.GetFileName(), false, false);
  CFile record = info.GetChild(target.GetFileName() + CString(".trashinfo"));
  char date[32];
  const time_t now = std::time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  std::strftime(date, sizeof(date), "%Y-%m-%dT%H:%M:%S", &local);
  std::string encoded;
  for (unsigned char c : origin) {
    if (std::isalnum(c) || std::strchr("/-_.~", c)) {
      encoded.push_back(char(c));
    } else {
      char hex[4];
      std::snprintf(hex, sizeof(hex), "%%%02X", c);
      encoded += hex;
    }
  }
  const std::string text = "[Trash Info]\nPath=" + encoded + "\nDeletionDate=" + date + "\n";
  if (record.CreateNewFile(kUnknownType, kUnknownType) != noErr)
    return dupFNErr;
  OSErr err = WriteDataAtomically(record, text.data(), text.size());
  if (err != noErr)
    return err;
  CFile moving = file;
  err = moving.MoveTo(files);
  if (err != noErr) {
    record.Delete(false);
    return err;
  }
  if (moving.GetFileName() != target.GetFileName())
    err = moving.Rename(target.GetFileName(), false);
  file.SetAsUnspecified();
  return err;
}

// --- aliases ---

bool CFileUtilities::ResolveAlias(CFile& file) {
  if (!file.IsSpecified() || !file.IsAlias())
    return false;
  char resolved[PATH_MAX];
  if (!::realpath(file.GetPOSIXPath().c_str(), resolved))
    return false;
  FSRef ref{resolved};
  file.SetFSRef(ref, nullptr);
  return true;
}

bool CFileUtilities::ResolveAliasPath(CString& hfsPath) {
  if (!s_isReallyAliased)
    return false;
  bool result = false;
  CFile file(hfsPath, kCFURLHFSPathStyle);
  if (file.IsAlias()) {
    result = ResolveAlias(file);
    hfsPath = file.GetFullPath(kCFURLHFSPathStyle);
  } else if (!file.Exists()) {
    const CString leaf = GetFileNameFromPath(hfsPath, kCFURLHFSPathStyle);
    if (leaf.IsNotEmpty()) {
      CString parent = hfsPath;
      StripTrailingSeparator(parent, kCFURLHFSPathStyle);
      parent.TrimRightCount(leaf.GetLength());
      const bool latch = s_isReallyAliased;
      if (ResolveAliasPath(parent)) {
        CFile child = CFile(parent, kCFURLHFSPathStyle).GetChild(leaf);
        if (child.Exists()) {
          ResolveAlias(child);
          hfsPath = child.GetFullPath(kCFURLHFSPathStyle);
          result = true;
        }
      }
      s_isReallyAliased = latch;
    }
  }
  if (!result)
    s_isReallyAliased = false;
  return result;
}

// --- permissions and volumes ---

bool CFileUtilities::SetPermissionsOfFile(const CFile& file, const AccessClass& user, const AccessClass& group,
                                          const AccessClass& others) {
  const std::string path = file.GetPOSIXPath();
  struct stat st;
  if (path.empty() || ::stat(path.c_str(), &st) != 0)
    return false;
  mode_t mode = st.st_mode;
  auto apply = [&mode](AccessState s, mode_t bit) {
    if (s == kAccessGrant) mode |= bit;
    else if (s == kAccessRevoke) mode &= ~bit;
  };
  apply(user.mRead, 0400); apply(user.mWrite, 0200); apply(user.mExecute, 0100);
  apply(group.mRead, 040); apply(group.mWrite, 020); apply(group.mExecute, 010);
  apply(others.mRead, 04); apply(others.mWrite, 02); apply(others.mExecute, 01);
  if (mode == st.st_mode)
    return true;
  return ::chmod(path.c_str(), mode & 07777) == 0;
}

bool CFileUtilities::AreAllFilesWritable(CFile& item) {
  if (!item.IsVisible())
    return true;
  if (item.DirectoryExists()) {
    CFileList list(item, false);
    for (CFile& entry : list)
      if (!AreAllFilesWritable(entry))
        return false;
    return true;
  }
  StOpenDataFile open(&item, fsWrPerm);
  return open.IsOpen();
}

OSErr CFileUtilities::GetIndVolume(uint32_t index, CString* name, int16_t* volumeRef) {
  CString volumeName;
  std::string mount;
  if (!CFile::GetVolume(index, volumeName, mount))
    return nsvErr;
  if (name)
    *name = volumeName;
  if (volumeRef)
    *volumeRef = int16_t(-int32_t(index));
  return noErr;
}

OSErr CFileUtilities::GetVolumeInfo(int16_t volumeRef, VolumeInfo& info) {
  CString name;
  std::string mount;
  if (volumeRef >= 0 || !CFile::GetVolume(uint32_t(-int32_t(volumeRef)), name, mount))
    return nsvErr;
  struct statvfs vfs;
  if (::statvfs(mount.c_str(), &vfs) != 0)
    return FromErrno(errno);
  info.mName = name;
  info.mRootFolder = FromPOSIX(mount);
  info.mTotalBytes = uint64_t(vfs.f_blocks) * vfs.f_frsize;
  info.mFreeBytes = uint64_t(vfs.f_bavail) * vfs.f_frsize;
  return noErr;
}

OSErr CFileUtilities::SetNumMaxOpenFiles(uint32_t count) {
  rlimit limit{count, count};
  return ::setrlimit(RLIMIT_NOFILE, &limit) == 0 ? noErr : paramErr;
}

// --- CFileList ---

CFileList::CFileList(const CFile& folder, bool recursive, Filter filter, void* caller) {
  AddDirContents(folder, recursive, filter, caller);
}

void CFileList::AddDirContents(const CFile& folder, bool recursive, Filter filter, void* caller) {
  AddDirContents(folder, recursive, filter, caller, 0);
}

// Links are followed to folders; a depth limit stops a chain of links leading back up.
void CFileList::AddDirContents(const CFile& folder, bool recursive, Filter filter, void* caller, int depth) {
  if (!folder.DirectoryExists() || depth > 64)
    return;
  std::vector<std::string> names;
  const std::string path = folder.GetPOSIXPath();
  if (DIR* dir = ::opendir(path.c_str())) {
    while (dirent* e = ::readdir(dir))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
        names.emplace_back(e->d_name);
    ::closedir(dir);
  }
  for (const std::string& name : names) {
    CFile entry;
    FSRef ref{path == "/" ? "/" + name : path + "/" + name};
    entry.SetFSRef(ref, nullptr);
    CFileUtilities::ResolveAlias(entry);
    if (recursive && entry.DirectoryExists())
      AddDirContents(entry, recursive, filter, caller, depth + 1);
    if (!filter || filter(entry, caller))
      push_back(entry);
  }
}

// --- disk images ---

OSErr CFileUtilities::MountDiskImage(CFile& image, CFile* volume, uint32_t expectedChecksum, bool,
                                     const CString& mountPoint) {
  if (!image.FileExists())
    return fnfErr;
  if (expectedChecksum != 0 && image.GetAdler32Checksum() != expectedChecksum)
    return checksumErr;
  EjectDiskImage(image, true);
  if (mountPoint.IsNotEmpty())
    EjectDiskImageVolume(mountPoint, true);
  CFile temporary;
  CFile& target = volume ? *volume : temporary;
  return target.SetFullPath(mountPoint, kCFURLPOSIXPathStyle);
}

OSErr CFileUtilities::EjectDiskImage(const CFile& image, bool wait) {
  EjectDiskImageVolume(image.GetFullPath(kCFURLPOSIXPathStyle), wait);
  return noErr;
}

void CFileUtilities::EjectDiskImageVolume(const CString&, bool) {}
