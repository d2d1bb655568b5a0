#include "System/CEnum.h"

#include <cstring>

CEnum::CEnum(const char* name) : m_Name(name) {}

void CEnum::Add(const char* name, int value)
{
    if (name == nullptr)
        return;
    for (sEntry& entry : m_Entries) {
        if (entry.m_Name.GetLength() == std::strlen(name) && entry.m_Name == name) {
            entry.m_Value = value;
            return;
        }
    }
    m_Entries.push_back(sEntry{Orn::tString<char>(name), value});
}

bool CEnum::Find(const char* name, int& value) const
{
    value = 0;
    if (name == nullptr)
        return false;
    for (const sEntry& entry : m_Entries) {
        if (entry.m_Name.GetLength() == std::strlen(name) && entry.m_Name == name) {
            value = entry.m_Value;
            return true;
        }
    }
    return false;
}

const char* CEnum::NameOf(int value) const
{
    for (const sEntry& entry : m_Entries)
        if (entry.m_Value == value)
            return entry.m_Name.GetText();
    return nullptr;
}
