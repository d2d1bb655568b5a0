#pragma once
// Processor sets of the threads the porting layers start.

namespace HostThreads {

// Gives the calling thread the processors the process was allowed when it started (as a
// launcher such as taskset set them), so that a new thread neither inherits the pinning of
// the thread that created it nor escapes the user's.
void TakeStartProcessors();

} // namespace HostThreads
