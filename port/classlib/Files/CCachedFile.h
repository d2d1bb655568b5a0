#pragma once
// Buffered reads and writes on a data fork opened by someone else: one read cache and one
// write buffer of up to 64 KiB. A write drops the read cache, so a read never returns bytes
// older than a completed write.
#include "classlib/System/MacTypes.h"

#include <cstdint>
#include <vector>

class CCachedFile {
 public:
  static constexpr int32_t kBufferSize = 65536;

  explicit CCachedFile(int32_t forkRefNum);
  CCachedFile(const CCachedFile&) = delete;
  CCachedFile& operator=(const CCachedFile&) = delete;
  virtual ~CCachedFile();

  OSErr ReadData(void* destination, int32_t count, int32_t& bytesRead);
  OSErr WriteData(const void* source, int32_t count, int32_t& bytesWritten);
  OSErr GetPosition(int32_t& position) const {
    position = int32_t(mPosition);
    return noErr;
  }
  OSErr SetPosition(uint16_t mode, int32_t offset);
  OSErr GetLength(int32_t& length);
  static void CopyData(const void* source, void* destination, int32_t count);

 private:
  void Flush();
  OSErr ReadAt(int64_t position, void* destination, int32_t count, int32_t& got) const;
  OSErr WriteAt(int64_t position, const void* source, int32_t count, int32_t& put) const;
  bool Length(int64_t& length) const;

  int32_t mRefNum;
  int64_t mPosition = 0;
  std::vector<uint8_t> mReadCache;
  int64_t mReadStart = 0;
  int32_t mReadLength = 0;
  std::vector<uint8_t> mWriteBuffer;
  int64_t mWriteStart = 0;
  int32_t mWritePending = 0;
};
