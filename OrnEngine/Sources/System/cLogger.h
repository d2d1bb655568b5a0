#pragma once

// The engine's logger: a direct singleton with no state and no operations of its own. The
// application start-up creates it once when none exists.

#include "System/cLog.h"
#include "System/tSingleton.h"

namespace Orn
{

class cLogger : public tSingletonDirect<cLogger>, public cLog
{
};

} // namespace Orn
