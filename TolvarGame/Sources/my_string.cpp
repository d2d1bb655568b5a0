#include "my_string.h"

#include "System/OrnString.h"

my_string::my_string(const my_string& other)
    : m_Text(other.m_Text)
    , m_Owned(other.m_Owned)
{
    other.m_Owned = false;
}

my_string::~my_string()
{
    if (m_Owned)
        delete[] m_Text;
}

bool my_string::operator<(const my_string& other) const
{
    return Orn::StringCompareNoCase(m_Text != nullptr ? m_Text : "",
                                    other.m_Text != nullptr ? other.m_Text : "") < 0;
}
