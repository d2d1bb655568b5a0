#pragma once
// Video players. Null: a player plays no movie; the manager only records its pause state.

#include "System/tSingleton.h"

namespace Orn
{

class cBinkPlayerBase
{
public:
    virtual ~cBinkPlayerBase() = default;
};

class cBinkPlayerTexW32 : public cBinkPlayerBase
{
};

class cBinkManager : public tSingleton<cBinkManager>
{
public:
    void PauseAll(bool pause) { m_Paused = pause; }
    bool IsPaused() const { return m_Paused; }

private:
    bool m_Paused = false;
};

} // namespace Orn
