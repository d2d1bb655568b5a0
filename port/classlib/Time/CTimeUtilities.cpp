#include "classlib/Time/CTimeUtilities.h"

#include <ctime>

CTimeUtilTimer CTimeUtilities::mTimerToUse = kTimeUtilMicroseconds;
bool CTimeUtilities::mInited = false;
bool QAssert::mShowAllAsserts = false;

void CTimeUtilities::InitialiseTimeUtils(CTimeUtilTimer timer) {
  if (mInited)
    return;
  mTimerToUse = timer;
  mInited = true;
}

// Both clocks are the monotonic clock here; the up-time one is read in nanoseconds.
uint64_t CTimeUtilities::GetTimeInUS() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const uint64_t ns = uint64_t(ts.tv_sec) * 1000000000u + uint64_t(ts.tv_nsec);
  return ns / 1000;
}

int32_t CMathUtilities::MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0)
    return 0;
  return int32_t((int64_t(a) * int64_t(b) + c / 2) / c);
}

uint32_t CMathUtilities::NextPowerOf2(uint32_t value) {
  if (value == 0 || value > 0x80000000u)
    return 0;
  uint32_t p = 1;
  while (p < value)
    p <<= 1;
  return p;
}

TQ3Point3D* CMathUtilities::Q3Point3D_Transform(const TQ3Point3D* s, const TQ3Matrix4x4* m, TQ3Point3D* r) {
  const float x = s->x, y = s->y, z = s->z;
  const auto& v = m->value;
  float rx = x * v[0][0] + y * v[1][0] + z * v[2][0] + v[3][0];
  float ry = x * v[0][1] + y * v[1][1] + z * v[2][1] + v[3][1];
  float rz = x * v[0][2] + y * v[1][2] + z * v[2][2] + v[3][2];
  const float w = x * v[0][3] + y * v[1][3] + z * v[2][3] + v[3][3];
  if (w != 1.0f && w == w) {
    const float inv = 1.0f / w;
    rx *= inv;
    ry *= inv;
    rz *= inv;
  }
  r->x = rx;
  r->y = ry;
  r->z = rz;
  return r;
}
