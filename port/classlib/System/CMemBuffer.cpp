#include "classlib/System/CMemBuffer.h"

#include "classlib/System/CSystemUtilities.h"

#include <cstring>

CMemBuffer::CMemBuffer(uint32_t size, uint32_t alignment) : mAlignment(alignment ? alignment : 16) {
  if (size != 0)
    SetBufferSize(size, false);
}

CMemBuffer::CMemBuffer(const CMemBuffer& other) : mAlignment(16) {
  if (other.mUsedSize != 0)
    AddToBuffer(other.mUsedSize, other.GetBufferData(0));
}

CMemBuffer::~CMemBuffer() {
  mUsedSize = 0;
  if (mData)
    CSystemUtilities::GetCFAllocator()->deallocate(mData);
}

// The lead is recomputed from the address each time: a reallocation may move the storage to
// an address with a different distance to the next multiple of the alignment.
uint32_t CMemBuffer::Lead() const {
  if (!mData)
    return 0;
  const uintptr_t rest = reinterpret_cast<uintptr_t>(mData) % mAlignment;
  return rest ? uint32_t(mAlignment - rest) : 0;
}

void* CMemBuffer::GetBufferData(uint32_t offset) const {
  if (mUsedSize == 0 || offset >= mUsedSize || !mData)
    return nullptr;
  return mData + Lead() + offset;
}

bool CMemBuffer::SetBufferSize(uint32_t size, bool zeroFill) {
  const uint32_t oldSize = mUsedSize;
  const uint32_t oldLead = Lead();
  const size_t storage = size_t(size) + mAlignment;
  uint8_t* moved = static_cast<uint8_t*>(CSystemUtilities::GetCFAllocator()->reallocate(mData, storage));
  if (!moved)
    return false;
  mData = moved;
  mUsedSize = size;
  const uint32_t newLead = Lead();
  if (newLead != oldLead) {
    const uint32_t keep = oldSize < size ? oldSize : size;
    std::memmove(mData + newLead, mData + oldLead, keep);
  }
  if (zeroFill && oldSize != 0 && size > oldSize)
    std::memset(mData + newLead + oldSize, 0, size - oldSize);
  return true;
}

bool CMemBuffer::GrowBufferToSize(uint32_t size, bool zeroFill) {
  if (mUsedSize < size)
    return SetBufferSize(size, zeroFill);
  return true;
}

void* CMemBuffer::AddToBuffer(uint32_t count, const void* source) {
  const uint32_t oldSize = mUsedSize;
  if (uint64_t(oldSize) + count > UINT32_MAX)
    return nullptr;
  if (!SetBufferSize(oldSize + count, false))
    return nullptr;
  if (mUsedSize == 0)
    return nullptr;
  uint8_t* tail = static_cast<uint8_t*>(GetBufferData(0)) + oldSize;
  if (source && count)
    std::memmove(tail, source, count);
  return tail;
}
