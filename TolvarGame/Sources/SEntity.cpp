#include "SEntity.h"

#include "InnerComm.h"
#include "MNetEntity.h"
#include "SScene.h"
#include "Tv3DMath.h"

#include "System/CPropTree.h"
#include "System/CPropValue.h"
#include "System/LoadInterface.h"
#include "System/SaveInterface.h"
#include "System/cCriticalSection.h"

#include <algorithm>
#include <cmath>
#include <utility>

const char* const SEntity::KillReasonNames[8] = {"none", "harm", "soft", "sell", "exitzone", "landed", "editor",
                                                  nullptr};

std::vector<SEntity*> SEntity::DeadMeatEntities;
std::vector<SEntity*> SEntity::KilledEntities;
std::vector<SEntity::OnHitEntry> SEntity::m_OnHitList;
std::vector<SEntity*> SEntity::mCreatedEntityPtrList;

namespace
{
// Generic notice code: the party changed (data: the new party).
constexpr unsigned int kMsgPartyChanged = 6;

Orn::cCriticalSection* DeadLock()
{
    return SEntityLockDeadHolder::Instance().m_Lock;
}

void EraseAll(std::vector<SEntity*>& list, const SEntity* entity)
{
    list.erase(std::remove(list.begin(), list.end(), entity), list.end());
}
} // namespace

void SEntity::ChildList::Append(SEntity* entity)
{
    entity->mPrevSibling = mLast;
    entity->mNextSibling = nullptr;
    (mLast != nullptr ? mLast->mNextSibling : mFirst) = entity;
    mLast = entity;
    ++mCount;
}

void SEntity::ChildList::Unlink(SEntity* entity)
{
    (entity->mPrevSibling != nullptr ? entity->mPrevSibling->mNextSibling : mFirst) = entity->mNextSibling;
    (entity->mNextSibling != nullptr ? entity->mNextSibling->mPrevSibling : mLast) = entity->mPrevSibling;
    entity->mPrevSibling = entity->mNextSibling = nullptr;
    --mCount;
}

SEntity::SEntity()
    : mParty(PARTY_NEUTRAL)
    , mRace(-1)
    , mLocal(Orn::cMatrix4x4::Identity())
{
}

SEntity::~SEntity()
{
    // Handing the decal list back belongs to the decal manager; no entity carries one yet.
    while (mChildren.mFirst != nullptr)
        delete mChildren.mFirst;
    if (mScene != nullptr)
    {
        mScene->UnlinkEntity(this);
        (mParent != nullptr ? mParent->mChildren : mScene->RootList()).Unlink(this);
    }
    else if (mParent != nullptr)
        mParent->mChildren.Unlink(this);
    mParent = nullptr;
    ForgetQueued();
    delete mInitEnv;
    mInitEnv = nullptr;
}

void SEntity::ForgetQueued()
{
    if (mKillRequested || mDeadMeatRequested)
    {
        Orn::cCriticalSectionLocker lock(DeadLock());
        EraseAll(DeadMeatEntities, this);
        EraseAll(KilledEntities, this);
    }
    {
        // Also an entity initialised by hand before the list's pass: the pass must not meet it.
        Orn::cCriticalSectionLocker lock(SEntityLockHolder::Instance().m_Lock);
        if (!mCreatedEntityPtrList.empty())
            EraseAll(mCreatedEntityPtrList, this);
    }
    if (!m_OnHitList.empty())
    {
        Orn::cCriticalSectionLocker lock(SEntityLockHitHolder::Instance().m_Lock);
        std::erase_if(m_OnHitList, [this](const OnHitEntry& e) { return e.mHit.entity == this; });
        for (OnHitEntry& e : m_OnHitList)
            if (e.mHit.bullet == this)
                e.mHit.bullet = nullptr;
    }
}

SEntity* SEntity::Sender2SEntity()
{
    return this;
}

void SEntity::OnConnection(Receiver*)
{
}

void SEntity::OnConnection(Sender*)
{
}

void SEntity::SetGuiName(const Orn::tString<char>& name, bool)
{
    if (&name != &mGuiName)
        mGuiName = name;
}

const char* SEntity::GetName() const
{
    return mName.GetText();
}

const char* SEntity::GetGuiName() const
{
    return mGuiName.GetLength() != 0 ? mGuiName.GetText() : mName.GetText();
}

Orn::c3dNode* SEntity::Get3dNode()
{
    return nullptr;
}

void SEntity::ClaimHideAtStart()
{
}

MGameMesh* SEntity::GameMesh()
{
    return nullptr;
}

const char* SEntity::GetDesc()
{
    return "Entity";
}

void SEntity::SetPartyRace(_Party party, int race, const PartyChangeProps& props)
{
    mParty = party;
    mRace = race;
    for (SEntity* c = mChildren.mFirst; c != nullptr; c = c->mNextSibling)
        if (!c->IsA(props.mKeepType))
            c->SetPartyRace(party, race, props);
    InnerComm::Message(this, kMsgPartyChanged, reinterpret_cast<void*>(static_cast<intptr_t>(party)));
}

MRepairZoneEntity* SEntity::GetRepairZoneEntity()
{
    return nullptr;
}

Orn::cVector3 SEntity::GetVelocity() const
{
    return {};
}

float SEntity::GetVelocityMagnitude() const
{
    return 0.0f;
}

void SEntity::SetVelocity(const Orn::cVector3&)
{
}

void SEntity::SetVelocity(float)
{
}

void SEntity::Fly()
{
}

Orn::cVector3 SEntity::ProjectedPos(float t) const
{
    return WPosition() + GetVelocity() * t;
}

void SEntity::ForcePositionAndDir(Orn::cVector3 position, Orn::cVector3 direction, Orn::cVector3 up, float)
{
    mLocal.SetRow(3, position);
    mLocal.SetRow(2, direction);
    mLocal.SetRow(1, up);
    NormalMatrix_zy(mLocal);
}

float SEntity::GetHeading() const
{
    return 0.0f;
}

float SEntity::GetHitDamage()
{
    return 0.0f;
}

float SEntity::GetHitDamageMul()
{
    return 1.0f;
}

bool SEntity::IsA(EntityTypes type) const
{
    return type == ET_NULL || type == mType;
}

TvExtrapolated* SEntity::GetExtrapolated()
{
    return nullptr;
}

PowerupHandler* SEntity::GetPowerupHandler()
{
    return nullptr;
}

void SEntity::ActivateSpec(bool)
{
}

void SEntity::DeactivateSpec(bool)
{
}

bool SEntity::CanKillByParent(SEntity*) const
{
    return true;
}

void SEntity::OnSetDeadMeat()
{
}

void SEntity::OnSetKill()
{
}

void SEntity::OnRealKill()
{
}

void SEntity::SetLocal(const Orn::cMatrix4x4& local)
{
    mLocal = local;
    InvalidateWorld();
}

bool SEntity::IsBodyTransformed() const
{
    return false;
}

Orn::cMatrix4x4 SEntity::GetBodyTransform() const
{
    return Orn::cMatrix4x4::Identity();
}

Orn::cMatrix4x4 SEntity::GetBodyTransformI() const
{
    return Orn::cMatrix4x4::Identity();
}

void SEntity::SetHierarchy(SEntity* parent, SScene* scene, const Orn::cMatrix4x4& local)
{
    if (mHierarchySet)
        return;
    mScene = scene;
    if (scene != nullptr)
        scene->AppendEntity(this);
    mParent = parent;
    if (parent != nullptr)
        parent->mChildren.Append(this);
    else if (scene != nullptr)
        scene->RootList().Append(this);
    mLocal = local;
    InvalidateWorld();
    mHierarchySet = true;
}

void SEntity::SetParent(SEntity* parent)
{
    if (parent == mParent)
        return;
    if (mParent != nullptr)
        mParent->mChildren.Unlink(this);
    else if (mScene != nullptr)
        mScene->RootList().Unlink(this);
    mParent = parent;
    if (parent != nullptr)
        parent->mChildren.Append(this);
    else if (mScene != nullptr)
        mScene->RootList().Append(this);
    // The local matrix now applies in the new parent's frame.
    InvalidateWorld();
}

MHitObject* SEntity::GetHitObject()
{
    return nullptr;
}

bool SEntity::IconOnMap()
{
    return false;
}

bool SEntity::IconOnMinimap()
{
    return false;
}

const char* SEntity::GetIconName() const
{
    return mType >= 0 && mType < 104 ? EtTypeNames[mType] : nullptr;
}

int SEntity::GetUnitIconType() const
{
    return 0;
}

Orn::cVector3 SEntity::PosForMap()
{
    return WPosition();
}

float SEntity::DirForMap()
{
    const Orn::cMatrix4x4& w = ValidateWorld();
    return -std::atan2(w.m[2][0], w.m[2][2]);
}

Orn::cVector2 SEntity::GetVisualPos()
{
    return {512.0f, 384.0f};
}

float SEntity::GetVisualSize()
{
    return 10.0f;
}

void SEntity::GfxUpdate()
{
}

void SEntity::Move(float)
{
}

void SEntity::Render()
{
}

bool SEntity::HitSpec(HitLine&, cEntityHit&)
{
    return false;
}

bool SEntity::HollowBody()
{
    return mParent != nullptr && mParent->HollowBody();
}

bool SEntity::OnHitSpec(cEntityHit&)
{
    return false;
}

bool SEntity::SeparateZones()
{
    return false;
}

void SEntity::SetInvincible(float value)
{
    mInvincible = value;
    for (SEntity* c = mChildren.mFirst; c != nullptr; c = c->mNextSibling)
        c->SetInvincible(value);
}

bool SEntity::ReceiveNotify(const NotifyMsg&)
{
    return false;
}

void SEntity::CollectTargetables(std::vector<SEntity*>* list)
{
    list->push_back(this);
}

Orn::cVector3 SEntity::GetLocalTargetablePoint(const Orn::cVector3&, const Orn::cVector3&, float, float, float,
                                               float)
{
    return {};
}

bool SEntity::IsValidLocalTargetablePoint(Orn::cVector3)
{
    return true;
}

MBulletBase* SEntity::GetBulletBase()
{
    return nullptr;
}

bool SEntity::SmallAndFast()
{
    return false;
}

float SEntity::RecalcHPPercentage()
{
    return 1.0f;
}

SEntity* SEntity::GetParent(int n) const
{
    SEntity* p = mParent;
    for (int i = 1; i < n && p != nullptr; ++i)
        p = p->mParent;
    return p;
}

SEntity* SEntity::SearchParentType(EntityTypes type) const
{
    for (SEntity* p = mParent; p != nullptr; p = p->mParent)
        if (p->IsA(type))
            return p;
    return nullptr;
}

void SEntity::InvalidateWorld()
{
    mWorldValid = false;
    mInvWorldValid = false;
    for (SEntity* c = mChildren.mFirst; c != nullptr; c = c->mNextSibling)
        c->InvalidateWorld();
}

const Orn::cMatrix4x4& SEntity::ValidateWorld() const
{
    if (mWorldValid)
        return mWorld;
    mWorld = mParent != nullptr ? mLocal * mParent->ValidateWorld() : mLocal;
    mWorldValid = true;
    mInvWorldValid = false;
    return mWorld;
}

Orn::cVector3 SEntity::WPosition() const
{
    return ValidateWorld().GetRow(3);
}

const Orn::cMatrix4x4& SEntity::IXFWorld() const
{
    if (!mInvWorldValid)
    {
        const Orn::cMatrix4x4& w = ValidateWorld();
        Orn::LinearInvert(&mInvWorld, w);
        mInvWorldValid = true;
    }
    return mInvWorld;
}

float SEntity::GetHPPercentage()
{
    mHPFraction = mDeadMeat ? 0.0f : std::clamp(RecalcHPPercentage(), 0.0f, 1.0f);
    return mHPFraction;
}

void SEntity::SetKill(KillReason reason)
{
    Orn::cCriticalSectionLocker lock(DeadLock());
    if (mKillRequested)
        return;
    const bool deadMeatWasRequested = mDeadMeatRequested;
    mKillRequested = true;
    const KillReason r = reason == KR_SCENEEND ? KR_SOFT : reason;
    if (!deadMeatWasRequested)
    {
        mKillReason = r;
        SetDeadMeat(true);
    }
    if (reason == KR_SCENEEND)
        mKillReason = r;
    for (SEntity* c = mChildren.mFirst; c != nullptr; c = c->mNextSibling)
        c->SetKill(reason);
    KilledEntities.push_back(this);
}

void SEntity::SetDeadMeat(bool killChildren)
{
    Orn::cCriticalSectionLocker lock(DeadLock());
    if (mDeadMeatRequested)
        return;
    mDeadMeatRequested = true;
    if (mKillReason == KR_NONE)
        mKillReason = mParent != nullptr && mParent->mDeadMeatRequested ? mParent->mKillReason : KR_HARM;
    if (killChildren)
        for (SEntity* c = mChildren.mFirst; c != nullptr; c = c->mNextSibling)
            if (c->CanKillByParent(this))
            {
                if (mKillReason == KR_NONE)
                    c->mKillReason = KR_NONE;
                c->SetDeadMeat(true);
            }
    DeadMeatEntities.push_back(this);
}

void SEntity::GarbageCollection()
{
    while (!DeadMeatEntities.empty() || !KilledEntities.empty())
    {
        std::vector<SEntity*> deadMeat;
        std::vector<SEntity*> killed;
        {
            Orn::cCriticalSectionLocker lock(DeadLock());
            deadMeat.swap(DeadMeatEntities);
            killed.swap(KilledEntities);
        }
        for (SEntity* e : deadMeat)
            e->SetDeadMeatReal();
        for (SEntity* e : killed)
            e->SetKillReal();
    }
}

void SEntity::SetDeadMeatReal()
{
    if (mDeadMeat)
        return;
    mDeadMeat = true;
    mDeadMeatRequested = true;
    bool connected;
    {
        Orn::cCriticalSectionLocker lock(InnerComm::Lock());
        connected = Sender::m_Connections.Count() != 0;
    }
    if (connected)
        InnerComm::EntityDeadMeat(this);
    OnSetDeadMeat();
}

void SEntity::SetKillReal()
{
    // Clearing the game's active node when it is this entity's waits for the frame renderer;
    // no entity has a scene-graph node yet.
    if (mKilled)
        return;
    mDeadMeat = true;
    mKilled = true;
    mKillRequested = true;
    mActive = false;
    bool connected;
    {
        Orn::cCriticalSectionLocker lock(InnerComm::Lock());
        connected = Sender::m_Connections.Count() != 0;
    }
    if (connected)
        InnerComm::EntityKilled(this);
    OnSetKill();
}

void SEntity::RealKill()
{
    mKilled = true;
    mDeadMeat = true;
    mActive = false;
    mRemovalCount = 1;
    for (SEntity* c = mChildren.mFirst; c != nullptr; c = c->mNextSibling)
        if (c->mRemovalCount == 0)
            c->RealKill();
    OnRealKill();
}

void SEntity::ClearDeadMeatForReplaceableDevices()
{
    Orn::cCriticalSectionLocker lock(DeadLock());
    if (mParent != nullptr && (!mParent->mActive || mParent->mDeadMeat || mParent->mDeadMeatRequested ||
                               mParent->mKilled))
        return;
    if (mKillRequested)
    {
        EraseAll(KilledEntities, this);
        mKillRequested = false;
    }
    mKilled = false;
    if (mDeadMeatRequested)
    {
        EraseAll(DeadMeatEntities, this);
        mDeadMeatRequested = false;
    }
    mDeadMeat = false;
}

void SEntity::OnHit(const cEntityHit& hit, const Orn::cVector3& dir)
{
    Orn::cCriticalSectionLocker lock(SEntityLockHitHolder::Instance().m_Lock);
    m_OnHitList.push_back(OnHitEntry{hit, dir});
}

void SEntity::ManageHits()
{
    while (!m_OnHitList.empty())
    {
        // Taken out first: processing may queue further hits or destroy entities.
        OnHitEntry entry = std::move(m_OnHitList.back());
        m_OnHitList.pop_back();
        SEntity* target = entry.mHit.entity;
        if (target != nullptr && !target->mKilled && !target->mKillRequested)
            target->ProcessHit(entry.mHit, entry.mDir);
    }
}

void SEntity::ProcessHit(cEntityHit& hit, const Orn::cVector3&)
{
    if (mKilled || mKillRequested)
        return;
    // Decals of landscape hits come with the bullet type descriptions.
    SEntity* accepter = this;
    while (accepter != nullptr && !accepter->OnHitSpec(hit))
        accepter = accepter->mParent;
    if (accepter == nullptr)
        return;
    // The unit (not its part) remembers who hit it.
    SEntity* reported = HitReportTarget(accepter);
    if (reported->IsA(ET_NETENTITY))
        static_cast<MNetEntity*>(reported)->ReportHit(hit);
}

SEntity* SEntity::HitReportTarget(SEntity* accepter)
{
    SEntity* e = accepter;
    while (e->mParent != nullptr && !e->IsA(ET_PLANE) && !e->mParent->IsA(ET_LANDSCAPE))
        e = e->mParent;
    return e;
}

void SEntity::CreatedListPushBack()
{
    Orn::cCriticalSectionLocker lock(SEntityLockHolder::Instance().m_Lock);
    mCreatedEntityPtrList.push_back(this);
}

void SEntity::InitAll(bool)
{
    std::vector<SEntity*>& list = mCreatedEntityPtrList;
    if (list.empty())
        return;
    // Indexed: entities created during a pass join the rest of it and every later pass.
    // Loading progress and the reconnaissance pass are reported by their owners' callers.
    for (size_t i = 0; i < list.size(); ++i)
        list[i]->InitParentChildren();
    for (size_t i = 0; i < list.size(); ++i)
        list[i]->Init();
    for (size_t i = 0; i < list.size(); ++i)
    {
        SEntity* e = list[i];
        // A server replicates each new networked entity to every player already in the game.
        if (e->IsA(ET_NETENTITY))
            static_cast<MNetEntity*>(e)->InitPlayerInfo();
        e->PostInit();
        if (InitEnv::CreateMsg* msg = e->mInitEnv != nullptr ? e->mInitEnv->GetCreateMsg() : nullptr)
        {
            if (msg->IsActive())
                e->Activate(false);
            else
                e->Deactivate(false);
        }
    }
    for (SEntity* e : list)
    {
        delete e->mInitEnv;
        e->mInitEnv = nullptr;
    }
    list.clear();
}

void SEntity::InitEntity(SEntity* entity, bool forceRecon)
{
    std::vector<SEntity*> aside;
    {
        Orn::cCriticalSectionLocker lock(SEntityLockHolder::Instance().m_Lock);
        aside.swap(mCreatedEntityPtrList);
        EraseAll(aside, entity);
        mCreatedEntityPtrList.push_back(entity);
    }
    InitAll(forceRecon);
    Orn::cCriticalSectionLocker lock(SEntityLockHolder::Instance().m_Lock);
    mCreatedEntityPtrList.insert(mCreatedEntityPtrList.begin(), aside.begin(), aside.end());
}

void SEntity::SimpleInit(SEntity* parent, SScene* scene, const Orn::cMatrix4x4& local)
{
    SetHierarchy(parent, scene, local);
    Init();
}

void SEntity::Activate(bool flag)
{
    if (mKilled || mActive)
        return;
    mActive = true;
    ActivateSpec(flag);
    for (SEntity* c = mChildren.mFirst; c != nullptr; c = c->mNextSibling)
        c->Activate(true);
}

void SEntity::Deactivate(bool flag)
{
    if (mKilled || !mActive)
        return;
    mActive = false;
    DeactivateSpec(flag);
    for (SEntity* c = mChildren.mFirst; c != nullptr; c = c->mNextSibling)
        c->Deactivate(true);
}

void SEntity::InitParentChildren()
{
    if (mInitEnv == nullptr)
        return;
    if (CPropTree* tree = mInitEnv->GetPropTree())
        InitFromPropTree(*tree);
    // A saved-data environment is restored with LoadEntityRecord over the game's saved-data
    // table, which the game object's script state holds.
}

void SEntity::InitFromPropTree(CPropTree& tree)
{
    // Entity trees always carry both; without them the defaults stay.
    if (const CPropValue* race = tree.finditem("Race"))
        mRace = race->GetInt();
    if (const CPropValue* party = tree.finditem("Party"))
    {
        const int p = party->GetInt();
        if (p >= PARTY_0 && p <= PARTY_NEUTRAL)
            mParty = static_cast<_Party>(p);
    }
    if (const CPropValue* gui = tree.finditem("GuiName"))
        SetGuiName(Orn::tString<char>(gui->GetStr()), false);
    // A deferred placement from the generators: the parent may be an entity of the same batch,
    // created earlier and placed in this pass already.
    if (tree.finditem("SetHierarchy") == nullptr)
        return;
    tree.Remove("SetHierarchy");
    SScene* scene = SScene::GameScene;
    SEntity* parent = nullptr;
    const CPropValue* path = tree.finditem("HierarchyParent");
    if (scene != nullptr && path != nullptr && path->GetType() == PROP_STRING && path->GetStr()[0] != '\0')
        parent = scene->FindByPath(path->GetStr());
    Orn::cMatrix4x4 local = Orn::cMatrix4x4::Identity();
    if (const CPropValue* m = tree.finditem("HierarchyMatrix"); m != nullptr && m->GetFloats().size() == 16)
    {
        const std::vector<float>& f = m->GetFloats();
        for (int i = 0; i < 16; ++i)
            local.m[i / 4][i % 4] = f[i];
    }
    SetHierarchy(parent, scene, local);
}

void SEntity::LoadEntityRecord(LoadInterface& l)
{
    l.EnterTable("_entity");
    bool active = true;
    l.LoadValue("active", active);
    if (!active && !mKilled && mActive)
        Deactivate(false);
    bool deadMeat = false;
    l.LoadValue("deadMeat", deadMeat, false);
    if (deadMeat)
    {
        mDeadMeat = true;
        mKillReason = KR_HARM;
    }
    float invincible = 0.0f;
    l.LoadValue("invincible", invincible, 0.0f);
    if (invincible != 0.0f)
        SetInvincible(invincible);
    l.ExitTable();
}

void SEntity::Init()
{
    if (mRace < 0 && mParent != nullptr)
        mRace = mParent->mRace;
    mActive = true;
    mInitialised = true;
}

void SEntity::PostInit()
{
}

void SEntity::Save(SaveInterface& s)
{
    s.SaveValue("type", static_cast<int>(mType));
    s.SaveValue("name", GetName());
    s.SaveValue("race", static_cast<int>(mRace));
    s.SaveValue("party", static_cast<int>(mParty));
    s.SaveEntity("parentID", mParent);
    s.SaveValue("localFrame", mLocal);
    s.PushTable("_entity");
    s.SaveValue("active", mActive);
    if (mDeadMeat)
        s.SaveValue("deadMeat", true);
    if (mInvincible != 0.0f)
        s.SaveValue("invincible", mInvincible);
    s.ExitTable();
}

InitEnv::CreateMsg::~CreateMsg() = default;

InitEnv::InitEnv()
    : mKind(KIND_NONE)
{
}

InitEnv::InitEnv(const CPropTree* tree)
    : mKind(KIND_PROPTREE)
    , mTree(tree != nullptr ? tree->Clone() : nullptr)
{
}

InitEnv::InitEnv(CreateMsg* msg)
    : mKind(KIND_CREATEMSG)
    , mMsg(msg)
{
}

InitEnv::InitEnv(int saveIndex)
    : mKind(KIND_SAVEDATA)
    , mSaveIndex(saveIndex)
{
}

InitEnv::InitEnv(const InitEnv& other)
    : mKind(other.mKind)
    , mTree(other.mTree != nullptr ? other.mTree->Clone() : nullptr)
    , mSaveIndex(other.mSaveIndex)
{
    // A copy of kind 2 has no message of its own: only one environment may delete it.
}

InitEnv::InitEnv(InitEnv&& other) noexcept
    : mKind(other.mKind)
    , mTree(std::exchange(other.mTree, nullptr))
    , mMsg(std::exchange(other.mMsg, nullptr))
    , mSaveIndex(other.mSaveIndex)
{
}

InitEnv::~InitEnv()
{
    delete mTree;
    delete mMsg;
}
