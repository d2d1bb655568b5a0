#pragma once

// A 3D vector of single-precision floats (x, y, z); left-handed, y up.

#include <cmath>

namespace Orn
{

struct cVector3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr cVector3() = default;
    constexpr cVector3(float ax, float ay, float az)
        : x(ax)
        , y(ay)
        , z(az)
    {
    }

    cVector3 operator+(const cVector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    cVector3 operator-(const cVector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    cVector3 operator-() const { return {-x, -y, -z}; }
    cVector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    cVector3 operator/(float d) const
    {
        const float r = 1.0f / d;
        return {x * r, y * r, z * r};
    }
    cVector3& operator+=(const cVector3& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    cVector3& operator-=(const cVector3& o)
    {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    cVector3& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    bool operator==(const cVector3& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const cVector3& o) const { return !(*this == o); }

    float Dot(const cVector3& o) const { return x * o.x + y * o.y + z * o.z; }
    cVector3 Cross(const cVector3& o) const
    {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    float LengthSq() const { return x * x + y * y + z * z; }
    float Length() const { return std::sqrt(LengthSq()); }

    // Divided by its length when that is above 0, otherwise the zero vector.
    cVector3 Normalized() const
    {
        const float len = Length();
        return len > 0.0f ? cVector3(x / len, y / len, z / len) : cVector3();
    }

    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
};

inline cVector3 operator*(float s, const cVector3& v)
{
    return v * s;
}

inline float Dot(const cVector3& a, const cVector3& b)
{
    return a.Dot(b);
}

inline cVector3 Cross(const cVector3& a, const cVector3& b)
{
    return a.Cross(b);
}

// sqrt(x² + y² + z²) in float.
inline float Length(const cVector3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

} // namespace Orn
