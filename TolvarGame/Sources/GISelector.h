#pragma once
// The in-game unit selector: the tree of the player's units and the selected one. The in-game
// view holds it once the battle screens exist; until then the view has none.

class SEntity;

class GISelector
{
public:
    virtual ~GISelector() = default;
    // Rebuilds the tree of the player's units and selects one of the player's side; with none,
    // clears the selection and asks the view for the limbo screen or the idle camera.
    virtual void SelectUnit() = 0;
    // Makes the entity the selected unit.
    virtual void SelectUnit(SEntity* entity) = 0;
    // The active unit, or null.
    virtual SEntity* GetActUnit() = 0;
    // Re-checks the active unit.
    virtual void CheckActUnit() = 0;
    // Whether the local player, or the player of a slot, may select the entity.
    virtual bool IsSelectable(const SEntity* entity, bool flag) = 0;
    virtual bool IsPlayerSelectable(const SEntity* entity, int slot, bool flag) = 0;
};
