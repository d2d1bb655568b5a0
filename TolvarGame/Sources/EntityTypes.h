#pragma once
// Entity types. Data tables, scripts, icons and debug output name them by the strings of
// EtTypeNames; code compares values (and asks IsA), never run-time type information. Message
// IsA families are a separate enumeration of the message classes.

class SEntity;

enum EntityTypes : int
{
    ET_NULL = 0,
    ET_GAMEENTITY = 1,
    ET_NETENTITY = 2,
    ET_SCRIPTENTITY = 3,
    ET_FRAGILE = 4,
    ET_VEHICLE = 5,
    ET_SHIP = 6,
    ET_DESTROYER = 7,
    ET_SUBMARINE = 8,
    ET_MOTHERSHIP = 9,
    ET_CRUISER = 10,
    ET_CARGO = 11,
    ET_LANDINGSHIP = 12,
    ET_BATTLESHIP = 13,
    ET_TORPEDOBOAT = 14,
    ET_PLANE = 15,
    ET_LEVELBOMBER = 16,
    ET_TORPEDOBOMBER = 17,
    ET_DIVEBOMBER = 18,
    ET_FIGHTER = 19,
    ET_RECONPLANE = 20,
    ET_SMALLRECONPLANE = 21,
    ET_LARGERECONPLANE = 22,
    ET_KAMIKAZEPLANE = 23,
    ET_PLANESQUADRON = 24,
    ET_LANDVEHICLE = 25,
    ET_LANDCONVOY = 26,
    ET_LANDFORT = 27,
    ET_COMMANDBUILDING = 28,
    ET_LANDINGPOINT = 29,
    ET_DEVICE = 30,
    ET_DIRECTOR = 31,
    ET_GUN = 32,
    ET_RFS_GUN = 33,
    ET_T_GUN = 34,
    ET_RT_GUN = 35,
    ET_ST_GUN = 36,
    ET_BOMBPLATFORM = 37,
    ET_MULTIBOMBPLATFORM = 38,
    ET_DEPTHCHARGELAUNCHER = 39,
    ET_CATAPULT = 40,
    ET_BULLET = 41,
    ET_BOMB = 42,
    ET_TORPEDO = 43,
    ET_DEPTHCHARGE = 44,
    ET_DUMMYOBJECT = 45,
    ET_DUMMYTARGET = 46,
    ET_DUMMYKAMIKAZEPLANE = 47,
    ET_DUMMYSUBMARINE = 48,
    ET_PARATROOPER = 49,
    ET_FLAKBULLET = 50,
    ET_ROCKET = 51,
    ET_WATERMINE = 52,
    ET_DUMMYTARGET_VEHICLE = 53,
    ET_STATIONARY = 54,
    ET_FAKE = 55,
    ET_FAKE_LANDVEHICLE = 56,
    ET_FAKE_BOMB = 57,
    ET_FAKE_SOLDIER = 58,
    ET_FAKE_WRECK = 59,
    ET_FAKE_BUOY = 60,
    ET_FAKE_CLOUD = 61,
    ET_FAKE_ANIM = 62,
    ET_FAKE_PLANEPART = 63,
    ET_FAKE_SHIPPART = 64,
    ET_NAVPOINT = 65,
    ET_MOVIECAMPOS = 66,
    ET_MOVIECAMLOOKAT = 67,
    ET_LANDSCAPE = 68,
    ET_AIRFIELD = 69,
    ET_SHIPYARD = 70,
    ET_GAMEPATH = 71,
    ET_ENTITYPATH = 72,
    ET_NETPATH = 73,
    ET_CAMERAPATH = 74,
    ET_HIGHLVLAI = 75,
    ET_CAMERAMOVER = 76,
    ET_SPAWNPOINT = 77,
    ET_CAMERAMOVER_BOMBCAMERA = 78,
    ET_CAMERAMOVER_SUBMARINE = 79,
    ET_CAMERAMOVER_SHIP = 80,
    ET_CAMERAMOVER_PLANE = 81,
    ET_CAMERAMOVER_LANDBASE = 82,
    ET_CAMERAMOVER_AIRBASE = 83,
    ET_CAMERAMOVER_MOVCAMNEW = 84,
    ET_CAMERAMOVER_MOVCAM = 85,
    ET_CAMERAMOVER_OBJCAM = 86,
    ET_EDITORCAMERAMOVER = 87,
    ET_SHIPPARTS = 88,
    ET_EVENT = 89,
    ET_TESTOBJ = 90,
    ET_SIMPLEEFF = 91,
    ET_PERIODEFF = 92,
    ET_FREECAMERAPOS = 93,
    ET_FOAM = 94,
    ET_FOAMSOURCE = 95,
    // The network table-synchronisation entity; it has no name.
    ET_TABLESYNC = 96,

    // Number of values, the unnamed one included: the size of per-type tables.
    ET_COUNT = 97,
};

// The 96 names at their values, then 8 null entries (the unnamed value 96 reads null).
extern const char* const EtTypeNames[104];

// The value named `name` (ignoring case when asked); false when no type has that name.
bool EtTypeFromName(const char* name, bool ignoreCase, EntityTypes& type);

// True when the entity's own type (not IsA) is a land object: land vehicle, convoy, fort,
// command building, stationary object, air field or shipyard. The entity must not be null.
bool Entity_IsA_LandObject(const SEntity* entity);

namespace EntityHelpers
{
// A plane or squadron that is not in its dead-meat phase; false for null.
bool IsPlane(const SEntity* entity);
} // namespace EntityHelpers
