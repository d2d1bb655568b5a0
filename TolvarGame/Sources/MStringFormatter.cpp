#include "MStringFormatter.h"

#include <cstdio>
#include <cstring>

MStringFormatter::MStringFormatter(size_t capacity) : m_Capacity(capacity)
{
    m_Text.reserve(capacity);
}

void MStringFormatter::Append(const char* text, size_t length)
{
    if (m_Text.size() + length + 1 > m_Capacity)
        return;
    m_Text.append(text, length);
}

MStringFormatter& MStringFormatter::operator<<(const char* text)
{
    if (text)
        Append(text, std::strlen(text));
    return *this;
}

MStringFormatter& MStringFormatter::operator<<(const Orn::tString<char>& text)
{
    Append(text.GetText(), text.GetLength());
    return *this;
}

MStringFormatter& MStringFormatter::operator<<(int value)
{
    char digits[16];
    const int n = std::snprintf(digits, sizeof digits, "%d", value);
    Append(digits, static_cast<size_t>(n));
    return *this;
}
