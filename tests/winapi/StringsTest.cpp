// C-runtime and Win32 text functions.

#include "winapi/System/CHObject.h"
#include "winapi/Text/CRuntimeStrings.h"
#include "winapi/Text/TextAPI.h"

#include <gtest/gtest.h>

#include <string>

namespace {

int Sign(int value) { return (value > 0) - (value < 0); }

TEST(Stricmp, ComparesWithoutCaseByLoweredBytes) {
    struct Case { const char* a; const char* b; int sign; };
    const Case cases[] = {
        {"ABC", "abd", -1}, {"Abc", "aBC", 0}, {"", "", 0}, {"a", "", 1},
        {"", "a", -1}, {"abc", "ab", 1}, {"Z", "a", 1}, {"a_b", "A_B", 0},
        {"\xE9", "e", 1}, // bytes above 0x7F compare unsigned
    };
    for (const Case& c : cases)
        EXPECT_EQ(Sign(Carapace::stricmp(c.a, c.b)), c.sign) << c.a << " vs " << c.b;
    EXPECT_EQ(Carapace::stricmp("abc", "ABD"), 'c' - 'd');
}

TEST(Lstrcmp, WordCharactersSortAfterPunctuationAndCaseMatters) {
    struct Case { const char* a; const char* b; int sensitive; int insensitive; };
    const Case cases[] = {
        {"a-b", "a b", 1, 1},   // '-' is a word character, space is not
        {"a b", "a-b", -1, -1},
        {"ab", "abc", -1, -1},
        {"abc", "ab", 1, 1},
        {"ABC", "abc", -1, 0},  // 'A' < 'a' as bytes
        {"abc", "abc", 0, 0},
        {"a'b", "a.b", 1, 1},   // apostrophe is a word character
        {"a.b", "a,b", 1, 1},   // two punctuation bytes: byte order
        {"a1", "a!", 1, 1},     // digit after punctuation
        {nullptr, nullptr, 0, 0},
        {nullptr, "a", -1, -1},
        {"a", nullptr, 1, 1},
    };
    // Bytes of 0x80 and above are negative as signed chars and sort before ASCII of their class.
    EXPECT_EQ(lstrcmpA("a\xE9", "a\xC0"), 1);
    EXPECT_EQ(lstrcmpA("a\xE9", "a."), -1);
    for (const Case& c : cases) {
        const char* a = c.a ? c.a : "(null)";
        const char* b = c.b ? c.b : "(null)";
        EXPECT_EQ(Sign(lstrcmpA(c.a, c.b)), c.sensitive) << a << " vs " << b;
        EXPECT_EQ(Sign(lstrcmpiA(c.a, c.b)), c.insensitive) << a << " vs " << b;
    }
}

TEST(Lstrcpyn, CopiesAtMostCountMinusOneAndTerminates) {
    struct Case { int count; std::u16string expected; };
    const Case cases[] = {{4, u"abc"}, {1, u""}, {7, u"abcdef"}, {20, u"abcdef"}};
    for (const Case& c : cases) {
        char16_t buffer[32];
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        EXPECT_EQ(lstrcpynW(buffer, u"abcdef", c.count), buffer);
        EXPECT_EQ(std::u16string(buffer), c.expected) << c.count;
    }
    char16_t untouched[2] = {u'x', u'y'};
    lstrcpynW(untouched, u"abc", 0);
    EXPECT_EQ(untouched[0], u'x');

    SetLastError(0);
    char16_t buffer[4];
    EXPECT_EQ(lstrcpynW(buffer, nullptr, 4), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    SetLastError(0);
    EXPECT_EQ(lstrcpynW(nullptr, u"a", 4), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(MultiByteToWideChar, SizeQueryAndTruncatingConversion) {
    EXPECT_EQ(MultiByteToWideChar(0, 0, "abc", -1, nullptr, 0), 4);
    char16_t buffer[16];
    EXPECT_EQ(MultiByteToWideChar(0, 0, "abc", -1, buffer, 16), 3);
    EXPECT_EQ(std::u16string(buffer), u"abc");
    char16_t small[3];
    EXPECT_EQ(MultiByteToWideChar(0, 0, "abcdef", -1, small, 3), 6);
    EXPECT_EQ(std::u16string(small), u"ab");
}

TEST(CRuntimeStrings, StrlwrAndItoa) {
    char text[] = "MiXeD 1";
    EXPECT_EQ(Carapace::strlwr(text), text);
    EXPECT_STREQ(text, "mixed 1");
    EXPECT_EQ(Carapace::strlwr(nullptr), nullptr);
    char buffer[16];
    struct Case { int value; int radix; const char* text; };
    const Case cases[] = {{-45, 16, "-45"}, {0, 10, "0"}, {2147483647, 2, "2147483647"},
                          {-2147483647 - 1, 10, "-2147483648"}};
    for (const Case& c : cases)
        EXPECT_STREQ(Carapace::itoa(c.value, buffer, c.radix), c.text);
}

TEST(CRuntimeStrings, TwoByteCopiesAreSharedByContent) {
    std::wstring first = L"Name\u00E9";
    std::wstring second = first; // equal text at another address
    const WCHAR* a = Carapace::CarapaceGet2ByteFor4ByteString(first.c_str());
    const WCHAR* b = Carapace::CarapaceGet2ByteFor4ByteString(second.c_str());
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::u16string(a), u"Name\u00E9");
    const WCHAR* empty = Carapace::CarapaceGet2ByteFor4ByteString(nullptr);
    EXPECT_EQ(empty[0], 0);
    EXPECT_EQ(Carapace::CarapaceGet2ByteFor4ByteString(L""), empty);
    EXPECT_NE(Carapace::CarapaceGet2ByteFor4ByteString(L"Other"), a);
}

} // namespace
