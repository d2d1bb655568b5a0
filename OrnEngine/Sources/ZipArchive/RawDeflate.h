#pragma once
// Raw deflate (RFC 1951, no zlib or gzip framing) for the archive writers.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Orn
{
// Compresses size bytes into out (replacing its contents). False when zlib fails.
bool RawDeflate(const uint8_t* data, size_t size, std::vector<uint8_t>& out);
} // namespace Orn
