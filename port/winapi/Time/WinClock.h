#pragma once
// The layer's uptime clock (CLOCK_MONOTONIC) and deadlines on it.

#include <cstdint>
#include <ctime>
#include <pthread.h>

namespace Carapace {
// Microseconds and milliseconds since an arbitrary fixed point (system start).
uint64_t UptimeMicroseconds();
uint64_t UptimeMilliseconds();
// The absolute CLOCK_MONOTONIC time that lies the given milliseconds ahead.
timespec MonotonicDeadline(uint32_t milliseconds);
// Initialises a condition variable whose timed waits take MonotonicDeadline times.
void InitMonotonicCondition(pthread_cond_t& condition);
} // namespace Carapace
