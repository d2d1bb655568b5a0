#pragma once
// Growable byte buffer whose first byte sits at a multiple of a chosen alignment (16 unless
// the creator asks otherwise), whatever address the heap gives the storage.
#include <cstdint>

class CMemBuffer {
 public:
  explicit CMemBuffer(uint32_t size = 0, uint32_t alignment = 0);
  CMemBuffer(const CMemBuffer& other);
  CMemBuffer& operator=(const CMemBuffer&) = delete;
  ~CMemBuffer();

  uint32_t GetBufferSize() const { return mUsedSize; }
  uint32_t GetAlignment() const { return mAlignment; }
  // Address of the byte at offset; null when empty or offset is not below the size.
  void* GetBufferData(uint32_t offset = 0) const;
  // The storage itself; its bytes begin with the alignment lead.
  const void* GetCFData() const { return mData; }

  bool SetBufferSize(uint32_t size, bool zeroFill);
  bool GrowBufferToSize(uint32_t size, bool zeroFill);
  // Grows by count and copies source (if any) into the new tail; returns the tail or null.
  void* AddToBuffer(uint32_t count, const void* source);

 private:
  uint32_t Lead() const;

  uint32_t mUsedSize = 0;
  uint8_t* mData = nullptr;   // storage of mUsedSize + mAlignment bytes (null while never sized)
  uint32_t mAlignment = 16;
};
