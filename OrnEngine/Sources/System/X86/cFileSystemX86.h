#pragma once
// The file system service of this host: the service with the host-folder handler registered.

#include "System/cFileSystem.h"

namespace Orn
{
class cFileSystemX86 : public cFileSystem
{
public:
    cFileSystemX86();
    ~cFileSystemX86() override;
};
} // namespace Orn
