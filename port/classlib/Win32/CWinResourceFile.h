#pragma once
// Reads the resource directory of a 32-bit Windows PE image: one entry per resource (type,
// name or number, language, file offset, size). Every offset and count read from the image is
// checked against the file's size; a 64-bit image is refused with -1858.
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
  // Directory entries visited at most: more than any real module holds.
  static constexpr uint32_t kMaxEntries = 65536;

 private:
  class Reader;
  OSErr FindResources(const Reader& image, uint32_t ntOffset);
  bool RvaToOffset(const Reader& image, uint32_t ntOffset, uint32_t rva, uint32_t& offset) const;
  OSErr ProcessTable(const Reader& image, uint32_t ntOffset, uint32_t root, uint32_t table, uint32_t level,
                     CWinResourceID& type, CWinResourceID& id, CWinResourceID& language, uint32_t& tables, uint32_t& entries);

  CFileMap mMap{true};
  const uint8_t* mBase = nullptr;
  uint64_t mSize = 0;
  std::list<CWinResourceInfo> mEntries;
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
