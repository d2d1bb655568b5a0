#pragma once
// The frame's render manager. Null: no passes; re-activation has nothing to restore.

#include "System/tSingleton.h"

namespace Orn
{

class cRenderManager : public tSingletonDirect<cRenderManager>
{
public:
    void OnActivateApp() {}
};

} // namespace Orn
