// Walks every chunk of arbitrary bytes, reading a few fields of each.
#include "System/cChunkStream.h"

#include <cstddef>
#include <cstdint>

namespace {

void Walk(Orn::cChunk& chunk, int depth)
{
    if (depth > 64)
        return;
    if (chunk.GetRemaining() >= 4)
        chunk.ReadU32();
    while (chunk.HasMore()) {
        Orn::cChunk child = chunk.GetChunk();
        if (child.IsNamed("s"))
            child.ReadString();
        else if (child.IsNamed("f"))
            child.ReadFloat();
        Walk(child, depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Orn::cChunkStream stream;
    stream.OpenMemory(data, size);
    for (int i = 0; i < 4; ++i) {
        Orn::cChunk top = stream.GetTopChunk();
        Walk(top, 0);
    }
    return 0;
}
