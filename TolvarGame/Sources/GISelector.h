#pragma once
// The in-game unit selector: the tree of the player's units and the selected one. The in-game
// view holds it once the battle screens exist; until then the view has none.

class GISelector
{
public:
    virtual ~GISelector() = default;
    // Rebuilds the tree of the player's units and selects one of the player's side; with none,
    // clears the selection and asks the view for the limbo screen or the idle camera.
    virtual void SelectUnit() = 0;
};
