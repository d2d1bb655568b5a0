#include "classlib/Files/CCachedFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

CCachedFile::CCachedFile(int32_t forkRefNum) : mRefNum(forkRefNum) {}

CCachedFile::~CCachedFile() { Flush(); }

void CCachedFile::CopyData(const void* source, void* destination, int32_t count) {
  if (count > 0)
    std::memmove(destination, source, size_t(count));
}

bool CCachedFile::Length(int64_t& length) const {
  struct stat st;
  if (::fstat(mRefNum, &st) != 0)
    return false;
  length = st.st_size;
  return true;
}

OSErr CCachedFile::ReadAt(int64_t position, void* destination, int32_t count, int32_t& got) const {
  got = 0;
  auto* out = static_cast<uint8_t*>(destination);
  while (got < count) {
    const ssize_t n = ::pread(mRefNum, out + got, size_t(count - got), off_t(position + got));
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return errno == EBADF ? fnfErr : ioErr;
    }
    if (n == 0)
      return eofErr;
    got += int32_t(n);
  }
  return noErr;
}

OSErr CCachedFile::WriteAt(int64_t position, const void* source, int32_t count, int32_t& put) const {
  put = 0;
  const auto* in = static_cast<const uint8_t*>(source);
  while (put < count) {
    const ssize_t n = ::pwrite(mRefNum, in + put, size_t(count - put), off_t(position + put));
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return errno == EBADF ? fnfErr : (errno == ENOSPC ? dskFulErr : ioErr);
    }
    put += int32_t(n);
  }
  return noErr;
}

void CCachedFile::Flush() {
  if (mWritePending > 0) {
    int32_t put = 0;
    WriteAt(mWriteStart, mWriteBuffer.data(), mWritePending, put);
  }
  mWriteBuffer.clear();
  mWriteBuffer.shrink_to_fit();
  mWriteStart = 0;
  mWritePending = 0;
}

OSErr CCachedFile::ReadData(void* destination, int32_t count, int32_t& bytesRead) {
  bytesRead = 0;
  Flush();
  if (count <= 0)
    return noErr;
  int32_t refill = mReadLength;
  bool direct = false;
  if (refill == 0) {
    int64_t length = 0;
    if (!Length(length))
      refill = kBufferSize;
    else if (count >= length)
      direct = true;
    else
      refill = int32_t(length < kBufferSize ? length : kBufferSize);
  }
  if (!direct && refill > 0 && int32_t(mReadCache.size()) < refill)
    mReadCache.resize(size_t(refill));
  if (!direct && mPosition >= mReadStart && mReadLength > 0 &&
      mPosition + count - 1 <= mReadStart + mReadLength - 1) {
    CopyData(mReadCache.data() + (mPosition - mReadStart), destination, count);
    bytesRead = count;
    mPosition += count;
    return noErr;
  }
  if (direct || refill < count) {
    const OSErr err = ReadAt(mPosition, destination, count, bytesRead);
    mPosition += bytesRead;
    return err;
  }
  mReadStart = mPosition;
  int32_t got = 0;
  const OSErr err = ReadAt(mPosition, mReadCache.data(), refill, got);
  mReadLength = got;
  const int32_t copied = got < count ? got : count;
  CopyData(mReadCache.data(), destination, copied);
  bytesRead = copied;
  mPosition += copied;
  return err;
}

OSErr CCachedFile::WriteData(const void* source, int32_t count, int32_t& bytesWritten) {
  bytesWritten = 0;
  if (count <= 0)
    return noErr;
  mReadLength = 0;  // the cache may hold bytes this write replaces
  for (;;) {
    if (mWriteBuffer.empty())
      mWriteBuffer.resize(kBufferSize);
    if (mWritePending == 0)
      mWriteStart = mPosition;
    if (mWritePending + int64_t(count) <= kBufferSize) {
      CopyData(source, mWriteBuffer.data() + (mPosition - mWriteStart), count);
      bytesWritten = count;
      mPosition += count;
      mWritePending += count;
      return noErr;
    }
    Flush();
    if (count > kBufferSize)
      break;
  }
  const OSErr err = WriteAt(mPosition, source, count, bytesWritten);
  mPosition += bytesWritten;
  return err;
}

OSErr CCachedFile::SetPosition(uint16_t mode, int32_t offset) {
  Flush();
  int64_t length = 0;
  const bool known = Length(length);
  const OSErr lengthStatus = known ? noErr : ioErr;
  switch (mode) {
    case 1:
    case 3:
      mPosition = mode == 1 ? offset : mPosition + offset;
      if (known && mPosition > length)
        return eofErr;
      return lengthStatus;
    case 2:
      if (!known) {
        mPosition = 0;
        return lengthStatus;
      }
      mPosition = length - offset;
      if (mPosition < 0) {
        mPosition = 0;
        return eofErr;
      }
      return mPosition > length ? eofErr : noErr;
    default:
      return known && mPosition > length ? eofErr : paramErr;
  }
}

OSErr CCachedFile::GetLength(int32_t& length) {
  Flush();
  int64_t size = 0;
  if (!Length(size))
    return ioErr;
  length = int32_t(size);
  return noErr;
}
