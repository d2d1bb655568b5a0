#pragma once
// Orn::cLuaPrecache: the common scripts (such as "interface/_Common.lua"), read and checked
// once, then served from memory to every state that runs them (DoFile and DoSingleFile look
// here first). Compiled functions cannot move between Lua states, so the cache keeps each
// script's text after compiling it once to report syntax errors early. Names compare ignoring
// letter case and the kind of slash.
#include "System/OrnStringUtil.h"

#include <string>

namespace Orn {

class cLuaPrecache {
public:
    // Reads and compiles the scripts; false when any could not be read or does not compile
    // (those are left out and reported). Replaces an earlier common set.
    static bool PrecacheCommon(const cStringArray& names);
    static void ClearCommon();
    static int GetCommonCount();
    // The cached text of a script.
    static bool Find(const char* name, std::string& text);
};

}  // namespace Orn
