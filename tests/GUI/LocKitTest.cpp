// Lookups of the localisation kit: keys in any letter case, composite keys, the literal and
// upper-case prefixes, and a missing key shown as its own text.
#include "GUI/cLocKit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string Lookup(const Orn::cLocKit& kit, const char* key, const char16_t* before = u"")
{
    Orn::tString<unsigned short> out(before);
    kit.Get(out, key);
    return std::u16string(out.GetUTF16(), out.GetLength());
}

} // namespace

TEST(cLocKit, GetAppendsTheTextOfEachPiece)
{
    Orn::cLocKit kit;
    kit.Set("FE.quit", u"Quit");
    kit.Set("fe.yes", u"Yes");
    struct Case { const char* key; const char16_t* text; };
    const Case kCases[] = {
        {"FE.quit", u"Quit"}, {"fe.QUIT", u"Quit"}, {"FE.quit|fe.yes", u"QuitYes"},
        {"FE.quit|FE.missing", u"QuitFE.missing"}, {"^FE.quit", u"QUIT"}, {"^.abc", u"ABC"},
        {".a#b", u"a#b"}, {"^", u""}, {".", u""}, {"^.", u""}, {"", u""}, {"||", u""},
        {".^x", u"^x"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(Lookup(kit, c.key), std::u16string(c.text)) << c.key;
    EXPECT_EQ(Lookup(kit, "fe.yes", u"> "), u"> Yes");
}

TEST(cLocKit, ChangingTheLanguageEmptiesTheTable)
{
    Orn::cLocKit kit;
    kit.SetLanguage("english");
    kit.Set("a.b", u"text");
    kit.SetLanguage("ENGLISH");
    EXPECT_EQ(kit.GetEntryCount(), 1u);
    kit.SetLanguage("german");
    EXPECT_EQ(kit.GetEntryCount(), 0u);
    EXPECT_STREQ(kit.GetLanguage().GetText(), "german");
    EXPECT_EQ(Lookup(kit, "a.b"), u"a.b");
}
