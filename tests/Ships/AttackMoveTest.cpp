// The attack move on real ships: the director's scoring steps (ideal distance, the threat of
// nearby enemies, the best direction past land, thrust), the choice of sub-state, and a
// destroyer ordered to shell a slow ship 4 km away.
#include "AIMap.h"
#include "GameHelpers.h"
#include "MAvoidZone.h"
#include "MAvoidZoneLayer.h"
#include "MBulletClass.h"
#include "MCommand.h"
#include "MDestroyer.h"
#include "MFormation.h"
#include "MGunClass.h"
#include "MPlatform.h"
#include "MShipGameUnit.h"
#include "MShipNavigatorBot.h"
#include "MTorpedo.h"
#include "MTorpedoClass.h"
#include "MSingleTurningGun.h"
#include "MWeaponDirector.h"
#include "NavigatorAttackMove.h"
#include "SScene.h"
#include "ShipGlobals.h"
#include "ShipPhysics.h"
#include "NavShipFixture.h"
#include "ShipStore.h"
#include "TvExtrapolated.h"
#include "TvOcean.h"

#include "LuaAPI/cLua.h"
#include "System/OrnRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using NavigatorBot::AttackMoveDirector;
using NavigatorBot::Navigator;
using NavigatorBot::NS_AttackMove;
using Orn::cVector2;

namespace
{

const char* const kAttackDestroyer =
    "{ Length = 100, Height = 10, MaxSpeed = 10, MaxAccel = 1, Retardation = 2, MaxRotAngle = 0.3,"
    " MaxRotAngleChangeRatio = 0.5, TurnRadius = 150 }";
// Shells of 40..60 reaching 2000 m, reloading in 4 s.
const char* const kAttackShells = "Bullets = { [4] = {Type='Artillery', Name='Shell', V0=300, Range=2000,"
                                  " DamageMin=40, DamageMax=60} }";
const char* const kAttackTurret =
    "{Function='MEDIUMARTILLERY', HorzRotSpeed=0.5, VertRotSpeed=0.5, Bullet={{Bullet=4, ReloadTime=4}}}";

// A target that is no ship: a submarine or a command building by its kind, with no guns.
class AttackDummy : public SGameEntity
{
public:
    explicit AttackDummy(EntityTypes kind)
        : SGameEntity(false, 0)
        , m_Kind(kind)
    {
    }
    bool IsA(EntityTypes type) const override { return type == m_Kind || SGameEntity::IsA(type); }
    EntityTypes m_Kind;
};

// A destroyer hull standing in for an aircraft carrier.
class AttackCarrier : public MDestroyer
{
public:
    using MDestroyer::MDestroyer;
    bool IsA(EntityTypes type) const override { return type == ET_MOTHERSHIP || MDestroyer::IsA(type); }
};

class AttackCarrierClass : public MDestroyerClass
{
public:
    SGameEntity* Generate(unsigned short id) override
    {
        auto* unit = new AttackCarrier(id);
        unit->SetClass(this);
        return unit;
    }
};

bool g_AttackSubmerged = false;

struct AttackMoveTest : ShipsTest::NavShipFixture
{
    void SetUp() override
    {
        ShipGlobals::ResetInstance();
        NavShipFixture::SetUp();
        AttackMoveDirector::ResetLink();
        g_AttackSubmerged = false;
        AttackMoveDirector::s_Link.isSubmerged = [](SGameEntity*) { return g_AttackSubmerged; };
        Orn::ThreadRandom::SetSeed(1, 77);
        // The game derives the weapon priorities at start; the weapon director reads them.
        MGun::CalcWeaponPriorityPoint();
        ASSERT_TRUE(m_Lua.InitDataState() && m_Lua.DoString(kAttackShells));
        MBulletClass::SetScriptState(&m_Lua);
    }
    void TearDown() override
    {
        for (MShip* s : ships)
            if (s->mFormation != nullptr)
                s->mFormation->RemoveUnit(s, false);
        FreeShips();
        MBulletClass::UnloadLib();
        MBulletClass::SetScriptState(nullptr);
        AttackMoveDirector::ResetLink();
        NavShipFixture::TearDown();
    }
    template <class K = MDestroyerClass>
    MDestroyer* Make(const cVector2& at, int party, bool armed)
    {
        MDestroyer* ship = NewShip<K, MDestroyer>(kAttackDestroyer, static_cast<unsigned short>(ships.size() + 1));
        Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
        m.SetRow(3, Orn::cVector3(at.x, 0.0f, at.y));
        ship->mParty = static_cast<SEntity::_Party>(party);
        ship->SetHierarchy(nullptr, &scene, m);
        ship->InitParentChildren();
        ship->Init();
        ship->CreateBots();
        if (armed)
            Arm(ship);
        return ship;
    }
    // One turret that turns and fires all round.
    MGun* Arm(MShip* ship, const char* entry = kAttackTurret) { return MountGun(ship, entry); }
    static NS_AttackMove& Attack(MShip* ship) { return *Nav(ship)->mAttackMove; }
    static AttackMoveDirector& Director(MShip* ship) { return Attack(ship).moveSubState.director; }
    // The navigator's data aimed at a target as a decision step would leave it.
    static void Aim(MShip* ship, SGameEntity* target, const Orn::cVector3& where)
    {
        NavigatorBot::NavigatorData& d = Nav(ship)->mData;
        d.targetEntity = target;
        d.lastKnownTargetPos = where;
    }

    SScene scene;
    Orn::cLua m_Lua;
};

TEST_F(AttackMoveTest, IdealDistanceWeighsOwnDamageAgainstTheTargets)
{
    MShip* ship = Make({0, 0}, 0, false);
    AttackMoveDirector& d = Director(ship);
    d.mode = 0;
    d.targetDist = 1500.0f;
    d.attackParams.targetHP = 1000.0f;
    d.attackParams.countTorpedoes = false;
    struct Case
    {
        const char* what;
        int ownUpTo;      // entries 0..ownUpTo - 1 damage
        float ownSlope;   // own damage grows by this per entry
        int enemyUpTo;
        float ideal;
    };
    const Case kCases[] = {
        // No reach of its own: beyond the target's reach by 300 m, or 300 m when it has none.
        {"no own damage", 0, 0.0f, 10, 800.0f},
        {"no damage at all", 0, 0.0f, 0, 300.0f},
        // A harmless target: where the own damage is largest, ties to the longer range.
        {"harmless target, rising damage", 30, 1.0f, 0, 1500.0f},
        {"harmless target, flat damage", 30, 0.0f, 0, 1500.0f},
    };
    for (const Case& c : kCases)
    {
        d.ownDamageTable.Clear();
        d.enemyDamageTable.Clear();
        for (int k = 0; k < c.ownUpTo; ++k)
            d.ownDamageTable.m_Entries[k] = 100.0f + c.ownSlope * static_cast<float>(k);
        for (int k = 0; k < c.enemyUpTo; ++k)
            d.enemyDamageTable.m_Entries[k] = 50.0f;
        d.CalcIdealDist();
        EXPECT_FLOAT_EQ(d.idealDist, c.ideal) << c.what;
    }
    // The target's fire is avoided: its reach ends at 500 m, so anything beyond costs less.
    d.ownDamageTable.Clear();
    d.enemyDamageTable.Clear();
    for (int k = 0; k < 30; ++k)
        d.ownDamageTable.m_Entries[k] = 200.0f - static_cast<float>(k);
    for (int k = 0; k < 10; ++k)
        d.enemyDamageTable.m_Entries[k] = 400.0f;
    d.CalcIdealDist();
    EXPECT_GT(d.idealDist, 500.0f);
    // A fixed attack distance wins over the tables.
    d.attackDistOverride = 700.0f;
    d.CalcIdealDist();
    EXPECT_FLOAT_EQ(d.idealDist, 700.0f);
}

TEST_F(AttackMoveTest, LoadedTubesBringTheShipInToTorpedoRange)
{
    MShip* ship = Make({0, 0}, 0, false);
    MGun* tube = Arm(ship, "{Function='TORPEDO', HorzRotSpeed=0.5, VertRotSpeed=0.5, Bullet={{Bullet=4}}}");
    AttackMoveDirector& d = Director(ship);
    d.mode = 0;
    d.targetDist = 3000.0f;
    d.attackDistOverride = 2000.0f;
    const float b = std::max(1.5f * ship->GetTurnRadius(1.0f), 250.0f);
    struct Case
    {
        bool enabled;
        float tubeReload;
        float torpedoDist;
        float ideal;
    };
    const Case kCases[] = {
        {true, 0.0f, 1200.0f, 1200.0f - b}, // loaded: in to the torpedo distance less the turn
        {true, 50.0f, 1200.0f, 2000.0f},    // the tube is reloading
        {false, 0.0f, 1200.0f, 2000.0f},    // torpedoes not allowed
        {true, 0.0f, 0.0f, 2000.0f},        // no torpedo distance
        {true, 0.0f, 4000.0f, 2000.0f},     // the gun range is nearer anyway
    };
    for (const Case& c : kCases)
    {
        tube->loadTime[0] = c.tubeReload;
        d.attackParams.countTorpedoes = c.enabled;
        d.attackParams.torpedoDistance = c.torpedoDist;
        d.CalcIdealDist();
        EXPECT_FLOAT_EQ(d.idealDist, c.ideal) << c.enabled << " " << c.tubeReload << " " << c.torpedoDist;
    }
}

TEST_F(AttackMoveTest, RangeTermHeadsInAcrossOrAway)
{
    MShip* ship = Make({0, 0}, 0, false);
    AttackMoveDirector& d = Director(ship);
    d.mode = 0;
    d.attackDistOverride = 1000.0f;
    d.pathDir = 0.0f;
    auto best = [&d] {
        int b = 0;
        for (int i = 1; i < AttackMoveDirector::kDirections; ++i)
            if (d.entries[i].rangeScore > d.entries[b].rangeScore)
                b = i;
        return d.entries[b].angle;
    };
    struct Case
    {
        float dist;
        float course; // the best course, folded to [0, pi]
    };
    // b = max(1.5 x turn radius, 250); far: straight at it; a little close: across; too close: away.
    const float b = std::max(1.5f * ship->GetTurnRadius(1.0f), 250.0f);
    const Case kCases[] = {{1000.0f + 3.0f * b, 0.0f}, {1000.0f, 0.0f}, {1000.0f - 0.05f * b, 1.65f},
                           {1000.0f - 2.0f * b, 3.14159f}};
    for (const Case& c : kCases)
    {
        d.targetDist = c.dist;
        d.CalcIdealDist();
        EXPECT_NEAR(std::fabs(best()), c.course, 0.11f) << c.dist;
        EXPECT_NEAR(d.entries[0].rangeScore + d.entries[30].rangeScore, ShipGlobals::Instance().IdealDistWeight,
                    4.1f);
    }
}

TEST_F(AttackMoveTest, NearbyEnemiesPushTheChoiceAway)
{
    MShip* ship = Make({0, 0}, 0, false);
    MShip* enemy = Make({0, 200}, 1, false); // north of the ship
    AttackMoveDirector& d = Director(ship);
    d.mode = 0;
    auto entry = std::make_unique<AttackMoveDirector::NearbyEnemy>();
    entry->vehicle = enemy;
    entry->updateTimer = 100.0f;
    entry->awayDir = cVector2(0.0f, -1.0f);
    entry->enemyDamage = 500.0f;
    d.nearbyEnemies.push_back(std::move(entry));
    d.enemyScanTimer = 100.0f;
    d.CalcNearbyEnemiesDamage(0.25f);
    // Half the reference: half the weight, full on the side of away with a negative difference.
    const float w = 0.5f * ShipGlobals::Instance().NearbyEnemyWeight;
    struct Case
    {
        int index;
        float score;
    };
    const Case kCases[] = {{30, w}, {20, w}, {40, w * (1.0f - 10.0f / 30.0f)}, {59, w * (1.0f / 30.0f)}, {0, 0.0f}};
    for (const Case& c : kCases)
        EXPECT_NEAR(d.entries[c.index].threatScore, c.score, 1e-3f) << c.index;
    // An enemy out of reach leaves the list, and the term is off.
    enemy->Relocate(Orn::cVector3(0, 0, 5000));
    d.CalcNearbyEnemiesDamage(0.25f);
    EXPECT_TRUE(d.nearbyEnemies.empty());
    EXPECT_EQ(d.entries[30].threatScore, 0.0f);
}

TEST_F(AttackMoveTest, LandAheadBlocksDirectionsAndTurnsTheOtherWay)
{
    // A coast across the way north, from 150 m on.
    std::vector<cVector2> coast = {{-3000, 150}, {3000, 150}, {3000, 900}, {-3000, 900}};
    AIMap::Instance().AddAvoidLayer(0, "test")->AddZone(std::make_unique<MAvoidZone>(coast, 0, nullptr));
    MShip* ship = Make({0, 0}, 0, false);
    ASSERT_NE(ship->GetAvoidZone(), nullptr);
    AttackMoveDirector& d = Director(ship);
    d.ResetEntries();
    d.mode = 0;
    d.pathDir = 3.14159265f; // the target lies south: probes north run their full length
    d.heading = 0.0f;
    d.headingSector = 0;
    d.probeLength = 500.0f;
    for (auto& e : d.entries)
    {
        e.probeTimer = -1.0f;
        e.damageScore = e.threatScore = e.prevDirScore = 0.0f;
        e.headingScore = 1.0f - std::fabs(AngleSub(0.0f, e.angle)) / 3.14159265f;
        e.rangeScore = 0.0f;
    }
    // Directions north would win on heading alone; the coast blocks them.
    d.entries[5].rangeScore = 3.0f;
    d.SetBestMoveDir(0.25f);
    EXPECT_TRUE(d.entries[0].blocked);
    EXPECT_TRUE(d.entries[5].blocked);
    EXPECT_FALSE(d.entries[30].blocked);
    EXPECT_FLOAT_EQ(d.entries[5].rangeScore, -ShipGlobals::Instance().IdealDistWeight);
    // East or west along the coast; never into it.
    EXPECT_GT(std::fabs(d.bestDir), 1.2f);
    // With the coast gone the heading term picks straight on.
    AIMap::ResetInstance();
    for (auto& e : d.entries)
        e.probeTimer = -1.0f;
    d.entries[5].rangeScore = 3.0f;
    d.SetBestMoveDir(0.25f);
    EXPECT_FLOAT_EQ(d.bestDir, d.entries[5].angle);
}

TEST_F(AttackMoveTest, TurnSideAvoidsBlockedSectors)
{
    MShip* ship = Make({0, 0}, 0, false);
    AttackMoveDirector& d = Director(ship);
    d.mode = 3; // no probes: the blocked flags are the test's
    d.heading = 0.0f;
    d.headingSector = 0;
    for (auto& e : d.entries)
        e.headingScore = e.damageScore = e.rangeScore = e.prevDirScore = e.threatScore = 0.0f;
    d.entries[30].rangeScore = 1.0f; // due south is best
    d.SetBestMoveDir(0.25f);
    // Nothing blocked: the count ties and the turn goes to port, forced 150 degrees round.
    EXPECT_NEAR(d.steerHeading, AngleSub(0.0f, 2.617994f), 1e-5f);
    // Mode 3 clears every flag; a later count sees the ones set here.
    for (int i = 1; i < 30; ++i)
        d.entries[i].blocked = true; // the starboard half
    d.mode = 0;
    d.probeLength = 0.0f;
    for (auto& e : d.entries)
        e.probeTimer = 100.0f;
    d.SetBestMoveDir(0.25f);
    EXPECT_NEAR(d.steerHeading, AngleSub(0.0f, 2.617994f), 1e-5f);
}

TEST_F(AttackMoveTest, ThrustByApproachMode)
{
    MShip* ship = Make({0, 0}, 0, false);
    AttackMoveDirector& d = Director(ship);
    struct Case
    {
        const char* what;
        int mode;
        int approach;
        float dist;
        float ideal;
        float offCourse;
        float thrust;
    };
    const Case kCases[] = {
        {"free, on course", 0, 0, 1000.0f, 500.0f, 0.0f, 1.0f},
        {"free, 70 degrees off", 0, 0, 1000.0f, 500.0f, 1.2217305f, 0.5f},
        {"free, 50 degrees off", 0, 0, 1000.0f, 500.0f, 0.8726646f, 0.75f},
        {"stop short", 0, 1, 1000.0f, 950.0f, 0.0f, 0.0f},
        {"stop short, far", 0, 1, 1000.0f, 500.0f, 0.0f, 1.0f},
        {"hold, in the dead band", 0, 2, 1040.0f, 1000.0f, 0.0f, 0.0f},
        {"hold, 130 m beyond", 0, 2, 1130.0f, 1000.0f, 0.0f, 1.0f},
        {"hold, 90 m beyond", 0, 2, 1090.0f, 1000.0f, 0.0f, 0.5f},
        {"hold, too close backs off", 0, 2, 900.0f, 1000.0f, 0.0f, -0.5f},
        {"hold, turning", 0, 2, 900.0f, 1000.0f, 0.5f, 1.0f},
        {"own building, close", 2, 1, 1050.0f, 1000.0f, 0.0f, 0.0f},
        {"own building, far", 2, 1, 1500.0f, 1000.0f, 0.0f, 1.0f},
        {"own building, nearer", 2, 1, 1200.0f, 1000.0f, 0.0f, 0.76f},
    };
    for (const Case& c : kCases)
    {
        d.mode = c.mode;
        d.approachMode = c.approach;
        d.targetDist = c.dist;
        d.idealDist = c.ideal;
        d.heading = 0.0f;
        d.steerHeading = c.offCourse;
        d.thrust = 9999.0f;
        d.SetThrust();
        EXPECT_NEAR(d.thrust, c.thrust, 1e-4f) << c.what;
    }
}

TEST_F(AttackMoveTest, SubStatesFollowTheTarget)
{
    MShip* ship = Make({0, 0}, 0, false);
    NS_AttackMove& a = Attack(ship);
    Nav(ship)->mFsm.changeState(&a);
    // Entities are zeroed by their allocator.
    std::unique_ptr<AttackDummy> subBoat(new AttackDummy(ET_SUBMARINE));
    std::unique_ptr<AttackDummy> house(new AttackDummy(ET_COMMANDBUILDING));
    AttackDummy& sub = *subBoat;
    AttackDummy& building = *house;
    MShip* other = Make({0, 1000}, 1, false);
    struct Case
    {
        const char* what;
        SGameEntity* target;
        bool submerged;
        bool known;
        NavigatorBot::NS_AttackMoveSubState* from;
        NavigatorBot::NS_AttackMoveSubState* to;
    };
    const Case kCases[] = {
        {"no target", nullptr, false, true, &a.emptySubState, &a.moveSubState},
        {"a ship", other, false, true, &a.emptySubState, &a.moveSubState},
        {"tracked diving boat", &sub, true, true, &a.moveSubState, &a.submergedSubState},
        {"lost diving boat", &sub, true, false, &a.submergedSubState, &a.wanderSubState},
        {"the boat surfaces", &sub, false, true, &a.wanderSubState, &a.moveSubState},
        {"a surfaced boat keeps a run", &sub, false, true, &a.kamikazeSubState, &a.kamikazeSubState},
        {"a ship keeps a run", other, false, true, &a.kamikazeSubState, &a.kamikazeSubState},
        {"a building ends a run", &building, false, true, &a.kamikazeSubState, &a.moveSubState},
    };
    for (const Case& c : kCases)
    {
        a.subStateMachine.changeState(c.from);
        Aim(ship, c.target, Orn::cVector3(0, 0, 1000));
        g_AttackSubmerged = c.submerged;
        Nav(ship)->mData.targetKnown = c.known;
        a.subStateTimer.mTime = 0.0f;
        a.move(0.25f);
        EXPECT_EQ(a.activeSubState(), c.to) << c.what;
    }
    // Between choices the sub-state stays: the timer fires once a second.
    a.subStateMachine.changeState(&a.kamikazeSubState);
    Aim(ship, &building, Orn::cVector3(0, 0, 1000));
    a.subStateTimer.mTime = 0.5f;
    a.move(0.25f);
    EXPECT_EQ(a.activeSubState(), &a.kamikazeSubState);
    // Leaving the state keeps the sub-state; entering again chooses on the first step.
    a.leave();
    EXPECT_EQ(a.activeSubState(), &a.kamikazeSubState);
    a.enter();
    EXPECT_EQ(a.subStateTimer.mTime, 0.0f);
    a.move(0.25f);
    EXPECT_EQ(a.activeSubState(), &a.moveSubState);
}

TEST_F(AttackMoveTest, ACarrierAttacksOnlyInCompanyOfAnotherCarrier)
{
    MShip* enemy = Make({0, 3000}, 1, false);
    struct Case
    {
        const char* what;
        int carriers; // in the formation besides the ship
        int others;
        bool moves;
    };
    const Case kCases[] = {
        {"alone", 0, 0, false}, {"with a destroyer", 0, 1, false}, {"with a second carrier", 1, 0, true},
    };
    for (const Case& c : kCases)
    {
        MShip* carrier = Make<AttackCarrierClass>({0, 0}, 0, false);
        ASSERT_TRUE(carrier->IsA(ET_MOTHERSHIP));
        if (c.carriers + c.others > 0)
        {
            MFormation* f = MFormation::CreateFormation(carrier);
            for (int i = 0; i < c.carriers; ++i)
                f->AddUnit(Make<AttackCarrierClass>({300.0f * (i + 1), 0}, 0, false));
            for (int i = 0; i < c.others; ++i)
                f->AddUnit(Make({-300.0f * (i + 1), 0}, 0, false));
        }
        CmdTarget t;
        t.Init(enemy, 0.0f);
        MShipGameUnit* unit = carrier->GetShipGameUnit();
        unit->InternalAddPrimaryCommand(&Command_AttackMove, t);
        NS_AttackMove& a = Attack(carrier);
        Nav(carrier)->mFsm.changeState(&a);
        Aim(carrier, enemy, Orn::cVector3(0, 0, 3000));
        a.move(0.25f);
        EXPECT_EQ(a.activeSubState() == &a.moveSubState, c.moves) << c.what;
        EXPECT_EQ(unit->mPrimaryReadyState == MGameUnit::CmdDone, !c.moves) << c.what;
    }
}

TEST_F(AttackMoveTest, KamikazeBoatsRunOnlyAtTargetsAfloatWithin2000Metres)
{
    MShip* ship = Make({0, 0}, 0, false);
    ship->GetShipClass()->KamikazeDamage = 500.0f;
    std::vector<cVector2> island = {{-200, 2800}, {200, 2800}, {200, 3200}, {-200, 3200}};
    AIMap::Instance().AddAvoidLayer(0, "test")->AddZone(std::make_unique<MAvoidZone>(island, 0, nullptr));
    ASSERT_NE(ship->GetShipClass()->GetWallZone(), nullptr);
    NS_AttackMove& a = Attack(ship);
    Nav(ship)->mFsm.changeState(&a);
    MShip* other = Make({0, 1000}, 1, false);
    struct Case
    {
        cVector2 last;
        bool run;
    };
    const Case kCases[] = {{{0, 1000}, true}, {{0, 1999}, true}, {{0, 2001}, false}, {{0, 3000}, false}};
    for (const Case& c : kCases)
    {
        a.subStateMachine.changeState(&a.moveSubState);
        Aim(ship, other, Orn::cVector3(c.last.x, 0, c.last.y));
        a.subStateTimer.mTime = 0.0f;
        a.move(0.25f);
        EXPECT_EQ(a.activeSubState() == &a.kamikazeSubState, c.run) << c.last.y;
    }
}

TEST_F(AttackMoveTest, KamikazeRunGoesStraightOnlyOnTheFinalApproach)
{
    MShip* boat = Make({0, 0}, 0, false);
    MShip* prey = Make({0, 200}, 1, false);
    NS_AttackMove& a = Attack(boat);
    auto& run = a.kamikazeSubState;
    NavigatorBot::Controller& c = Nav(boat)->mData.controller;
    run.enter();
    EXPECT_FLOAT_EQ(c.pathFinders[0].targetMoveSq, 1225.0f);
    Aim(boat, prey, Orn::cVector3(0, 0, 200));
    struct Case
    {
        float preyZ;
        bool finalApproach;
        bool finalRun;
    };
    // Straight on only once the path's last leg is reached within 250 m; dropped beyond 300 m.
    const Case kCases[] = {{200.0f, false, false}, {260.0f, true, false}, {200.0f, true, true},
                           {290.0f, true, true},   {320.0f, true, false}};
    for (const Case& k : kCases)
    {
        prey->Relocate(Orn::cVector3(0, 0, k.preyZ));
        c.cmd.moveTarget = cVector2(0, k.preyZ);
        c.finalApproach = k.finalApproach;
        run.move(0.25f);
        EXPECT_EQ(run.finalRun, k.finalRun) << k.preyZ;
        EXPECT_EQ(c.avoidedParties, boat->mParty); // only its own side is avoided
    }
    // On the final run: a heading, no land avoidance, the thrust limit lifted.
    prey->Relocate(Orn::cVector3(100, 0, 100));
    run.finalRun = true;
    Nav(boat)->mData.thrustLimit = 0.3f;
    run.move(0.25f);
    EXPECT_EQ(c.cmd.wayMode, 1);
    EXPECT_FALSE(c.landAvoidance);
    EXPECT_NEAR(c.cmd.commandHeading, 0.7853982f, 1e-3f);
    EXPECT_FLOAT_EQ(Nav(boat)->mData.thrustLimit, 1.0f);
}

TEST_F(AttackMoveTest, RunsOverADivedBoatWidenEachTime)
{
    MShip* ship = Make({0, 0}, 0, false);
    std::unique_ptr<AttackDummy> boat(new AttackDummy(ET_SUBMARINE));
    Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
    m.SetRow(3, Orn::cVector3(0, -40, 150));
    boat->SetLocal(m);
    Aim(ship, boat.get(), Orn::cVector3(0, -40, 150));
    auto& s = Attack(ship).submergedSubState;
    NavigatorBot::Controller& c = Nav(ship)->mData.controller;
    s.enter();
    EXPECT_TRUE(s.attackRun);
    EXPECT_FLOAT_EQ(s.rangeFactor, 2.5f);
    // Ahead and close: straight over it by heading.
    s.move(0.25f);
    EXPECT_EQ(c.cmd.wayMode, 1);
    EXPECT_NEAR(c.cmd.commandHeading, 0.0f, 1e-4f);
    // A full turn since the run began ends it.
    s.turnedAngle = 6.3f;
    s.move(0.25f);
    EXPECT_FALSE(s.attackRun);
    // The next run starts only beyond 2.5, then 3.75 turn circles.
    const float circle = ship->GetShipClass()->GetTurnCircle();
    ASSERT_GT(circle, 0.0f);
    const float factors[] = {2.5f, 3.75f};
    for (float f : factors)
    {
        s.attackRun = false;
        m.SetRow(3, Orn::cVector3(0, -40, circle * f - 5.0f));
        boat->SetLocal(m);
        s.move(0.25f);
        EXPECT_FALSE(s.attackRun) << f;
        m.SetRow(3, Orn::cVector3(0, -40, circle * f + 5.0f));
        boat->SetLocal(m);
        s.move(0.25f);
        EXPECT_TRUE(s.attackRun) << f;
        EXPECT_FLOAT_EQ(s.rangeFactor, f * 1.5f);
        EXPECT_EQ(s.turnedAngle, 0.0f);
    }
}

TEST_F(AttackMoveTest, SearchForALostBoatGivesUpAfterItsTime)
{
    ShipGlobals::Instance().SubmarineLostTime = 60.0f;
    MShip* ship = Make({0, 0}, 0, false);
    std::unique_ptr<AttackDummy> boat(new AttackDummy(ET_SUBMARINE));
    auto& w = Attack(ship).wanderSubState;
    MShipGameUnit* unit = ship->GetShipGameUnit();
    struct Case
    {
        float lastZ;
        float chargeTimeMin;
        float chargeTimeMax;
    };
    // 30 to 40 s of depth charges within 500 m, none from 1000 m.
    const Case kCases[] = {{100.0f, 30.0f, 40.0f}, {500.0f, 30.0f, 40.0f}, {750.0f, 15.0f, 20.0f},
                           {1000.0f, 0.0f, 0.0f}, {3000.0f, 0.0f, 0.0f}};
    for (const Case& k : kCases)
    {
        Aim(ship, boat.get(), Orn::cVector3(0, 0, k.lastZ));
        w.enter();
        EXPECT_FLOAT_EQ(w.startDist, k.lastZ);
        EXPECT_GE(w.depthChargeTime, k.chargeTimeMin) << k.lastZ;
        EXPECT_LE(w.depthChargeTime, k.chargeTimeMax) << k.lastZ;
    }
    // A primary order is given up five seconds after the search time.
    CmdTarget t;
    t.Init(boat.get(), 0.0f);
    unit->InternalAddPrimaryCommand(&Command_AttackMove, t);
    ASSERT_EQ(unit->GetCurrentCommand(), &Command_AttackMove);
    Aim(ship, boat.get(), Orn::cVector3(0, 0, 3000));
    w.enter();
    w.searchTime = 60.5f;
    w.move(0.25f);
    EXPECT_NE(unit->mPrimaryReadyState, MGameUnit::CmdDone);
    w.searchTime = 65.0f;
    w.move(0.25f);
    EXPECT_EQ(unit->mPrimaryReadyState, MGameUnit::CmdDone);
    // Leaving resets the clock.
    w.leave();
    EXPECT_EQ(w.searchTime, 0.0f);
}

TEST_F(AttackMoveTest, PathDirectionFollowsThePlannedPathOrTheOrder)
{
    MShip* ship = Make({0, 0}, 0, false);
    NavigatorBot::Controller& c = Nav(ship)->mData.controller;
    bool starboard = true;
    bool port = true;
    // No path and no order: 0, the flags kept.
    EXPECT_EQ(c.GetPathFinderDir({0, 0}, starboard, port), 0.0f);
    EXPECT_TRUE(starboard && port);
    // No path: the bearing of the order's target.
    ship->GetShipGameUnit()->InternalAddPrimaryCommand(&Command_MoveTo, CmdTarget::Point(Orn::cVector3(1000, 0, 0)));
    EXPECT_NEAR(c.GetPathFinderDir({0, 0}, starboard, port), 1.5707964f, 1e-5f);
    EXPECT_TRUE(starboard && port);
    // A path round an island ahead: the way leads off to one side and the flags tell which.
    std::vector<cVector2> island;
    for (int i = 0; i < 8; ++i)
    {
        const float a = 6.2831853f * static_cast<float>(i) / 8.0f;
        island.emplace_back(600.0f + 200.0f * std::cos(a), 30.0f + 200.0f * std::sin(a));
    }
    AIMap::Instance().AddAvoidLayer(0, "test")->AddZone(std::make_unique<MAvoidZone>(island, 0, nullptr));
    for (int i = 0; i < 40; ++i)
        Tick(ship);
    ASSERT_NE(c.ActivePathFinder().GetState(), NavigatorBot::PathFinder::EMPTY);
    starboard = port = false;
    const float h = c.GetPathFinderDir(Where(ship), starboard, port);
    EXPECT_NE(starboard, port);
    // Not straight through the island: round its north side (to port) or its south side.
    EXPECT_GT(std::fabs(AngleSub(h, 1.5707964f)), 0.1f);
    EXPECT_EQ(AngleSub(h, 1.5707964f) < 0.0f, port);
}

TEST_F(AttackMoveTest, DestroyerClosesToGunRangeAndStandsOff)
{
    MShip* ship = Make({0, 0}, 0, true);
    MShip* target = Make({0, 4000}, 1, false);
    ASSERT_FLOAT_EQ(ship->GetWeaponRange(), 2000.0f);
    // The target steams slowly east.
    MShipGameUnit* slow = target->GetShipGameUnit();
    slow->mCruiseIsHeading = true;
    slow->mCruiseSteerOrHeading = 1.5707964f;
    slow->mCruiseThrust = 0.2f;
    CmdTarget t;
    t.Init(target, 0.0f);
    ship->GetShipGameUnit()->InternalAddPrimaryCommand(&Command_ArtilleryAttack, t);
    ASSERT_EQ(ship->GetShipGameUnit()->GetCurrentCommand(), &Command_ArtilleryAttack);
    float nearest = 1e9f;
    float inRangeTime = 0.0f;
    for (int i = 0; i < 20 * 400; ++i)
    {
        Tick(ship);
        Tick(target);
        const float d = std::sqrt((Where(ship) - Where(target)).LengthSq());
        nearest = std::min(nearest, d);
        if (d < 2000.0f)
            inRangeTime += 0.05f;
    }
    EXPECT_STREQ(Nav(ship)->getStateName(), "attackmove");
    EXPECT_EQ(Attack(ship).activeSubState(), &Attack(ship).moveSubState);
    EXPECT_LT(nearest, 2000.0f) << "never within gun range";
    EXPECT_GT(inRangeTime, 60.0f) << "did not stay within gun range";
    // It holds off near the edge of its reach, well clear of the target.
    EXPECT_GT(nearest, 1000.0f) << "ran onto the target";
}

} // namespace

TEST_F(AttackMoveTest, TorpedoesAlreadyRunningAtTheTargetCountAgainstTheNeed)
{
    MShip* ship = Make({0, 0}, 0, false);
    Arm(ship, "{Function='TORPEDO', HorzRotSpeed=0.5, VertRotSpeed=0.5, Bullet={{Bullet=4}}}");
    MShip* target = Make({0, 1000}, 1, false);
    // Its keel reaches below the torpedoes' running depth.
    target->GetShipClass()->WallZoneDepth = 5;
    AttackMoveDirector& d = Director(ship);
    d.SetTargetParams(target, 1000.0f);
    ASSERT_TRUE(d.attackParams.countTorpedoes);
    const float need = d.attackParams.torpedoTerm;
    ASSERT_GT(need, 1.0f);
    // Two of the ship's own torpedoes run at the target, 300 m short of it.
    Orn::tRefPtr<MTorpedoClass> kind(new MTorpedoClass());
    kind->Release();
    kind->m_WaterTravelSpeed = 20.0f;
    std::vector<std::unique_ptr<MTorpedo>> running;
    for (int i = 0; i < 2; ++i)
    {
        running.push_back(std::make_unique<MTorpedo>(static_cast<unsigned short>(900 + i)));
        MTorpedo* t = running.back().get();
        t->bulletClass = kind.Get();
        Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
        m.SetRow(3, Orn::cVector3(static_cast<float>(i) * 5.0f, -2.5f, 700.0f));
        t->SetLocal(m);
        t->InvalidateWorld();
        t->m_Heading = 0.0f;
        t->m_TimeUnderWater = 10.0f;
        t->m_Flying = true;
        t->owner = ship;
        scene.TypeList(ET_TORPEDO).AddTail(t);
    }
    ASSERT_EQ(ship->GetNumLaunchedTorpedos(target), 2);
    d.SetTargetParams(target, 1000.0f);
    EXPECT_NEAR(d.attackParams.torpedoTerm, need - 1.0f, 1e-4f);
    for (auto& t : running)
        scene.TypeList(ET_TORPEDO).Remove(t.get());
}
