#pragma once
// One running game per user: an advisory lock (flock) on a file in the user's data folder,
// held until the process ends. A second process finds it taken and is refused. The kernel
// drops the lock with the process, so a crashed game never blocks the next start.
#include <string>

namespace Host {

enum class InstanceLock { Taken, HeldElsewhere, Unavailable };

// Takes the lock on the file (created when missing, with its folders). Unavailable when the
// file cannot be opened; the caller then runs as the first instance.
InstanceLock TakeInstanceLock(const std::string& path);
// Lets the lock go (tests; the game keeps it for its whole life).
void ReleaseInstanceLock();

}  // namespace Host
