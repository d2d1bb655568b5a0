#pragma once
// A game entity that exists only for its think function: made by the script function that
// creates script entities, non-networked, a root of the game scene. Its table goes with it.

#include "SGameEntity.h"

class SScriptEntity : public SGameEntity
{
public:
    SScriptEntity();
    // Sets thisTable[key] to nil before the game entity goes.
    ~SScriptEntity() override;

    bool IsA(EntityTypes type) const override;
};
