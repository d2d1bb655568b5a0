#include "DamageCategories.h"

#include "System/OrnString.h"

namespace DamageCategories
{

const char* const Categories[DC_COUNT + 1] = {
    "lwing", "rwing", "fuselage", "engine", "underwater", "engineroom", "fueltank", "steering",
    "magazine", "body", "none", "runway", "hangar", "fizika", "bullet", nullptr,
};

int Find(const char* name)
{
    if (name == nullptr)
        return -1;
    for (int i = 0; Categories[i] != nullptr; ++i)
        if (Orn::StringCompareNoCase(name, Categories[i]) == 0)
            return i;
    return -1;
}

} // namespace DamageCategories
