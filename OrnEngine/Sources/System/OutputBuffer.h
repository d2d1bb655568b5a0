#pragma once

#include "System/BinaryBuffer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Bit writer of a message or binary save: a BinaryBuffer over its own byte array of a fixed
// capacity, or over a caller's array.
class OutputBuffer : public BinaryBuffer {
public:
    // Default room of one network datagram.
    static constexpr size_t kDefaultCapacity = 1400;

    explicit OutputBuffer(size_t capacityBytes = kDefaultCapacity);
    OutputBuffer(uint8_t* data, size_t capacityBytes);
    ~OutputBuffer() override = default;

private:
    std::vector<uint8_t> m_Storage;
};
