#pragma once
// The port's microsecond and millisecond clock, and small math helpers.
#include <cstdint>

enum CTimeUtilTimer : int32_t { kTimeUtilMicroseconds = 0, kTimeUtilUpTime = 1 };

class CTimeUtilities {
 public:
  // The first call chooses the clock; later calls change nothing.
  static void InitialiseTimeUtils(CTimeUtilTimer timer);
  static uint64_t GetTimeInUS();
  static uint64_t GetTimeInMS() { return GetTimeInUS() / 1000; }
  static CTimeUtilTimer GetTimer() { return mTimerToUse; }

  static CTimeUtilTimer mTimerToUse;
  static bool mInited;
};

struct TQ3Point3D {
  float x, y, z;
};

struct TQ3Matrix4x4 {
  float value[4][4];
};

class CMathUtilities {
 public:
  // (a·b + c/2) / c in 64 bits, truncated; the half is added whatever the signs.
  static int32_t MulDiv(int32_t a, int32_t b, int32_t c);
  static uint32_t NextPowerOf2(uint32_t value);
  static bool IsPowerOf2(uint32_t value) { return value != 0 && (value & (value - 1)) == 0; }
  static float GetFloat(float value) { return value; }
  // Row vector times matrix, then divided by w unless w is exactly 1.
  static TQ3Point3D* Q3Point3D_Transform(const TQ3Point3D* source, const TQ3Matrix4x4* matrix, TQ3Point3D* result);
};

class QAssert {
 public:
  static bool ShowAssertAlerts() { return mShowAllAsserts; }
  static void SetShowAssertAlerts(bool show) { mShowAllAsserts = show; }
  static bool mShowAllAsserts;
};
