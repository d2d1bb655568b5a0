#pragma once
// The twenty unit categories that scoring, warnings, reconnaissance and the debriefing sort
// units into. Every networked entity and every unit type answers its category; the base
// answer is "other". The tables are indexed by the category number and end with a null entry.

#include "System/OrnString.h"

class UnitCategory
{
public:
    enum : int
    {
        UC_MOTHERSHIP = 0,
        UC_DESTROYER = 1,
        UC_TORPEDOBOAT = 2,
        UC_BATTLESHIP = 3,
        UC_CRUISER = 4,
        UC_CARGO = 5,
        UC_LANDINGSHIP = 6,
        UC_LEVELBOMBER = 7,
        UC_DIVEBOMBER = 8,
        UC_TORPEDOBOMBER = 9,
        UC_FIGHTER = 10,
        UC_RECONPLANE = 11,
        UC_KAMIKAZE = 12,
        UC_SUBMARINE = 13,
        UC_LANDVEHICLE = 14,
        UC_LANDFORT = 15,
        UC_AIRFIELD = 16,
        UC_SHIPYARD = 17,
        UC_PATH = 18,
        UC_OTHER = 19,
        UC_COUNT = 20,
    };

    virtual ~UnitCategory() = default;
    virtual int GetUnitCategory() const { return UC_OTHER; }

    // The first of the names 0 to 18 equal to the name without regard to case; "other" (19)
    // for every other name, the empty one included.
    static int FindUnitCategory(const Orn::tString<char>& name);

    // Internal names.
    static const char* const UCN[UC_COUNT + 1];
    // Localisation keys of the display names; "path" and "other" have empty keys.
    static const char* const UCGN[UC_COUNT + 1];
    // Localisation keys of the "unit lost" warnings; empty for "path" and "other".
    static const char* const UCLOST[UC_COUNT + 1];
};
