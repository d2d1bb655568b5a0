#pragma once

#include <cstdint>

namespace Orn
{

// A 32-bit colour: alpha in the top byte, then red, green, blue.
struct cColA8R8G8B8
{
    uint32_t m_Value = 0;

    constexpr cColA8R8G8B8() = default;
    constexpr explicit cColA8R8G8B8(uint32_t value)
        : m_Value(value)
    {
    }

    constexpr uint8_t A() const { return static_cast<uint8_t>(m_Value >> 24); }
    constexpr uint8_t R() const { return static_cast<uint8_t>(m_Value >> 16); }
    constexpr uint8_t G() const { return static_cast<uint8_t>(m_Value >> 8); }
    constexpr uint8_t B() const { return static_cast<uint8_t>(m_Value); }
    bool operator==(const cColA8R8G8B8& o) const { return m_Value == o.m_Value; }
};

} // namespace Orn
