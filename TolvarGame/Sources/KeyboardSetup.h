#pragma once
// The key-binding store. Its bindings and their persistence arrive with the options menu's
// key bindings; Init, at start-up, has nothing to read yet.

#include "System/tSingleton.h"

class KeyboardSetup : public Orn::tSingleton<KeyboardSetup>
{
public:
    void Init() { m_Initialised = true; }
    bool IsInitialised() const { return m_Initialised; }

private:
    bool m_Initialised = false;
};
