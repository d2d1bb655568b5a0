#pragma once

#include <cstdint>

namespace Orn
{

// Two signed 32-bit integers (viewport sizes and other pixel extents).
struct cVector2i
{
    int32_t x = 0;
    int32_t y = 0;

    bool operator==(const cVector2i& o) const { return x == o.x && y == o.y; }
    bool operator!=(const cVector2i& o) const { return !(*this == o); }
};

} // namespace Orn
