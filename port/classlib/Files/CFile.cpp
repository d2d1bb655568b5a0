#include "classlib/Files/CFile.h"

#include "classlib/Files/CFileUtilities.h"
#include "classlib/System/CMemBuffer.h"
#include "classlib/Text/CTextUtilities.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

const char* const CFile::kRootVolumeName = "Root";

namespace {

const char kFinderInfoAttr[] = "user.sundera.FinderInfo";

std::vector<std::pair<CString, std::string>>& Volumes() {
  static std::vector<std::pair<CString, std::string>> s_volumes{{CString(CFile::kRootVolumeName), "/"}};
  return s_volumes;
}

OSErr ErrnoToOSErr(int e) {
  switch (e) {
    case 0: return noErr;
    case ENOENT: case ENOTDIR: return fnfErr;
    case EEXIST: return dupFNErr;
    case EACCES: case EPERM: case EROFS: return permErr;
    case ENOTEMPTY: case EBUSY: case ETXTBSY: return fBsyErr;
    case ENAMETOOLONG: return bdNamErr;
    case EINVAL: return paramErr;
    case ENOMEM: return memFullErr;
    case ENOSPC: return dskFulErr;
    default: return ioErr;
  }
}

bool LStat(const std::string& p, struct stat& st) { return !p.empty() && ::lstat(p.c_str(), &st) == 0; }

bool IsDir(const std::string& p) {
  struct stat st;
  return !p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/')
    return folder + name;
  return folder + "/" + name;
}

std::string DirName(const std::string& p) {
  const size_t slash = p.find_last_of('/');
  if (slash == std::string::npos || p == "/")
    return std::string();
  return slash == 0 ? "/" : p.substr(0, slash);
}

std::string BaseName(const std::string& p) {
  const size_t slash = p.find_last_of('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

// HFS names may hold "/", POSIX names ":"; the two swap between the styles.
std::string SwapColonSlash(std::string s) {
  for (char& c : s)
    c = c == ':' ? '/' : (c == '/' ? ':' : c);
  return s;
}

// The entry of folder whose name equals name ignoring case; the exact name wins.
bool FindNoCase(const std::string& folder, const std::string& name, std::string& found) {
  struct stat st;
  if (::lstat(Join(folder, name).c_str(), &st) == 0) {
    found = name;
    return true;
  }
  DIR* dir = ::opendir(folder.c_str());
  if (!dir)
    return false;
  const CString wanted(name.c_str(), -1, kCFStringEncodingUTF8);
  std::vector<std::string> matches;
  while (dirent* e = ::readdir(dir)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
      continue;
    if (CString(e->d_name, -1, kCFStringEncodingUTF8).EqualNoCase(wanted))
      matches.emplace_back(e->d_name);
  }
  ::closedir(dir);
  if (matches.empty())
    return false;
  std::sort(matches.begin(), matches.end());  // several case variants: a stable choice
  found = matches.front();
  return true;
}

// One name, never a path: ":" separates HFS components (it would become "/" here), and no
// POSIX name holds a zero unit.
bool IsLeafName(const CString& leaf) {
  for (char16_t c : leaf.GetText())
    if (c == u':' || c == 0)
      return false;
  return true;
}

bool LengthsFit(const std::string& posix) {
  if (posix.size() > CFile::kMaxPathBytes)
    return false;
  size_t start = 0;
  while (start < posix.size()) {
    size_t end = posix.find('/', start);
    if (end == std::string::npos)
      end = posix.size();
    if (end - start > CFile::kMaxNameBytes)
      return false;
    start = end + 1;
  }
  return true;
}

// Splits an absolute POSIX path, resolving each component without regard to case. Returns
// the existing prefix in folder, and the first missing component (if any) in missing;
// rest is true when components follow the missing one.
void ResolveNoCase(const std::string& posix, std::string& existing, std::string& missing, bool& rest) {
  existing = "/";
  missing.clear();
  rest = false;
  std::vector<std::string> parts;
  size_t start = 1;
  while (start <= posix.size()) {
    size_t end = posix.find('/', start);
    if (end == std::string::npos)
      end = posix.size();
    if (end > start)
      parts.push_back(posix.substr(start, end - start));
    start = end + 1;
  }
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string found;
    if (parts[i] == ".")
      continue;
    if (parts[i] == "..") {
      const std::string up = DirName(existing);
      existing = up.empty() ? "/" : up;
      continue;
    }
    if (!FindNoCase(existing, parts[i], found)) {
      missing = parts[i];
      rest = i + 1 < parts.size();
      return;
    }
    existing = Join(existing, found);
  }
}

OSErr ReadFinderInfo(const std::string& p, FileInfo& info) {
  uint8_t raw[16];
  const ssize_t n = ::lgetxattr(p.c_str(), kFinderInfoAttr, raw, sizeof(raw));
  info = FileInfo{kUnknownType, kUnknownType, 0, 0, 0, 0};
  if (n == ssize_t(sizeof(raw))) {
    auto be32 = [&](int o) { return uint32_t(raw[o]) << 24 | uint32_t(raw[o + 1]) << 16 | uint32_t(raw[o + 2]) << 8 | raw[o + 3]; };
    auto be16 = [&](int o) { return uint16_t(raw[o] << 8 | raw[o + 1]); };
    info.fileType = be32(0);
    info.fileCreator = be32(4);
    info.finderFlags = be16(8);
    info.locationV = int16_t(be16(10));
    info.locationH = int16_t(be16(12));
    info.reservedField = be16(14);
  }
  return noErr;
}

OSErr WriteFinderInfo(const std::string& p, const FileInfo& info) {
  uint8_t raw[16];
  auto put32 = [&](int o, uint32_t v) { raw[o] = uint8_t(v >> 24); raw[o + 1] = uint8_t(v >> 16); raw[o + 2] = uint8_t(v >> 8); raw[o + 3] = uint8_t(v); };
  auto put16 = [&](int o, uint16_t v) { raw[o] = uint8_t(v >> 8); raw[o + 1] = uint8_t(v); };
  put32(0, info.fileType);
  put32(4, info.fileCreator);
  put16(8, info.finderFlags);
  put16(10, uint16_t(info.locationV));
  put16(12, uint16_t(info.locationH));
  put16(14, info.reservedField);
  if (::lsetxattr(p.c_str(), kFinderInfoAttr, raw, sizeof(raw), 0) == 0)
    return noErr;
  // File systems without user attributes (and symbolic links) keep no Finder information.
  if (errno == ENOTSUP || errno == EPERM)
    return noErr;
  return ErrnoToOSErr(errno);
}

int OpenFlags(int8_t permission) {
  switch (permission) {
    case fsRdPerm: return O_RDONLY;
    case fsWrPerm: return O_WRONLY;
    default: return O_RDWR;
  }
}

OSErr CopyItem(const std::string& from, const std::string& to) {
  struct stat st;
  if (!LStat(from, st))
    return fnfErr;
  if (LStat(to, st))
    return dupFNErr;
  ::lstat(from.c_str(), &st);
  if (S_ISLNK(st.st_mode)) {
    std::string target(4096, '\0');
    const ssize_t n = ::readlink(from.c_str(), target.data(), target.size());
    if (n < 0)
      return ErrnoToOSErr(errno);
    target.resize(size_t(n));
    return ::symlink(target.c_str(), to.c_str()) == 0 ? noErr : ErrnoToOSErr(errno);
  }
  if (S_ISDIR(st.st_mode)) {
    if (::mkdir(to.c_str(), st.st_mode & 07777) != 0)
      return ErrnoToOSErr(errno);
    DIR* dir = ::opendir(from.c_str());
    if (!dir)
      return ErrnoToOSErr(errno);
    OSErr err = noErr;
    while (dirent* e = ::readdir(dir)) {
      if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
        continue;
      err = CopyItem(Join(from, e->d_name), Join(to, e->d_name));
      if (err != noErr)
        break;
    }
    ::closedir(dir);
    return err;
  }
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0)
    return ErrnoToOSErr(errno);
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
  if (out < 0) {
    const int e = errno;
    ::close(in);
    return ErrnoToOSErr(e);
  }
  OSErr err = noErr;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(in, buf, sizeof(buf));
    if (n < 0) { err = ErrnoToOSErr(errno); break; }
    if (n == 0) break;
    ssize_t done = 0;
    while (done < n) {
      const ssize_t w = ::write(out, buf + done, size_t(n - done));
      if (w < 0) { err = ErrnoToOSErr(errno); break; }
      done += w;
    }
    if (err != noErr) break;
  }
  ::close(in);
  if (::close(out) != 0 && err == noErr)
    err = ErrnoToOSErr(errno);
  FileInfo info;
  ReadFinderInfo(from, info);
  if (err == noErr && (info.fileType != kUnknownType || info.fileCreator != kUnknownType || info.finderFlags))
    WriteFinderInfo(to, info);
  return err;
}

}  // namespace

// --- volumes and path styles ---

void CFile::AddVolume(const CString& name, const std::string& mountPoint) {
  for (auto& v : Volumes())
    if (v.first.EqualNoCase(name)) {
      v.second = mountPoint;
      return;
    }
  Volumes().emplace_back(name, mountPoint);
}

bool CFile::GetVolume(uint32_t index, CString& name, std::string& mountPoint) {
  if (index == 0 || index > Volumes().size())
    return false;
  name = Volumes()[index - 1].first;
  mountPoint = Volumes()[index - 1].second;
  return true;
}

bool CFile::PathToPOSIX(const CString& path, int style, std::string& posix) {
  posix.clear();
  // A zero unit would end the narrow text early and name a shorter path: refused.
  for (char16_t c : path.GetText())
    if (c == 0)
      return false;
  const std::string text = path.GetUTF8();
  if (text.empty())
    return false;
  if (style == kCFURLHFSPathStyle) {
    const size_t colon = text.find(':');
    const CString volume(text.substr(0, colon).c_str(), -1, kCFStringEncodingUTF8);
    std::string mount;
    for (const auto& v : Volumes())
      if (v.first.EqualNoCase(volume))
        mount = v.second;
    if (mount.empty())
      return false;
    posix = mount;
    if (colon != std::string::npos) {
      size_t start = colon + 1;
      while (start < text.size()) {
        size_t end = text.find(':', start);
        if (end == std::string::npos)
          end = text.size();
        posix = Join(posix, SwapColonSlash(text.substr(start, end - start)));
        start = end + 1;
      }
    }
  } else if (style == kCFURLWindowsPathStyle) {
    std::string rest = text;
    if (rest.size() >= 2 && rest[1] == ':' && std::isalpha(uint8_t(rest[0])))
      rest.erase(0, 2);  // a drive letter names the one root
    posix = "/";
    size_t start = 0;
    while (start < rest.size()) {
      size_t end = rest.find_first_of("\\/", start);
      if (end == std::string::npos)
        end = rest.size();
      if (end > start)
        posix = Join(posix, rest.substr(start, end - start));
      start = end + 1;
    }
  } else {
    if (text[0] != '/')
      return false;
    posix = text;
    while (posix.size() > 1 && posix.back() == '/')
      posix.pop_back();
  }
  return LengthsFit(posix);
}

CString CFile::POSIXToPath(const std::string& posix, int style, bool folder) {
  if (posix.empty())
    return CString();
  if (style == kCFURLHFSPathStyle) {
    // The volume whose mount point is the longest prefix of the path.
    size_t best = 0;
    for (size_t i = 0; i < Volumes().size(); ++i) {
      const std::string& m = Volumes()[i].second;
      const bool under = posix == m || (m == "/" ? posix[0] == '/' : posix.compare(0, m.size() + 1, m + "/") == 0);
      if (under && m.size() > Volumes()[best].second.size())
        best = i;
    }
    const std::string& mount = Volumes()[best].second;
    std::string result = Volumes()[best].first.GetUTF8();
    std::string rest = posix.size() > mount.size() ? posix.substr(mount == "/" ? 1 : mount.size() + 1) : "";
    size_t start = 0;
    while (start < rest.size()) {
      size_t end = rest.find('/', start);
      if (end == std::string::npos)
        end = rest.size();
      result += ":" + SwapColonSlash(rest.substr(start, end - start));
      start = end + 1;
    }
    if (folder || rest.empty())
      result += ":";
    return CString(result.c_str(), -1, kCFStringEncodingUTF8);
  }
  std::string result = posix;
  if (style == kCFURLWindowsPathStyle)
    std::replace(result.begin(), result.end(), '/', '\\');
  const char sep = style == kCFURLWindowsPathStyle ? '\\' : '/';
  if (folder && result.back() != sep)
    result.push_back(sep);
  return CString(result.c_str(), -1, kCFStringEncodingUTF8);
}

// --- construction and location ---

CFile::CFile(const FSRef& ref, const CString* name) { SetFSRef(ref, name); }

CFile::CFile(const CString& path, int pathStyle) { SetFullPath(path, pathStyle); }

CFile::CFile(const CFile& other) {
  other.ResolveFile();
  if (other.IsRefValid()) {
    mFSRef = other.mFSRef;
    mName = other.mName;
  }
}

CFile& CFile::operator=(const CFile& other) {
  if (this == &other)
    return *this;
  Clear();
  other.ResolveFile();
  if (other.IsRefValid()) {
    mFSRef = other.mFSRef;
    mName = other.mName;
  }
  return *this;
}

CFile::~CFile() {
  CloseFork(kFileForkData);
  CloseFork(kFileForkResource);
}

void CFile::Clear() {
  CloseFork(kFileForkData);
  CloseFork(kFileForkResource);
  mFSRef.mPath.clear();
  mName.Empty();
  mDataForkRefNum = -1;
  mResForkRefNum = -1;
  mResolveTried = false;
}

void CFile::SetAsUnspecified() { Clear(); }

void CFile::SetFSRef(const FSRef& ref, const CString* name) {
  Clear();
  mFSRef = ref;
  if (name)
    mName = *name;
}

OSErr CFile::SetFullPath(const CString& path, int pathStyle) {
  Clear();
  const char16_t sep = CFileUtilities::PathSeparatorForPathStyle(pathStyle);
  const bool folder = path.IsNotEmpty() && path[int(path.GetLength() - 1)] == sep;
  bool relative = false;
  if (pathStyle == kCFURLHFSPathStyle)
    relative = path.IsNotEmpty() && path[0] == u':';
  else if (pathStyle != kCFURLWindowsPathStyle)
    relative = path.IsEmpty() || path[0] != u'/';
  CString full = path;
  if (relative) {
    const CString base = CFileUtilities::GetApplicationFile()->GetParent().GetFullPath(pathStyle);
    if (base.IsEmpty())
      return fnfErr;
    full = base;
    CString tail = path;
    tail.TrimLeft(sep);
    CFileUtilities::AddTrailingSeparator(full, pathStyle);
    full += tail;
  }
  std::string posix;
  if (!PathToPOSIX(full, pathStyle, posix))
    return fnfErr;
  std::string existing, missing;
  bool rest = false;
  ResolveNoCase(posix, existing, missing, rest);
  if (rest)
    return fnfErr;  // the folder that would hold the item does not exist
  mFSRef.mPath = existing;
  if (!missing.empty()) {
    mName = CString(SwapColonSlash(missing).c_str(), -1, kCFStringEncodingUTF8);
    if (folder)
      mName += CString(u":");
  }
  mResolveTried = true;
  return noErr;
}

void CFile::ResolveFile() const {
  if (mResolveTried || mName.IsEmpty())
    return;
  mResolveTried = true;
  if (mFSRef.mPath.empty())
    return;
  CString leaf = mName;
  leaf.TrimRight(u':');
  std::string found;
  if (FindNoCase(mFSRef.mPath, SwapColonSlash(leaf.GetUTF8()), found)) {
    mFSRef.mPath = Join(mFSRef.mPath, found);
    mName.Empty();
  }
}

bool CFile::IsRefValid() const {
  struct stat st;
  return LStat(mFSRef.mPath, st);
}

OSErr CFile::GetFSRef(FSRef& ref) const {
  ResolveFile();
  if (!IsRefValid())
    return fnfErr;
  ref = mFSRef;
  return noErr;
}

std::string CFile::GetPOSIXPath() const {
  ResolveFile();
  if (!IsRefValid())
    return std::string();
  if (mName.IsEmpty())
    return mFSRef.mPath;
  CString leaf = mName;
  leaf.TrimRight(u':');
  return Join(mFSRef.mPath, SwapColonSlash(leaf.GetUTF8()));
}

CString CFile::GetFullPath(int pathStyle) const {
  const std::string posix = GetPOSIXPath();
  if (posix.empty())
    return CString();
  const bool folder = mName.IsEmpty() ? IsDir(posix) : mName[int(mName.GetLength() - 1)] == u':';
  return POSIXToPath(posix, pathStyle, folder);
}

CString CFile::GetFileName() const {
  ResolveFile();
  if (!IsRefValid())
    return CString();
  if (mName.IsNotEmpty()) {
    CString leaf = mName;
    leaf.TrimRight(u':');
    return leaf;
  }
  if (mFSRef.mPath == "/")
    return CString(kRootVolumeName);
  return CString(SwapColonSlash(BaseName(mFSRef.mPath)).c_str(), -1, kCFStringEncodingUTF8);
}

CString CFile::GetExtension() const {
  if (!IsSpecified())
    return CString();
  return CFileUtilities::GetExtensionFromPath(GetFileName(), kCFURLHFSPathStyle);
}

CFile CFile::GetParent() const {
  ResolveFile();
  CFile parent;
  if (!IsRefValid())
    return parent;
  if (mName.IsNotEmpty())
    parent.mFSRef = mFSRef;
  else
    parent.mFSRef.mPath = DirName(mFSRef.mPath);
  return parent;
}

CFile CFile::GetChild(const CString& name) const {
  CFile child;
  if (!DirectoryExists() || name.IsEmpty())
    return child;
  CString leaf = name;
  leaf.TrimRight(u':');
  if (!IsLeafName(leaf))
    return child;
  const std::string posixName = SwapColonSlash(leaf.GetUTF8());
  if (posixName.empty() || posixName.size() > kMaxNameBytes || posixName == "." || posixName == ".." ||
      Join(mFSRef.mPath, posixName).size() > kMaxPathBytes)
    return child;
  std::string found;
  if (FindNoCase(mFSRef.mPath, posixName, found)) {
    child.mFSRef.mPath = Join(mFSRef.mPath, found);
  } else {
    child.mFSRef = mFSRef;
    child.mName = name;
  }
  child.mResolveTried = true;
  return child;
}

int16_t CFile::GetVolRefNum() const {
  ResolveFile();
  struct stat st;
  if (!LStat(mFSRef.mPath, st))
    return -1;
  // Volume numbers are negative on the platform the callers knew; derive one from the device.
  return int16_t(-1 - int16_t(st.st_dev & 0x3FFF));
}

uint32_t CFile::GetDirectoryID() const {
  if (!Exists())
    return 0;
  struct stat st;
  return LStat(mFSRef.mPath, st) ? uint32_t(st.st_ino) : 0;
}

OSErr CFile::GetFileInfo(FileInfo& info) const {
  if (!Exists())
    return fnfErr;
  return ReadFinderInfo(mFSRef.mPath, info);
}

OSErr CFile::SetFileInfo(const FileInfo& info) {
  if (!Exists())
    return fnfErr;
  return WriteFinderInfo(mFSRef.mPath, info);
}

OSErr CFile::SetFileCreatorAndType(OSType creator, OSType type) {
  FileInfo info;
  OSErr err = GetFileInfo(info);
  if (err != noErr)
    return err;
  info.fileCreator = creator;
  info.fileType = type;
  return SetFileInfo(info);
}

OSType CFile::GetFileType() const {
  FileInfo info;
  return GetFileInfo(info) == noErr ? info.fileType : kUnknownType;
}

OSType CFile::GetFileCreator() const {
  FileInfo info;
  return GetFileInfo(info) == noErr ? info.fileCreator : kUnknownType;
}

bool CFile::IsSpecified() const {
  ResolveFile();
  return IsRefValid();
}

bool CFile::Exists() const {
  ResolveFile();
  return IsRefValid() && mName.IsEmpty();
}

bool CFile::FileExists() const { return Exists() && !IsDir(mFSRef.mPath); }

bool CFile::DirectoryExists() const { return Exists() && IsDir(mFSRef.mPath); }

// Dot files are the invisible ones here, besides the Finder flag.
bool CFile::IsVisible() const {
  if (!Exists())
    return true;
  if (BaseName(mFSRef.mPath).starts_with("."))
    return false;
  FileInfo info;
  return GetFileInfo(info) != noErr || (info.finderFlags & kIsInvisible) == 0;
}

// Symbolic links are the aliases of this file system.
bool CFile::IsAlias() const {
  if (!Exists())
    return false;
  struct stat st;
  return LStat(mFSRef.mPath, st) && S_ISLNK(st.st_mode);
}

// --- forks ---

int32_t CFile::OpenFork(FileForkType fork, int8_t permission, bool create) {
  if (fork != kFileForkData)
    return -1;
  if (create && !Exists())
    if (CreateNewFile(kUnknownType, kUnknownType, fork, -1) != noErr)
      return -1;
  if (mDataForkRefNum != -1 || !Exists())
    return -1;
  const int fd = ::open(mFSRef.mPath.c_str(), OpenFlags(permission) | O_CLOEXEC);
  if (fd < 0)
    return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  mDataForkRefNum = fd;
  mDataForkWritable = permission != fsRdPerm;
  return fd;
}

OSErr CFile::CloseFork(FileForkType fork) {
  if (fork != kFileForkData || mDataForkRefNum == -1)
    return fnfErr;
  OSErr err = noErr;
  if (mDataForkWritable && ::fsync(mDataForkRefNum) != 0 && errno != EINVAL && errno != EBADF)
    err = ErrnoToOSErr(errno);
  if (::close(mDataForkRefNum) != 0 && err == noErr)
    err = ErrnoToOSErr(errno);
  mDataForkRefNum = -1;
  return err;
}

uint64_t CFile::GetForkSize(FileForkType fork) {
  const bool wasOpen = IsForkOpen(fork);
  if (!wasOpen && OpenFork(fork, fsRdPerm, false) == -1)
    return 0;
  struct stat st;
  const uint64_t size = ::fstat(mDataForkRefNum, &st) == 0 ? uint64_t(st.st_size) : 0;
  if (!wasOpen)
    CloseFork(fork);
  return size;
}

static bool NewPosition(int fd, int64_t offset, uint16_t mode, off_t& position) {
  switch (mode & 3) {
    case fsAtMark: position = ::lseek(fd, 0, SEEK_CUR); break;
    case fsFromStart: position = off_t(offset); break;
    case fsFromLEOF: position = ::lseek(fd, 0, SEEK_END) + offset; break;
    default: position = ::lseek(fd, 0, SEEK_CUR) + offset; break;
  }
  return position >= 0;
}

OSErr CFile::SetForkSize(FileForkType fork, int64_t size, uint16_t positionMode) {
  const bool wasOpen = IsForkOpen(fork);
  if (!wasOpen && OpenFork(fork, fsRdWrPerm, false) == -1)
    return fnfErr;
  off_t end;
  OSErr err = NewPosition(mDataForkRefNum, size, positionMode, end) ? noErr : paramErr;
  if (err == noErr && ::ftruncate(mDataForkRefNum, end) != 0)
    err = ErrnoToOSErr(errno);
  if (err == noErr && ::lseek(mDataForkRefNum, 0, SEEK_CUR) > end)
    ::lseek(mDataForkRefNum, end, SEEK_SET);
  if (!wasOpen)
    CloseFork(fork);
  return err;
}

int64_t CFile::GetForkPosition(FileForkType fork) const {
  if (fork != kFileForkData || mDataForkRefNum == -1)
    return -1;
  return int64_t(::lseek(mDataForkRefNum, 0, SEEK_CUR));
}

OSErr CFile::SetForkPosition(FileForkType fork, int64_t offset, uint16_t positionMode) {
  if (fork != kFileForkData || mDataForkRefNum == -1)
    return fnfErr;
  off_t position;
  if (!NewPosition(mDataForkRefNum, offset, positionMode, position))
    return paramErr;
  if (position > ::lseek(mDataForkRefNum, 0, SEEK_END)) {
    ::lseek(mDataForkRefNum, position, SEEK_SET);
    return eofErr;  // positioning past the end is refused, as the File Manager did
  }
  return ::lseek(mDataForkRefNum, position, SEEK_SET) < 0 ? ErrnoToOSErr(errno) : noErr;
}

// Places the fork's mark for a transfer: fnfErr when no fork is open, paramErr when the
// position is out of reach.
static OSErr SeekForTransfer(int fd, int64_t offset, uint16_t positionMode) {
  if (fd == -1)
    return fnfErr;
  off_t position;
  if (!NewPosition(fd, offset, positionMode, position) || ::lseek(fd, position, SEEK_SET) < 0)
    return paramErr;
  return noErr;
}

// Moves request bytes with io(done, left) (a read or a write), retrying interrupted calls;
// count is what moved. A call that moves nothing means the end of the file.
template <class Io>
static OSErr TransferAll(Io io, uint32_t request, uint64_t& count) {
  while (count < request) {
    const ssize_t n = io(count, request - count);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return ErrnoToOSErr(errno);
    }
    if (n == 0)
      return eofErr;
    count += uint64_t(n);
  }
  return noErr;
}

OSErr CFile::ReadData(void* buffer, uint64_t& count, int64_t offset, uint16_t positionMode) {
  const uint32_t request = uint32_t(count);
  count = 0;
  if (const OSErr err = SeekForTransfer(mDataForkRefNum, offset, positionMode); err != noErr)
    return err;
  auto* out = static_cast<uint8_t*>(buffer);
  return TransferAll([&](uint64_t done, uint32_t left) { return ::read(mDataForkRefNum, out + done, left); },
                     request, count);
}

OSErr CFile::WriteData(const void* buffer, uint64_t& count, int64_t offset, uint16_t positionMode, bool truncate) {
  const uint32_t request = uint32_t(count);
  count = 0;
  if (const OSErr err = SeekForTransfer(mDataForkRefNum, offset, positionMode); err != noErr)
    return err;
  const auto* in = static_cast<const uint8_t*>(buffer);
  const OSErr err = TransferAll(
      [&](uint64_t done, uint32_t left) { return ::write(mDataForkRefNum, in + done, left); }, request, count);
  if (err != noErr)
    return err;
  if (truncate)
    return SetForkSize(kFileForkData, 0, fsFromMark);
  return noErr;
}

// --- creating, deleting, moving ---

OSErr CFile::CreateNewFile(OSType creator, OSType type, FileForkType fork, int16_t) {
  ResolveFile();
  if (!IsRefValid())
    return fnfErr;
  mResolveTried = false;
  if (fork != kFileForkData)
    return paramErr;  // no resource forks here
  if (mName.IsEmpty())
    return dupFNErr;
  const std::string path = GetPOSIXPath();
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0)
    return ErrnoToOSErr(errno);
  ::close(fd);
  mFSRef.mPath = path;
  mName.Empty();
  SetFileCreatorAndType(creator, type);
  return noErr;
}

OSErr CFile::CreateNewDirectory() {
  ResolveFile();
  if (!IsRefValid())
    return fnfErr;
  if (mName.IsEmpty())
    return IsDir(mFSRef.mPath) ? dupFNErr : fnfErr;
  const std::string path = GetPOSIXPath();
  mResolveTried = false;
  if (::mkdir(path.c_str(), 0755) != 0)
    return ErrnoToOSErr(errno);
  mFSRef.mPath = path;
  mName.Empty();
  return noErr;
}

OSErr CFile::Delete(bool recursive) {
  if (recursive && DirectoryExists() && !IsAlias()) {
    const OSErr err = DeleteDirectoryContents();
    if (err != noErr)
      return err;
  }
  if (!Exists())
    return fnfErr;
  CloseFork(kFileForkData);
  struct stat st;
  LStat(mFSRef.mPath, st);
  const bool folder = S_ISDIR(st.st_mode);
  const std::string parent = DirName(mFSRef.mPath);
  const std::string leaf = BaseName(mFSRef.mPath);
  if ((folder ? ::rmdir(mFSRef.mPath.c_str()) : ::unlink(mFSRef.mPath.c_str())) != 0)
    return ErrnoToOSErr(errno);
  mFSRef.mPath = parent;
  mName = CString(SwapColonSlash(leaf).c_str(), -1, kCFStringEncodingUTF8);
  mResolveTried = true;
  return noErr;
}

OSErr CFile::DeleteDirectoryContents() {
  if (!DirectoryExists())
    return fnfErr;
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(mFSRef.mPath.c_str())) {
    while (dirent* e = ::readdir(dir))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
        names.emplace_back(e->d_name);
    ::closedir(dir);
  }
  OSErr err = noErr;
  for (const std::string& name : names) {
    CFile entry;
    entry.mFSRef.mPath = Join(mFSRef.mPath, name);
    // A link is deleted as a file: what it points to is never touched.
    if (entry.DirectoryExists() && !entry.IsAlias())
      entry.DeleteDirectoryContents();
    err = entry.Delete(false);
  }
  return err;
}

OSErr CFile::MoveTo(const CFile& folder) {
  if (!Exists())
    return fnfErr;
  if (!folder.DirectoryExists())
    return fnfErr;
  mResolveTried = false;
  const std::string leaf = BaseName(mFSRef.mPath);
  const std::string target = Join(folder.GetPOSIXPath(), leaf);
  struct stat st;
  if (LStat(target, st))
    return dupFNErr;
  CloseFork(kFileForkData);
  if (::rename(mFSRef.mPath.c_str(), target.c_str()) == 0) {
    mFSRef.mPath = target;
    return noErr;
  }
  if (errno != EXDEV)
    return ErrnoToOSErr(errno);
  // Another volume: copy, then delete the original.
  OSErr err = CopyItem(mFSRef.mPath, target);
  if (err != noErr)
    return err;
  err = Delete(true);
  if (err != noErr)
    return err;
  mFSRef.mPath = target;
  mName.Empty();
  return noErr;
}

OSErr CFile::Rename(const CString& newName, bool replace) {
  ResolveFile();
  mResolveTried = false;
  if (!IsRefValid())
    return fnfErr;
  CString leaf = newName;
  leaf.TrimRight(u':');
  if (!IsLeafName(leaf))
    return bdNamErr;
  const std::string posixName = SwapColonSlash(leaf.GetUTF8());
  if (posixName.empty() || posixName.size() > kMaxNameBytes || posixName == "." || posixName == "..")
    return bdNamErr;
  if (replace) {
    CFile sibling = GetParent().GetChild(newName);
    if (sibling.Exists() && !(sibling.mFSRef.mPath == mFSRef.mPath && mName.IsEmpty()))
      sibling.Delete(false);
  }
  if (mName.IsNotEmpty()) {
    mName = newName;
    return noErr;
  }
  const std::string target = Join(DirName(mFSRef.mPath), posixName);
  struct stat st;
  if (target != mFSRef.mPath && LStat(target, st) && !CString(target.c_str(), -1, kCFStringEncodingUTF8)
                                                          .EqualNoCase(CString(mFSRef.mPath.c_str(), -1, kCFStringEncodingUTF8)))
    return dupFNErr;
  if (::rename(mFSRef.mPath.c_str(), target.c_str()) != 0)
    return ErrnoToOSErr(errno);
  mFSRef.mPath = target;
  return noErr;
}

OSErr CFileUtilities::CopyTo(const CFile& source, const CFile& destination) {
  const std::string from = source.GetPOSIXPath();
  if (from.empty() || !source.Exists())
    return fnfErr;
  const CFile folder = destination.GetParent();
  if (!folder.DirectoryExists())
    return fnfErr;
  CString leaf = destination.GetFileName();
  const std::string to = Join(folder.GetPOSIXPath(), SwapColonSlash(leaf.GetUTF8()));
  return CopyItem(from, to);
}

uint32_t CFile::GetAdler32Checksum() {
  if (!FileExists())
    return 0;
  CMemBuffer work(65536, 0);
  if (work.GetBufferSize() != 65536)
    return 0;
  StOpenDataFile open(this, fsRdPerm);
  if (!IsForkOpen(kFileForkData) || SetForkPosition(kFileForkData, 0, fsFromStart) != noErr)
    return 0;
  // The whole file is summed, its last partial block included.
  uLong sum = adler32(0, Z_NULL, 0);
  for (;;) {
    uint64_t count = 65536;
    const OSErr err = ReadData(work.GetBufferData(0), count, 0, fsFromMark);
    sum = adler32(sum, static_cast<const Bytef*>(work.GetBufferData(0)), uInt(count));
    if (err != noErr)
      break;
  }
  return uint32_t(sum);
}

// --- StOpenDataFile ---

StOpenDataFile::StOpenDataFile(CFile* file, int8_t permission) : mFile(file) {
  if (!mFile)
    return;
  if (!mFile->FileExists() && (permission & 2))
    mFile->CreateNewFile(kUnknownType, kUnknownType, kFileForkData, -1);
  if (mFile->FileExists() && !mFile->IsForkOpen(kFileForkData))
    mOpened = mFile->OpenFork(kFileForkData, permission, false) != -1;
}

StOpenDataFile::~StOpenDataFile() {
  if (mOpened)
    mFile->CloseFork(kFileForkData);
}
