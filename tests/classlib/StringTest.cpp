#include "classlib/Text/CString.h"
#include "classlib/Text/CTextUtilities.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string U8(const CString& s) { return s.GetUTF8(); }

}  // namespace

TEST(CString, EmptyFormsBehaveAlike) {
  CString a;
  CString b("text");
  b.Empty();
  EXPECT_TRUE(a == b);
  EXPECT_EQ(b.GetLength(), 0u);
  EXPECT_STREQ(b.GetNarrow(), "");
  EXPECT_EQ(b.GetWide()[0], 0);
  EXPECT_FALSE(a < b);
  EXPECT_FALSE(b < a);
  EXPECT_TRUE(a < CString("x"));
  EXPECT_EQ(a.GetAt(0), 0);
  EXPECT_EQ(CString("ab")[-1], 0);
}

TEST(CString, DecodesAndEncodesEncodings) {
  struct Case { const char* bytes; TextEncoding enc; const char16_t* units; };
  const Case kCases[] = {
      {"caf\xC3\xA9", kCFStringEncodingUTF8, u"caf\u00E9"},
      {"caf\x8E", kCFStringEncodingMacRoman, u"caf\u00E9"},
      {"\xA5\xDB", kCFStringEncodingMacRoman, u"\u2022\u20AC"},
      {"caf\xE9", kCFStringEncodingWindowsLatin1, u"caf\u00E9"},
      {"\xF0\x9F\x98\x80", kCFStringEncodingUTF8, u"\U0001F600"},
  };
  for (const Case& c : kCases) {
    CString s(c.bytes, -1, c.enc);
    EXPECT_EQ(s.GetText(), std::u16string(c.units)) << c.bytes;
    EXPECT_STREQ(s.GetNarrow(c.enc), c.bytes);
  }
  // Invalid UTF-8 gives an empty string; characters Mac Roman lacks become "?".
  EXPECT_TRUE(CString("\xC3(", -1, kCFStringEncodingUTF8).IsEmpty());
  EXPECT_STREQ(CString(u"a\u4E2Db").GetMacRoman(), "a?b");
  EXPECT_EQ(CString(u"\u4E2D").GetSizeForEncoding(kCFStringEncodingUTF8), 3u);
}

TEST(CString, ComparisonIsExactSearchIgnoresCase) {
  struct Case { const char* a; const char* b; int compare; int noCase; };
  const Case kCases[] = {
      {"abc", "ABC", 1, 0}, {"abc", "abd", -1, -1}, {"", "a", -1, -1}, {"b", "", 1, 1}, {"", "", 0, 0},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(CString(c.a).Compare(CString(c.b)), c.compare) << c.a << " vs " << c.b;
    EXPECT_EQ(CString(c.a).CompareNoCase(CString(c.b)), c.noCase) << c.a << " vs " << c.b;
  }
  EXPECT_FALSE(CString("abc") == CString("ABC"));
  EXPECT_TRUE(CString(u"\u00C9t\u00C9").EqualNoCase(CString(u"\u00E9t\u00E9")));

  const CString s("xabcxABC");
  EXPECT_EQ(s.Find(CString("ABC")), 1);
  EXPECT_EQ(s.Find(CString("abc"), 2), 5);
  EXPECT_EQ(s.Find(CString("zz")), -1);
  EXPECT_EQ(s.ReverseFind(CString("abc")), 5);
  EXPECT_EQ(s.ReverseFind(CString("abc"), 7), 1);  // a match must end within the first 7 units
  EXPECT_EQ(s.ReverseFind(CString("abc"), 3), -1);
  EXPECT_TRUE(s.Contains(CString("XAB"), false));
  EXPECT_TRUE(s.Contains(CString("XAB"), true));
  EXPECT_FALSE(CString().Contains(CString("")));
  CFRange r{9, 9};
  EXPECT_FALSE(CString().FindWithOptions(CString("a"), 0, kCFCompareCaseInsensitive, &r));
  EXPECT_EQ(r.location, 0);
  EXPECT_EQ(r.length, 0);
}

TEST(CString, EditingAndSubstrings) {
  const CString five("abcde");
  struct Case { uint32_t start; long count; const char* expect; };
  const Case kMid[] = {{2, -1, "cde"}, {2, 10, "cde"}, {0, 2, "ab"}, {5, -1, ""}};
  for (const Case& c : kMid)
    EXPECT_EQ(U8(five.Mid(c.start, c.count)), c.expect) << c.start << "," << c.count;
  EXPECT_EQ(U8(five.Left(10)), "abcde");
  EXPECT_EQ(U8(five.Right(10)), "abcde");
  EXPECT_EQ(U8(five.Right(2)), "de");

  CString t(" \t\r\nmid dle\n \t");
  t.TrimAll(CString(" \t\r\n"));
  EXPECT_EQ(U8(t), "mid dle");
  CString u("xxaxx");
  u.TrimLeft(u'x');
  EXPECT_EQ(U8(u), "axx");
  u.TrimRightCount(10);
  EXPECT_TRUE(u.IsEmpty());

  CString e("a &amp;lt; b");
  e.ReplaceAll(CString("&amp;"), CString("&"));
  e.ReplaceAll(CString("&lt;"), CString("<"));
  EXPECT_EQ(U8(e), "a < b");  // rescanning decodes the doubly escaped sign
  CString g("aXa");
  g.ReplaceAll(CString("a"), CString("aa"));  // replacement containing the search text ends
  EXPECT_EQ(U8(g), "aaXaa");
  CString i;
  i.Insert(7, CString("new"));
  EXPECT_EQ(U8(i), "new");

  CStringList list;
  EXPECT_TRUE(list.Join(CString(", ")).IsEmpty());
  list.push_back(CString("a"));
  list.push_back(CString("b"));
  list.push_back(CString("c"));
  EXPECT_EQ(U8(list.Join(CString(", "))), "a, b, c");
}

TEST(CString, NumbersParseAndTest) {
  struct Case { const char* text; int32_t value; bool numeric; };
  const Case kCases[] = {
      {"-42", -42, true}, {"0x1F", 31, false}, {"ff", 255, false}, {"zz", 0, false},
      {"-", 0, true}, {"+5", 5, false}, {"1.5", 1, false}, {"", 0, false}, {"12abc", 12, false},
      {"99999999999", INT32_MAX, true},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(CString(c.text).GetSInt32Value(), c.value) << c.text;
    EXPECT_EQ(CString(c.text).IsNumeric(), c.numeric) << c.text;
  }
  EXPECT_DOUBLE_EQ(CString(" 2.5e1").GetDoubleValue(), 25.0);
  CString n;
  n.SetDoubleValue(1.5);
  EXPECT_EQ(U8(n), "1.500000");
}

TEST(CString, ConversionStorageBoundaries) {
  for (size_t len : {size_t(238), size_t(239), size_t(600)}) {
    const CString s(std::string(len, 'q').c_str());
    const char* p = s.GetNarrow();
    ASSERT_EQ(std::strlen(p), len);
    for (int k = 1; k <= 4; ++k)
      EXPECT_EQ(p[len + k - 1], 0) << len;
  }
  const CString w(std::string(300, 'w').c_str());
  const char16_t* wide = w.GetWide();
  EXPECT_EQ(CTextUtilities::wcslen_2(wide), 300u);

  char buf[8];
  std::memset(buf, 'Z', sizeof(buf));
  CString("abcd").GetNarrowInBuffer(buf, 4);
  EXPECT_EQ(std::string(buf, 5), "abcdZ");  // exact fit: no terminator
  std::memset(buf, 'Z', sizeof(buf));
  CString("ab").GetNarrowInBuffer(buf, 8);
  EXPECT_EQ(std::string(buf, 7), std::string("ab\0\0\0\0Z", 7));
  std::memset(buf, 'Z', sizeof(buf));
  CString(u"a\u00E9").GetNarrowInBuffer(buf, 2, kCFStringEncodingUTF8);
  EXPECT_EQ(buf[0], 'a');
  EXPECT_EQ(buf[1], 0);  // the two-byte character does not fit and is not split

  char16_t units[4] = {9, 9, 9, 9};
  CString("abc").GetWideInBuffer(units, 4);
  EXPECT_EQ(units[3], 0);
  units[3] = 9;
  CString("abc").GetWideInBuffer(units, 3);
  EXPECT_EQ(units[3], 9);
}

TEST(CString, FormatterCases) {
  const CString name("Ann");
  struct Row { CString got; const char* expect; };
  auto fmt = [](auto... a) { CString s; s.Format(a...); return s; };
  const Row kRows[] = {
      {fmt("%d|%5d|%-4d|%04d", 7, -7, 3, 42), "7|   -7|3   |0042"},
      {fmt("%x %X %o %u", 255, 255u, 8, -1), "ff FF 10 4294967295"},
      {fmt("%qd %lld", int64_t(1) << 40, -5LL), "1099511627776 -5"},
      {fmt("%.2f %e %g", 3.14159, 1500.0, 0.5), "3.14 1.500000e+03 0.5"},
      {fmt("%s/%S/%@", "n\xC3\xA9", u"w", name), "n\xC3\xA9/w/Ann"},
      {fmt("%2$s %1$s", "world", "hello"), "hello world"},
      {fmt("[%5s][%-5S][%.2s]", "ab", u"cd", "xyz"), "[   ab][cd   ][xy]"},
      {fmt("%C%c%%", char16_t(0x20AC), 'z'), "\xE2\x82\xAC" "z%"},
      {fmt("%*d|%.*f", 4, 1, 1, 2.25), "   1|2.2"},
      {fmt("%d %s", 1), "1 "},  // a missing argument formats as empty text
      {fmt("100%"), "100%"},
      {fmt("%hhd %hu", 257, 65537), "1 1"},
  };
  for (const Row& r : kRows)
    EXPECT_EQ(r.got.GetStdString(kCFStringEncodingUTF8), r.expect);
  CString nullFormat("x");
  nullFormat.Format(static_cast<const char*>(nullptr));
  EXPECT_TRUE(nullFormat.IsEmpty());
}

TEST(CString, MessageInsertFormatting) {
  const char16_t* who = u"Bob";
  const CFormatArg args[] = {CFormatArg(who), CFormatArg(5)};
  const CFormatArgs list{args, 2};
  struct Case { const char* format; const char* expect; };
  const Case kCases[] = {
      {"%1 %2!d!%n", "Bob 5\r"},
      {"100%% done%.", "100% done."},
      {"%1!s! then %2!03d! tail", "Bob then 005 tail"},
      {"%3 none", " none"},
      {"%s first", "Bob first"},
      {"end %", "end %"},
      {"%q kept", "%q kept"},
  };
  for (const Case& c : kCases) {
    CString s;
    s.VFormatMessage(CString(c.format), list);
    EXPECT_EQ(s.GetStdString(kCFStringEncodingUTF8), c.expect) << c.format;
  }
  // Text produced by an insert is not rescanned.
  const char16_t* pct = u"%2";
  const CFormatArg again[] = {CFormatArg(pct), CFormatArg(9)};
  CString s;
  s.VFormatMessage(CString("%1"), CFormatArgs{again, 2});
  EXPECT_EQ(U8(s), "%2");
}

TEST(CString, CaseMappingAndHash) {
  EXPECT_EQ(CString(u"\u00E9cole \u0444").GetUpper().GetText(), std::u16string(u"\u00C9COLE \u0424"));
  EXPECT_EQ(CString("MiXeD").GetLower().GetStdString(), "mixed");
  EXPECT_EQ(CString("key").GetHash(), CString("key").GetHash());
  EXPECT_NE(CString("key").GetHash(), CString("kez").GetHash());
  EXPECT_EQ(CString().GetHash(), 0u);
}
