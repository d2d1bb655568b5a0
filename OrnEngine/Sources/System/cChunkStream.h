#pragma once

#include "System/cChunk.h"
#include "System/cChunkReader.h"

namespace Orn {

// Stream of chunks over one file: the top chunk opens the file's first chunk.
class cChunkStream : public cChunkReader {
public:
    cChunkStream();
    ~cChunkStream() override;

    // The file's first chunk; each further call opens the next top-level chunk.
    cChunk GetTopChunk();
};

} // namespace Orn
