#pragma once

// The engine's debug output. Empty in this build: it prints nothing and has no effect.

namespace Orn
{

inline void debugPrintf(const char* format, ...)
{
    (void)format;
}

} // namespace Orn
