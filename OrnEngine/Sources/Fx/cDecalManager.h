#pragma once
// Decals. Null: none are placed.

#include "System/tSingleton.h"

namespace Orn
{

class cDecalManager : public tSingletonDirect<cDecalManager>
{
};

} // namespace Orn
