#include "SEntity.h"

#include "InnerComm.h"
#include "SGameEntity.h"
#include "SScene.h"

#include "System/CPropTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{

std::string g_Log;

// Logs its hooks as "<name>:<what> " and accepts hits when told to.
struct TestEntity : SEntity
{
    explicit TestEntity(const char* name, EntityTypes type = ET_DEVICE)
    {
        mName = name;
        mType = type;
    }
    ~TestEntity() override { g_Log += std::string(mName.GetText()) + ":del "; }
    void Note(const char* what) { g_Log += std::string(mName.GetText()) + ":" + what + " "; }
    void OnSetDeadMeat() override { Note("dm"); }
    void OnSetKill() override { Note("kill"); }
    void OnRealKill() override { Note("real"); }
    void InitParentChildren() override
    {
        Note("ipc");
        SEntity::InitParentChildren();
    }
    void Init() override
    {
        Note("init");
        SEntity::Init();
    }
    void PostInit() override { Note("post"); }
    bool CanKillByParent(SEntity*) const override { return killable; }
    bool OnHitSpec(cEntityHit& hit) override
    {
        Note(("hit" + std::to_string(static_cast<int>(hit.hitDamage))).c_str());
        return accepts;
    }
    bool accepts = false;
    bool killable = true;
};

struct Probe : Receiver
{
    void EntityKilled(Sender*) override { g_Log += "rK "; }
    void EntityDeadMeat(Sender*) override { g_Log += "rD "; }
};

class SEntityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Log.clear();
        SGameEntity::mEntIdCont.Reset();
        SGameEntity::mLocalIdCont.Reset();
    }
    void TearDown() override
    {
        SEntity::mCreatedEntityPtrList.clear();
        SEntity::m_OnHitList.clear();
    }
    TestEntity* Add(const char* name, SEntity* parent, EntityTypes type = ET_DEVICE)
    {
        auto* e = new TestEntity(name, type);
        e->SetHierarchy(parent, &scene, Orn::cMatrix4x4::Identity());
        e->Init();
        g_Log.clear();
        return e;
    }
    SScene scene;
};

Orn::cMatrix4x4 At(float x, float y, float z)
{
    Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
    m.SetRow(3, {x, y, z});
    return m;
}

TEST_F(SEntityTest, WorldCacheFollowsSetLocalAndSetParentButNotForcePositionAndDir)
{
    TestEntity* a = Add("a", nullptr);
    TestEntity* b = Add("b", nullptr);
    TestEntity* c = Add("c", a);
    c->SetLocal(At(1, 0, 0));
    a->SetLocal(At(10, 0, 0));
    EXPECT_FLOAT_EQ(c->WPosition().x, 11.0f);

    c->SetHierarchy(b, &scene, At(5, 5, 5));  // a second placement changes nothing
    EXPECT_EQ(c->mParent, a);
    EXPECT_FLOAT_EQ(c->mLocal.m[3][0], 1.0f);

    b->SetLocal(At(0, 0, 20));
    c->SetParent(b);
    EXPECT_EQ(c->WPosition().z, 20.0f);
    EXPECT_EQ(c->WPosition().x, 1.0f);
    EXPECT_EQ(a->mChildren.mCount, 0);

    // Kept quirk: the cached world transform stays until something invalidates it.
    c->ForcePositionAndDir({7, 0, 0}, {0, 0, 2}, {0, 1, 0}, 0.0f);
    EXPECT_EQ(c->WPosition().x, 1.0f);
    c->InvalidateWorld();
    EXPECT_EQ(c->WPosition().x, 7.0f);
    EXPECT_FLOAT_EQ(c->mLocal.m[2][2], 1.0f);

    const Orn::cVector3 p = c->IXFWorld().TransformPoint(c->WPosition());
    EXPECT_NEAR(p.x, 0.0f, 1e-5f);
    EXPECT_NEAR(p.z, 0.0f, 1e-5f);
}

TEST_F(SEntityTest, ParentsPathsAndNames)
{
    TestEntity* carrier = Add("Carrier", nullptr);
    TestEntity* deck = Add("Deck", carrier);
    TestEntity* gun = Add("Gun1", deck);
    Add("Deck", nullptr);

    struct ParentCase { int n; SEntity* want; };
    for (const ParentCase& c : {ParentCase{0, deck}, {1, deck}, {-5, deck}, {2, carrier}, {3, nullptr}})
        EXPECT_EQ(gun->GetParent(c.n), c.want) << c.n;
    EXPECT_EQ(carrier->GetParent(1), nullptr);

    struct PathCase { const char* path; SEntity* want; };
    const PathCase kPaths[] = {{"CARRIER", carrier}, {"Carrier\\Deck", deck}, {"carrier\\deck\\GUN1", gun},
                               {"Carri\\Deck", nullptr}, {"Carrier\\Gun1", nullptr}};
    for (const PathCase& c : kPaths)
        EXPECT_EQ(scene.FindByPath(c.path), c.want) << c.path;
    EXPECT_NE(scene.FindByPath("Deck"), nullptr);  // the root named Deck
    EXPECT_EQ(std::string(SScene::GetPath(gun).GetText()), "Carrier\\Deck\\Gun1");
    EXPECT_EQ(scene.FindByName("gun1"), gun);

    EXPECT_STREQ(gun->GetGuiName(), "Gun1");
    gun->SetGuiName("Main gun", false);
    EXPECT_STREQ(gun->GetGuiName(), "Main gun");
    EXPECT_STREQ(gun->GetIconName(), "DEVICE");
}

TEST_F(SEntityTest, PartyChangeSkipsKeptTypeSubtrees)
{
    TestEntity* field = Add("field", nullptr, ET_AIRFIELD);
    TestEntity* plane = Add("plane", field, ET_PLANE);
    TestEntity* gun = Add("gun", plane);
    TestEntity* hangar = Add("hangar", field);
    SEntity::PartyChangeProps props;
    props.mKeepType = ET_PLANE;
    field->SetPartyRace(SEntity::PARTY_1, 3, props);
    EXPECT_EQ(field->mParty, SEntity::PARTY_1);
    EXPECT_EQ(hangar->mRace, 3);
    EXPECT_EQ(plane->mParty, SEntity::PARTY_NEUTRAL);
    EXPECT_EQ(gun->mParty, SEntity::PARTY_NEUTRAL);
}

TEST_F(SEntityTest, DirForMapAndHitPoints)
{
    TestEntity* e = Add("e", nullptr);
    EXPECT_FLOAT_EQ(e->DirForMap(), 0.0f);
    Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
    m.SetRow(2, {1, 0, 0});
    m.SetRow(0, {0, 0, -1});
    e->SetLocal(m);
    EXPECT_FLOAT_EQ(e->DirForMap(), static_cast<float>(-M_PI / 2));

    struct Rec : TestEntity
    {
        using TestEntity::TestEntity;
        float RecalcHPPercentage() override { return value; }
        float value = 1.3f;
    };
    auto* r = new Rec("r");  // entities rely on zero-filled memory
    r->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
    EXPECT_FLOAT_EQ(r->GetHPPercentage(), 1.0f);
    r->mDeadMeat = true;
    EXPECT_FLOAT_EQ(r->GetHPPercentage(), 0.0f);
}

TEST_F(SEntityTest, KillRunsDeadMeatThenKillThenRealKillAndDeletesTwoPassesLater)
{
    TestEntity* ship = Add("ship", nullptr);
    TestEntity* gun = Add("gun", ship);
    Probe probe;
    InnerComm::Connect(ship, &probe);

    ship->SetKill(SEntity::KR_SOFT);
    EXPECT_EQ(g_Log, "");  // only recorded
    SEntity::GarbageCollection();
    // Children are listed before their parent in both phases.
    EXPECT_EQ(g_Log, "gun:dm rD ship:dm gun:kill rK ship:kill ");
    EXPECT_EQ(ship->mKillReason, SEntity::KR_SOFT);
    EXPECT_EQ(gun->mKillReason, SEntity::KR_SOFT);
    EXPECT_FALSE(ship->mActive);

    g_Log.clear();
    scene.DoRealKill();
    EXPECT_EQ(g_Log, "gun:real ship:real ");
    g_Log.clear();
    scene.ManageKill();
    EXPECT_EQ(g_Log, "");
    EXPECT_EQ(scene.Entities().mCount, 2);
    scene.ManageKill();
    EXPECT_EQ(g_Log, "gun:del ship:del ");
    EXPECT_EQ(scene.Entities().mCount, 0);
}

TEST_F(SEntityTest, KillReasonsAndRefusingChildren)
{
    TestEntity* a = Add("a", nullptr);
    TestEntity* stubborn = Add("s", a);
    stubborn->killable = false;

    a->SetDeadMeat(true);
    EXPECT_EQ(a->mKillReason, SEntity::KR_HARM);  // none becomes harm on a root
    EXPECT_FALSE(stubborn->mDeadMeatRequested);
    a->SetKill(SEntity::KR_SELL);
    EXPECT_EQ(a->mKillReason, SEntity::KR_HARM);  // the reason of the earlier dead meat stays
    EXPECT_TRUE(stubborn->mKillRequested);        // a kill reaches every descendant
    EXPECT_EQ(stubborn->mKillReason, SEntity::KR_SELL);

    TestEntity* b = Add("b", nullptr);
    b->SetDeadMeat(false);
    b->SetKill(SEntity::KR_SCENEEND);
    EXPECT_EQ(b->mKillReason, SEntity::KR_SOFT);
    SEntity::GarbageCollection();
    EXPECT_TRUE(stubborn->mKilled);
    EXPECT_STREQ(SEntity::KillReasonNames[b->mKillReason], "soft");
}

TEST_F(SEntityTest, HookKillsAreCarriedOutInTheSameCollection)
{
    TestEntity* other = Add("other", nullptr);
    struct Chain : TestEntity
    {
        using TestEntity::TestEntity;
        void OnSetDeadMeat() override { target->SetKill(SEntity::KR_HARM); }
        SEntity* target = nullptr;
    };
    auto* chain = new Chain("chain");
    chain->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
    chain->target = other;
    chain->SetDeadMeat(false);
    SEntity::GarbageCollection();
    EXPECT_TRUE(other->mKilled);
}

TEST_F(SEntityTest, RepairedDeviceLeavesTheKillLists)
{
    TestEntity* ship = Add("ship", nullptr);
    TestEntity* gun = Add("gun", ship);
    gun->SetKill(SEntity::KR_HARM);
    gun->ClearDeadMeatForReplaceableDevices();
    SEntity::GarbageCollection();
    EXPECT_FALSE(gun->mDeadMeat);
    EXPECT_FALSE(gun->mKilled);
    EXPECT_EQ(g_Log, "");
}

TEST_F(SEntityTest, HitsAreProcessedNewestFirstUpTheParents)
{
    TestEntity* ship = Add("ship", nullptr, ET_SHIP);
    TestEntity* turret = Add("turret", ship);
    TestEntity* lone = Add("lone", nullptr);
    ship->accepts = true;

    cEntityHit hit;
    for (int i = 1; i <= 3; ++i)
    {
        hit.entity = i == 2 ? static_cast<SEntity*>(lone) : turret;
        hit.hitDamage = static_cast<float>(i);
        SEntity::OnHit(hit, {0, 1, 0});
    }
    SEntity::ManageHits();
    EXPECT_EQ(g_Log, "turret:hit3 ship:hit3 lone:hit2 turret:hit1 ship:hit1 ");
    EXPECT_TRUE(SEntity::m_OnHitList.empty());

    // A doomed target drops its hit.
    g_Log.clear();
    hit.entity = turret;
    SEntity::OnHit(hit, {0, 1, 0});
    ship->SetKill(SEntity::KR_HARM);
    SEntity::ManageHits();
    EXPECT_EQ(g_Log, "");
}

TEST_F(SEntityTest, HitReportsGoToTheTopUnitAPlaneOrWhatStandsOnTheLandscape)
{
    TestEntity* land = Add("land", nullptr, ET_LANDSCAPE);
    TestEntity* fort = Add("fort", land, ET_LANDFORT);
    TestEntity* fortGun = Add("fortgun", fort);
    TestEntity* ship = Add("ship", nullptr, ET_SHIP);
    TestEntity* plane = Add("plane", ship, ET_PLANE);
    TestEntity* planeGun = Add("planegun", plane);
    TestEntity* turret = Add("turret", ship);
    struct Case { SEntity* accepter; SEntity* want; };
    for (const Case& c : {Case{fortGun, fort}, {planeGun, plane}, {turret, ship}, {ship, ship}, {land, land}})
        EXPECT_EQ(SEntity::HitReportTarget(c.accepter), c.want) << c.accepter->GetName();
}

TEST_F(SEntityTest, InitAllRunsThreePassesInCreationOrder)
{
    auto* a = new TestEntity("a");
    auto* b = new TestEntity("b");
    a->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
    b->SetHierarchy(a, &scene, Orn::cMatrix4x4::Identity());
    a->mRace = 3;
    a->CreatedListPushBack();
    b->CreatedListPushBack();
    SEntity::InitAll(false);
    EXPECT_EQ(g_Log, "a:ipc b:ipc a:init b:init a:post b:post ");
    EXPECT_EQ(b->mRace, 3);
    EXPECT_TRUE(a->mActive && b->mInitialised);
    EXPECT_TRUE(SEntity::mCreatedEntityPtrList.empty());

    // InitEntity initialises one and leaves the waiting ones in their order.
    std::vector<TestEntity*> waiting;
    for (const char* n : {"w1", "w2", "w3"})
    {
        waiting.push_back(new TestEntity(n));
        waiting.back()->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
        waiting.back()->CreatedListPushBack();
    }
    auto* one = new TestEntity("one");
    one->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
    one->CreatedListPushBack();
    g_Log.clear();
    SEntity::InitEntity(one, false);
    EXPECT_EQ(g_Log, "one:ipc one:init one:post ");
    EXPECT_EQ(SEntity::mCreatedEntityPtrList, (std::vector<SEntity*>{waiting[0], waiting[1], waiting[2]}));
}

TEST_F(SEntityTest, AnEntityFreedBeforeTheInitPassLeavesThePass)
{
    // Freed while waiting, and freed after being initialised by hand while still listed.
    for (const bool initialisedByHand : {false, true})
    {
        auto* gone = new TestEntity("gone");
        auto* kept = new TestEntity("kept");
        gone->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
        kept->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
        gone->CreatedListPushBack();
        kept->CreatedListPushBack();
        if (initialisedByHand)
            gone->Init();
        delete gone;
        g_Log.clear();
        SEntity::InitAll(false);
        EXPECT_EQ(g_Log, "kept:ipc kept:init kept:post ") << initialisedByHand;
        EXPECT_TRUE(SEntity::mCreatedEntityPtrList.empty());
    }
}

TEST_F(SEntityTest, PropertyTreeEnvironmentSetsRacePartyAndGuiName)
{
    CPropTree tree;
    tree.AddInt("Race", 4);
    tree.AddInt("Party", 1);
    tree.AddString("GuiName", "Alpha");
    auto* e = new TestEntity("e");
    e->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
    e->mInitEnv = new InitEnv(&tree);
    tree.AddInt("Race", 9);  // the environment holds its own copy
    e->CreatedListPushBack();
    SEntity::InitAll(false);
    EXPECT_EQ(e->mRace, 4);
    EXPECT_EQ(e->mParty, SEntity::PARTY_1);
    EXPECT_STREQ(e->GetGuiName(), "Alpha");
    EXPECT_EQ(e->mInitEnv, nullptr);
}

TEST_F(SEntityTest, DeferredPlacementFindsParentsPlacedEarlierInTheSamePass)
{
    SScene::GameScene = &scene;
    // Each tree names its parent by path; only a parent created earlier is found.
    struct Case { bool parentFirst; bool childPlacedUnderParent; };
    for (const Case& c : {Case{true, true}, Case{false, false}})
    {
        auto tree = [](const char* parentPath, float x) {
            auto* t = new CPropTree;
            t->AddInt("Race", 1);
            t->AddInt("Party", 0);
            t->AddBool("SetHierarchy", true);
            t->AddString("HierarchyParent", parentPath);
            float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, 0, 0, 1};
            t->AddMatrix("HierarchyMatrix", m);
            return t;
        };
        const std::string rootName = c.parentFirst ? "ra" : "rb";
        auto* parent = new TestEntity(rootName.c_str());
        auto* child = new TestEntity("kid");
        std::unique_ptr<CPropTree> pt(tree("", 10.0f));
        std::unique_ptr<CPropTree> ct(tree(rootName.c_str(), 5.0f));
        parent->mInitEnv = new InitEnv(pt.get());
        child->mInitEnv = new InitEnv(ct.get());
        if (c.parentFirst)
        {
            parent->CreatedListPushBack();
            child->CreatedListPushBack();
        }
        else
        {
            child->CreatedListPushBack();
            parent->CreatedListPushBack();
        }
        SEntity::InitAll(false);
        EXPECT_EQ(child->mParent == parent, c.childPlacedUnderParent) << rootName;
        EXPECT_EQ(parent->mParent, nullptr);
        EXPECT_EQ(parent->mScene, &scene);
        EXPECT_EQ(child->WPosition().x, c.childPlacedUnderParent ? 15.0f : 5.0f) << rootName;
    }
    SScene::GameScene = nullptr;
}

TEST_F(SEntityTest, CreationMessageEnvironmentIsMovedNotFreedTwice)
{
    struct Msg : InitEnv::CreateMsg
    {
        explicit Msg(int* d) : deaths(d) {}
        ~Msg() override { ++*deaths; }
        bool IsActive() const override { return false; }
        int* deaths;
    };
    int deaths = 0;
    {
        InitEnv env(new Msg(&deaths));
        InitEnv moved(std::move(env));
        InitEnv copy(moved);
        EXPECT_EQ(copy.mKind, InitEnv::KIND_CREATEMSG);
        EXPECT_EQ(copy.GetCreateMsg(), nullptr);
        EXPECT_NE(moved.GetCreateMsg(), nullptr);
    }
    EXPECT_EQ(deaths, 1);

    auto* e = new TestEntity("e");
    e->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
    e->mInitEnv = new InitEnv(new Msg(&deaths));
    e->CreatedListPushBack();
    SEntity::InitAll(false);
    EXPECT_FALSE(e->mActive);  // the message said inactive
    EXPECT_EQ(deaths, 2);
}

TEST_F(SEntityTest, ActivationStopsAtKilledOrAlreadyActiveEntities)
{
    TestEntity* a = Add("a", nullptr);
    TestEntity* c = Add("c", a);
    c->mActive = false;
    a->Activate(false);  // already active: the inactive child is not reached
    EXPECT_FALSE(c->mActive);
    a->Deactivate(false);
    a->mKilled = true;
    a->Activate(false);
    EXPECT_FALSE(a->mActive);
}

TEST_F(SEntityTest, DestroyedEntityLeavesTheQueues)
{
    TestEntity* a = Add("a", nullptr);
    a->SetKill(SEntity::KR_HARM);
    cEntityHit hit;
    hit.entity = a;
    SEntity::OnHit(hit, {});
    delete a;
    EXPECT_TRUE(SEntity::DeadMeatEntities.empty());
    EXPECT_TRUE(SEntity::KilledEntities.empty());
    EXPECT_TRUE(SEntity::m_OnHitList.empty());
}

} // namespace
