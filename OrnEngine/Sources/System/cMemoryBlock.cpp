#include "System/cMemoryBlock.h"

#include <new>

namespace Orn
{
cMemoryBlock* cMemoryBlock::Create(uint64_t size)
{
    if (size > kMaxSize)
        return nullptr;
    // An empty block still owns one byte, so its data pointer is never null.
    const uint64_t allocation = size == 0 ? 1 : size;
    uint8_t* data = new (std::nothrow) uint8_t[allocation];
    if (data == nullptr)
        return nullptr;
    return new cMemoryBlock(data, static_cast<uint32_t>(size));
}

cMemoryBlock::~cMemoryBlock()
{
    delete[] m_Data;
}
} // namespace Orn
