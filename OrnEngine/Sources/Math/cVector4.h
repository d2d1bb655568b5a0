#pragma once

// A 4D row vector (x, y, z, w), transformed as v · M.

namespace Orn
{

struct cMatrix4x4;

struct cVector4
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr cVector4() = default;
    constexpr cVector4(float ax, float ay, float az, float aw)
        : x(ax)
        , y(ay)
        , z(az)
        , w(aw)
    {
    }

    cVector4 operator*(const cMatrix4x4& m) const;
};

} // namespace Orn
