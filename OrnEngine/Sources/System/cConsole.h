#pragma once

// The engine's on-screen console. Its print function is empty in this build: debug text
// printed through it never shows.

#include "System/tSingleton.h"

namespace Orn
{

class cConsole : public tSingleton<cConsole>
{
public:
    // x, y in pixels of a 1024 × 768 reference screen, then a printf-style format.
    void cPrintf(float x, float y, const char* format, ...);
};

} // namespace Orn
