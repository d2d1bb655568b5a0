#include "host/HostInstanceLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Host {

namespace {

int sLockFd = -1;

void MakeParentFolders(const std::string& path)
{
  for (size_t i = 1; i < path.size(); ++i)
    if (path[i] == '/')
      ::mkdir(path.substr(0, i).c_str(), 0700);
}

}  // namespace

InstanceLock TakeInstanceLock(const std::string& path)
{
  if (sLockFd >= 0)
    return InstanceLock::Taken;
  MakeParentFolders(path);
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0)
    return InstanceLock::Unavailable;
  int r;
  do
    r = ::flock(fd, LOCK_EX | LOCK_NB);
  while (r != 0 && errno == EINTR);
  if (r != 0)
  {
    const bool held = errno == EWOULDBLOCK;
    ::close(fd);
    return held ? InstanceLock::HeldElsewhere : InstanceLock::Unavailable;
  }
  sLockFd = fd;
  return InstanceLock::Taken;
}

void ReleaseInstanceLock()
{
  if (sLockFd < 0)
    return;
  ::close(sLockFd);
  sLockFd = -1;
}

}  // namespace Host
