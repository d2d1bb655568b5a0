#include "MMetricsSystem.h"

#include <cstring>

void MMetricsSystem::SetSessionID(Orn::tString<char> id)
{
    const char* text = id.GetText() != nullptr ? id.GetText() : "";
    size_t length = std::strlen(text);
    // The buffer's last character is its terminator: a 25th character does not fit, and the
    // id is then cut one shorter than the buffer.
    if (length > kMaxSessionID)
        length = kMaxSessionID - 1;
    std::memcpy(m_SessionID, text, length);
    m_SessionID[length] = '\0';
}
