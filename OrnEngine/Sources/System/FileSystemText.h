#pragma once
// Reading a whole file of the virtual file system into a string, for readers that parse text.

#include <string>

namespace Orn
{
// Loads path through the file system instance; false when there is none or the file cannot
// be loaded (out is then left as it was).
bool ReadFileSystemText(const char* path, std::string& out);
} // namespace Orn
