// The one place where the game's message classes join the factory. Each subsystem adds the
// registration of its classes here as they land.
#include "MMultiMsg.h"

#include "MChatMsgs.h"
#include "MCounterMsg.h"
#include "MGameUnitMsg.h"
#include "MGunMsgs.h"
#include "MInfoMsgs.h"
#include "MLobbyMsgs.h"
#include "MSceneChoiceMsgs.h"
#include "MSceneObjectiveMsg.h"
#include "MSceneScoringMsg.h"
#include "MScriptSentMsgs.h"
#include "MNetEntityMsgs.h"
#include "MNetPath.h"
#include "MNetTableSyncEntity.h"
#include "MNetworkConnTester.h"
#include "MNetworkServer.h"
#include "MPlayerInfoChangeMsg.h"
#include "MPresentationMsgs.h"
#include "MRelocateMsg.h"
#include "MSessionEndMsgs.h"
#include "MSessionMsgs.h"
#include "MVehicleMsgs.h"
#include "MBombMsgs.h"
#include "TvFragileMsgs.h"
#include "MShipMsgs.h"
#include "MPlaneMsgs.h"
#include "MPlaneSquadron.h"
#include "Objectives.h"
#include "SpawnFunctions.h"
#include "MVoiceMsgs.h"
#include "MWorldScriptMsgs.h"
#include "PingManager.h"

void MMultiMsg::RegisterGameMsgs()
{
    RegisterBaseMsgs();
    RegisterNetEntityMsgs();
    MGameUnitMsg::Register();
    MPlayerInfoChangeMsg::Register();
    RegisterSessionMsgs();
    RegisterTableSyncMsgs();
    MNetworkServer::RegisterMsgs();
    MNetworkConnTester::RegisterMsgs();
    RegisterInfoMsgs();
    RegisterLobbyMsgs();
    RegisterSceneChoiceMsgs();
    RegisterChatMsgs();
    RegisterPresentationMsgs();
    // The world script functions' mirrors: the countdown (44) and the movie camera (45-50).
    RegisterWorldScriptMsgs();
    // Damageable objects and units.
    RegisterFragileMsgs();
    RegisterVehicleMsgs();
    RegisterRelocateMsg();
    // Ships: 80's origin, 106-112, 138, 140-145, 147-150, 152, 154, 157.
    RegisterShipMsgs();
    // Planes: 99-103, 192-202, 204.
    RegisterPlaneMsgs();
    Objectives::RegisterMsgs();
    SpawnManager::RegisterMsgs();
    RegisterSessionEndMsgs();
    // Scene scores and scoring texts: 21.
    RegisterSceneScoringMsgs();
    // The debriefing's objective lists (22) and the counters panel (35).
    RegisterSceneObjectiveMsg();
    RegisterCounterMsg();
    RegisterPingMsgs();
    RegisterVoiceMsgs();
    // Guns: 104, 105, 171-176.
    RegisterGunMsgs();
    // Bombs, torpedoes, depth charges, mines, paratroopers and their platforms: 113, 177-179, 181-186.
    RegisterOrdnanceMsgs();
    // Sent by mission scripts: 131, 211, 212, 215, 226, 231.
    RegisterScriptSentMsgs();
    // Squadrons and networked paths: 187, 188, 190, 216-220.
    RegisterPlaneSquadronMsgs();
    RegisterNetPathMsgs();
}
