#include "System/cChunkStream.h"

namespace Orn {

cChunkStream::cChunkStream() = default;

cChunkStream::~cChunkStream()
{
    CloseFile();
}

cChunk cChunkStream::GetTopChunk()
{
    if (!m_File)
        return cChunk();
    size_t pos = m_TopPos;
    cChunk top = cChunk::Open(m_File, pos, m_File->m_Bytes.size());
    m_TopPos = pos;
    return top;
}

} // namespace Orn
