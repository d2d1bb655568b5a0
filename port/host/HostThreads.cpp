#include "host/HostThreads.h"

#include <pthread.h>
#include <sched.h>

namespace HostThreads {

namespace {

struct StartSet {
    cpu_set_t processors;
    bool known = false;
};

const StartSet& GetStartSet() {
    static const StartSet s_set = [] {
        StartSet set;
        CPU_ZERO(&set.processors);
        set.known = sched_getaffinity(0, sizeof(set.processors), &set.processors) == 0 &&
                    CPU_COUNT(&set.processors) > 0;
        return set;
    }();
    return s_set;
}

// Read before main, while the initial thread still has the set it was launched with: the
// program pins its main thread later, and that pinning is not the process's.
[[maybe_unused]] const StartSet& s_readAtStart = GetStartSet();

} // namespace

void TakeStartProcessors() {
    const StartSet& set = GetStartSet();
    if (set.known)
        pthread_setaffinity_np(pthread_self(), sizeof(set.processors), &set.processors);
}

} // namespace HostThreads
