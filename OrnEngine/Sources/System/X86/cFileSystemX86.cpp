#include "System/X86/cFileSystemX86.h"

#include "System/X86/cPhysicalDirectoryX86.h"

namespace Orn
{
cFileSystemX86::cFileSystemX86()
{
    RegisterArchiveHandler(cPhysicalDirectoryHandlerX86::InstancePtr());
}

cFileSystemX86::~cFileSystemX86() = default;
} // namespace Orn
