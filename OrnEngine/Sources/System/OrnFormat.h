#pragma once

// A stream-style text builder for diagnostics and reports: texts, engine strings and numbers
// are appended with << and the result read from GetOutput().

#include "System/OrnString.h"

namespace Orn
{

class cFormatter
{
public:
    cFormatter()
        : m_Output()
        , m_IntFormat("%d")
        , m_FloatFormat("%.3f")
    {
    }

    // A null text appends nothing.
    cFormatter& operator<<(const char* text)
    {
        if (text != nullptr)
            m_Output += tString<char>(text);
        return *this;
    }

    cFormatter& operator<<(const tString<char>& text)
    {
        m_Output += text;
        return *this;
    }

    cFormatter& operator<<(int value);
    // Formatted with the same integer format: "%d" writes 2^31 and above as negative numbers.
    cFormatter& operator<<(unsigned int value);
    // Promoted to double: "%.3f" gives three digits after the point.
    cFormatter& operator<<(float value);
    // "0x%p", whatever the integer and float formats say.
    cFormatter& operator<<(const void* pointer);

    const tString<char>& GetOutput() const { return m_Output; }
    const char* GetText() const { return m_Output.GetText(); }
    uint32_t GetLength() const { return m_Output.GetLength(); }

private:
    void AppendFormatted(const char* buffer);

    tString<char> m_Output;
    tString<char> m_IntFormat;
    tString<char> m_FloatFormat;
};

} // namespace Orn
