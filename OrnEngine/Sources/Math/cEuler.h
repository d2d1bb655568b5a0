#pragma once

// Euler angles in radians: x = heading (about y), y = pitch (about x), z = bank (about z).

namespace Orn
{

struct cEuler
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr cEuler() = default;
    constexpr cEuler(float heading, float pitch, float bank)
        : x(heading)
        , y(pitch)
        , z(bank)
    {
    }
};

} // namespace Orn
