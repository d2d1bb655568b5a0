#pragma once
// The abstract application: one per process, the direct singleton the engine reaches for the
// frame (Update) and the game's script state (GetLua). Go runs the render window's message
// loop, which calls Update whenever no message waits, until the window's quit flag is set.

#include "System/tSingleton.h"

namespace Orn
{

class cLua;

class cSkeletonApp : public tSingletonDirect<cSkeletonApp>
{
public:
    ~cSkeletonApp() override = default;

    virtual void Init(void*, void*, ...) {}
    virtual void Deinit() {}
    virtual void Go();
    virtual void Update() = 0;
    virtual cLua* GetLua() = 0;
};

} // namespace Orn
