#include "classlib/System/CByteSwap.h"
#include "classlib/System/CFDictionary.h"
#include "classlib/Time/CDateTime.h"
#include "classlib/Time/CTimeUtilities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(CMathUtilities, IntegerHelpers) {
  struct Case { int32_t a, b, c, result; };
  const Case kCases[] = {{10, 3, 4, 8}, {7, 1, 2, 4}, {-7, 1, 2, -3}, {100000, 100000, 100000, 100000}};
  for (const Case& c : kCases)
    EXPECT_EQ(CMathUtilities::MulDiv(c.a, c.b, c.c), c.result) << c.a << "*" << c.b << "/" << c.c;
  struct Pow { uint32_t in, next; bool is; };
  const Pow kPows[] = {{1, 1, true}, {5, 8, false}, {4096, 4096, true}, {0, 0, false}, {6, 8, false},
                       {0x80000001u, 0, false}};
  for (const Pow& p : kPows) {
    EXPECT_EQ(CMathUtilities::NextPowerOf2(p.in), p.next) << p.in;
    EXPECT_EQ(CMathUtilities::IsPowerOf2(p.in), p.is) << p.in;
  }
}

TEST(CMathUtilities, PointTransform) {
  TQ3Matrix4x4 m{};
  for (int i = 0; i < 4; ++i) m.value[i][i] = 1;
  TQ3Point3D p{1, 2, 3};
  CMathUtilities::Q3Point3D_Transform(&p, &m, &p);
  EXPECT_EQ(p.x, 1.0f);
  EXPECT_EQ(p.z, 3.0f);
  m.value[3][3] = 2;
  m.value[3][0] = 4;
  CMathUtilities::Q3Point3D_Transform(&p, &m, &p);
  EXPECT_FLOAT_EQ(p.x, 2.5f);
  EXPECT_FLOAT_EQ(p.y, 1.0f);
}

TEST(CDateTime, ComponentsComparisonAndText) {
  const CDateTime a(2026, 12, 17, 14, 5, 9);
  const CDateTime b(2026, 12, 17, 14, 5, 9);
  EXPECT_FALSE(a < b);
  EXPECT_FALSE(a > b);
  EXPECT_TRUE(a >= b);
  EXPECT_EQ(a.GetYear(), 2026);
  EXPECT_EQ(a.GetMonth(), 12);
  EXPECT_EQ(a.GetDay(), 17);
  EXPECT_EQ(a.GetHour(), 14);
  EXPECT_EQ(a.GetSecond(), 9);
  EXPECT_EQ(CDateTime(1904, 1, 1, 0, 0, 0).GetTimeInSeconds(), 0);
  EXPECT_EQ(CDateTime(1904, 1, 2, 0, 0, 1).GetTimeInSeconds(), 86401);
  EXPECT_EQ(CDateTime().GetYear(), 1904);
  EXPECT_EQ((a - CDateTime(2026, 12, 16, 14, 5, 9)).GetTimeInSeconds(), 86400);
  struct Case { bool date, time; int8_t form; bool seconds; const char* text; };
  const Case kCases[] = {
      {false, true, 0, true, "14:05:09"}, {true, true, 0, false, "2026-12-17 14:05"},
      {true, false, 1, false, "Thursday, December 17, 2026"}, {true, false, 2, false, "Thu, Dec 17, 2026"},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(a.GetTimeAsString(c.date, c.time, c.form, c.seconds).GetStdString(), c.text);
  EXPECT_TRUE(CDateTime::GetTimeNow().IsValid());
  EXPECT_GT(CDateTime::GetTimeNow().GetYear(), 2000);
}

// Out-of-range absolute times saturate at the far ends of the calendar; NaN reads as the
// Unix epoch. None of them may wrap to some unrelated date.
TEST(CDateTime, AbsoluteTimeSaturates) {
  const auto set = [](double absolute) {
    CDateTime date;
    date.SetCFAbsoluteTime(absolute);
    return date;
  };
  const double kInf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(set(std::nan("")).GetTimeInSeconds(), set(-978307200.0).GetTimeInSeconds());
  const int64_t top = set(kInf).GetTimeInSeconds();
  const int64_t bottom = set(-kInf).GetTimeInSeconds();
  struct Case { double absolute; int64_t seconds; };
  const Case kCases[] = {{1e300, top}, {std::numeric_limits<double>::max(), top}, {9.3e18, top},
                         {-1e300, bottom}, {-9.3e18, bottom}};
  for (const Case& c : kCases)
    EXPECT_EQ(set(c.absolute).GetTimeInSeconds(), c.seconds) << c.absolute;
  EXPECT_GT(set(kInf).GetYear(), 100000000);
  EXPECT_LT(set(-kInf).GetYear(), -100000000);
  const int32_t year2001 = set(0.0).GetYear();
  EXPECT_TRUE(year2001 == 2000 || year2001 == 2001) << year2001;  // local time zone either side
}

TEST(CTimeUtilities, FirstClockChoiceHolds) {
  CTimeUtilities::InitialiseTimeUtils(kTimeUtilUpTime);
  CTimeUtilities::InitialiseTimeUtils(kTimeUtilMicroseconds);
  EXPECT_EQ(CTimeUtilities::GetTimer(), kTimeUtilUpTime);
  const uint64_t first = CTimeUtilities::GetTimeInUS();
  EXPECT_GE(CTimeUtilities::GetTimeInUS(), first);
}

namespace {
void* Advance12(void* record, long) { return static_cast<char*>(record) + 12; }
}  // namespace

TEST(CByteSwap, TemplatesAndAlignment) {
  char data[64];
  CByteSwap::ApplyTemplate(data, &Advance12, 3, 0);
  EXPECT_EQ(CByteSwap::GetLastTemplateSize(), 36u);
  CByteSwap::ApplyTemplate(data, &Advance12, 0, 0);
  EXPECT_EQ(CByteSwap::GetLastTemplateSize(), 0u);
  EXPECT_EQ(CByteSwap::GetBytesToAlign(reinterpret_cast<void*>(5), 4), 3u);
  EXPECT_EQ(CByteSwap::GetBytesToAlign(reinterpret_cast<void*>(8), 4), 0u);
  EXPECT_EQ(CByteSwap::GetBytesToAlign(reinterpret_cast<void*>(5), 0), 0u);
  EXPECT_EQ(CByteSwap::AlignPointerToSize(data + 1, 4), data + 1);  // records are read packed
}

TEST(CFDictionary, TypedValuesAndCopies) {
  CFDictionary d(true);
  EXPECT_TRUE(d.SetValueUInt32(CString("big"), 3000000000u));
  ASSERT_NE(d.GetValue(CString("big")), nullptr);
  EXPECT_LT(std::get<int32_t>(*d.GetValue(CString("big"))), 0);
  auto nested = std::make_shared<CFDictionary>(true);
  nested->SetValueString(CString("k"), CString("v"));
  EXPECT_TRUE(d.SetValueDictionary(CString("shared"), nested, false));
  EXPECT_TRUE(d.SetValueDictionary(CString("copy"), nested, true));
  nested->SetValueString(CString("later"), CString("x"));
  EXPECT_EQ(std::get<std::shared_ptr<const CFDictionary>>(*d.GetValue(CString("shared")))->GetCount(), 2u);
  const auto copy = std::get<std::shared_ptr<const CFDictionary>>(*d.GetValue(CString("copy")));
  EXPECT_EQ(copy->GetCount(), 1u);
  EXPECT_FALSE(copy->IsMutable());
  CFDictionary frozen(false);
  EXPECT_FALSE(frozen.SetValueString(CString("k"), CString("v")));
}
