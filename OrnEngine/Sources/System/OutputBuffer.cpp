#include "System/OutputBuffer.h"

OutputBuffer::OutputBuffer(size_t capacityBytes) : m_Storage(capacityBytes, 0)
{
    Attach(m_Storage.data(), m_Storage.size());
}

OutputBuffer::OutputBuffer(uint8_t* data, size_t capacityBytes)
{
    Attach(data, capacityBytes);
}
