#pragma once

#include "Math/cVector3.h"

namespace Orn
{

// An axis-aligned box: minimum corner, then maximum corner.
struct cAABox
{
    cVector3 min;
    cVector3 max;
};

} // namespace Orn
