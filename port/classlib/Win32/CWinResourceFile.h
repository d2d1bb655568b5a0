#pragma once
// Reads the resource directory of a 32-bit Windows PE image: one entry per resource (type,
// name or number, language, file offset, size). Every offset and count read from the image is
// checked against the file's size; a 64-bit image is refused with -1858. The walk's work and
// memory are bounded by the image's size (see the limits below); an image that needs more is
// refused whole with -206.
#include "classlib/Files/CFileMap.h"
#include "classlib/System/MacTypes.h"
#include "classlib/Win32/CWinResourceID.h"

#include <cstdint>
#include <list>

class CFile;

class CWinResourceFile {
 public:
  CWinResourceFile() = default;
  CWinResourceFile(const CWinResourceFile&) = delete;
  CWinResourceFile& operator=(const CWinResourceFile&) = delete;
  virtual ~CWinResourceFile() { UnloadFile(); }

  OSErr LoadFile(const CFile& file);
  void UnloadFile();
  bool GetResourceInfo(const CWinResourceID& id, const CWinResourceID& type, CWinResourceInfo& info) const;
  const void* GetResourceData(const CWinResourceInfo& info) const;
  static CString GetDebugType(const CWinResourceID& type);
  const std::list<CWinResourceInfo>& GetEntries() const { return mEntries; }

  // Directory tables visited at most, so that a directory leading back into itself ends.
  static constexpr uint32_t kMaxTables = 4096;
  // Directory entries visited at most: more than any real module holds. A walk may also visit
  // no more entries than the image has room for (8 bytes each): only a directory that leads
  // back into itself or shares its tables needs more.
  static constexpr uint32_t kMaxEntries = 65536;
  // Section headers read at most: the Windows loader refuses images with more.
  static constexpr uint32_t kMaxSections = 96;
  // Bytes of names a load may decode and keep, per byte of image. Each name string is decoded
  // once however many entries point at it; each entry keeps copies of its type's, its own and
  // its language's names. Real images stay far below it; names repeated over shared tables
  // exceed it and the image is refused.
  static constexpr uint32_t kNameBytesPerImageByte = 4;
  // Bytes of names decoded and kept by the last load, a refused one too (2 per UTF-16 unit and
  // per name's length field).
  uint64_t GetNameBytes() const { return mNameBytes; }

 private:
  class Reader;
  struct Walk;
  OSErr FindResources(const Reader& image, uint32_t ntOffset);
  OSErr ProcessTable(Walk& walk, uint32_t table, uint32_t level);

  CFileMap mMap{true};
  const uint8_t* mBase = nullptr;
  uint64_t mSize = 0;
  std::list<CWinResourceInfo> mEntries;
  uint64_t mNameBytes = 0;
};

// The application's 'vers' resource: version numbers, release stage and region code.
class CVersionInfo {
 public:
  CVersionInfo() = default;
  explicit CVersionInfo(int16_t index) { InitFromVersResource(index); }
  // There are no Mac resource files here: the fields stay as they are.
  void InitFromVersResource(int16_t index);
  // The first six bytes of a 'vers' record; shorter data changes nothing.
  void InitFromVersData(const uint8_t* bytes, uint32_t size);

  int16_t mMajorVersion = 0;
  int16_t mMinorVersion = 0;
  int16_t mPatchVersion = 0;
  int16_t mReleaseStage = 0;
  int16_t mNonReleaseRevision = 0;
  int16_t mRegionCode = 0;
  CString mStageName;
};
