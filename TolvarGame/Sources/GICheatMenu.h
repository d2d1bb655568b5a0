#pragma once
// The cheat menu: a sticky screen that shows the layer "_CheatMenu" of the game's screen
// descriptions. It holds no cheats of its own; the interface sets decide when it shows.

#include "GInterface.h"

class GICheatMenu : public GInterface
{
public:
    GICheatMenu() = default;
    ~GICheatMenu() override;

    GInterfaceIDs getID() const override { return GI_CHEATMENU; }
    bool IsSticky() const override { return true; }
    // Registers the screen, loads its layer and asks to be shown.
    void Init() override;
    void getLayers(std::vector<Orn::cGuiLayer*>& layers) override;

    // Null while no screen descriptions exist.
    Orn::cGuiLayer* m_Layer = nullptr;
};

extern GICheatMenu* gGICheatMenu;
