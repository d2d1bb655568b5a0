#pragma once
// The fixed-tick simulation's class clock, as the frame update reads it: the tick counter, the
// simulation clock and the network time multiplier. The tick itself comes with the entity
// model; until then nothing advances them.

#include <cstdint>

class TvExtrapolated
{
public:
    // One tick of the simulation, in seconds.
    static constexpr float DefTimeSlice = 0.05f;

    static inline int32_t CalcTimeTick = 0;
    static inline float CalcTimeSum = 0.0f;
    static inline float MultiDTMod = 1.0f;
};
