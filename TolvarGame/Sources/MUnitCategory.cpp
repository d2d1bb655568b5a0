#include "MUnitCategory.h"

#include "System/OrnString.h"

const char* const UnitCategory::UCN[UC_COUNT + 1] = {
    "mothership", "destroyer", "torpedoboat", "battleship", "cruiser",    "cargo",
    "landingship", "levelbomber", "divebomber", "torpedobomber", "fighter", "reconplane",
    "kamikaze",   "submarine", "landvehicle", "landfort",   "airfield",   "shipyard",
    "path",       "other",     nullptr,
};

const char* const UnitCategory::UCGN[UC_COUNT + 1] = {
    "globals.unitcat_carrier",     "globals.unitcat_destroyer",     "globals.unitcat_torpedoboat",
    "globals.unitcat_battleship",  "globals.unitcat_cruiser",       "globals.unitcat_cargo",
    "globals.unitcat_landingship", "globals.unitcat_levelbomber",   "globals.unitcat_divebomber",
    "globals.unitcat_torpedobomber", "globals.unitcat_fighter",     "globals.unitcat_reconplane",
    "globals.unitcat_kamikaze",    "globals.unitcat_submarine",     "globals.unitcat_landvehicle",
    "globals.unitcat_landfort",    "globals.unitcat_airfield",      "globals.unitcat_shipyard",
    "",                            "",                              nullptr,
};

const char* const UnitCategory::UCLOST[UC_COUNT + 1] = {
    "globals.warn_carrier_lost",     "globals.warn_destroyer_lost",   "globals.warn_torpedoboat_lost",
    "globals.warn_battleship_lost",  "globals.warn_cruiser_lost",     "globals.warn_cargo_lost",
    "globals.warn_landingship_lost", "globals.warn_levelbomber_lost", "globals.warn_divebomber_lost",
    "globals.warn_torpedobomber_lost", "globals.warn_fighter_lost",   "globals.warn_reconplane_lost",
    "globals.warn_kamikaze_lost",    "globals.warn_submarine_lost",   "globals.warn_landvehicle_lost",
    "globals.warn_landfort_lost",    "globals.warn_airfield_lost",    "globals.warn_shipyard_lost",
    "",                              "",                              nullptr,
};

int UnitCategory::FindUnitCategory(const Orn::tString<char>& name)
{
    const char* text = name.GetText();
    if (text == nullptr || text[0] == '\0')
        return UC_OTHER;
    for (int i = 0; i < UC_OTHER; ++i)
        if (Orn::StringCompareNoCase(text, UCN[i]) == 0)
            return i;
    return UC_OTHER;
}
