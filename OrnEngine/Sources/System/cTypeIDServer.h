#pragma once

// Hands out the engine's run-time type identifiers: dense, from 0, in the order classes are
// first initialised (a parent always before its descendants). Meaningful within one run only.

#include "System/tSingleton.h"

#include <cstdint>

namespace Orn
{

class cTypeIDServer : public tSingleton<cTypeIDServer>
{
public:
    uint32_t TakeNextTypeID() { return m_NextTypeID++; }

    uint32_t m_NextTypeID = 0;
};

} // namespace Orn
