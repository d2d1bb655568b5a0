#pragma once
// The base of every game object that exists on all machines of a session and is named there by
// its 16-bit net id. It joins the game entity with the per-party recon records and adds what
// replication, command routing, formations and hit bookkeeping need.
//
// Lifecycle: constructed (not listed), Init lists it in sNetEntityList (from then on the
// server's create and sync passes see it), PostInit restores formation and saved state, dead
// meat is announced to clients, and the destructor announces the destruction (server only,
// while sSendCreateDestroy) and unlists it. Entities are never reached through raw pointers kept
// across ticks: references go through ScriptRefPtr or the net id.

#include "MEntityPtr.h"
#include "MMsg.h"
#include "MReconData.h"
#include "Math/cColRGBAf.h"
#include "SGameEntity.h"

#include <cstdint>
#include <list>
#include <vector>

class CmdTarget;
class MCommand;
class MFormation;
class MNetEntCreateMsg;
class MNetEntMsg;
class MNetEntSyncMsg;
class MPlayerInfo;
class MSessionNetwork;
class cEntityHit;
class SScene;

namespace Orn
{
class cLua;
}

// A weak reference to a game entity together with its net id: the pointer clears itself when
// the entity is killed, the id stays so that a save can name the entity.
class ScriptRefPtr
{
public:
    ScriptRefPtr() = default;
    explicit ScriptRefPtr(SGameEntity* entity) { Set(entity); }

    void Set(SGameEntity* entity)
    {
        mPtr = entity;
        mId = entity != nullptr ? entity->mId : 0;
    }
    // Keeps the id even when no entity answers to it (a saved attacker that is gone).
    void SetId(uint16_t id)
    {
        mId = id;
        mPtr = id != 0 ? SGameEntity::FromId(id) : nullptr;
    }
    void Clear()
    {
        mPtr = nullptr;
        mId = 0;
    }
    SGameEntity* Get() const { return mPtr.Get(); }
    uint16_t GetId() const { return mId; }
    // The key of the referenced entity in the script table "thisTable": its id in decimal.
    // Empty when there is no id.
    Orn::tString<char> ThisTableKey() const;

private:
    MEntityPtr<SGameEntity> mPtr;
    uint16_t mId = 0;
};

class MNetEntity : public SGameEntity, public MReconData
{
public:
    class MActivateMsg;
    class MCmdMsg;
    class MGiveUnitMsg;
    class MJoinFormationCmdMsg;
    class MLeaveFormationCmdMsg;
    class MReconLevelMsg;
    class MResumeAIControlCmdMsg;
    class MSetFormationCmdMsg;
    class MSetGuiNameMsg;

    // One player's replication record of this entity.
    struct MPlayerData
    {
        explicit MPlayerData(MPlayerInfo* player)
            : mPlayer(player)
        {
        }
        MPlayerInfo* mPlayer;
        int32_t mLastSyncTick = -999999;
        uint16_t mLastTimedSyncTick = 0;
        std::vector<uint8_t> mBlock;
    };

    // A distance band of a class's sync table: up to `range` metres, a sync every `ticks`.
    struct MRangeTick
    {
        float range;
        int ticks;
    };
    // One queued sync of a frame.
    struct SyncSlot
    {
        MNetEntity* entity;
        MPlayerData* record;
        uint8_t range;
    };

    static constexpr int kSyncLevels = 64;
    static constexpr int kSyncSlots = 768;
    // Map sync groups: ships and planes take turns, one group a sync frame.
    static constexpr int kMapSyncGroups = 12;

    explicit MNetEntity(uint16_t id);
    ~MNetEntity() override;

    // Operations introduced here, in the order derived classes meet them.
    virtual void HandleExit(int value);
    virtual int GetOnMapSyncID();
    virtual void OrderProcessing(MCmdMsg& msg);
    virtual bool DoCmdSwitch(const MNetEntMsg& msg) = 0;
    virtual bool Accepts(const char* command, const SEntity* target);
    virtual bool Accepts(const char* command);
    virtual bool AcceptsMoveToPos(const Orn::cVector3& position);
    virtual const MCmdMsg* GetCurrentCommand() const;
    virtual CmdTarget GetCmdTarget() const;
    virtual void OnReconLevelChanged(SEntity::_Party party, MReconDataParty::Levels before,
                                     MReconDataParty::Levels after);
    virtual void ServerSendCreate(MPlayerInfo* player) = 0;
    virtual void ServerSendSync(MPlayerData* data) = 0;
    virtual void ClientSendSync(MPlayerData* data);
    virtual void ServerSendPrioritedSync(MPlayerData* data, int range);
    virtual void ReceiveSync(MNetEntSyncMsg& msg) = 0;

    // Overrides of the game entity.
    bool IsA(EntityTypes type) const override;
    void ActivateSpec(bool child) override;
    void DeactivateSpec(bool child) override;
    void SetDeadMeat(bool flag) override;
    void SetGuiName(const Orn::tString<char>& name, bool flag) override;
    void Init() override;
    // A created entity takes its place in its leader's formation from the create message.
    void PostInit() override;
    // The table "_netEntity": recon records, the player-command flag and the last attacker.
    void Save(SaveInterface& s) override;
    void LoadNetEntityRecord(LoadInterface& l);
    void InitParentChildren() override;
    void Add2TypeList() override;
    void RemoveFromTypeList() override;
    bool SetRoleAvailableFlags(unsigned int mask, int player) override;
    void SetRoleOwnerFlags(unsigned int mask, int player) override;
    void SetRoleOwner(unsigned int role, int player) override;

    // Owner and roles. Players 0..7, 8 none, 9 any; other values are refused.
    void SetOwnerPlayer(int player) override;
    // Moves the roles of the mask that are open to `from` over to `to`.
    void ChangeRoleAvailableFlags(unsigned int mask, int from, int to) override;
    // Offers direct control to the local player where command is open to him, and takes every
    // role from a holder who may no longer hold it.
    void CorrigRoles();
    // True when warnings about this unit are muted for the local player: an allied vehicle that
    // another player commands.
    bool WarningsMuted() const;

    // Command routing. Every change other machines must see, and every order, is a message to
    // the entity. Mode bits: 1 run here (queued for the message loop, never inside the call),
    // 2 to the server, 4 to the clients; 0 takes sCmdMode. A client never sends to other
    // clients: it marks the message urgent and the server forwards it.
    void DoCmd(const MNetEntMsg& msg, int mode = 0, MMsg::ListStateEnum* state = nullptr);
    static bool IsUrgentMsg(const MNetEntMsg& msg);
    void SendMsgToClient(MPlayerInfo* player, const MNetEntMsg& msg) const;
    void SendMsgToAllClients(const MNetEntMsg& msg, MPlayerInfo* excluded = nullptr) const;
    void SendMsgToOther(const MNetEntMsg& msg) const;
    void SendMsgToServer(const MNetEntMsg& msg) const;
    // The arrival filter of every entity message: waits for the battle, the message's tick
    // and the entity, then hands it on.
    static void Receive(bool server, const MNetEntMsg& msg, MMsg::ListStateEnum* state);
    void ProcessCmd(const MNetEntMsg& msg, MMsg::ListStateEnum* state);
    bool DoNetCmdSwitch(const MNetEntMsg& msg, MMsg::ListStateEnum* state);
    void ForceRoleOwner(const MNetEntMsg& msg);
    // The local player takes (1) or gives up (0) the role slots of the mask.
    void DoRoleCmd(unsigned int mask, unsigned int take);
    // The order entry point; orderFlag 0 from the command panel, 1 from everyone else.
    void DispatchOrder(const MCommand& order, const CmdTarget& target, bool orderFlag);
    // Applies a sync that arrived with its tick.
    void ReceiveTimedSync(MNetEntSyncMsg& msg);

    // Formations. The public operations only send the change through DoCmd (mode 7), so
    // every machine changes the membership in the same order when the message is processed;
    // the Internal operations make the change.
    bool IsFormationLeader() const;
    bool IsFormationFollower() const;
    MNetEntity* GetFormationLeader() const;
    void JoinFormation(MNetEntity* target);
    // `newLeader`: the member that takes the lead when this one leads; null lets the
    // formation choose.
    void LeaveFormation(MNetEntity* newLeader);
    void DisbandFormation();
    void InternalJoinFormation(MNetEntity* target);
    void InternalLeaveFormation(MNetEntity* newLeader);
    // Scoring hears of every join and leave a player orders (unset: nobody listens yet).
    static void (*sFormationUseReport)(int player);

    // Replication. A record per replicating player (null: the record a client keeps for its
    // server); adding one also queues the create message for that player.
    MPlayerData* AddPlayerInfo(MPlayerInfo* player);
    MPlayerData* FindPlayerData(const MPlayerInfo* player) { return GetPlayerDataByInfo(player); }
    MPlayerData* GetPlayerDataByInfo(const MPlayerInfo* player);
    void RemovePlayerInfo(const MPlayerInfo* player);
    // Server: a record for every network player of the session.
    void InitPlayerInfo();
    static void RemoveCreatedPlayerInfo(const MPlayerInfo* player);
    static void AllServerSendCreate();
    static void AllServerSendSync(MSessionNetwork* network);
    // A client's periodic report: its camera, for the server's ranking of updates.
    static void AllClientSendSync();
    // Where the client's camera is; false when there is none. The camera owner installs it.
    using CameraSource = bool (*)(Orn::cVector3& position, Orn::cVector3& direction, float& fov, bool& mapFlag);
    static CameraSource sCameraSource;
    // The sync decision for one player; queues the pair when due. `bands` are the further
    // entries after `first` in increasing range, the last one's range FLT_MAX.
    bool SyncNeedSend(MPlayerData* record, bool flag, MRangeTick first, const MRangeTick* bands,
                      size_t bandCount);
    void SyncSetSend(MPlayerData* record);
    // Client: turns the received create messages into entities of `scene`.
    static void ClientInitAll(SScene* scene);
    void Reparent(SScene* scene);
    // The queued syncs of a priority level (1..64) in this frame.
    static size_t GetQueuedSyncs(int level);
    static const SyncSlot* GetQueuedSync(int level, size_t index);

    float GetAliveTime() const;
    bool IsPlayerControlled() const;
    // The entity of the net id when it is a live networked entity; null otherwise.
    static MNetEntity* FromNetId(uint16_t id);
    // The local player's index: 0..7, or -1 before he has a slot.
    static int LocalPlayerIndex();

    // Recon and visibility bookkeeping. The reconnaissance service, warnings, the tactical map
    // and the entity's script table hear of a party's new level through this hook (unset:
    // nobody listens yet).
    static void (*sReconLevelChanged)(MNetEntity& entity, int party, int before, int after);
    // How long the enemy's last higher recon level is held, in seconds of simulation time.
    static constexpr float kEnemyReconHoldSeconds = 30.0f;
    // Party 0's enemy is party 1; everybody else's is party 0.
    static int EnemyParty(int party) { return party == 0 ? 1 : 0; }
    // The enemy's recon level on this entity, a higher one held for 30 seconds after it fell.
    int GetEnemyReconProlongHackLevel() const;
    // Remembers who hit the entity last (unit, party, player, weapon role, category), for
    // kill credit and scripts; every hit that reaches the entity comes here.
    void ReportHit(const cEntityHit& hit);
    // The role slot whose owner manned the weapon of a ship or fort firing a bullet kind.
    static int RoleSlotOfBulletKind(int kind);
    // Both visibility values from the parent net entity (forced to 1 where visibility is
    // forced), or `value` for an entity without one.
    void SetParentLocalAndTargetPlayerVisibility(float value);
    // The health colour of a hit-point fraction: red, through yellow at one half, to green.
    static Orn::cColRGBAf GetHPPercentageColor(float fraction);

    // Test isolation: empties the class-wide lists and restores the defaults.
    static void ResetStatics();

    MFormation* mFormation = nullptr;
    int8_t mSyncPriority = 0;
    int32_t mSpawnId = 0;
    bool mHasPlrCmd = false;
    int32_t mBirthTick = 0;
    std::list<MPlayerInfo*> mPendingCreates;
    std::list<MPlayerData> mPlayerData;
    ScriptRefPtr mLastBanto;
    int32_t mLastHitCategory = 19;
    int32_t mLastHitParty = 2;
    int32_t mLastHitBulletKind = 0;
    int32_t mLastBantoPlayerIndex = -1;
    int32_t mLastHitRolePlayer = 0;
    uint16_t mLastHitEntityId = 0;
    float mLastHitTime = -10000000000.0f;
    int32_t mSingleAttacker = -1;
    int32_t mSyncCapUntilTick = -1;
    bool mVisibilityForced = false;
    float mLocalPlayerVisibility = 0.0f;
    float mTargetPlayerVisibility = 0.0f;
    int32_t mEnemyReconProlongLevel = 0;
    float mEnemyReconChangeTime = -10000000000.0f;
    float mResourceUsage = 0.0f;
    float mSellFinishTime = 0.0f;
    int32_t mPowerupPlayer = -1;

    static std::vector<MNetEntity*> sNetEntityList;
    static std::list<MNetEntCreateMsg*> sNetEntCreateMsgList;
    static bool sSendCreateDestroy;
    static bool sNeedSendCreate;
    static int sCmdMode;
    static bool localPlayerVisibilityForcedGlobally;
    static uint8_t sOnMapSyncID;
    static uint8_t sOnMapSyncCount;
    static int sNumSyncMsgsToSend[kSyncLevels];
    static SyncSlot sSendSyncMsg[kSyncLevels][kSyncSlots];

private:
    bool mListed = false;
};
