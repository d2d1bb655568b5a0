#pragma once
// The loading-screen animation. Null: it never starts its drawing thread.

#include "System/tSingleton.h"

namespace Orn
{

class cBusyAnimation : public tSingletonDirect<cBusyAnimation>
{
public:
    ~cBusyAnimation() override = default;
};

class cBusyAnimationDX9 : public cBusyAnimation
{
};

} // namespace Orn
