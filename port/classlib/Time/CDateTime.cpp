#include "classlib/Time/CDateTime.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int32_t& y, int32_t& m, int32_t& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = int32_t(doy - (153 * mp + 2) / 5 + 1);
  m = int32_t(mp < 10 ? mp + 3 : mp - 9);
  y = int32_t(yoe + era * 400 + (m <= 2));
}

const int64_t kDays1904 = DaysFromCivil(1904, 1, 1);

int64_t LongDateToSeconds(int64_t y, int64_t mo, int64_t d, int64_t h, int64_t mi, int64_t s) {
  // Out-of-range months roll into years, as the long date conversion does.
  y += (mo - 1) >= 0 ? (mo - 1) / 12 : -((12 - mo) / 12);
  mo = ((mo - 1) % 12 + 12) % 12 + 1;
  return (DaysFromCivil(y, mo, 1) + (d - 1) - kDays1904) * 86400 + h * 3600 + mi * 60 + s;
}

}  // namespace

CDateTime::CDateTime(long year, long month, long day, long hour, long minute, long second)
    : mSeconds(LongDateToSeconds(int16_t(year), int16_t(month), int16_t(day), int16_t(hour), int16_t(minute),
                                 int16_t(second))) {}

void CDateTime::SetCFAbsoluteTime(double absoluteTime) {
  // Saturated: a double beyond time_t (or NaN) has no defined conversion. 2^52 seconds, about
  // 140 million years, keeps the calendar and the 1904-based seconds well inside their ranges.
  constexpr double kLimit = 4503599627370496.0;
  const double seconds = std::floor(absoluteTime + 978307200.0);
  const time_t unix = std::isnan(seconds) ? 0 : time_t(std::clamp(seconds, -kLimit, kLimit));
  tm local{};
  localtime_r(&unix, &local);
  mSeconds = LongDateToSeconds(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                               local.tm_sec);
}

double CDateTime::GetCFAbsoluteTime() const { return double(uint64_t(mSeconds)) - kCFAbsoluteTimeIntervalSince1904; }

CDateTime CDateTime::GetTimeNow() {
  const time_t now = std::time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  return FromSeconds(int64_t(now) + local.tm_gmtoff + kSecondsFrom1904To1970);
}

void CDateTime::Components(int32_t& year, int32_t& month, int32_t& day, int32_t& hour, int32_t& minute,
                           int32_t& second) const {
  int64_t days = mSeconds / 86400;
  int64_t rest = mSeconds % 86400;
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  CivilFromDays(days + kDays1904, year, month, day);
  hour = int32_t(rest / 3600);
  minute = int32_t(rest / 60 % 60);
  second = int32_t(rest % 60);
}

#define CDATETIME_COMPONENT(Name, index)                  \
  int32_t CDateTime::Name() const {                       \
    int32_t c[6];                                         \
    Components(c[0], c[1], c[2], c[3], c[4], c[5]);       \
    return c[index];                                      \
  }
CDATETIME_COMPONENT(GetYear, 0)
CDATETIME_COMPONENT(GetMonth, 1)
CDATETIME_COMPONENT(GetDay, 2)
CDATETIME_COMPONENT(GetHour, 3)
CDATETIME_COMPONENT(GetMinute, 4)
CDATETIME_COMPONENT(GetSecond, 5)
#undef CDATETIME_COMPONENT

int32_t CDateTime::GetDayOfWeek() const {
  int64_t days = mSeconds / 86400 - (mSeconds % 86400 < 0 ? 1 : 0);
  return int32_t(((days + 5) % 7 + 7) % 7);  // 1904-01-01 was a Friday
}

CString CDateTime::GetTimeAsString(bool withDate, bool withTime, int8_t dateForm, bool withSeconds) const {
  static const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  static const char* const kMonths[] = {"January", "February", "March", "April", "May", "June", "July",
                                        "August", "September", "October", "November", "December"};
  int32_t y, mo, d, h, mi, s;
  Components(y, mo, d, h, mi, s);
  CString text;
  if (withDate) {
    CString date;
    const int32_t wd = GetDayOfWeek();
    if (dateForm == 1)
      date.Format("%s, %s %d, %d", kDays[wd], kMonths[mo - 1], d, y);
    else if (dateForm == 2)
      date.Format("%.3s, %.3s %d, %d", kDays[wd], kMonths[mo - 1], d, y);
    else
      date.Format("%04d-%02d-%02d", y, mo, d);
    text += date;
    if (withTime)
      text += CString(" ");
  }
  if (withTime) {
    CString time;
    if (withSeconds)
      time.Format("%02d:%02d:%02d", h, mi, s);
    else
      time.Format("%02d:%02d", h, mi);
    text += time;
  }
  return text;
}
