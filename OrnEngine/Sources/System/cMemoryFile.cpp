#include "System/cMemoryFile.h"

#include "System/cMemoryBlock.h"

#include <cstring>

namespace Orn
{
ORN_TYPE_INFO_DEFINE(cMemoryFile)

cMemoryFile::cMemoryFile(cMemoryBlock* block)
    : m_Block(block)
{
    m_Block->AddRef();
}

cMemoryFile::~cMemoryFile()
{
    SafeRelease(m_Block);
}

cMemoryFile* cMemoryFile::FromMemblock(cMemoryBlock* block)
{
    if (block == nullptr)
        return nullptr;
    return new cMemoryFile(block);
}

cMemoryFile* cMemoryFile::FromFile(Mac_cFile* file)
{
    if (file == nullptr)
        return nullptr;
    if (file->IsKindOf(cMemoryFile::TypeID()))
        return FromMemblock(static_cast<cMemoryFile*>(file)->m_Block);
    file->SetFilePointer(0, eFilePosBegin);
    return FromFile(file, 0, file->Size());
}

cMemoryFile* cMemoryFile::FromFile(Mac_cFile* file, uint64_t offset, uint64_t size)
{
    if (file == nullptr)
        return nullptr;
    cMemoryBlock* block = cMemoryBlock::Create(size);
    if (block == nullptr)
        return nullptr;
    file->SetFilePointer(offset, eFilePosBegin);
    uint32_t delivered = 0;
    file->Read(block->Data(), block->GetSize(), &delivered);
    cMemoryFile* result = delivered == block->GetSize() ? FromMemblock(block) : nullptr;
    block->Release();
    return result;
}

cMemoryFile* cMemoryFile::DuplicateMemory(const void* data, uint64_t size)
{
    if (data == nullptr)
        return nullptr;
    cMemoryBlock* block = cMemoryBlock::Create(size);
    if (block == nullptr)
        return nullptr;
    if (size != 0)
        std::memcpy(block->Data(), data, block->GetSize());
    cMemoryFile* result = FromMemblock(block);
    block->Release();
    return result;
}

uint64_t cMemoryFile::Size() const
{
    return m_Block->GetSize();
}

const uint8_t* cMemoryFile::Buffer() const
{
    return m_Block->Data();
}

void cMemoryFile::SetFilePointer(uint64_t offset, eFilePosStart origin)
{
    uint32_t base = 0;
    if (origin == eFilePosCurrent)
        base = static_cast<uint32_t>(m_Position);
    else if (origin != eFilePosBegin)
        base = m_Block->GetSize();
    // 32-bit wrap: a negative displacement moves backwards, one before the start lands far
    // past the end, where Read delivers nothing.
    m_Position = static_cast<uint32_t>(base + static_cast<uint32_t>(offset));
}

void cMemoryFile::Read(void* buffer, uint32_t count, uint32_t* bytesRead)
{
    const uint64_t size = m_Block->GetSize();
    const uint64_t available = m_Position < size ? size - m_Position : 0;
    const uint32_t n = available < count ? static_cast<uint32_t>(available) : count;
    if (n != 0)
        std::memcpy(buffer, m_Block->Data() + m_Position, n);
    m_Position += n;
    if (bytesRead != nullptr)
        *bytesRead = n;
}

} // namespace Orn
