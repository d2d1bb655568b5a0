#include "System/OrnFormat.h"

#include <cstdio>

namespace Orn
{

// Every formatted number fits: "%d" needs at most 11 characters, "%.3f" at most 44 for any
// float, "0x%p" a pointer's digits and the prefix.
namespace
{
constexpr std::size_t kFormatBuffer = 64;
}

void cFormatter::AppendFormatted(const char* buffer)
{
    const tString<char> part(buffer);
    m_Output += part;
}

cFormatter& cFormatter::operator<<(int value)
{
    char buffer[kFormatBuffer];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    AppendFormatted(m_IntFormat.IsEmpty() ? "" : buffer);
    return *this;
}

cFormatter& cFormatter::operator<<(unsigned int value)
{
    char buffer[kFormatBuffer];
    std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(value));
    AppendFormatted(m_IntFormat.IsEmpty() ? "" : buffer);
    return *this;
}

cFormatter& cFormatter::operator<<(float value)
{
    char buffer[kFormatBuffer];
    std::snprintf(buffer, sizeof buffer, "%.3f", static_cast<double>(value));
    AppendFormatted(m_FloatFormat.IsEmpty() ? "" : buffer);
    return *this;
}

cFormatter& cFormatter::operator<<(const void* pointer)
{
    char buffer[kFormatBuffer];
    std::snprintf(buffer, sizeof buffer, "0x%p", pointer);
    AppendFormatted(buffer);
    return *this;
}

} // namespace Orn
