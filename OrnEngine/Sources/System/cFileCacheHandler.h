#pragma once
// Told where each load-file block begins and ends while the pak cache is enabled.

#include "System/OrnRefCounter.h"
#include "System/OrnString.h"

namespace Orn
{
class cFileCacheHandler : public cRefCounter
{
public:
    virtual void Begin(const tString<char>& blockName) = 0;
    virtual void End(const tString<char>& blockName) = 0;
};
} // namespace Orn
