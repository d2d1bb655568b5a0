#include "System/InputBuffer.h"

#include <cstring>

InputBuffer::InputBuffer() = default;

InputBuffer::InputBuffer(const void* data, size_t lengthBytes, bool copy)
{
    SetData(data, lengthBytes, copy);
}

InputBuffer::~InputBuffer() = default;

void InputBuffer::SetData(const void* data, size_t lengthBytes, bool copy)
{
    if (!data)
        lengthBytes = 0;
    m_Owns = copy;
    if (copy) {
        m_Storage.assign(static_cast<const uint8_t*>(data),
                         static_cast<const uint8_t*>(data) + lengthBytes);
        Attach(m_Storage.data(), m_Storage.size());
    } else {
        m_Storage.clear();
        // Read only: the reader never writes through this pointer.
        Attach(const_cast<uint8_t*>(static_cast<const uint8_t*>(data)), lengthBytes);
    }
}
