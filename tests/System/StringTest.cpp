#include "System/OrnString.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <utility>

using Orn::tString;
using NString = tString<char>;
using WString = tString<unsigned short>;

namespace
{
int Sign(int v)
{
    return (v > 0) - (v < 0);
}
} // namespace

TEST(tString, EmptyFormsOwnNoBufferAndReadAsSharedEmptyText)
{
    const NString fromDefault;
    const NString fromEmpty("");
    const NString fromNull(static_cast<const char*>(nullptr));
    NString assignedNull("abc");
    assignedNull = static_cast<const char*>(nullptr);
    for (const NString* s : std::initializer_list<const NString*>{&fromDefault, &fromEmpty, &fromNull, &assignedNull})
    {
        EXPECT_EQ(s->GetLength(), 0u);
        EXPECT_EQ(s->GetText(), Orn::EmptyString<char>());
    }
    // A null text given to operator+ reads as empty too.
    EXPECT_STREQ((static_cast<const char*>(nullptr) + NString("x")).GetText(), "x");
}

TEST(tString, CompareIgnoresCase)
{
    struct Case
    {
        const char* a;
        const char* b;
        int sign;
    };
    const Case kCases[] = {
        {"Abc", "aBC", 0}, {"Abc", "abd", -1}, {"", "a", -1}, {"a", "", 1},
        {"", "", 0},       {"ab", "abc", -1},  {"B", "a", 1},
    };
    for (const Case& c : kCases)
    {
        const NString a(c.a);
        const NString b(c.b);
        EXPECT_EQ(Sign(a.Compare(b)), c.sign) << c.a << " vs " << c.b;
        EXPECT_EQ(a < b, c.sign < 0) << c.a << " vs " << c.b;
        EXPECT_EQ(a == b, c.sign == 0) << c.a << " vs " << c.b;
    }
}

TEST(tString, EqualityWithTextsHandlesNullAndEmpty)
{
    const NString empty;
    const NString abc("Abc");
    EXPECT_TRUE(empty == static_cast<const char*>(nullptr));
    EXPECT_TRUE(empty == "");
    EXPECT_FALSE(abc == static_cast<const char*>(nullptr));
    EXPECT_FALSE(abc == "");
    EXPECT_TRUE(abc == "aBC");
    EXPECT_FALSE(abc == "aBCd");
}

TEST(tString, FindRespectsCaseAndEdges)
{
    struct Case
    {
        const char* text;
        const char* pattern;
        int start;
        int expected;
    };
    const Case kCases[] = {
        {"abcdef", "", 3, 3},   {"abcdef", "", 6, 6},   {"abcdef", "", 7, -1},
        {"", "", 0, -1},        {"", "a", 0, -1},       {"abc", "B", 0, -1},
        {"abc", "b", 0, 1},     {"abcabc", "bc", 2, 4}, {"abc", "a", -5, 0},
        {"abc", nullptr, 0, -1},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(NString(c.text).Find(c.pattern, c.start), c.expected)
            << c.text << " / " << (c.pattern ? c.pattern : "(null)") << " @" << c.start;
}

TEST(tString, SubstringClampsAtAndPastTheEdges)
{
    struct Case
    {
        const char* text;
        int start;
        int count;
        const char* expected;
    };
    const Case kCases[] = {
        {"abc", 10, 2, ""},   {"abc", 1, NString::kAll, "bc"}, {"abc", -1, 2, "a"},
        {"abcdef", -2, 5, "abc"}, {"abcdef", 3, NString::kAll, "def"}, {"abc", 3, 1, ""},
        {"abc", 0, 0, ""},    {"", 0, 5, ""},                   {"abc", -5, 2, ""},
        {"abc", 2, 1, "c"},   {"abc", -1, INT_MIN, ""},         {"abc", INT_MIN, NString::kAll, ""},
        {"abc", 2, -1, ""},
    };
    for (const Case& c : kCases)
        EXPECT_STREQ(NString(c.text).Substring(c.start, c.count).GetText(), c.expected)
            << c.text << " " << c.start << " " << c.count;
}

TEST(tString, ReplaceHonoursMaximumCountAndSkipsInsertedText)
{
    struct Case
    {
        const char* text;
        const char* what;
        const char* with;
        int max;
        const char* expected;
    };
    const Case kCases[] = {
        {"aXa", "a", "aa", NString::kAll, "aaXaa"}, {"aXa", "a", "aa", 1, "aaXa"},
        {"aXa", "", "zz", NString::kAll, "aXa"},   {"aXa", "a", "aa", 0, "aaXaa"},
        {"abab", "ab", "", NString::kAll, ""},     {"xyz", "q", "r", NString::kAll, "xyz"},
        {"AbA", "a", "b", NString::kAll, "AbA"},   {"aXa", "a", "b", -1, "bXb"},
        {"aXa", "a", "b", INT_MIN, "bXb"},
    };
    for (const Case& c : kCases)
    {
        NString s(c.text);
        s.Replace(NString(c.what), NString(c.with), c.max);
        EXPECT_STREQ(s.GetText(), c.expected) << c.text << " " << c.what << "->" << c.with;
    }
}

TEST(tString, NumbersUseFixedFormats)
{
    EXPECT_STREQ(NString(-12).GetText(), "-12");
    EXPECT_STREQ((NString("x") + 1.5f).GetText(), "x1.500000");
    NString id("id");
    id += 7;
    EXPECT_STREQ(id.GetText(), "id7");
    EXPECT_STREQ((NString("n") + 42).GetText(), "n42");
}

TEST(tString, AppendToItselfAndAssignmentReuse)
{
    NString ab("ab");
    ab += ab;
    EXPECT_STREQ(ab.GetText(), "abab");
    EXPECT_EQ(ab.GetLength(), 4u);

    NString target("wxyz");
    const char* before = target.GetText();
    const NString other("abcd");
    target = other;
    EXPECT_EQ(target.GetText(), before) << "equal lengths reuse the buffer";
    EXPECT_STREQ(target.GetText(), "abcd");

    const NString& alias = target;
    target = alias;
    EXPECT_STREQ(target.GetText(), "abcd");

    // A text from inside the string's own buffer.
    target = target.GetText() + 2;
    EXPECT_STREQ(target.GetText(), "cd");
}

TEST(tString, ResizeKeepsPrefixAndPads)
{
    NString s("abcdef");
    s.ResizeInternal(3, true);
    EXPECT_STREQ(s.GetText(), "abc");
    s.ResizeInternal(5, true);
    EXPECT_STREQ(s.GetText(), "abc  ");
    s.ResizeInternal(0, true);
    EXPECT_EQ(s.GetText(), Orn::EmptyString<char>());
}

TEST(tString, LongTextsLeaveThePooledRange)
{
    // 148 characters fit the fast allocator's largest pooled block; 149 go to the heap.
    const std::string a(148, 'a');
    const std::string b(149, 'b');
    NString sa(a.c_str());
    NString sb(b.c_str());
    sa += sb;
    EXPECT_EQ(sa.GetLength(), 297u);
    EXPECT_EQ(sa.Find("ab"), 147);
}

TEST(tStringWide, WidensBytesAndTakesNullAsEmpty)
{
    const WString wide("a\xE9");
    ASSERT_EQ(wide.GetLength(), 2u);
    EXPECT_EQ(wide.GetText()[0], 'a');
    EXPECT_EQ(wide.GetText()[1], 0x00E9);
    EXPECT_EQ(wide.GetText()[2], 0);

    WString w(u"text");
    w = static_cast<const unsigned short*>(nullptr);
    EXPECT_EQ(w.GetLength(), 0u);
    EXPECT_EQ(w.GetText(), Orn::EmptyString<unsigned short>());

    WString copy;
    copy = WString(u"\u4E2D\u6587");
    EXPECT_EQ(copy.GetLength(), 2u);
    EXPECT_EQ(copy.GetText()[0], 0x4E2D);
    EXPECT_TRUE(copy == WString(u"\u4E2D\u6587"));
}

// Moving hands the buffer over and leaves the source empty; moving onto itself keeps the text.
template <class S>
void CheckMoves(const char* text)
{
    S source(text);
    const auto* buffer = source.GetText();
    S moved(std::move(source));
    EXPECT_EQ(moved.GetText(), buffer);
    EXPECT_TRUE(source.IsEmpty());
    EXPECT_EQ(source.GetBuffer(), nullptr);
    S target("old");
    target = std::move(moved);
    EXPECT_EQ(target.GetText(), buffer);
    EXPECT_EQ(moved.GetLength(), 0u);
    S& alias = target;
    target = std::move(alias);
    EXPECT_EQ(target.GetText(), buffer);
    EXPECT_EQ(target.GetLength(), std::strlen(text));
}

TEST(tString, MovesHandOverTheBuffer)
{
    CheckMoves<NString>("moved text");
    CheckMoves<WString>("moved text");
}

TEST(tStringWide, ResizeKeepsPrefixAndPadsWithZeroUnits)
{
    WString w(u"abcdef");
    w.ResizeInternal(2, true);
    w.ResizeInternal(4, true);
    ASSERT_EQ(w.GetLength(), 4u);
    const unsigned short expected[5] = {'a', 'b', 0, 0, 0};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(w.GetText()[i], expected[i]) << i;
}
