#pragma once
// The names of the model zones that damage can strike. Damage sections, zone descriptions and
// hit records refer to a category by its position in the table.

namespace DamageCategories
{

enum : int
{
    DC_LWING = 0,
    DC_RWING = 1,
    DC_FUSELAGE = 2,
    DC_ENGINE = 3,
    // Selects the underwater armour.
    DC_UNDERWATER = 4,
    DC_ENGINEROOM = 5,
    DC_FUELTANK = 6,
    DC_STEERING = 7,
    DC_MAGAZINE = 8,
    DC_BODY = 9,
    DC_NONE = 10,
    DC_RUNWAY = 11,
    DC_HANGAR = 12,
    DC_FIZIKA = 13,
    DC_BULLET = 14,
    DC_COUNT = 15,
};

// 15 names and a null entry.
extern const char* const Categories[DC_COUNT + 1];

// The position of the name, compared without regard to case; -1 for null or a name not in
// the table.
int Find(const char* name);

} // namespace DamageCategories
