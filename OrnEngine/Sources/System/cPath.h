#pragma once
// The uniform form of virtual file names (lower-case ASCII, '/' separators, no spaces at either
// end) and the path operations built on it. Every name entering the file system passes here.

#include "System/OrnString.h"

#include <cstdint>

namespace Orn
{
class cPath
{
public:
    // Lowers 'A'..'Z', turns '\' into '/', cuts leading and trailing spaces (0x20 only).
    static void MakeUniform(tString<char>& path);
    static tString<char> Uniform(const tString<char>& path);
    // Lower case, '/' only, "." and ".." resolved, separator runs collapsed.
    static tString<char> SimplifyUniform(const tString<char>& path);
    static tString<char> Join(const tString<char>& first, const tString<char>& second);
    // Byte-exact listing filter: name lies in folder (directly unless recursive) and ends with ending.
    static bool Match(const tString<char>& folder, const tString<char>& ending, bool recursive,
                      const tString<char>& name);

    // True when a name taken from data would leave its mount: a ".." component, an absolute
    // path, a drive prefix or an embedded NUL. Both separators count.
    static bool LeavesMount(const char* name, uint32_t length);
    static bool LeavesMount(const tString<char>& name) { return LeavesMount(name.GetText(), name.GetLength()); }

    // A string holding exactly length bytes from text (which may hold zero bytes).
    static tString<char> FromBytes(const char* text, uint32_t length);

    // Byte-exact equality (tString's own == ignores case).
    static bool SameBytes(const tString<char>& a, const tString<char>& b);
    // Equal length and equal ignoring ASCII case; two empty names are equal.
    static bool SameNoCase(const tString<char>& a, const tString<char>& b);
    static bool EndsWithNoCase(const tString<char>& text, const char* suffix);

    // The reference cases of SimplifyUniform; true when every pair holds.
    static bool PathTest();
};
} // namespace Orn
