#include "System/cFileArchive.h"

namespace Orn
{
bool cFileArchive::TryGetFileLocation(const tString<char>& name, tString<char>& location)
{
    if (!FileExists(name))
        return false;
    if (&location != &name)
        location = name;
    return true;
}
} // namespace Orn
