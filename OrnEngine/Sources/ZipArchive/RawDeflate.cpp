#include "ZipArchive/RawDeflate.h"

#include <zlib.h>

namespace Orn
{
bool RawDeflate(const uint8_t* data, size_t size, std::vector<uint8_t>& out)
{
    out.clear();
    z_stream stream{};
    // Window bits -15: raw stream, the form both archive readers inflate.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    out.resize(deflateBound(&stream, static_cast<uLong>(size)) + 16);
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(size);
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    const size_t produced = stream.total_out;
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
    {
        out.clear();
        return false;
    }
    out.resize(produced);
    return true;
}
} // namespace Orn
