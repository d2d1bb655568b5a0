#include "ZipArchive/cFileInFile.h"

namespace Orn
{
cFileInFile::cFileInFile(Mac_cFile* inner, uint64_t start, uint64_t size)
    : m_Inner(inner)
    , m_Start(start)
    , m_End(start + size)
    , m_Position(start)
{
    if (m_Inner != nullptr)
        m_Inner->SetFilePointer(m_Start, eFilePosBegin);
}

cFileInFile::~cFileInFile()
{
    SafeRelease(m_Inner);
}

uint32_t cFileInFile::Clamp(uint32_t count) const
{
    // A slice never reaches into the bytes of its inner file beyond its end.
    const uint64_t left = m_Position < m_End && m_Position >= m_Start ? m_End - m_Position : 0;
    return left < count ? static_cast<uint32_t>(left) : count;
}

void cFileInFile::SetFilePointer(uint64_t offset, eFilePosStart origin)
{
    uint64_t base = m_End;
    if (origin == eFilePosBegin)
        base = m_Start;
    else if (origin == eFilePosCurrent)
        base = m_Position;
    m_Position = base + offset;
    if (m_Inner != nullptr)
        m_Inner->SetFilePointer(m_Position, eFilePosBegin);
}

void cFileInFile::Read(void* buffer, uint32_t count, uint32_t* bytesRead)
{
    uint32_t delivered = 0;
    const uint32_t n = Clamp(count);
    if (n != 0 && m_Inner != nullptr)
        m_Inner->Read(buffer, n, &delivered);
    m_Position += delivered;
    if (bytesRead != nullptr)
        *bytesRead = delivered;
}

void cFileInFile::Write(const void* buffer, uint32_t count, uint32_t* bytesWritten)
{
    uint32_t written = 0;
    const uint32_t n = Clamp(count);
    if (n != 0 && m_Inner != nullptr)
        m_Inner->Write(buffer, n, &written);
    m_Position += written;
    if (bytesWritten != nullptr)
        *bytesWritten = written;
}
} // namespace Orn
