#pragma once
// A reference-counted block of bytes shared read-only by memory files.

#include "System/OrnRefCounter.h"

#include <cstdint>

namespace Orn
{
class cMemoryBlock : public cRefCounter
{
public:
    // Blocks of 2 GiB or more are refused, as is a block the heap cannot give: null.
    static constexpr uint64_t kMaxSize = 0x7FFFFFFFu;
    static cMemoryBlock* Create(uint64_t size);

    uint8_t* Data() const { return m_Data; }
    uint32_t GetSize() const { return m_Size; }

private:
    cMemoryBlock(uint8_t* data, uint32_t size)
        : m_Data(data)
        , m_Size(size)
    {
    }
    ~cMemoryBlock() override;

    uint8_t* m_Data;
    uint32_t m_Size;
};
} // namespace Orn
