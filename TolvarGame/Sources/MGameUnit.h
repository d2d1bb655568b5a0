#pragma once
// The order-holding half of a commandable unit: a per-tick process of the unit's extrapolated
// entity and a receiver told when an entity its orders aim at dies.
//
// Rules of the order state:
//  - Up to ten primary orders (front at 0, used entries contiguous) and one temporary order
//    that overrides them while set. Mode 0: none current; 1: the front primary; 2: the
//    temporary one.
//  - Public setters never change the orders: they build a message and hand it to DoCmd, which
//    applies it on every machine (this one included) through the Internal operations. Local
//    application is queued and made by ProcessCmds, so indices stay stable while a loop sends
//    several removals.
//  - Ready states only rise. Whether an order is done is decided on the server or in single
//    play only: there state 2 sends the clear message; a client waits for the server's.
//  - Refusals (full queue, invalid order, duplicate, locked or conflicting temporary order)
//    are silent.
//  - Each queue slot has its own user-path handler; removing an entry moves the handlers with
//    the entries and gives slot 9 a fresh one.

#include "CmdTarget.h"
#include "MPathCursor.h"
#include "Receiver.h"
#include "SimplePath.h"
#include "TvExtrapolatedProcess.h"

#include "Math/cVector3.h"

#include <cstdint>
#include <memory>
#include <vector>

class MCommand;
class MGameUnit;
class MGameUnitAttrMsg;
class MGameUnitCreateMsg;
class MGameUnitMsg;
class SGameEntity;
class TvExtrapolated;

// The interface of a user-path owner; the base answers "no user path".
class MUserPathHandler
{
public:
    virtual ~MUserPathHandler() = default;
    virtual bool AcceptsUserPath() const { return false; }
    virtual const SimplePath* GetUserPath() const { return nullptr; }
    virtual bool IsUserPathActive() const { return false; }
    virtual int GetUserPathActiveIndex() const { return -1; }
    virtual int GetUserPathCursorIndex() const { return -1; }
    virtual void AddUserPathPoint(const Orn::cVector3&) {}
    virtual void RemoveLastUserPathPoint() {}
};

// The cursor of a unit's path slot: every advance is sent as a message instead of applied.
class MGameUnitPathCursor : public MPathCursor
{
public:
    explicit MGameUnitPathCursor(MGameUnit* unit)
        : mUnit(unit)
    {
    }
    Orn::cVector3 GetPos(int i) const override;
    void SetCurrentIndex(int i) override;
    // Applies an index that arrived in a message.
    void InternalSetCurrentIndex(int i) { MPathCursor::SetCurrentIndex(i); }
    void MovePointsCorrig(float);

    MGameUnit* mUnit;
    bool mCorrig = false;
    Orn::cVector3 mCorrigOffset{0.0f, 0.0f, 0.0f};
};

class MGameUnit : public TvExtrapolatedProcess, public Receiver
{
public:
    enum MCmdReadyState : int32_t
    {
        CmdNotReady = 0,
        CmdReady = 1,
        CmdDone = 2,
    };
    enum MFireStance : int32_t
    {
        StanceHoldFire = 0,
        StanceFreeFire = 1,
        StanceFreeAttack = 2,
        StanceFreeMove = 3,
    };
    enum MGameUnitType : int32_t
    {
        GameUnitBase = 0,
    };
    enum eBehaviour : int32_t
    {
        BehaviourDefault = 1,
    };
    enum Attribute : int32_t
    {
        ATTR_FREEFIRE = 0,
        ATTR_FREEMOVE = 1,
        ATTR_PLAYERCOMMANDS = 2,
        ATTR_ARTILLERY = 3,
        ATTR_AA = 4,
        ATTR_TORPEDO = 5,
        ATTR_DEPTHCHARGE = 6,
    };
    static constexpr int kMaxCmds = 10;

    struct CmdEntry
    {
        const MCommand* mCmd = nullptr;
        CmdTarget mTarget;
    };

    // The user path of one queue slot: its points, follow parameters and cursor.
    class MPathHandler : public MUserPathHandler
    {
    public:
        explicit MPathHandler(MGameUnit* unit);
        ~MPathHandler() override;

        bool AcceptsUserPath() const override { return true; }
        const SimplePath* GetUserPath() const override { return &mUserPath; }
        bool IsUserPathActive() const override;
        int GetUserPathActiveIndex() const override;
        int GetUserPathCursorIndex() const override;
        void AddUserPathPoint(const Orn::cVector3& point) override;
        void RemoveLastUserPathPoint() override;
        MGameUnitPathCursor* GetPathCursor() { return &mCursor; }
        void CopyFrom(const MPathHandler& other);
        void InternalAddUserPathPoint(const Orn::cVector3& point, bool newPath, int slot);

        MGameUnit* mUnit;
        MPathFollowParams mFollowParams;
        MGameUnitPathCursor mCursor;
        SimplePath mUserPath;
    };

    // Hooks of the game, null while they have none. Without a game (tools, tests) a unit's
    // messages are applied by its own ProcessCmds and the router, when set, sees each of them.
    static inline bool (*IsNetworkClient)() = nullptr;
    static inline void (*SendRouter)(MGameUnit* unit, const MGameUnitMsg& msg) = nullptr;
    // The game state (orders watch their targets only from scene start, state 12, on).
    static inline int (*GameState)() = nullptr;
    // The map exit point for a drawn point beyond the border: moves p inside along the line
    // from `from`, gives the exit point.
    static inline void (*CalcExitPos)(const Orn::cVector3& from, Orn::cVector3& p, Orn::cVector3& exit) = nullptr;
    // The squadron members of a plane (at most `max`, the plane itself included); 0 when it
    // has no squadron.
    static inline int (*SquadronPlanes)(SGameEntity* plane, SGameEntity** out, int max) = nullptr;
    // The pilot's release of role bit 2 and the resume-AI-control command, after a drawn point.
    static inline void (*ResumeAIControl)(SGameEntity* pilot) = nullptr;

    explicit MGameUnit(TvExtrapolated* extrapolated);
    ~MGameUnit() override;

    // Process and receiver slots.
    void Move(float dt) override;
    void EntityKilled(Sender* sender) override;
    void EntityDeadMeat(Sender* sender) override;

    virtual bool IsInitialCommand(const MCommand* command, const CmdTarget& target);
    virtual SGameEntity* GetGuiTarget() const;
    virtual SGameEntity* GetMapTarget() const;
    virtual bool CanCommandShowOnMap(int index);
    virtual bool StanceIsFreeFire(MFireStance stance);
    virtual bool StanceIsFreeMove(MFireStance stance);
    virtual SGameEntity* GetFireTarget() const;
    virtual bool CheckRemoveLastBeforeAddNew(const MCommand* command, const CmdTarget& target);
    virtual bool CanAddCommand(const MCommand* command);
    virtual void OnAttrMsg(const MGameUnitAttrMsg& msg);
    virtual void OnCreateMsg(const MGameUnitCreateMsg& msg);
    virtual void SetFreeFire(bool on);
    virtual void SetFreeMove(bool on);
    virtual bool IsA(MGameUnitType type) const;
    virtual void InternalCopyOrders(MGameUnit* src);
    virtual eBehaviour GetBehaviour() const;
    virtual void SetBehaviour(eBehaviour behaviour);
    virtual void OnJoinFormation(SGameEntity* leader);
    virtual void OnLeaveFormation(SGameEntity* member);
    virtual bool InternalAddPrimaryCommand(const MCommand* command, const CmdTarget& target);
    virtual void InternalSetFreeFire(bool on);
    virtual void InternalSetFreeMove(bool on);
    virtual void ActCommandChanged(bool primary);
    // True when the target is lost, false when it was handed to a squadron mate.
    virtual bool HandleTargetInvalidation(CmdTarget* target, bool primary);
    virtual bool CanInvalidCommandRemove(const MCommand* command, int index);
    virtual bool InitCurrentCommand(bool primary);
    // Decides when orders in state 1 become done; once per tick on the server and in single play.
    virtual void CheckCommandsReady() = 0;
    // The fire target of message 94 (null: none), applied without a message. Artillery units
    // aim at it; the others have none and ignore it.
    virtual void InternalSetFireTarget(SGameEntity* target, bool flag);

    // Queries.
    int GetNumPrimaryCommands() const;
    const MCommand* GetCurrentCommand() const;
    const CmdTarget& GetCurrentTarget() const;
    const CmdTarget& GetAttackTarget() const;
    bool IsTemporaryCommandEnabled() const;
    bool CheckValidCommand(const MCommand* command, CmdTarget target) const;
    // Position and whether there is one.
    MPathEndPoint GetPatrolPos() const;
    static bool IsPlayerCommandsEnabled(unsigned int mask, SGameEntity* entity);
    static SGameEntity* FindNearestCB(const Orn::cVector3& p);

    // Senders.
    void AddPrimaryCommand(const MCommand* command, const CmdTarget& target);
    void SetTemporaryCommand(const MCommand* command, const CmdTarget& target);
    void RemoveInvalidCommand(int index);
    void ClearAllPrimaryCommands();
    void SetPrimaryCommandReadyState(MCmdReadyState state);
    void SetTemporaryCommandReadyState(MCmdReadyState state);
    void SetCommandReady(const MCommand* command, bool done);
    void SetFireStance(MFireStance stance);
    void SetHoldFireStance() { SetFireStance(StanceHoldFire); }
    void SetFreeFireStance() { SetFireStance(StanceFreeFire); }
    void SetFreeAttackStance() { SetFireStance(StanceFreeAttack); }
    void SetPlayerCommandsEnabled(unsigned int mask);
    void SetArtilleryEnabled(bool on);
    void SetAAEnabled(bool on);
    void SetTorpedoEnabled(bool on);
    void SetDepthChargeEnabled(bool on);

    // Local operations, run when messages arrive.
    void InternalSetTemporaryCommand(const MCommand* command, const CmdTarget& target);
    void InternalClearPrimaryCommand(int index);
    void InternalClearAllPrimaryCommands();
    void InternalClearTemporaryCommand();
    void InternalSetPlayerCommandsEnabled(unsigned int mask) { mPlayerCommandsEnabled = mask & 0x1ff; }

    // Paths.
    MPathHandler* GetUserPathHandler(int i) const;
    MPathHandler* GetValidUserPath(int i);
    MGameUnitPathCursor* GetPathCursor(int i);
    void SetPathFollowParams(const MPathFollowParams& params);
    void InternalSetCurrentPathIndex(int index);
    bool CheckStartNewPath();
    void InternalAddUserPathPoint(const Orn::cVector3& point);
    void InternalRemoveLastUserPathPoint();

    // Messages: the entity id is filled in, then the unit's networked entity routes the message
    // to every machine (mode 7); without a game it is queued for local application.
    void DoCmd(MGameUnitMsg& msg);
    // Applies the queued local messages, oldest first.
    void ProcessCmds();
    // Applies one message (dropped when the unit's entity is gone or killed).
    void Dispatch(const MGameUnitMsg& msg);

    int mCmdMode;
    SGameEntity* mEntity;
    TvExtrapolated* mExtrapolated;
    TvExtrapolatedProcess* mUnitAI;
    bool mFreeFire;
    bool mFreeMove;
    float mTempCmdLockTime;
    bool mPrimaryCmdValid;
    MCmdReadyState mPrimaryReadyState;
    bool mTempCmdValid;
    MCmdReadyState mTempReadyState;
    CmdEntry mPrimaryCmds[kMaxCmds];
    CmdEntry mPrevPrimaryCmd;
    CmdEntry mTempCmd;
    MPathHandler* mPathHandlers[kMaxCmds];
    unsigned int mPlayerCommandsEnabled;
    bool mArtilleryEnabled;
    bool mAAEnabled;
    bool mTorpedoEnabled;
    bool mDepthChargeEnabled;

private:
    static bool IsClient() { return IsNetworkClient != nullptr && IsNetworkClient(); }
    void Watch(CmdTarget& target);
    void Unwatch(CmdTarget& target);
    int EntryCost(int index) const;

    std::vector<std::unique_ptr<MGameUnitMsg>> mPendingCmds;
};
