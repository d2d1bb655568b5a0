#pragma once

#include "System/BinaryBuffer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Bit reader of a received message or binary save. Without `copy` it reads the caller's
// bytes in place (they must outlive it and are never written); with `copy` it owns a copy.
class InputBuffer : public BinaryBuffer {
public:
    InputBuffer();
    InputBuffer(const void* data, size_t lengthBytes, bool copy = false);
    ~InputBuffer() override;

    void SetData(const void* data, size_t lengthBytes, bool copy = false);
    bool OwnsData() const { return m_Owns; }

private:
    std::vector<uint8_t> m_Storage;
    bool m_Owns = false;
};
