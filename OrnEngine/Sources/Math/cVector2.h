#pragma once

// A 2D vector of single-precision floats (x, y).

namespace Orn
{

struct cVector2
{
    float x = 0.0f;
    float y = 0.0f;

    constexpr cVector2() = default;
    constexpr cVector2(float ax, float ay)
        : x(ax)
        , y(ay)
    {
    }

    cVector2 operator+(const cVector2& o) const { return {x + o.x, y + o.y}; }
    cVector2 operator-(const cVector2& o) const { return {x - o.x, y - o.y}; }
    cVector2 operator-() const { return {-x, -y}; }
    cVector2 operator*(float s) const { return {x * s, y * s}; }
    // Both components multiplied by the reciprocal 1/d.
    cVector2 operator/(float d) const
    {
        const float r = 1.0f / d;
        return {x * r, y * r};
    }
    cVector2& operator+=(const cVector2& o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    cVector2& operator-=(const cVector2& o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    cVector2& operator*=(float s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    bool operator==(const cVector2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const cVector2& o) const { return !(*this == o); }

    float Dot(const cVector2& o) const { return x * o.x + y * o.y; }
    // a × b = a.x·b.y − a.y·b.x: positive when o lies counter-clockwise of this vector.
    float Cross(const cVector2& o) const { return x * o.y - y * o.x; }
    float LengthSq() const { return x * x + y * y; }
};

inline cVector2 operator*(float s, const cVector2& v)
{
    return v * s;
}

} // namespace Orn
