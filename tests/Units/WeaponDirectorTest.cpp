#include "MWeaponDirector.h"

#include "CmdTarget.h"
#include "MGun.h"
#include "MGunClass.h"
#include "MLineOfSightCache.h"
#include "MVehicle.h"
#include "MVehicleClass.h"
#include "SScene.h"
#include "TvExtrapolated.h"
#include "TvGlobals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{

class DirectorKind : public MVehicleClass
{
public:
    const char* GetTypeStr() const override { return "DirectorKind"; }
};

class DirectorVehicle : public MVehicle
{
public:
    explicit DirectorVehicle(MVehicleClass* type) : MVehicle(0, type) {}
    bool DoCmdSwitch(const MNetEntMsg&) override { return false; }
    void ServerSendCreate(MPlayerInfo*) override {}
    void ServerSendSync(MPlayerData*) override {}
    void ReceiveSync(MNetEntSyncMsg&) override {}
};

// A target of a given type that also answers for its family (ships, planes).
class DirectorTarget : public SGameEntity
{
public:
    explicit DirectorTarget(EntityTypes type) : SGameEntity(true, 0) { mType = type; }
    bool IsA(EntityTypes type) const override
    {
        if (type == ET_SHIP)
            return mType == ET_DESTROYER || mType == ET_CRUISER || mType == ET_BATTLESHIP || mType == ET_TORPEDOBOAT ||
                   mType == ET_SUBMARINE;
        if (type == ET_PLANE)
            return mType == ET_FIGHTER;
        return SGameEntity::IsA(type);
    }
};

// The world of one test: the guns per function, the enemies, the settings, what the guns got.
struct DirectorWorld
{
    std::vector<MGun*> guns[MWeaponDirector::kFunctions];
    std::vector<SGameEntity*> enemies;
    std::vector<const SGameEntity*> leaders;
    std::vector<const SEntity*> refused;
    bool surfaced = true;
    bool haveUnit = false;
    MWeaponDirector::UnitSettings settings;
    SGameEntity* fire = nullptr;
    CmdTarget attack;
    int thinks = 0;
    std::vector<std::pair<MGun*, SEntity*>> given;
    std::vector<MGun*> cleared;
};
DirectorWorld* g_DirectorWorld = nullptr;

class WeaponDirectorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SGameEntity::mEntIdCont.Reset();
        SGameEntity::mLocalIdCont.Reset();
        g_DirectorWorld = &m_World;
        std::memset(MGun::WeaponPriorityPoint, 0, sizeof MGun::WeaponPriorityPoint);
        Rank(MGunClass::AAMACHINEGUN, {ET_FIGHTER, ET_TORPEDOBOAT, ET_SUBMARINE});
        Rank(MGunClass::HEAVYARTILLERY, {ET_BATTLESHIP, ET_CRUISER, ET_DESTROYER, ET_SUBMARINE, ET_TORPEDOBOAT});
        Rank(MGunClass::TORPEDO, {ET_BATTLESHIP, ET_CRUISER, ET_DESTROYER, ET_SUBMARINE});
        Rank(MGunClass::DEPTHCHARGE, {ET_SUBMARINE});
        Rank(MGunClass::DEPTHCHARGELAUNCHER, {ET_SUBMARINE});
        TvGlobals::Instance().m_WeaponDirectorThinkTime = 1.0f;
        MWeaponDirector::Link& l = MWeaponDirector::s_Link;
        l.gunsOfFunction = [](MVehicle&, int f, std::vector<MGun*>& out) {
            if (f == 0)
                ++g_DirectorWorld->thinks;
            out = g_DirectorWorld->guns[f];
        };
        l.reconEnemies = [](MVehicle&, std::vector<SGameEntity*>& out) { out = g_DirectorWorld->enemies; };
        l.maxRange = [](MVehicle&, int) { return 5000.0f; };
        l.submarineOnSurface = [](const SGameEntity&) { return g_DirectorWorld->surfaced; };
        l.planeIsLeader = [](const SGameEntity& p) {
            for (const SGameEntity* e : g_DirectorWorld->leaders)
                if (e == &p)
                    return true;
            return false;
        };
        l.fireTarget = [](MVehicle&) { return g_DirectorWorld->fire; };
        l.unitSettings = [](MVehicle&, MWeaponDirector::UnitSettings& s) {
            s = g_DirectorWorld->settings;
            return g_DirectorWorld->haveUnit;
        };
        l.attackTarget = [](MVehicle&, CmdTarget& out) {
            out = g_DirectorWorld->attack;
            return out.IsSet();
        };
        l.gunFunction = [](const MGun& gun) {
            for (int f = 0; f < MWeaponDirector::kFunctions; ++f)
                for (MGun* g : g_DirectorWorld->guns[f])
                    if (g == &gun)
                        return f;
            return 0;
        };
        l.canGunFire = [](MGun&, SEntity* t) {
            for (const SEntity* r : g_DirectorWorld->refused)
                if (r == t)
                    return false;
            return true;
        };
        l.setWeaponTarget = [](MGun& gun, SEntity* t, bool) { g_DirectorWorld->given.emplace_back(&gun, t); };
        l.clearWeaponTarget = [](MGun& gun) { g_DirectorWorld->cleared.push_back(&gun); };
        MLineOfSightCache::s_Link = MLineOfSightCache::Link();  // open sea: everything is seen
        m_Type = new DirectorKind;
        m_Ship = new DirectorVehicle(m_Type);
        m_Ship->SetHierarchy(nullptr, &m_Scene, Orn::cMatrix4x4::Identity());
    }
    void TearDown() override
    {
        delete m_Director;
        MWeaponDirector::s_Link = MWeaponDirector::Link();
        std::memset(MGun::WeaponPriorityPoint, 0, sizeof MGun::WeaponPriorityPoint);
        TvGlobals::ResetInstance();
        for (MGun* g : m_Guns)
            delete g;
        delete m_Ship;
        m_Type->Release();
        SEntity::mCreatedEntityPtrList.clear();
        g_DirectorWorld = nullptr;
    }
    static void Rank(int f, std::initializer_list<EntityTypes> types)
    {
        int place = 1;
        for (EntityTypes t : types)
            MGun::WeaponPriorityPoint[f][t] = place++;
    }
    MWeaponDirector* MakeDirector()
    {
        m_Director = new MWeaponDirector;
        m_Director->Init(static_cast<TvExtrapolated*>(m_Ship));
        return m_Director;
    }
    DirectorTarget* Target(EntityTypes type, float z, bool enemy = true)
    {
        auto* t = new DirectorTarget(type);
        t->SetHierarchy(nullptr, &m_Scene, Orn::cMatrix4x4::Identity());
        t->Relocate({0.0f, 0.0f, z});
        t->mActive = true;
        if (enemy)
            m_World.enemies.push_back(t);
        return t;
    }
    MGun* Gun(int f)
    {
        auto* g = new MGun(0);
        m_Guns.push_back(g);
        m_World.guns[f].push_back(g);
        return g;
    }
    static std::vector<SEntity*> Order(const MWeaponDirector::Candidates& c)
    {
        std::vector<SEntity*> best;
        for (int i = c.count - 1; i >= 0; --i)
            best.push_back(c.entries[i].target);
        return best;
    }

    SScene m_Scene;
    DirectorWorld m_World;
    DirectorKind* m_Type = nullptr;
    DirectorVehicle* m_Ship = nullptr;
    MWeaponDirector* m_Director = nullptr;
    std::vector<MGun*> m_Guns;
};

TEST_F(WeaponDirectorTest, ThinksOnTheFirstTickThenEveryTwentyTicks)
{
    MWeaponDirector* d = MakeDirector();
    Gun(MGunClass::PLANEGUN);
    std::vector<int> thinkTicks;
    for (int tick = 0; tick < 45; ++tick)
    {
        const int before = m_World.thinks;
        d->Move(0.05f);
        if (m_World.thinks != before)
            thinkTicks.push_back(tick);
    }
    ASSERT_GE(thinkTicks.size(), 3u);
    EXPECT_EQ(thinkTicks[0], 0);
    EXPECT_NEAR(thinkTicks[1] - thinkTicks[0], 20, 1);
    EXPECT_NEAR(thinkTicks[2] - thinkTicks[1], 20, 1);
}

TEST_F(WeaponDirectorTest, SubmarinesAndTorpedoBoatsSuitTheirWeapons)
{
    MWeaponDirector* d = MakeDirector();
    DirectorTarget* sub = Target(ET_SUBMARINE, 500.0f);
    DirectorTarget* boat = Target(ET_TORPEDOBOAT, 500.0f);
    struct Case { int f; bool surfaced; bool valid; };
    const Case kCases[] = {
        {MGunClass::HEAVYARTILLERY, true, true},       {MGunClass::HEAVYARTILLERY, false, false},
        {MGunClass::AAMACHINEGUN, true, true},         {MGunClass::AAMACHINEGUN, false, false},
        {MGunClass::DEPTHCHARGE, true, false},         {MGunClass::DEPTHCHARGE, false, true},
        {MGunClass::DEPTHCHARGELAUNCHER, false, true}, {MGunClass::TORPEDO, true, true},
        {MGunClass::TORPEDO, false, true},
    };
    for (const Case& c : kCases)
    {
        m_World.surfaced = c.surfaced;
        EXPECT_EQ(d->GunValidTarget(c.f, sub), c.valid) << c.f << (c.surfaced ? " surfaced" : " submerged");
    }
    EXPECT_FALSE(d->GunValidTarget(MGunClass::TORPEDO, boat));
    EXPECT_TRUE(d->GunValidTarget(MGunClass::HEAVYARTILLERY, boat));
    m_World.fire = boat;
    Gun(MGunClass::TORPEDO);
    d->Move(0.05f);
    EXPECT_TRUE(m_World.given.empty());
    EXPECT_EQ(m_World.cleared.size(), 1u);
}

TEST_F(WeaponDirectorTest, HeavyArtilleryTriesTheBattleshipFirstThenTheNearerDestroyer)
{
    MWeaponDirector* d = MakeDirector();
    DirectorTarget* far = Target(ET_DESTROYER, 1500.0f);
    DirectorTarget* battleship = Target(ET_BATTLESHIP, 4000.0f);
    DirectorTarget* nearer = Target(ET_DESTROYER, 900.0f);
    MWeaponDirector::Candidates c;
    d->CollectCandidates(MGunClass::HEAVYARTILLERY, c);
    EXPECT_EQ(Order(c), (std::vector<SEntity*>{battleship, nearer, far}));

    MGun* gun = Gun(MGunClass::HEAVYARTILLERY);
    m_World.refused = {battleship};
    d->Move(0.05f);
    ASSERT_EQ(m_World.given.size(), 1u);
    EXPECT_EQ(m_World.given[0], std::make_pair(gun, static_cast<SEntity*>(nearer)));
    EXPECT_EQ(d->subDirectors.count(nearer->mId), 1u);
}

TEST_F(WeaponDirectorTest, TheWingmanComesBeforeItsLeader)
{
    MWeaponDirector* d = MakeDirector();
    DirectorTarget* leader = Target(ET_FIGHTER, 800.0f);
    DirectorTarget* wingman = Target(ET_FIGHTER, 800.0f);
    m_World.leaders = {leader};
    MWeaponDirector::Candidates c;
    d->CollectCandidates(MGunClass::AAMACHINEGUN, c);
    EXPECT_EQ(Order(c), (std::vector<SEntity*>{wingman, leader}));
    EXPECT_FLOAT_EQ(c.entries[0].distance, 900.0f);
}

TEST_F(WeaponDirectorTest, FreeFireOffLeavesOnlyTheOrderedTargetButPlanesStillDefend)
{
    m_World.haveUnit = true;
    m_World.settings.freeFire = false;
    MWeaponDirector* d = MakeDirector();
    Target(ET_DESTROYER, 900.0f);
    DirectorTarget* ordered = Target(ET_CRUISER, 2000.0f, false);
    m_World.attack.Init(ordered, 0.0f);
    MWeaponDirector::Candidates c;
    d->CollectCandidates(MGunClass::HEAVYARTILLERY, c);
    EXPECT_EQ(Order(c), (std::vector<SEntity*>{ordered}));
    EXPECT_FALSE(d->autoFireEnabled[MGunClass::AAMACHINEGUN]);

    delete m_Director;
    m_Director = nullptr;
    m_Ship->mType = ET_PLANE;
    MWeaponDirector* plane = MakeDirector();
    EXPECT_TRUE(plane->autoFireEnabled[MGunClass::AAMACHINEGUN]);
    EXPECT_TRUE(plane->autoFireEnabled[MGunClass::PLANEGUN]);
    EXPECT_FALSE(plane->autoFireEnabled[MGunClass::HEAVYARTILLERY]);
}

TEST_F(WeaponDirectorTest, DepthChargesFollowChangesNotForcedRefreshes)
{
    m_World.haveUnit = true;
    MWeaponDirector* d = MakeDirector();
    EXPECT_EQ(d->targetClassMask[MGunClass::DEPTHCHARGE], 3);  // on at creation: a change from false
    m_World.settings.depthCharge = false;
    d->UpdateSettings(m_World.settings, false);
    EXPECT_EQ(d->targetClassMask[MGunClass::DEPTHCHARGE], 0);
    EXPECT_EQ(d->targetClassMask[MGunClass::DEPTHCHARGELAUNCHER], 0);
    d->targetClassMask[MGunClass::DEPTHCHARGE] = 3;
    d->UpdateSettings(m_World.settings, true);
    EXPECT_EQ(d->targetClassMask[MGunClass::DEPTHCHARGE], 3);
}

TEST_F(WeaponDirectorTest, GunsWithEmptyPriorityRowsAreClearedEveryThink)
{
    MWeaponDirector* d = MakeDirector();
    Target(ET_FIGHTER, 500.0f);
    m_World.fire = Target(ET_DESTROYER, 600.0f, false);
    for (int f : {MGunClass::PLANEGUN, MGunClass::BOMBPLATFORM, MGunClass::CATAPULT})
        Gun(f);
    d->Move(0.05f);
    EXPECT_TRUE(m_World.given.empty());
    EXPECT_EQ(m_World.cleared.size(), 3u);
}

TEST_F(WeaponDirectorTest, TargetOnlyHoldsWhileAMovieAnimatesTheVehicle)
{
    MWeaponDirector* d = MakeDirector();
    Target(ET_DESTROYER, 900.0f);
    MGun* gun = Gun(MGunClass::HEAVYARTILLERY);
    m_Ship->mMovieControlled = true;
    d->targetOnly = true;
    d->Move(0.05f);
    EXPECT_TRUE(d->targetOnly);
    EXPECT_TRUE(m_World.given.empty());
    EXPECT_EQ(m_World.cleared, std::vector<MGun*>{gun});
    m_Ship->mMovieControlled = false;
    d->Move(1.0f);
    EXPECT_FALSE(d->targetOnly);
    EXPECT_EQ(m_World.given.size(), 1u);
}

TEST_F(WeaponDirectorTest, TheCandidateTableIsNeverOverrun)
{
    MWeaponDirector* d = MakeDirector();
    for (int i = 0; i < 100; ++i)
        Target(ET_FIGHTER, 100.0f + static_cast<float>(i));
    DirectorTarget* fire = Target(ET_FIGHTER, 3000.0f, false);
    m_World.fire = fire;
    MWeaponDirector::Candidates c;
    d->CollectCandidates(MGunClass::AAMACHINEGUN, c);
    EXPECT_EQ(c.count, MWeaponDirector::kMaxCandidates);
    EXPECT_EQ(c.entries[c.count - 1].target, fire);  // the fire target still comes first
}

TEST_F(WeaponDirectorTest, BadTargetsAreNoCandidates)
{
    MWeaponDirector* d = MakeDirector();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    DirectorTarget* lost = Target(ET_DESTROYER, 0.0f);
    lost->Relocate({nan, 0.0f, nan});
    m_World.attack.mHasEntity = true;
    m_World.attack.mEntityId = 4000;  // names nothing any more
    DirectorTarget* own = Target(ET_DESTROYER, 700.0f);
    d->SetWeaponPriorityEnabled(ET_DESTROYER, MGunClass::HEAVYARTILLERY, false);
    MWeaponDirector::Candidates c;
    d->CollectCandidates(MGunClass::HEAVYARTILLERY, c);
    EXPECT_EQ(c.count, 0);
    // Switched off for heavy artillery only.
    EXPECT_TRUE(d->DirectorValidTarget(MGunClass::LIGHTARTILLERY, own) ==
                (MGun::WeaponPriorityPoint[MGunClass::LIGHTARTILLERY][ET_DESTROYER] != 0));
    EXPECT_TRUE(d->GunValidTarget(MGunClass::TORPEDO, own));
}

} // namespace
