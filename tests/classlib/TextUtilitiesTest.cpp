#include "classlib/Text/CString.h"
#include "classlib/Text/CTextUtilities.h"

#include <gtest/gtest.h>

TEST(CTextUtilities, WideStringFunctions) {
  EXPECT_EQ(CTextUtilities::wcslen_2(nullptr), 0u);
  EXPECT_EQ(CTextUtilities::wcslen_2(u""), 0u);
  EXPECT_EQ(CTextUtilities::wcsicmp_2(u"Hello", u"hELLO"), 0);
  EXPECT_GT(CTextUtilities::wcsicmp_2(u"abc", u"ab"), 0);
  EXPECT_LT(CTextUtilities::wcsicmp_2(u"ab", u"abc"), 0);
  EXPECT_EQ(CTextUtilities::wcscspn(u"hello", u""), 5u);
  EXPECT_EQ(CTextUtilities::wcscspn(u"hello", u"lo"), 2u);
  char16_t dst[8];
  EXPECT_EQ(CTextUtilities::wcscpy_2(dst, u"copy"), dst);
  EXPECT_EQ(std::u16string(dst), u"copy");

  const uint32_t a[] = {1, 2, 3, 0};
  const uint32_t b[] = {1, 2, 4, 0};
  EXPECT_EQ(CTextUtilities::Compare4ByteStrings(a, b, 2), 0);
  EXPECT_LT(CTextUtilities::Compare4ByteStrings(a, b, 0), 0);

  char16_t n[6] = {9, 9, 9, 9, 9, 9};
  CTextUtilities::wcsncpy_2(n, u"abc", 3);
  EXPECT_EQ(n[3], 9);  // count equal to the source length: no terminator
  CTextUtilities::wcsncpy_2(n, u"ab", 3);
  EXPECT_EQ(n[2], 0);
}

TEST(CTextUtilities, DefaultsAreMacRoman) {
  EXPECT_EQ(CTextUtilities::GetSourceCodeTextEncoding(), kTextEncodingMacRoman);
  EXPECT_EQ(CTextUtilities::GetDefaultTextEncoding(), kTextEncodingMacRoman);
}

TEST(CTextUtilities, WindowsFormatTranslation) {
  struct Case { const char* in; const char* out; };
  const Case kCases[] = {
      {"%s", "%S"}, {"%ls", "%lS"}, {"%5.2f", "%5.2f"}, {"%I64d", "%qd"}, {"%I32u", "%u"},
      {"100%%s", "100%%s"}, {"%c and %S", "%C and %s"},
  };
  for (const Case& c : kCases) {
    CString f(c.in);
    CTextUtilities::ConvertFromMSWideFormatString(f);
    EXPECT_EQ(f.GetStdString(), c.out) << c.in;
  }
  char16_t out[128];
  EXPECT_EQ(CTextUtilities::swprintf_2(out, u"%s=%d", u"wide", 42), 7);
  EXPECT_EQ(std::u16string(out), u"wide=42");
  const std::u16string longText(300, u'x');
  EXPECT_EQ(CTextUtilities::swprintf_2(out, u"%s", longText.c_str()), 300);
  EXPECT_EQ(CTextUtilities::wcslen_2(out), 127u);
}

TEST(CTextUtilities, WildcardMatching) {
  struct Case { const char* pattern; const char* text; bool caseSensitive; bool match; };
  const Case kCases[] = {
      {"*.*", "READ.ME", false, true}, {"*.*", "read.me", false, true}, {"*.*", "READ", false, false},
      {"*.*", ".profile", false, false}, {"*", "x", false, true}, {"*", "", false, false},
      {"", "", false, false}, {"a*", "a", false, false}, {"a*", "ab", false, true},
      {"*.LUA", "foo.lua", false, true}, {"*.LUA", "foo.lua", true, false}, {"a?c", "abc", false, false},
      {"a?c", "a?c", false, true}, {"*a*b", "xxaxxb", false, true},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(CTextUtilities::MatchPattern(CString(c.pattern), CString(c.text), c.caseSensitive), c.match)
        << c.pattern << " ~ " << c.text;
  // Many stars over a long text stay fast (no backtracking blow-up).
  EXPECT_FALSE(CTextUtilities::MatchPattern(CString("*a*a*a*a*a*a*a*a*b"), CString(std::string(200, 'a').c_str()), true));
}

TEST(CTextUtilities, EscapesCodesAndCopies) {
  EXPECT_EQ(CTextUtilities::XMLEncodeString(CString("<a href=\"x\">Tom's & Jerry's</a>")).GetStdString(),
            "&lt;a href=&quot;x&quot;&gt;Tom&apos;s &amp; Jerry&apos;s&lt;/a&gt;");
  const OSType ab = CTextUtilities::GetOSTypeFromString(CString("ab"));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&ab), 4), "ab  ");
  HFSUniStr255 name;
  CTextUtilities::CopyStringToHFSUniStr255(CString(std::string(300, 'n').c_str()), name);
  EXPECT_EQ(name.length, 255);
  unsigned char str31[32];
  EXPECT_TRUE(CTextUtilities::CopyStringToStr31(CString("short"), str31, kTextEncodingMacRoman));
  EXPECT_EQ(str31[0], 5);
  EXPECT_FALSE(CTextUtilities::CopyStringToStr31(CString(std::string(40, 'x').c_str()), str31, kTextEncodingMacRoman));
}

TEST(CTextUtilities, LocalisedStringsAndSubstitutions) {
  CTextUtilities::ResetLocalisedStrings();
  CTextUtilities::AddStandardSubstitution(CString("GameAppTitle"), CString("Sundera"), true);
  CTextUtilities::SetLocalisedString(CString("GameUI"), CString("3"), CString("Welcome to <<gameapptitle>>!"));
  CTextUtilities::SetLocalisedString(CString("GameUI"), CString("4"), CString("notfound"));
  EXPECT_EQ(CTextUtilities::GetLocalisedIndString(1006, 3).GetStdString(), "Welcome to Sundera!");
  EXPECT_TRUE(CTextUtilities::GetLocalisedIndString(1006, 4).IsEmpty());
  EXPECT_TRUE(CTextUtilities::GetLocalisedString(CString("missing"), CString("GameUI")).IsEmpty());
  EXPECT_EQ(CTextUtilities::TableNameForStringList(77).GetStdString(), "77");
  unsigned char pascal[256];
  CTextUtilities::GetLocalisedIndString(pascal, 1006, 3);
  EXPECT_EQ(pascal[0], 19);
  CTextUtilities::ResetLocalisedStrings();
}
