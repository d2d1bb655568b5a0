#pragma once
// Cooperative yielding: gives the processor to another thread.

#include <cstdint>

class CThread {
public:
    // With a thread id, yields toward that thread; with null, to any. This host schedules
    // preemptively, so both give up the processor once. Returns 0.
    static int16_t YieldToThread(unsigned long* threadId);
};
