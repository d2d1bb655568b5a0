#pragma once

#include "System/OrnString.h"

#include <cstddef>
#include <string>

// Text builder of a fixed capacity (characters including the terminator). An append that
// would not fit is dropped whole, so a message never ends in a cut number or word.
class MStringFormatter {
public:
    explicit MStringFormatter(size_t capacity);

    MStringFormatter& operator<<(const char* text);
    MStringFormatter& operator<<(const Orn::tString<char>& text);
    MStringFormatter& operator<<(int value);

    const char* GetText() const { return m_Text.c_str(); }
    operator const char*() const { return GetText(); }
    size_t GetLength() const { return m_Text.size(); }
    size_t GetCapacity() const { return m_Capacity; }
    void Clear() { m_Text.clear(); }

private:
    void Append(const char* text, size_t length);

    size_t m_Capacity;
    std::string m_Text;
};
