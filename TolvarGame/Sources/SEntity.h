#pragma once
// The base of everything in the game world: a place in one scene's tree of entities, a local
// transform with a lazily cached world transform (and its inverse), a type, a party and race,
// names, and the deferred kill lifecycle.
//
// Death is deferred: SetKill and SetDeadMeat only record requests (under their lock); the
// zero-time cycle carries them out with GarbageCollection (dead-meat phase first, then the
// kill), the scene's real-kill pass detaches the entity, and the scene deletes it with its
// subtree two removal passes later. Hits are queued (OnHit) and processed newest first, each
// offered to its target and then up the parent chain until one accepts it.
//
// The world cache is invalidated only by SetLocal, SetHierarchy, SetParent and InvalidateWorld,
// always for the whole subtree. ForcePositionAndDir leaves a valid cache stale on purpose: its
// callers invalidate when they need the new position.
#include "EntityHit.h"
#include "EntityTypes.h"
#include "Receiver.h"
#include "Sender.h"
#include "ZeroNew.h"

#include "Math/cMatrix4x4.h"
#include "Math/cVector2.h"
#include "Math/cVector3.h"
#include "System/LoadInterface.h"
#include "System/SaveInterface.h"
#include "System/OrnRefCounter.h"
#include "System/OrnString.h"
#include "System/tSingleton.h"

#include <cstdint>
#include <vector>

class CPropTree;
class HitLine;
class InitEnv;
class LoadInterface;
class MBulletBase;
class MGameMesh;
class MHitObject;
class MRepairZoneEntity;
class NotifyMsg;
class PowerupHandler;
class SaveInterface;
class SScene;
class TvExtrapolated;
namespace Orn
{
class c3dNode;
class cDecalList;
} // namespace Orn
namespace HighLvlAI
{
class Group;
}

// Guards appends to the list of created entities.
class SEntityLockHolder : public Orn::tLockHolder<SEntityLockHolder>
{
};
// Guards the kill requests: the four request flags and the two kill lists.
class SEntityLockDeadHolder : public Orn::tLockHolder<SEntityLockDeadHolder>
{
};
// Guards appends to the hit queue.
class SEntityLockHitHolder : public Orn::tLockHolder<SEntityLockHitHolder>
{
};

class SEntity : public Sender, public Receiver, public ZeroNew, public Orn::cWeakRefCounter
{
public:
    enum _Party : int32_t
    {
        PARTY_0 = 0,
        PARTY_1 = 1,
        PARTY_NEUTRAL = 2,
    };

    enum KillReason : int32_t
    {
        KR_NONE = 0,
        KR_HARM = 1,
        KR_SOFT = 2,
        KR_SELL = 3,
        KR_EXITZONE = 4,
        KR_LANDED = 5,
        KR_EDITOR = 6,
        // Scene teardown; stored as KR_SOFT.
        KR_SCENEEND = 7,
    };
    // Names of the reasons 0 to 6, then a null entry.
    static const char* const KillReasonNames[8];

    // Children of this type keep their party when their parent's changes.
    struct PartyChangeProps
    {
        EntityTypes mKeepType = ET_NULL;
    };

    // The children (or the scene's roots): first, last, count.
    struct ChildList
    {
        SEntity* mFirst = nullptr;
        SEntity* mLast = nullptr;
        int32_t mCount = 0;

        void Append(SEntity* entity);
        void Unlink(SEntity* entity);
    };

    // A queued hit: a copy of the record (with its own contact points) and the direction the
    // projectile travelled (up for a blast).
    struct OnHitEntry
    {
        cEntityHit mHit;
        Orn::cVector3 mDir;
    };

    SEntity();
    ~SEntity() override;

    // Sender / Receiver hooks.
    SEntity* Sender2SEntity() override;
    void OnConnection(Receiver* receiver) override;
    void OnConnection(Sender* sender) override;

    virtual void SetGuiName(const Orn::tString<char>& name, bool flag);
    virtual const char* GetName() const;
    virtual const char* GetGuiName() const;
    virtual Orn::c3dNode* Get3dNode();
    virtual void ClaimHideAtStart();
    virtual MGameMesh* GameMesh();
    virtual const char* GetDesc();
    virtual void SetPartyRace(_Party party, int race, const PartyChangeProps& props);
    virtual MRepairZoneEntity* GetRepairZoneEntity();
    virtual Orn::cVector3 GetVelocity() const;
    virtual float GetVelocityMagnitude() const;
    virtual void SetVelocity(const Orn::cVector3& velocity);
    virtual void SetVelocity(float speed);
    virtual void Fly();
    virtual Orn::cVector3 ProjectedPos(float t) const;
    virtual void ForcePositionAndDir(Orn::cVector3 position, Orn::cVector3 direction, Orn::cVector3 up,
                                     float unused);
    virtual float GetHeading() const;
    virtual float GetHitDamage();
    virtual float GetHitDamageMul();
    virtual bool IsA(EntityTypes type) const;
    virtual TvExtrapolated* GetExtrapolated();
    virtual PowerupHandler* GetPowerupHandler();
    virtual void ActivateSpec(bool flag);
    virtual void DeactivateSpec(bool flag);
    virtual void SetDeadMeat(bool killChildren);
    virtual void SetDeadMeatReal();
    virtual bool CanKillByParent(SEntity* parent) const;
    virtual void OnSetDeadMeat();
    virtual void OnSetKill();
    virtual void OnRealKill();
    virtual void SetLocal(const Orn::cMatrix4x4& local);
    virtual bool IsBodyTransformed() const;
    virtual Orn::cMatrix4x4 GetBodyTransform() const;
    virtual Orn::cMatrix4x4 GetBodyTransformI() const;
    virtual void SetHierarchy(SEntity* parent, SScene* scene, const Orn::cMatrix4x4& local);
    virtual void InitParentChildren();
    virtual void Init();
    virtual void PostInit();
    virtual void Save(SaveInterface& s);
    virtual void SetParent(SEntity* parent);
    virtual MHitObject* GetHitObject();
    virtual bool IconOnMap();
    virtual bool IconOnMinimap();
    virtual const char* GetIconName() const;
    virtual int GetUnitIconType() const;
    virtual Orn::cVector3 PosForMap();
    virtual float DirForMap();
    virtual Orn::cVector2 GetVisualPos();
    virtual float GetVisualSize();
    virtual void GfxUpdate();
    virtual void Move(float seconds);
    virtual void Render();
    virtual bool HitSpec(HitLine& line, cEntityHit& hit);
    virtual bool HollowBody();
    // Takes the hit (true) or passes it to the parent (false).
    virtual bool OnHitSpec(cEntityHit& hit);
    virtual bool SeparateZones();
    virtual void SetInvincible(float value);
    virtual bool ReceiveNotify(const NotifyMsg& msg);
    virtual void CollectTargetables(std::vector<SEntity*>* list);
    virtual Orn::cVector3 GetLocalTargetablePoint(const Orn::cVector3& a, const Orn::cVector3& b, float c,
                                                  float d, float e, float f);
    virtual bool IsValidLocalTargetablePoint(Orn::cVector3 point);
    virtual MBulletBase* GetBulletBase();
    virtual bool SmallAndFast();
    virtual float RecalcHPPercentage();

    // Hierarchy.
    // The ancestor n levels up (n ≤ 1: the parent); null when the chain ends first.
    SEntity* GetParent(int n) const;
    // The nearest ancestor (never this entity) whose IsA answers true for the type.
    SEntity* SearchParentType(EntityTypes type) const;

    // Transforms.
    void InvalidateWorld();
    const Orn::cMatrix4x4& ValidateWorld() const;
    Orn::cVector3 WPosition() const;
    const Orn::cMatrix4x4& IXFWorld() const;

    float GetHPPercentage();

    // Kill lifecycle.
    void SetKill(KillReason reason);
    void SetKillReal();
    void RealKill();
    void ClearDeadMeatForReplaceableDevices();
    // Carries out every pending request, dead-meat phases before kills, until none is left.
    static void GarbageCollection();

    // Hits.
    static void OnHit(const cEntityHit& hit, const Orn::cVector3& dir);
    static void ManageHits();
    void ProcessHit(cEntityHit& hit, const Orn::cVector3& dir);
    // The entity a hit accepted by `accepter` is reported to: up the parents, stopping at a
    // plane or at an entity standing on the landscape.
    static SEntity* HitReportTarget(SEntity* accepter);

    // Creation and initialisation.
    void CreatedListPushBack();
    static void InitAll(bool forceRecon);
    static void InitEntity(SEntity* entity, bool forceRecon);
    void SimpleInit(SEntity* parent, SScene* scene, const Orn::cMatrix4x4& local);
    void Activate(bool flag);
    void Deactivate(bool flag);

    // Static lists; plain pointers, each entry removed by the entity's destructor.
    static std::vector<SEntity*> DeadMeatEntities;
    static std::vector<SEntity*> KilledEntities;
    static std::vector<OnHitEntry> m_OnHitList;
    static std::vector<SEntity*> mCreatedEntityPtrList;

    SScene* mScene;
    SEntity* mPrevInScene;
    SEntity* mNextInScene;
    SEntity* mParent;
    SEntity* mPrevSibling;
    SEntity* mNextSibling;
    ChildList mChildren;
    _Party mParty;
    int32_t mRace;
    bool mActive;
    bool mDeadMeat;
    bool mKilled;
    bool mKillRequested;
    bool mDeadMeatRequested;
    bool mMovieControlled;
    bool mMovieDontMove;
    float mMovieTakeOff;
    bool mMovieHidden;
    int32_t mRemovalCount;
    KillReason mKillReason;
    Orn::cMatrix4x4 mLocal;
    bool mHierarchySet;
    bool mInitialised;
    InitEnv* mInitEnv;
    EntityTypes mType;
    mutable bool mWorldValid;
    mutable Orn::cMatrix4x4 mWorld;
    mutable bool mInvWorldValid;
    mutable Orn::cMatrix4x4 mInvWorld;
    float mInvincible;
    Orn::tString<char> mName;
    Orn::tString<char> mGuiName;
    float mHPFraction;
    Orn::cDecalList* mDecalList;
    HighLvlAI::Group* mGroup;

    // Reads the "_entity" sub-record of a saved entity from the reader's current table (the
    // restore of a kind-3 environment).
    void LoadEntityRecord(LoadInterface& l);

private:
    void InitFromPropTree(CPropTree& tree);
    // Takes the entity off every static list it may still be on.
    void ForgetQueued();
};

// Where a new entity's initial data come from. Kind 1 owns a property tree, kind 2 owns the
// network creation message, kind 3 is an index in the saved-data table. Environments are
// moved, never copied, where they own a creation message: a copy of kind 2 carries no message.
class InitEnv
{
public:
    enum Kind : int32_t
    {
        KIND_NONE = 0,
        KIND_PROPTREE = 1,
        KIND_CREATEMSG = 2,
        KIND_SAVEDATA = 3,
    };

    // The creation message a kind-2 environment owns; only its active flag is read here.
    class CreateMsg
    {
    public:
        virtual ~CreateMsg();
        virtual bool IsActive() const = 0;
    };

    InitEnv();
    // Stores a clone of the tree.
    explicit InitEnv(const CPropTree* tree);
    // Takes ownership of the message.
    explicit InitEnv(CreateMsg* msg);
    explicit InitEnv(int saveIndex);
    InitEnv(const InitEnv& other);
    InitEnv(InitEnv&& other) noexcept;
    InitEnv& operator=(const InitEnv&) = delete;
    InitEnv& operator=(InitEnv&&) = delete;
    virtual ~InitEnv();

    CPropTree* GetPropTree() const { return mKind == KIND_PROPTREE ? mTree : nullptr; }
    CreateMsg* GetCreateMsg() const { return mKind == KIND_CREATEMSG ? mMsg : nullptr; }
    int GetSaveIndex() const { return mKind == KIND_SAVEDATA ? mSaveIndex : 0; }

    Kind mKind;

private:
    CPropTree* mTree = nullptr;
    CreateMsg* mMsg = nullptr;
    int mSaveIndex = 0;
};

// Save ids of entity references: a game entity's own id, 0 for entities without one (defined
// with the game entity). A reference that names no live entity loads as null.
template <>
int EntityToSaveId<SEntity>(const SEntity* entity);
template <>
SEntity* EntityFromSaveId<SEntity>(int saveId);
