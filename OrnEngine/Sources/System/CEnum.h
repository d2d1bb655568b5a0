#pragma once

#include "System/OrnString.h"

#include <vector>

// A named enumeration: names with integer values; names compare without regard to case.
class CEnum {
public:
    explicit CEnum(const char* name);

    const Orn::tString<char>& GetName() const { return m_Name; }
    // Adds a name (replacing the value of an existing one).
    void Add(const char* name, int value);
    // The value of a name; false (value 0) when absent.
    bool Find(const char* name, int& value) const;
    // The first name with the value, or null.
    const char* NameOf(int value) const;
    int GetCount() const { return static_cast<int>(m_Entries.size()); }

private:
    struct sEntry {
        Orn::tString<char> m_Name;
        int m_Value;
    };
    Orn::tString<char> m_Name;
    std::vector<sEntry> m_Entries;
};
