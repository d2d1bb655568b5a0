#include "MMultiMsg.h"

#include "GGame.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <array>
#include <atomic>
#include <mutex>

namespace
{

std::array<std::atomic<MMultiMsg::FactoryFn>, MMultiMsg::MT_LAST> s_Factories{};
std::mutex s_RegisterMutex;
std::atomic<unsigned int> s_RefusedPackets{0};

MMultiMsg* CreateShortMsg(MMultiMsg::MsgTypeEnum type)
{
    return new MShortMsg(type);
}

} // namespace

const char* const MMultiMsg::mMsgTypeStr[MT_LAST + 1] = {
    "MT_INVALID",
    "MT_PING",
    "MT_CORRTIME",
    "MT_TIME",
    "MT_ADDPLAYER",
    "MT_SERVERINFO",
    "MT_REMOVEPLAYER",
    "MT_CREATED",
    "MT_SCENENAME",
    "MT_SCENEIDX",
    "MT_REFRESHSCENE",
    "MT_SCENELOAD",
    "MT_SCENELOADED",
    "MT_CHECKSCENELOAD",
    "MT_LOADINGINFO",
    "MT_CONNTEST",
    "MT_CONNSTATE",
    "MT_LETSPLAY",
    "MT_SCENETERM",
    "MT_QUIT",
    "MT_KICKED",
    "MT_SCENESCORING",
    "MT_SCENEOBJECTIVE",
    "MT_CHANGEMULTISETTINGS",
    "MT_SUBSCENE",
    "MT_SELECTPLAYER",
    "MT_SWAPSLOTREQUEST",
    "MT_SWAPSLOTACCEPT",
    "MT_SWAPSLOTREFUSE",
    "MT_READYPLAYER",
    "MT_AIENABLE",
    "MT_AISKILLLEVEL",
    "MT_PLAYERSURRENDER",
    "MT_CHAT",
    "MT_HINT",
    "MT_COUNTER",
    "MT_PLAYER_PING",
    "MT_MYPLAYER",
    "MT_ADDREMOTEVOICE",
    "MT_REMOVEREMOTEVOICE",
    "MT_MUTEREMOTEVOICE",
    "MT_VOICEDATA",
    "MT_MUSICCONTROL_SETLEVEL",
    "MT_BLACKOUT",
    "MT_COUNTDOWN",
    "MT_MOVCAM_HANDMODETARGETED",
    "MT_MOVCAM_REFPOSMODEPOLAR",
    "MT_MOVCAM_REFPOSMODERADIUS",
    "MT_MOVCAM_PATHWALKPATHPOINTPROPERTYP",
    "MT_MOVCAM_ADDINTERPOLATOR",
    "MT_MOVCAM_SETDEVIATIONFACTOR",
    "MT_MOVCAMNEW_ADDPOSITION",
    "MT_MOVCAM_BLACKBAR",
    "MT_MISSIONINFO",
    "MT_OBJECTIVE",
    "MT_OBJ_CREATE",
    "MT_OBJ_ADD",
    "MT_OBJ_ADD_ENTITY",
    "MT_OBJ_REMOVE_ENTITY",
    "MT_OBJ_ADD_POSITION",
    "MT_OBJ_REMOVE_POSITION",
    "MT_OBJ_COMPLETED",
    "MT_OBJ_FAILED",
    "MT_PLAYEROBJ_ADD",
    "MT_PLAYEROBJ_REMOVE",
    "MT_STATIONARY_SET_DEADMEAT",
    "MT_SPAWN_FROM_RES",
    "MT_POWERUP",
    "MT_POWERUP_EFFECT",
    "MT_POWERUP_BINDING",
    "MT_NETENT",
    "MT_CREATE",
    "MT_SYNC",
    "MT_CMD",
    "MT_CONTROL",
    "MT_ROLEOWNER",
    "MT_ROLEAVAILABLE",
    "MT_MULTISELECTUNIT",
    "MT_DEADMEAT",
    "MT_DESTROY",
    "MT_UNITEXITED",
    "MT_UNITSOLD",
    "MT_ACTIVATE",
    "MT_GIVEUNIT",
    "MT_SETGUINAME",
    "MT_CAMERA",
    "MT_DAMAGEDGFXLEVEL",
    "MT_RESUME_AI_CONTROL",
    "MT_COMMAND",
    "MT_GAMEUNITMSG",
    "MT_GAMEUNIT_ATTR",
    "MT_GAMEUNIT_MOVEONPATH",
    "MT_GAMEUNIT_SETCMD",
    "MT_GAMEUNIT_CLEARCMD",
    "MT_GAMEUNIT_SETFIRETARGET",
    "MT_GAMEUNIT_ADDUSERPATHPOINT",
    "MT_GAMEUNIT_SETCURPATHINDEX",
    "MT_RECONLEVEL",
    "MT_FAILURE",
    "MT_EXPLOSIONFAILURE",
    "MT_SPLASHFAILURE",
    "MT_ENGINEFIREFAILURE",
    "MT_ENGINESLOSTFAILURE",
    "MT_SPINNINGFAILURE",
    "MT_GUN_SET_DESTROYEDFAILURE",
    "MT_GUN_CLEAR_DESTROYEDFAILURE",
    "MT_SHIP_SET_EXPLOSIONFAILURE",
    "MT_SHIP_SET_STEERINGJAMFAILURE",
    "MT_SHIP_SET_ENGINEJAMFAILURE",
    "MT_SHIP_CLEAR_STEERINGJAMFAILURE",
    "MT_SHIP_CLEAR_ENGINEJAMFAILURE",
    "MT_SHIP_REPAIR_SETTINGS",
    "MT_SHIP_KAMIKAZE_DETONATE",
    "MT_PARATROOPER_LANDINGPOS",
    "MT_AIRBASE_SET_RUNWAYFAILURE",
    "MT_AIRBASE_CLEAR_RUNWAYFAILURE",
    "MT_AIRBASE_SET_HANGARFAILURE",
    "MT_AIRBASE_CLEAR_HANGARFAILURE",
    "MT_FORMATION_JOIN",
    "MT_FORMATION_LEAVE",
    "MT_FORMATION_SET",
    "MT_VEHICLE_GUN_CONTROL",
    "MT_VEHICLE_SHIPYARD_LAUNCH",
    "MT_VEHICLE_UNIT_LAUNCH",
    "MT_VEHICLE_ADD_LAUNCHED",
    "MT_VEHICLE_SET_INFERIORFAILURE",
    "MT_VEHICLE_CLEAR_INFERIORFAILURE",
    "MT_VEHICLE_SET_PARTY",
    "MT_VEHICLE_SET_RACE",
    "MT_AIRBASE_SETSLOT",
    "MT_AIRBASE_CHANGESLOTSTATUS",
    "MT_AIRBASE_LAUNCHSLOT",
    "MT_AIRBASE_SLOTSTATUSSYNC",
    "MT_AIRBASE_STOCKITEM",
    "MT_AIRBASE_APPEARREADYPLANE",
    "MT_MOTHERSHIP_ELEVATOR_MOVE",
    "MT_AIRBASE_SETORDERS",
    "MT_AIRBASE_DOLAUNCHSLOT",
    "MT_SHIP_CREATE",
    "MT_MOTHERSHIP_CREATE",
    "MT_SHIP_SYNC",
    "MT_SHIP_GUNS_SYNC",
    "MT_SHIP_HELMSMAN_CONTROL",
    "MT_SHIP_AVOIDSIDE",
    "MT_SHIP_LEAK",
    "MT_SHIP_LEAKCHEATWATER",
    "MT_SHIP_SINK",
    "MT_SHIP_ADDTORQUE",
    "MT_SHIP_STARTLANDING",
    "MT_SHIP_LANDINGSHIPSLAUNCHED",
    "MT_SHIP_SET_TORPEDOSTOCK",
    "MT_ENTITY_RELOCATE",
    "MT_SHIP_WRECKED",
    "MT_SHIP_EXPLODEONEPART",
    "MT_SHIP_EXPLODETOPARTS",
    "MT_SHIP_SECTIONFAILUREEFX",
    "MT_SHIP_ERASEWRECK",
    "MT_SHIP_TORPEDOGENERATE_HACK",
    "MT_SHIPREPAIR_ADDDAMAGE",
    "MT_SHIPREPAIR_BODYREPAIR",
    "MT_SHIPREPAIR_REPAIRPRIORITY",
    "MT_SUBMARINE_DIP_RISE",
    "MT_SUBMARINE_DIP_RISE_SYNC",
    "MT_AIRFIELD_CREATE",
    "MT_LANDINGSHIP_CREATE",
    "MT_LANDINGSHIP_STARTLANDING",
    "MT_LANDINGSHIP_OPEN",
    "MT_SHIPYARD_CHANGE_SLOT_CLASS",
    "MT_SHIPYARD_CHANGE_SLOT_EQUIPMENT",
    "MT_SHIPYARD_LAUNCH_SLOT",
    "MT_SHIPYARD_SPAWN",
    "MT_GUN_CREATE",
    "MT_GUN_SET_FIRE_MODE",
    "MT_GUN_FIRE",
    "MT_T_GUN_TURN_SYNC",
    "MT_R_T_GUN_SET_CONTFIRING",
    "MT_S_T_GUN_FIRE",
    "MT_BOMBPLATFORM_FIRE",
    "MT_BOMBPLATFORM_RELOAD",
    "MT_MULTIBOMBPLATFORM_GENERATE",
    "MT_CATAPULT_FIRE",
    "MT_WATERMINE_ARM",
    "MT_BOMB_CREATE",
    "MT_DEPTHCHARGE_CREATE",
    "MT_TORPEDO_CREATE",
    "MT_PARATROOPER_CREATE",
    "MT_KILL_BULLET",
    "MT_PLANESQUADRON_CREATE",
    "MT_PLANESQUADRON_ATTACKRUN",
    "MT_PLANESQUADRON_BAYDOOR_SYNC",
    "MT_PLANESQUADRON_SETLEADER",
    "MT_PLAYERSPAWNPOINT_SETACTIVE",
    "MT_PLANE_CREATE",
    "MT_PLANE_SYNC",
    "MT_PLANE_SYNC_ACK",
    "MT_PLANE_CHANGE_STATE",
    "MT_PLANE_BOMB_TRIGGER",
    "MT_PLANE_TOUCHDOWN",
    "MT_PLANE_TAKEOFF",
    "MT_PLANE_DISAPPEAR",
    "MT_PLANE_DEADMEATROT",
    "MT_PLANE_CONTROLFACTOR",
    "MT_PLANE_HIT",
    "MT_PLANE_GUI",
    "MT_PLANE_PCMDLASTTIME",
    "MT_GRNDVEHICLE_CREATE",
    "MT_GRND_VEHICLE_SYNC",
    "MT_LANDCONVOY_CREATE",
    "MT_LANDFORT_CREATE",
    "MT_LANDFORT_EFFECT",
    "MT_FRAGILE_SETHP",
    "MT_COMMANDBUILDING_SETOWNER",
    "MT_COMMANDBUILDING_SETLEVEL",
    "MT_COMMANDBUILDING_UPDATECAPTURE",
    "MT_COMMANDBUILDING_INFERIORLIST",
    "MT_HIGHLVLAI_SPAWNBANN",
    "MT_PATH_CREATE",
    "MT_PATH_SET",
    "MT_PATH_ADD",
    "MT_PATH_INSERT",
    "MT_PATH_DELETE",
    "MT_PLAYERUNLOCKUNIT",
    "MT_SERVERDLCUNLOCK",
    "MT_MNETTABLESYNCENTITY_CREATE",
    "MT_MNETTABLESYNCENTITY_SYNC",
    "MT_MANAGE_DIALOGS",
    "MT_MANAGE_MESSAGES",
    "MT_PLAYERINFO",
    "MT_SESSION_MANAGER",
    "MT_HITMARKER",
    "MT_HITWARNING",
    "MT_VOICEOVER",
    "MT_VOICECHANGE",
    "MT_METRICSSESSION",
    "MT_LAST"
};

MMultiMsg::MMultiMsg()
    : MMultiMsg(MT_INVALID)
{
}

MMultiMsg::MMultiMsg(MsgTypeEnum type)
    : mType(type)
    , mSender(nullptr)
{
    // A message built here speaks for the local player, once he has a slot.
    if (type != MT_INVALID && Game != nullptr)
        mSender = Game->m_MultiPlayer.GetPlayer(Game->m_MultiPlayer.GetMyPlayerIndex());
}

const char* MMultiMsg::TypeName(unsigned int type)
{
    return type <= MT_LAST ? mMsgTypeStr[type] : "MT_UNKNOWN";
}

bool MMultiMsg::RemainsMessage(const InputBuffer& in)
{
    // The last byte's unused bits are padding: a message needs at least its 8-bit id.
    return !in.HasError() && in.GetRemainingBits() >= 8;
}

void MMultiMsg::CountRefused()
{
    s_RefusedPackets.fetch_add(1, std::memory_order_relaxed);
}

unsigned int MMultiMsg::GetRefusedPackets()
{
    return s_RefusedPackets.load(std::memory_order_relaxed);
}

void MMultiMsg::ResetRefusedPackets()
{
    s_RefusedPackets.store(0, std::memory_order_relaxed);
}

void MMultiMsg::Send(OutputBuffer& out) const
{
    out.WriteUInt(mType, 8);
}

void MMultiMsg::Receive(InputBuffer& in)
{
    unsigned int type = 0;
    in.ReadUInt(&type, 8);
    mType = static_cast<MsgTypeEnum>(type);
}

bool MMultiMsg::IsA(MsgTypeEnum type) const
{
    return type == mType;
}

bool MMultiMsg::IsProcessable() const
{
    return true;
}

bool MMultiMsg::IsBuildableType(unsigned int type)
{
    switch (type)
    {
    case MT_INVALID:
    case MT_OBJECTIVE:
    case MT_NETENT:
    case MT_CREATE:
    case MT_SYNC:
    case MT_CMD:
    case MT_CONTROL:
    case MT_GAMEUNITMSG:
    case MT_FAILURE:
    case MT_PLANESQUADRON_BAYDOOR_SYNC:
    case MT_PLANE_GUI:
        return false;
    default:
        return type < MT_LAST;
    }
}

bool MMultiMsg::RegisterFactory(MsgTypeEnum type, FactoryFn factory)
{
    if (!IsBuildableType(type) || factory == nullptr)
        return false;
    std::lock_guard<std::mutex> lock(s_RegisterMutex);
    const FactoryFn current = s_Factories[type].load(std::memory_order_acquire);
    if (current != nullptr && current != factory)
        return false;
    s_Factories[type].store(factory, std::memory_order_release);
    return true;
}

void MMultiMsg::ClearFactories()
{
    std::lock_guard<std::mutex> lock(s_RegisterMutex);
    for (std::atomic<FactoryFn>& slot : s_Factories)
        slot.store(nullptr, std::memory_order_release);
}

void MMultiMsg::RegisterBaseMsgs()
{
    RegisterFactory(MT_PING, &CreateShortMsg);
    RegisterFactory(MT_CORRTIME, &CreateShortMsg);
}

MMultiMsg* MMultiMsg::Create(InputBuffer& in)
{
    unsigned int type = 0;
    in.ReadUInt(&type, 8);
    if (in.HasError())
        return nullptr;
    in.Rewind(8);
    if (!IsBuildableType(type))
        return nullptr;
    const FactoryFn factory = s_Factories[type].load(std::memory_order_acquire);
    if (factory == nullptr)
        return nullptr;
    MMultiMsg* message = factory(static_cast<MsgTypeEnum>(type));
    if (message == nullptr)
        return nullptr;
    message->Receive(in);
    if (in.HasError())
    {
        delete message;
        return nullptr;
    }
    return message;
}

MShortMsg::MShortMsg()
    : MShortMsg(MT_INVALID)
{
}

MShortMsg::MShortMsg(MsgTypeEnum type)
    : MMultiMsg(type)
{
    mSendMode = SM_UNGUARANTEED;
}

MHighPriorMsg::MHighPriorMsg()
    : MHighPriorMsg(MT_INVALID)
{
}

MHighPriorMsg::MHighPriorMsg(MsgTypeEnum type)
    : MMultiMsg(type)
{
    mSendMode = SM_UNGUARANTEED;
}

MGuaranteedMsg::MGuaranteedMsg()
    : MGuaranteedMsg(MT_INVALID)
{
}

MGuaranteedMsg::MGuaranteedMsg(MsgTypeEnum type)
    : MMultiMsg(type)
{
    mSendMode = SM_GUARANTEED;
}
