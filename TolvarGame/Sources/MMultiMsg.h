#pragma once

// The root of every game message: an 8-bit type id in front of the fields of its class.
//
// Messages travel back to back with no length, so a receiver takes a packet apart by reading
// the next id, building the class registered for it and letting the object read itself
// (Create). Classes register their factories explicitly at start-up (RegisterFactory), never
// from static initialisers; registration and Create may run on any thread. Ids that name no
// class (0, 189, 203), family ids (54, 70..74, 89, 98), unregistered ids and values above 233
// build nothing: the caller stops parsing that packet. A message whose reads run past the
// packet is refused too.
//
// Handlers ask IsA, never the stored type: a class answers for its own id and its families.

#include "MMsg.h"

#include <cstdint>

class MPlayerInfo;

class MMultiMsg : public MMsg
{
public:
    enum MsgTypeEnum : uint8_t
    {
        MT_INVALID = 0,
        MT_PING = 1,
        MT_CORRTIME = 2,
        MT_TIME = 3,
        MT_ADDPLAYER = 4,
        MT_SERVERINFO = 5,
        MT_REMOVEPLAYER = 6,
        MT_CREATED = 7,
        MT_SCENENAME = 8,
        MT_SCENEIDX = 9,
        MT_REFRESHSCENE = 10,
        MT_SCENELOAD = 11,
        MT_SCENELOADED = 12,
        MT_CHECKSCENELOAD = 13,
        MT_LOADINGINFO = 14,
        MT_CONNTEST = 15,
        MT_CONNSTATE = 16,
        MT_LETSPLAY = 17,
        MT_SCENETERM = 18,
        MT_QUIT = 19,
        MT_KICKED = 20,
        MT_SCENESCORING = 21,
        MT_SCENEOBJECTIVE = 22,
        MT_CHANGEMULTISETTINGS = 23,
        MT_SUBSCENE = 24,
        MT_SELECTPLAYER = 25,
        MT_SWAPSLOTREQUEST = 26,
        MT_SWAPSLOTACCEPT = 27,
        MT_SWAPSLOTREFUSE = 28,
        MT_READYPLAYER = 29,
        MT_AIENABLE = 30,
        MT_AISKILLLEVEL = 31,
        MT_PLAYERSURRENDER = 32,
        MT_CHAT = 33,
        MT_HINT = 34,
        MT_COUNTER = 35,
        MT_PLAYER_PING = 36,
        MT_MYPLAYER = 37,
        MT_ADDREMOTEVOICE = 38,
        MT_REMOVEREMOTEVOICE = 39,
        MT_MUTEREMOTEVOICE = 40,
        MT_VOICEDATA = 41,
        MT_MUSICCONTROL_SETLEVEL = 42,
        MT_BLACKOUT = 43,
        MT_COUNTDOWN = 44,
        MT_MOVCAM_HANDMODETARGETED = 45,
        MT_MOVCAM_REFPOSMODEPOLAR = 46,
        MT_MOVCAM_REFPOSMODERADIUS = 47,
        MT_MOVCAM_PATHWALKPATHPOINTPROPERTYP = 48,
        MT_MOVCAM_ADDINTERPOLATOR = 49,
        MT_MOVCAM_SETDEVIATIONFACTOR = 50,
        MT_MOVCAMNEW_ADDPOSITION = 51,
        MT_MOVCAM_BLACKBAR = 52,
        MT_MISSIONINFO = 53,
        MT_OBJECTIVE = 54,
        MT_OBJ_CREATE = 55,
        MT_OBJ_ADD = 56,
        MT_OBJ_ADD_ENTITY = 57,
        MT_OBJ_REMOVE_ENTITY = 58,
        MT_OBJ_ADD_POSITION = 59,
        MT_OBJ_REMOVE_POSITION = 60,
        MT_OBJ_COMPLETED = 61,
        MT_OBJ_FAILED = 62,
        MT_PLAYEROBJ_ADD = 63,
        MT_PLAYEROBJ_REMOVE = 64,
        MT_STATIONARY_SET_DEADMEAT = 65,
        MT_SPAWN_FROM_RES = 66,
        MT_POWERUP = 67,
        MT_POWERUP_EFFECT = 68,
        MT_POWERUP_BINDING = 69,
        MT_NETENT = 70,
        MT_CREATE = 71,
        MT_SYNC = 72,
        MT_CMD = 73,
        MT_CONTROL = 74,
        MT_ROLEOWNER = 75,
        MT_ROLEAVAILABLE = 76,
        MT_MULTISELECTUNIT = 77,
        MT_DEADMEAT = 78,
        MT_DESTROY = 79,
        MT_UNITEXITED = 80,
        MT_UNITSOLD = 81,
        MT_ACTIVATE = 82,
        MT_GIVEUNIT = 83,
        MT_SETGUINAME = 84,
        MT_CAMERA = 85,
        MT_DAMAGEDGFXLEVEL = 86,
        MT_RESUME_AI_CONTROL = 87,
        MT_COMMAND = 88,
        MT_GAMEUNITMSG = 89,
        MT_GAMEUNIT_ATTR = 90,
        MT_GAMEUNIT_MOVEONPATH = 91,
        MT_GAMEUNIT_SETCMD = 92,
        MT_GAMEUNIT_CLEARCMD = 93,
        MT_GAMEUNIT_SETFIRETARGET = 94,
        MT_GAMEUNIT_ADDUSERPATHPOINT = 95,
        MT_GAMEUNIT_SETCURPATHINDEX = 96,
        MT_RECONLEVEL = 97,
        MT_FAILURE = 98,
        MT_EXPLOSIONFAILURE = 99,
        MT_SPLASHFAILURE = 100,
        MT_ENGINEFIREFAILURE = 101,
        MT_ENGINESLOSTFAILURE = 102,
        MT_SPINNINGFAILURE = 103,
        MT_GUN_SET_DESTROYEDFAILURE = 104,
        MT_GUN_CLEAR_DESTROYEDFAILURE = 105,
        MT_SHIP_SET_EXPLOSIONFAILURE = 106,
        MT_SHIP_SET_STEERINGJAMFAILURE = 107,
        MT_SHIP_SET_ENGINEJAMFAILURE = 108,
        MT_SHIP_CLEAR_STEERINGJAMFAILURE = 109,
        MT_SHIP_CLEAR_ENGINEJAMFAILURE = 110,
        MT_SHIP_REPAIR_SETTINGS = 111,
        MT_SHIP_KAMIKAZE_DETONATE = 112,
        MT_PARATROOPER_LANDINGPOS = 113,
        MT_AIRBASE_SET_RUNWAYFAILURE = 114,
        MT_AIRBASE_CLEAR_RUNWAYFAILURE = 115,
        MT_AIRBASE_SET_HANGARFAILURE = 116,
        MT_AIRBASE_CLEAR_HANGARFAILURE = 117,
        MT_FORMATION_JOIN = 118,
        MT_FORMATION_LEAVE = 119,
        MT_FORMATION_SET = 120,
        MT_VEHICLE_GUN_CONTROL = 121,
        MT_VEHICLE_SHIPYARD_LAUNCH = 122,
        MT_VEHICLE_UNIT_LAUNCH = 123,
        MT_VEHICLE_ADD_LAUNCHED = 124,
        MT_VEHICLE_SET_INFERIORFAILURE = 125,
        MT_VEHICLE_CLEAR_INFERIORFAILURE = 126,
        MT_VEHICLE_SET_PARTY = 127,
        MT_VEHICLE_SET_RACE = 128,
        MT_AIRBASE_SETSLOT = 129,
        MT_AIRBASE_CHANGESLOTSTATUS = 130,
        MT_AIRBASE_LAUNCHSLOT = 131,
        MT_AIRBASE_SLOTSTATUSSYNC = 132,
        MT_AIRBASE_STOCKITEM = 133,
        MT_AIRBASE_APPEARREADYPLANE = 134,
        MT_MOTHERSHIP_ELEVATOR_MOVE = 135,
        MT_AIRBASE_SETORDERS = 136,
        MT_AIRBASE_DOLAUNCHSLOT = 137,
        MT_SHIP_CREATE = 138,
        MT_MOTHERSHIP_CREATE = 139,
        MT_SHIP_SYNC = 140,
        MT_SHIP_GUNS_SYNC = 141,
        MT_SHIP_HELMSMAN_CONTROL = 142,
        MT_SHIP_AVOIDSIDE = 143,
        MT_SHIP_LEAK = 144,
        MT_SHIP_LEAKCHEATWATER = 145,
        MT_SHIP_SINK = 146,
        MT_SHIP_ADDTORQUE = 147,
        MT_SHIP_STARTLANDING = 148,
        MT_SHIP_LANDINGSHIPSLAUNCHED = 149,
        MT_SHIP_SET_TORPEDOSTOCK = 150,
        MT_ENTITY_RELOCATE = 151,
        MT_SHIP_WRECKED = 152,
        MT_SHIP_EXPLODEONEPART = 153,
        MT_SHIP_EXPLODETOPARTS = 154,
        MT_SHIP_SECTIONFAILUREEFX = 155,
        MT_SHIP_ERASEWRECK = 156,
        MT_SHIP_TORPEDOGENERATE_HACK = 157,
        MT_SHIPREPAIR_ADDDAMAGE = 158,
        MT_SHIPREPAIR_BODYREPAIR = 159,
        MT_SHIPREPAIR_REPAIRPRIORITY = 160,
        MT_SUBMARINE_DIP_RISE = 161,
        MT_SUBMARINE_DIP_RISE_SYNC = 162,
        MT_AIRFIELD_CREATE = 163,
        MT_LANDINGSHIP_CREATE = 164,
        MT_LANDINGSHIP_STARTLANDING = 165,
        MT_LANDINGSHIP_OPEN = 166,
        MT_SHIPYARD_CHANGE_SLOT_CLASS = 167,
        MT_SHIPYARD_CHANGE_SLOT_EQUIPMENT = 168,
        MT_SHIPYARD_LAUNCH_SLOT = 169,
        MT_SHIPYARD_SPAWN = 170,
        MT_GUN_CREATE = 171,
        MT_GUN_SET_FIRE_MODE = 172,
        MT_GUN_FIRE = 173,
        MT_T_GUN_TURN_SYNC = 174,
        MT_R_T_GUN_SET_CONTFIRING = 175,
        MT_S_T_GUN_FIRE = 176,
        MT_BOMBPLATFORM_FIRE = 177,
        MT_BOMBPLATFORM_RELOAD = 178,
        MT_MULTIBOMBPLATFORM_GENERATE = 179,
        MT_CATAPULT_FIRE = 180,
        MT_WATERMINE_ARM = 181,
        MT_BOMB_CREATE = 182,
        MT_DEPTHCHARGE_CREATE = 183,
        MT_TORPEDO_CREATE = 184,
        MT_PARATROOPER_CREATE = 185,
        MT_KILL_BULLET = 186,
        MT_PLANESQUADRON_CREATE = 187,
        MT_PLANESQUADRON_ATTACKRUN = 188,
        MT_PLANESQUADRON_BAYDOOR_SYNC = 189,
        MT_PLANESQUADRON_SETLEADER = 190,
        MT_PLAYERSPAWNPOINT_SETACTIVE = 191,
        MT_PLANE_CREATE = 192,
        MT_PLANE_SYNC = 193,
        MT_PLANE_SYNC_ACK = 194,
        MT_PLANE_CHANGE_STATE = 195,
        MT_PLANE_BOMB_TRIGGER = 196,
        MT_PLANE_TOUCHDOWN = 197,
        MT_PLANE_TAKEOFF = 198,
        MT_PLANE_DISAPPEAR = 199,
        MT_PLANE_DEADMEATROT = 200,
        MT_PLANE_CONTROLFACTOR = 201,
        MT_PLANE_HIT = 202,
        MT_PLANE_GUI = 203,
        MT_PLANE_PCMDLASTTIME = 204,
        MT_GRNDVEHICLE_CREATE = 205,
        MT_GRND_VEHICLE_SYNC = 206,
        MT_LANDCONVOY_CREATE = 207,
        MT_LANDFORT_CREATE = 208,
        MT_LANDFORT_EFFECT = 209,
        MT_FRAGILE_SETHP = 210,
        MT_COMMANDBUILDING_SETOWNER = 211,
        MT_COMMANDBUILDING_SETLEVEL = 212,
        MT_COMMANDBUILDING_UPDATECAPTURE = 213,
        MT_COMMANDBUILDING_INFERIORLIST = 214,
        MT_HIGHLVLAI_SPAWNBANN = 215,
        MT_PATH_CREATE = 216,
        MT_PATH_SET = 217,
        MT_PATH_ADD = 218,
        MT_PATH_INSERT = 219,
        MT_PATH_DELETE = 220,
        MT_PLAYERUNLOCKUNIT = 221,
        MT_SERVERDLCUNLOCK = 222,
        MT_MNETTABLESYNCENTITY_CREATE = 223,
        MT_MNETTABLESYNCENTITY_SYNC = 224,
        MT_MANAGE_DIALOGS = 225,
        MT_MANAGE_MESSAGES = 226,
        MT_PLAYERINFO = 227,
        MT_SESSION_MANAGER = 228,
        MT_HITMARKER = 229,
        MT_HITWARNING = 230,
        MT_VOICEOVER = 231,
        MT_VOICECHANGE = 232,
        MT_METRICSSESSION = 233,
        MT_LAST = 234,
    };

    using FactoryFn = MMultiMsg* (*)(MsgTypeEnum type);

    MMultiMsg();
    explicit MMultiMsg(MsgTypeEnum type);

    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    virtual bool IsA(MsgTypeEnum type) const;
    virtual bool IsProcessable() const;

    MsgTypeEnum GetType() const { return mType; }

    // Builds the next message of a packet; null (the read position unchanged) when the id
    // builds nothing or the message read past the data. The caller owns the result.
    static MMultiMsg* Create(InputBuffer& in);

    // Installs the factory of one id; refused (false) for ids that may build nothing and for
    // an id that already has a different factory.
    static bool RegisterFactory(MsgTypeEnum type, FactoryFn factory);
    // Drops every factory (test isolation).
    static void ClearFactories();
    // True when a class may be built for the id (names a class, not a family id).
    static bool IsBuildableType(unsigned int type);
    // Registers the classes of this file: ids 1 and 2 (plain short messages).
    static void RegisterBaseMsgs();
    // Registers every class of the game's table, subsystem by subsystem; the session calls it
    // when it is built, before any packet is parsed. Registering twice changes nothing.
    static void RegisterGameMsgs();
    // The factory of a class with a default constructor.
    template <class M>
    static MMultiMsg* MakeMsg(MsgTypeEnum)
    {
        return new M();
    }

    // Parses a whole packet: appends each message to `out` (the caller owns them) until the
    // data ends. An id that builds nothing, or a message that reads past the data or out of
    // its ranges, ends the parse: the messages before it are kept and the event is counted.
    // Returns false when the packet was cut short so.
    template <class List>
    static bool CreateAll(InputBuffer& in, List& out);
    // Packets whose parse ended early since start-up (or the last reset).
    static unsigned int GetRefusedPackets();
    static void ResetRefusedPackets();

    static const char* const mMsgTypeStr[MT_LAST + 1];
    // The name of an id; "MT_UNKNOWN" above the table.
    static const char* TypeName(unsigned int type);

    MsgTypeEnum mType;
    // The player that sent the message: the local player's record for a message built here,
    // the source peer's player for a received one.
    MPlayerInfo* mSender;

private:
    static bool RemainsMessage(const InputBuffer& in);
    static void CountRefused();
};

template <class List>
bool MMultiMsg::CreateAll(InputBuffer& in, List& out)
{
    while (RemainsMessage(in))
    {
        MMultiMsg* msg = Create(in);
        if (msg == nullptr)
        {
            CountRefused();
            return false;
        }
        out.push_back(msg);
    }
    return true;
}

// Family bases that fix the send mode and answer IsA for the type they carry.
class MShortMsg : public MMultiMsg
{
public:
    MShortMsg();
    explicit MShortMsg(MsgTypeEnum type);
};

class MHighPriorMsg : public MMultiMsg
{
public:
    MHighPriorMsg();
    explicit MHighPriorMsg(MsgTypeEnum type);
};

class MGuaranteedMsg : public MMultiMsg
{
public:
    MGuaranteedMsg();
    explicit MGuaranteedMsg(MsgTypeEnum type);
};
