#include "classlib/Threads/CThread.h"

#include <sched.h>

int16_t CThread::YieldToThread(unsigned long*) {
    sched_yield();
    return 0;
}
