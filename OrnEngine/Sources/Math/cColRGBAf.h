#pragma once

namespace Orn
{

struct cColRGBAf
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

// All four channels multiplied by the scalar.
inline cColRGBAf operator*(const float& s, const cColRGBAf& c)
{
    return {c.r * s, c.g * s, c.b * s, c.a * s};
}

} // namespace Orn

namespace Orn
{

// Named colours (debug drawing).
inline cColRGBAf COL_ORANGE()
{
    return {1.0f, 0.5f, 0.0f, 1.0f};
}
inline cColRGBAf COL_WHITE()
{
    return {1.0f, 1.0f, 1.0f, 1.0f};
}
inline cColRGBAf COL_RED()
{
    return {1.0f, 0.0f, 0.0f, 1.0f};
}
inline cColRGBAf COL_GREEN()
{
    return {0.0f, 1.0f, 0.0f, 1.0f};
}
inline cColRGBAf COL_BLUE()
{
    return {0.0f, 0.0f, 1.0f, 1.0f};
}
inline cColRGBAf COL_YELLOW()
{
    return {1.0f, 1.0f, 0.0f, 1.0f};
}
inline cColRGBAf COL_LIGHTGREEN()
{
    return {0.5f, 1.0f, 0.5f, 1.0f};
}
inline cColRGBAf COL_LIGHTBLUE()
{
    return {0.5f, 0.75f, 1.0f, 1.0f};
}

} // namespace Orn
