#include "classlib/Files/CFileMap.h"

#include "classlib/Files/CFileUtilities.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

CFileMap::CFileMap(bool usePOSIX) : mUseBSD(usePOSIX) {}

CFileMap::~CFileMap() { Close(); }

OSErr CFileMap::Open(const CFile& file, MapUsage usage) {
  if (!file.FileExists())
    return fnfErr;
  mFile = file;
  mUsage = usage;
  if (!mUseBSD)
    return mFile.Exists() ? noErr : fnfErr;
  const std::string path = mFile.GetPOSIXPath();
  if (path.empty())
    return fnfErr;
  mFD = ::open(path.c_str(), (usage == kMapReadWriteShared ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  return mFD < 0 ? permErr : noErr;
}

void* CFileMap::Map(uint64_t offset, uint32_t length, MapUsage usage) {
  if (length == 0)
    length = uint32_t(mFile.GetForkSize(kFileForkData));
  void* address = nullptr;
  // A range past the end of the file is refused: touching it would fault.
  if (offset + length > mFile.GetForkSize(kFileForkData))
    return nullptr;
  if (mUseBSD) {
    if (mFD < 0 || length == 0)
      return nullptr;
    const int protection = usage == kMapReadOnly ? PROT_READ : PROT_READ | PROT_WRITE;
    const int flags = usage == kMapReadWriteShared ? MAP_SHARED : MAP_PRIVATE;
    void* mapped = ::mmap(nullptr, length, protection, flags, mFD, off_t(offset));
    if (mapped == MAP_FAILED)
      return nullptr;
    address = mapped;
  } else {
    if (mBuffer.GetBufferSize() == 0)
      CFileUtilities::ReadData(mFile, mBuffer);
    if (mBuffer.GetBufferSize() == 0 || offset >= mBuffer.GetBufferSize())
      return nullptr;
    address = mBuffer.GetBufferData(uint32_t(offset));
  }
  if (address)
    mMappings[address] = MappedPtrInfo{length, usage};
  return address;
}

void CFileMap::Unmap(void* address) {
  const auto it = mMappings.find(address);
  if (it == mMappings.end())
    return;
  if (mUseBSD) {
    if (it->second.mUsage == kMapReadWriteShared)
      ::msync(address, it->second.mSize, MS_SYNC);
    ::munmap(address, it->second.mSize);
  } else if (mMappings.size() == 1) {
    mBuffer.SetBufferSize(0, false);
  }
  mMappings.erase(it);
}

void CFileMap::Close() {
  while (!mMappings.empty())
    Unmap(mMappings.begin()->first);
  if (mUseBSD) {
    if (mFD != -1)
      ::close(mFD);
    mFD = -1;
  } else {
    mBuffer.SetBufferSize(0, false);
  }
}
