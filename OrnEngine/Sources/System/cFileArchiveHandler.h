#pragma once
// The interface of the archive handlers: each kind of archive has one handler (a singleton)
// that recognises paths of its kind and creates archives for them.

#include "System/OrnString.h"

namespace Orn
{
class cFileArchive;

class cFileArchiveHandler
{
public:
    virtual ~cFileArchiveHandler() = default;
    // A new archive (count 1, device id -1) when the path is of this handler's kind, else null.
    virtual cFileArchive* CreateFileArchive(const tString<char>& path, const tString<char>& mountPoint) = 0;
};
} // namespace Orn
