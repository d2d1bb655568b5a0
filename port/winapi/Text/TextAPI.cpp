#include "winapi/Text/TextAPI.h"

#include "classlib/Text/CString.h"
#include "winapi/System/CHObject.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {
bool IsWordByte(char c) {
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '-' || c == '\'';
}
} // namespace

extern "C" {

int lstrcmpA(LPCSTR left, LPCSTR right) {
    if (!left && !right)
        return 0;
    if (!left)
        return -1;
    if (!right)
        return 1;
    const char* a = left;
    const char* b = right;
    while (*a == *b) {
        if (*a == 0)
            return 0;
        ++a;
        ++b;
    }
    if (*a == 0)
        return -1;
    if (*b == 0)
        return 1;
    const bool wordA = IsWordByte(*a);
    const bool wordB = IsWordByte(*b);
    if (wordA != wordB)
        return wordA ? 1 : -1;
    return static_cast<signed char>(*a) < static_cast<signed char>(*b) ? -1 : 1;
}

int lstrcmpiA(LPCSTR left, LPCSTR right) {
    if (!left || !right)
        return lstrcmpA(left, right); // null ordering is lstrcmpA's
    const std::string a = CString(left).GetLower().GetStdString();
    const std::string b = CString(right).GetLower().GetStdString();
    return lstrcmpA(a.c_str(), b.c_str());
}

LPWSTR lstrcpynW(LPWSTR destination, LPCWSTR source, int count) {
    if (!destination || !source) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    int i = 0;
    for (; i + 1 < count && source[i] != 0; ++i)
        destination[i] = source[i];
    if (count >= 1)
        destination[i] = 0;
    return destination;
}

int lstrlenA(LPCSTR text) {
    return text ? static_cast<int>(std::strlen(text)) : 0;
}

int lstrlenW(LPCWSTR text) {
    if (!text)
        return 0;
    int n = 0;
    while (text[n])
        ++n;
    return n;
}

int MultiByteToWideChar(UINT, DWORD, LPCSTR source, int, LPWSTR destination, int destinationSize) {
    if (!source)
        return 0;
    if (destinationSize == 0)
        return static_cast<int>(std::strlen(source)) + 1;
    const CString text(source);
    const std::u16string& units = text.GetText();
    if (destination && destinationSize > 0) {
        const size_t room = static_cast<size_t>(destinationSize) - 1;
        const size_t n = units.size() < room ? units.size() : room;
        std::memcpy(destination, units.data(), n * sizeof(WCHAR));
        destination[n] = 0;
    }
    return static_cast<int>(units.size());
}

void OutputDebugStringA(LPCSTR) {}

} // extern "C"
