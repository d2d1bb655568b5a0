#pragma once
// The base of the ship and squadron unit AIs. A unit AI is owned by its command unit and stepped
// by the unit's own step (never joined to a process list), on the server and in single play only.

#include "TvExtrapolatedProcess.h"

class MGameUnitAI : public TvExtrapolatedProcess
{
public:
    ~MGameUnitAI() override = default;
    void Move(float dt) override = 0;
};
