#pragma once
// The video-player factory the application installs: each CreateBink makes a new player that
// renders into a texture; the caller owns it.

#include "Sound/cBinkPlayer.h"
#include "System/tSingleton.h"

namespace Orn
{

class cBinkCreator : public tSingletonDirect<cBinkCreator>
{
public:
    ~cBinkCreator() override = default;
    virtual cBinkPlayerBase* CreateBink(bool) = 0;
};

class cBinkCreatorW32 : public cBinkCreator
{
public:
    cBinkPlayerBase* CreateBink(bool) override { return new cBinkPlayerTexW32(); }
};

} // namespace Orn
