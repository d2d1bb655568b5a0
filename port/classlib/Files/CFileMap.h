#pragma once
// A file's contents addressable in memory: ranges mapped with mmap, or, without it, the whole
// file read into one buffer with pointers handed out into it.
#include "classlib/Files/CFile.h"
#include "classlib/System/CMemBuffer.h"

#include <cstdint>
#include <map>

enum MapUsage { kMapReadOnly = 0, kMapReadWriteShared = 1, kMapReadWritePrivate = 2 };

struct MappedPtrInfo {
  uint32_t mSize = 0;
  MapUsage mUsage = kMapReadOnly;
};

class CFileMap {
 public:
  explicit CFileMap(bool usePOSIX = true);
  CFileMap(const CFileMap&) = delete;
  CFileMap& operator=(const CFileMap&) = delete;
  virtual ~CFileMap();

  OSErr Open(const CFile& file, MapUsage usage);
  void* Map(uint64_t offset, uint32_t length, MapUsage usage);
  void Unmap(void* address);
  void Close();
  bool UsesPOSIX() const { return mUseBSD; }

 private:
  CFile mFile;
  MapUsage mUsage = kMapReadOnly;
  bool mUseBSD;
  std::map<void*, MappedPtrInfo> mMappings;
  CMemBuffer mBuffer;
  int mFD = -1;
};
