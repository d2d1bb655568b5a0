#pragma once

// The engine's logger: a direct singleton with no state and no operations of its own. The
// application start-up creates it once when none exists.

#include "System/cFileLogger.h"  // the empty log base, Orn::cLog
#include "System/tSingleton.h"

namespace Orn
{

class cLogger : public tSingletonDirect<cLogger>, public cLog
{
};

} // namespace Orn
