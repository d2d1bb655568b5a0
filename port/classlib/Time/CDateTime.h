#pragma once
// A calendar date and time as seconds since 1904-01-01 00:00 local time (the classic clock);
// 0 means no date.
#include "classlib/Text/CString.h"

#include <cstdint>

class CDateTime {
 public:
  CDateTime() = default;
  explicit CDateTime(uint32_t seconds) : mSeconds(int64_t(seconds)) {}
  explicit CDateTime(unsigned long long seconds) : mSeconds(int64_t(seconds)) {}
  CDateTime(long year, long month, long day, long hour, long minute, long second);

  // Seconds since 2001-01-01 00:00 UTC, taken in the local time zone.
  void SetCFAbsoluteTime(double absoluteTime);
  // The date as seconds since 2001-01-01 00:00, with no time-zone adjustment.
  double GetCFAbsoluteTime() const;
  static CDateTime GetTimeNow();

  bool IsValid() const { return mSeconds != 0; }
  int64_t GetTimeInSeconds() const { return mSeconds; }
  int32_t GetYear() const;
  int32_t GetMonth() const;
  int32_t GetDay() const;
  int32_t GetHour() const;
  int32_t GetMinute() const;
  int32_t GetSecond() const;
  // 0 Sunday to 6 Saturday.
  int32_t GetDayOfWeek() const;

  bool operator<(const CDateTime& o) const { return mSeconds < o.mSeconds; }
  bool operator>(const CDateTime& o) const { return mSeconds > o.mSeconds; }
  bool operator>=(const CDateTime& o) const { return mSeconds >= o.mSeconds; }
  CDateTime operator+(const CDateTime& o) const { return FromSeconds(mSeconds + o.mSeconds); }
  CDateTime operator-(const CDateTime& o) const { return FromSeconds(mSeconds - o.mSeconds); }

  // Date forms: 0 short ("2026-12-17"), 1 long ("Thursday, December 17, 2026"),
  // 2 abbreviated ("Thu, Dec 17, 2026"); time "14:05" or "14:05:09".
  CString GetTimeAsString(bool withDate, bool withTime, int8_t dateForm, bool withSeconds) const;

  static constexpr int64_t kSecondsFrom1904To1970 = 2082844800;
  static constexpr double kCFAbsoluteTimeIntervalSince1904 = 3061152000.0;

 private:
  static CDateTime FromSeconds(int64_t s) {
    CDateTime d;
    d.mSeconds = s;
    return d;
  }
  void Components(int32_t& year, int32_t& month, int32_t& day, int32_t& hour, int32_t& minute, int32_t& second) const;

  int64_t mSeconds = 0;
};
