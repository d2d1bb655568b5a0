#pragma once
// What a campaign checkpoint records beside its name: the difficulty it was reached at and the
// vehicle it unlocks (unlock-to -1: none). Save keys "__difficulty", "__unlockFrom",
// "__unlockTo", "__unlockName".

#include "System/OrnString.h"

#include <cstdint>

struct CheckPointExtraInfo
{
    int32_t difficulty = 0;
    int32_t unlockFrom = 0;
    int32_t unlockTo = 0;
    Orn::tString<char> unlockName;
};
