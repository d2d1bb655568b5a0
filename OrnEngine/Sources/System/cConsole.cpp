#include "System/cConsole.h"

namespace Orn
{

void cConsole::cPrintf(float x, float y, const char* format, ...)
{
    (void)x;
    (void)y;
    (void)format;
}

} // namespace Orn
