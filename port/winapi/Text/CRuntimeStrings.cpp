#include "winapi/Text/CRuntimeStrings.h"

#include "classlib/Threads/CMutex.h"
#include "classlib/Win32/CWinResourceFile.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>

namespace Carapace {

int stricmp(const char* left, const char* right) {
    // Both strings end at their terminators long before the count does.
    return strnicmp(left, right, std::numeric_limits<unsigned long>::max());
}

int strnicmp(const char* left, const char* right, unsigned long count) {
    const auto* a = reinterpret_cast<const unsigned char*>(left);
    const auto* b = reinterpret_cast<const unsigned char*>(right);
    for (unsigned long i = 0; i < count; ++i, ++a, ++b) {
        const int la = std::tolower(*a);
        const int lb = std::tolower(*b);
        if (la != lb)
            return la - lb;
        if (la == 0)
            return 0;
    }
    return 0;
}

char* strlwr(char* text) {
    if (!text)
        return text;
    for (char* p = text; *p; ++p)
        *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    return text;
}

char* itoa(int value, char* buffer, int) {
    // "-2147483648" and a terminator fit in 12 bytes; the caller's buffer is trusted as in C.
    std::snprintf(buffer, 12, "%d", value);
    return buffer;
}

uint32_t gCarapaceScriptCode = 0;

void SetCarapaceScriptCodeFromVers() {
    // Region code of Japan in version resources.
    constexpr int16_t kRegionJapan = 14;
    CVersionInfo version(0);
    gCarapaceScriptCode = version.mRegionCode == kRegionJapan ? 1 : 0;
}

const WCHAR* CarapaceGet2ByteFor4ByteString(const wchar_t* source) {
    static const WCHAR kEmptyString[1] = {0};
    if (!source || source[0] == 0)
        return kEmptyString;
    static CMutex* s_lock = new CMutex(kMutexSpin, true);
    static auto* s_map = new std::map<std::wstring, WCHAR*>;
    const std::wstring key(source);
    StMutexLock lock(s_lock);
    const auto it = s_map->find(key);
    if (it != s_map->end())
        return it->second;
    auto* copy = static_cast<WCHAR*>(std::malloc((key.size() + 1) * sizeof(WCHAR)));
    if (!copy)
        return kEmptyString;
    for (size_t i = 0; i < key.size(); ++i)
        copy[i] = static_cast<WCHAR>(static_cast<uint32_t>(key[i]) & 0xFFFF);
    copy[key.size()] = 0;
    (*s_map)[key] = copy;
    return copy;
}

} // namespace Carapace
