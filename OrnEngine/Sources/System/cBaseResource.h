#pragma once
// Common base of the resource kinds that report a size and can reload themselves.

#include "System/OrnRefCounter.h"

#include <cstdint>

namespace Orn
{
class cBaseResource : public cRefCounter
{
public:
    virtual void Reload() {}
    virtual uint32_t GetSize() const { return 0; }
};
} // namespace Orn
