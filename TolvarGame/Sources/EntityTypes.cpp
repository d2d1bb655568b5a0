#include "EntityTypes.h"

#include "SEntity.h"

#include "System/OrnString.h"

#include <cstring>

const char* const EtTypeNames[104] = {
    "NULL", "GAMEENTITY", "NETENTITY", "SCRIPTENTITY",
    "FRAGILE", "VEHICLE", "SHIP", "DESTROYER",
    "SUBMARINE", "MOTHERSHIP", "CRUISER", "CARGO",
    "LANDINGSHIP", "BATTLESHIP", "TORPEDOBOAT", "PLANE",
    "LEVELBOMBER", "TORPEDOBOMBER", "DIVEBOMBER", "FIGHTER",
    "RECONPLANE", "SMALLRECONPLANE", "LARGERECONPLANE", "KAMIKAZEPLANE",
    "PLANESQUADRON", "LANDVEHICLE", "LANDCONVOY", "LANDFORT",
    "COMMANDBUILDING", "LANDINGPOINT", "DEVICE", "DIRECTOR",
    "GUN", "RFS_GUN", "T_GUN", "RT_GUN",
    "ST_GUN", "BOMBPLATFORM", "MULTIBOMBPLATFORM", "DEPTHCHARGELAUNCHER",
    "CATAPULT", "BULLET", "BOMB", "TORPEDO",
    "DEPTHCHARGE", "DUMMYOBJECT", "DUMMYTARGET", "DUMMYKAMIKAZEPLANE",
    "DUMMYSUBMARINE", "PARATROOPER", "FLAKBULLET", "ROCKET",
    "WATERMINE", "DUMMYTARGET_VEHICLE", "STATIONARY", "FAKE",
    "FAKE_LANDVEHICLE", "FAKE_BOMB", "FAKE_SOLDIER", "FAKE_WRECK",
    "FAKE_BUOY", "FAKE_CLOUD", "FAKE_ANIM", "FAKE_PLANEPART",
    "FAKE_SHIPPART", "NAVPOINT", "MOVIECAMPOS", "MOVIECAMLOOKAT",
    "LANDSCAPE", "AIRFIELD", "SHIPYARD", "GAMEPATH",
    "ENTITYPATH", "NETPATH", "CAMERAPATH", "HIGHLVLAI",
    "CAMERAMOVER", "SPAWNPOINT", "CAMERAMOVER_BOMBCAMERA", "CAMERAMOVER_SUBMARINE",
    "CAMERAMOVER_SHIP", "CAMERAMOVER_PLANE", "CAMERAMOVER_LANDBASE", "CAMERAMOVER_AIRBASE",
    "CAMERAMOVER_MOVCAMNEW", "CAMERAMOVER_MOVCAM", "CAMERAMOVER_OBJCAM", "EDITORCAMERAMOVER",
    "SHIPPARTS", "EVENT", "TESTOBJ", "SIMPLEEFF",
    "PERIODEFF", "FREECAMERAPOS", "FOAM", "FOAMSOURCE",
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

bool EtTypeFromName(const char* name, bool ignoreCase, EntityTypes& type)
{
    if (name == nullptr)
        return false;
    for (int i = 0; i < 104 && EtTypeNames[i] != nullptr; ++i)
    {
        const bool same = ignoreCase ? Orn::StringCompareNoCase(EtTypeNames[i], name) == 0
                                     : std::strcmp(EtTypeNames[i], name) == 0;
        if (same)
        {
            type = static_cast<EntityTypes>(i);
            return true;
        }
    }
    return false;
}

bool Entity_IsA_LandObject(const SEntity* entity)
{
    switch (entity->mType)
    {
    case ET_LANDVEHICLE:
    case ET_LANDCONVOY:
    case ET_LANDFORT:
    case ET_COMMANDBUILDING:
    case ET_STATIONARY:
    case ET_AIRFIELD:
    case ET_SHIPYARD:
        return true;
    default:
        return false;
    }
}

namespace EntityHelpers
{
bool IsPlane(const SEntity* entity)
{
    return entity != nullptr && !entity->mDeadMeat &&
           (entity->IsA(ET_PLANE) || entity->IsA(ET_PLANESQUADRON));
}
} // namespace EntityHelpers
