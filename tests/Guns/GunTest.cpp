// One gun on a unit: its barrels and reloads, delay groups, recoil, the barrel search, the
// torpedo fan, failures, what it saves, and the checks the bots ask of it.
#include "GunsTestSupport.h"

#include "GenerateParam.h"
#include "LuaLoadInterface.h"
#include "LuaSaveInterface.h"
#include "MBullet.h"
#include "MBulletClass.h"
#include "MDeviceClass.h"
#include "MGun.h"
#include "MGunClass.h"
#include "MGunMsgs.h"
#include "MPlatform.h"
#include "MRapidFixedSlaveGun.h"
#include "MRapidTurningGun.h"
#include "MSingleTurningGun.h"
#include "MVehicle.h"
#include "SScene.h"
#include "TvExtrapolated.h"

#include "3D/c3dNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

using GunsTest::BulletTable;
using GunsTest::GunBed;
using GunsTest::GunWorld;
using GunsTest::HitTarget;

const char* const kGunBullets = "Bullets = {"
                                " [1] = {Type='Bullet', Name='MG', V0=800, Range=800, DamageMin=5},"
                                " [2] = {Type='Artillery', V0=300, Range=2000, DamageMin=80},"
                                " [3] = {Type='Flak', V0=800, Range=2000, MinRange=400} }";

// Commands a gun gives itself, in order.
std::vector<int> g_Issued;

class GunFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Issued.clear();
        MGun::ResetGunLink();
        MGun::s_GunLink.issueCmd = [](MGun&, const MNetEntMsg& msg, int) { g_Issued.push_back(msg.GetType()); };
    }
    void TearDown() override { MGun::ResetGunLink(); }

    // Counts the projectiles in the scene.
    std::vector<MBullet*> Projectiles()
    {
        std::vector<MBullet*> out;
        for (SEntity* e = m_World.Scene().Entities().mFirst; e != nullptr; e = e->mNextInScene)
            if (auto* b = dynamic_cast<MBullet*>(e))
                out.push_back(b);
        return out;
    }

    GunWorld m_World;
    BulletTable m_Table{kGunBullets};
    GunBed m_Bed{m_World};
};

TEST_F(GunFixture, BarrelsAndTheirReloads)
{
    MGunClass* type = m_Bed.Type("RFS", "{Function='AAMACHINEGUN', Bullet={{Bullet=1, ReloadTime={3, 5}}}}");
    MGun& gun = m_Bed.Mount<MGun>(type);
    EXPECT_EQ(gun.barrelNum, 1) << "no fire positions: one barrel";
    EXPECT_TRUE(gun.IsAnyBarrelLoaded(0.0f));
    gun.loadTime = {7200.0f};
    EXPECT_EQ(gun.MinReloadTime(), 3600.0f);

    type->firePositions = {{-1, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    MGun& three = m_Bed.Mount<MGun>(type);
    ASSERT_EQ(three.barrelNum, 3);
    three.loadTime = {2.0f, 1.0f, 1.0f};
    EXPECT_EQ(three.MinReloadIndex(), 1) << "the lower index on a tie";
    EXPECT_EQ(three.GetNumLoadedBarrels(1.0f), 2);
    three.loadTime = {MGun::kNoAmmo, -0.5f, 0.2f};
    for (int i = 0; i < 10; ++i)
        three.MoveCalcMovement(0.05f);
    EXPECT_EQ(three.loadTime[0], MGun::kNoAmmo) << "an empty barrel never reloads";
    EXPECT_EQ(three.loadTime[1], -0.5f) << "a loaded barrel is not counted further";
    EXPECT_LT(three.loadTime[2], 0.0f);
    EXPECT_TRUE(three.HasAmmo());
    three.loadTime = {MGun::kNoAmmo, MGun::kNoAmmo, MGun::kNoAmmo};
    EXPECT_FALSE(three.HasAmmo());

    // The vehicle without ammunition empties the barrel; with it a reload in range starts.
    static bool hasAmmo = false;
    MGun::s_GunLink.vehicleHasAmmo = [](MVehicle&, MGunClass*) { return hasAmmo; };
    three.SetBarrelReload(0, true);
    EXPECT_EQ(three.loadTime[0], MGun::kNoAmmo);
    hasAmmo = true;
    three.SetBarrelReload(0, true);
    EXPECT_GE(three.loadTime[0], 3.0f);
    EXPECT_LE(three.loadTime[0], 5.0f);
    EXPECT_EQ(three.fullReloadTime[0], three.loadTime[0]);
}

TEST_F(GunFixture, TheReloadPowerupDividesOncePerReload)
{
    MGunClass* type = m_Bed.Type("RFS", "{Function='AAMACHINEGUN', Bullet={{Bullet=1, ReloadTime=4}}}");
    MGun& gun = m_Bed.Mount<MGun>(type);
    MGun::s_GunLink.powerupMultiplier = [](SEntity*, int effect) { return effect == MGun::kReloadPowerup ? 2.0f : 1.0f; };
    gun.SetBarrelReload(0, true);
    EXPECT_FLOAT_EQ(gun.loadTime[0], 2.0f);
    for (int i = 0; i < 10; ++i)
        gun.MoveCalcMovement(0.05f);
    EXPECT_NEAR(gun.loadTime[0], 1.5f, 1e-4f) << "the countdown runs at the normal rate";
    gun.SetBarrelReloadTime(0, MGun::kNoAmmo, false);
    EXPECT_EQ(gun.loadTime[0], MGun::kNoAmmo) << "no ammunition is not shortened";
}

TEST_F(GunFixture, DelayGroupPatterns)
{
    struct Case
    {
        int groupSize, index, tracerRatio;
        std::vector<int> pattern;
    };
    const Case kCases[] = {
        {2, 0, 6, {3, 0, 1, 0, 1, 0}},
        {2, 1, 6, {0, 1, 0, 3, 0, 1}},
        {1, 0, 3, {3, 1, 1}},
    };
    for (const Case& c : kCases)
    {
        MGunClass* type = m_Bed.Type(
            "RFS", "{Function='PLANEGUN', Bullet={{Bullet=1, TracerRatio=" + std::to_string(c.tracerRatio) + "}}}");
        auto* gun = static_cast<MGun*>(type->Generate(0));
        gun->SetHierarchy(&m_Bed.Unit(), &m_World.Scene(), Orn::cMatrix4x4::Identity());
        gun->SetDelayGroup(c.groupSize, c.index);
        gun->InitParentChildren();
        gun->Init();
        gun->CalcDelayGroup();
        EXPECT_EQ(gun->fireModes[0].delayPattern, c.pattern) << c.groupSize << "/" << c.index;
        EXPECT_TRUE(gun->fireModes[0].barrelTracerPhase.empty());
    }
    MGunClass* solo = m_Bed.Type("RFS", "{Function='PLANEGUN', Bullet={{Bullet=1, TracerRatio=4}}}");
    solo->firePositions = {{-1, 0, 0}, {1, 0, 0}};
    MGun& lone = m_Bed.Mount<MGun>(solo);
    lone.CalcDelayGroup();
    EXPECT_EQ(lone.fireModes[0].barrelTracerPhase, (std::vector<int>{0, 2})) << "no group keeps its phases";
}

TEST_F(GunFixture, ADelayGroupSharesOneProjectilePerSlot)
{
    MGunClass* type = m_Bed.Type("RFS", "{Function='PLANEGUN', Bullet={{Bullet=1, TracerRatio=6}}}");
    std::vector<MGun*> guns;
    for (int i = 0; i < 2; ++i)
    {
        auto* gun = static_cast<MGun*>(type->Generate(0));
        gun->SetHierarchy(&m_Bed.Unit(), &m_World.Scene(), Orn::cMatrix4x4::Identity());
        gun->SetDelayGroup(2, i);
        gun->InitParentChildren();
        gun->Init();
        gun->CalcDelayGroup();
        guns.push_back(gun);
    }
    std::vector<std::pair<int, bool>> shots;
    for (int slot = 0; slot < 6; ++slot)
        for (int g = 0; g < 2; ++g)
        {
            const size_t before = Projectiles().size();
            guns[static_cast<size_t>(g)]->Fire_Inside({0, 10, 0}, {0, 0, 0}, {0, 0, 1}, false);
            const std::vector<MBullet*> now = Projectiles();
            if (now.size() > before)
            {
                shots.emplace_back(g, now.back()->tracer.Get() != nullptr || now.back()->tracersWanted);
                EXPECT_EQ(now.back()->hitDamageMul, 2.0f);
            }
        }
    const std::vector<std::pair<int, bool>> expected = {{0, true},  {1, false}, {0, false},
                                                        {1, true},  {0, false}, {1, false}};
    EXPECT_EQ(shots, expected);
}

TEST_F(GunFixture, RecoilRunsInFixedSteps)
{
    MGunClass* type = m_Bed.Type("RFS", "{Function='AAMACHINEGUN', Bullet={{Bullet=1}}, BarrelRecoil={"
                                        "BackSpeedStart=-0.25, BackSpeedFact=0.5, DistMax=-0.375, FrontSpeedStart=0.125}}");
    MGun& gun = m_Bed.Mount<MGun>(type);
    gun.barrelRecoilVec.resize(1);
    gun.barrelRecoilVec[0].speed = type->recoilBackSpeedStart;
    std::vector<float> seen;
    // Frames of 1/240 s: a step every second frame.
    for (int frame = 0; frame < 40 && (seen.empty() || gun.barrelRecoilVec[0].speed != 0.0f); ++frame)
    {
        const float before = gun.barrelRecoilVec[0].dist;
        gun.Move(1.0f / 240.0f);
        if (gun.barrelRecoilVec[0].dist != before)
            seen.push_back(gun.barrelRecoilVec[0].dist);
    }
    EXPECT_EQ(seen, (std::vector<float>{-0.25f, -0.375f, -0.25f, -0.125f, 0.0f}));
    EXPECT_EQ(gun.barrelRecoilVec[0].speed, 0.0f);
}

TEST_F(GunFixture, TheBarrelSearchAndTheTorpedoFan)
{
    MGunClass* type = m_Bed.Type("RFS", "{Function='PLANEGUN', Bullet={{Bullet=1, ReloadTime=1}}}");
    type->firePositions = {{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}};
    MGun& gun = m_Bed.Mount<MGun>(type);
    gun.loadTime = {1.0f, 1.0f, 0.0f};
    gun.nextFireBarrel = 1;
    gun.ForceFire(false, 0.0f, 0.0f);
    EXPECT_GT(gun.loadTime[2], 0.0f) << "barrel 2 fired";
    EXPECT_EQ(gun.nextFireBarrel, 0);
    gun.loadTime = {1.0f, 1.0f, 1.0f};
    gun.nextFireBarrel = 1;
    gun.ForceFire(false, 0.0f, 0.0f);
    EXPECT_EQ(gun.nextFireBarrel, 2) << "none loaded: barrel 1 fires all the same";

    BulletTable torpedoes("Bullets = { [4] = {Type='Bullet', V0=10, NoGravity=true} }");
    MGunClass* tubes = m_Bed.Type("RFS", "{Function='TORPEDO', Bullet={{Bullet=4, Throw=0.2}}}");
    tubes->firePositions = {{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}};
    tubes->GetFireMode(0)->bulletClass->ClassType = BCT_TORPEDO;

    MGun& mount = m_Bed.Mount<MGun>(tubes);
    std::vector<float> angles;
    for (int i = 0; i < 3; ++i)
    {
        mount.loadTime.assign(3, 0.0f);
        mount.barrelDelayTime = 0.0f;
        const size_t before = Projectiles().size();
        mount.ForceFire(false, 0.0f, 0.0f);
        ASSERT_EQ(Projectiles().size(), before + 1);
        const Orn::cVector3 v = Projectiles().back()->velocity;
        angles.push_back(std::atan2(v.x, v.z));
        ASSERT_EQ(mount.nextFireBarrel, (i + 1) % 3);

    }
    // Turned about the up axis: -0.1, 0, +0.1 as headings of opposite sign.
    EXPECT_NEAR(std::fabs(angles[0]), 0.1f, 1e-4f);
    EXPECT_NEAR(angles[1], 0.0f, 1e-4f);
    EXPECT_NEAR(angles[2], -angles[0], 1e-4f);
}

// The fire control of a ship learns from each salvo by comparing shot times with its own
// clock, the simulation's: a gun stamps its shots with that clock unless told otherwise.
TEST_F(GunFixture, AShotIsStampedWithTheSimulationClock)
{
    MGunClass* type = m_Bed.Type("RFS", "{Function='MEDIUMARTILLERY', Bullet={{Bullet=2, ReloadTime=1}}}");
    MGun& gun = m_Bed.Mount<MGun>(type);
    const float saved = TvExtrapolated::CalcTimeSum;
    for (float now : {12.5f, 40.25f})
    {
        TvExtrapolated::CalcTimeSum = now;
        gun.loadTime.assign(gun.loadTime.size(), 0.0f);
        gun.barrelDelayTime = 0.0f;
        const size_t before = Projectiles().size();
        gun.ForceFire(false, 0.0f, 0.0f);
        ASSERT_EQ(Projectiles().size(), before + 1);
        EXPECT_EQ(gun.lastShotTime, now);
    }
    MGun::s_GunLink.gameTime = [] { return 3.0f; };
    gun.loadTime.assign(gun.loadTime.size(), 0.0f);
    gun.barrelDelayTime = 0.0f;
    gun.ForceFire(false, 0.0f, 0.0f);
    EXPECT_EQ(gun.lastShotTime, 3.0f) << "a wired game clock wins";
    TvExtrapolated::CalcTimeSum = saved;
}

TEST_F(GunFixture, AFixedGunPointsAtTheConvergencePoint)
{
    Orn::cMatrix4x4 place = Orn::cMatrix4x4::Identity();
    place.SetRow(3, {1, 0, 2});
    const Orn::cMatrix4x4 m = MRapid_Fixed_Slave_Gun::ConvergingMatrix(place, 100.0f);
    const Orn::cVector3 expected = Orn::cVector3{-1, 0, 98}.Normalized();
    EXPECT_NEAR(m.m[2][0], expected.x, 1e-6f);
    EXPECT_NEAR(m.m[2][2], expected.z, 1e-6f);
    EXPECT_EQ(m.GetTranslation().x, 1.0f);
    // On the convergence point itself the place's own direction stays.
    const Orn::cMatrix4x4 same = MRapid_Fixed_Slave_Gun::ConvergingMatrix(Orn::cMatrix4x4::Identity(), 0.0f);
    EXPECT_EQ(same.m[2][2], 1.0f);
}

TEST_F(GunFixture, FireChecks)
{
    MGunClass* type = m_Bed.Type("RFS", "{Function='LIGHTARTILLERY', Bullet={{Bullet=2}}}");
    MGun& gun = m_Bed.Mount<MGun>(type);
    Orn::cMatrix4x4 high = Orn::cMatrix4x4::Identity();
    high.SetRow(3, {0, 10, 0});
    m_Bed.Unit().SetLocal(high);
    EXPECT_TRUE(gun.CanFire(true));
    gun.barrelDelayTime = 0.1f;
    EXPECT_FALSE(gun.CanFire(true));
    EXPECT_TRUE(gun.CanFire(false)) << "no timers asked";
    m_Bed.Unit().m_Countdown[0] = 0.1f;
    EXPECT_FALSE(gun.CanFire(false)) << "the vehicle's artillery timeout holds";
    m_Bed.Unit().m_Countdown[0] = 0.0f;
    high.SetRow(3, {0, 0.5f, 0});
    m_Bed.Unit().SetLocal(high);
    EXPECT_FALSE(gun.CanFire(false)) << "a submerged deck gun";
    MGunClass* tube = m_Bed.Type("RFS", "{Function='TORPEDO', Bullet={{Bullet=1}}}");
    EXPECT_TRUE(m_Bed.Mount<MGun>(tube).CanFire(false)) << "torpedo tubes are not limited";
}

TEST_F(GunFixture, CanGunFireToTargetAsksTheBotWithinRange)
{
    static int asked = 0;
    // Bots stand in as addresses of a table; nothing to free.
    static int botCells[MGun::BOT_SLOTS];
    MGun::s_GunLink.createBot = [](MGun::BotKind kind, MGun&) {
        return reinterpret_cast<TvExtrapolatedProcess*>(&botCells[kind]);
    };
    MGun::s_GunLink.botCanFireToTarget = [](TvExtrapolatedProcess*, SEntity*) {
        ++asked;
        return true;
    };
    MGunClass* type = m_Bed.Type("RFS", "{Function='LIGHTARTILLERY', Bullet={{Bullet=2}}}");
    MBulletClass::Get(2);
    MGun& gun = m_Bed.Mount<MGun>(type);
    ASSERT_NE(gun.bots[MGun::BOT_ARTILLERY], nullptr);
    struct Case
    {
        float z;
        SEntity::_Party party;
        bool can;
    };
    const Case kCases[] = {
        {1999.0f, SEntity::PARTY_1, true},
        {2000.0f, SEntity::PARTY_1, true},
        {2000.01f, SEntity::PARTY_1, false},
        {100.0f, SEntity::PARTY_NEUTRAL, false},
    };
    for (const Case& c : kCases)
    {
        std::unique_ptr<HitTarget> t(new HitTarget(ET_SHIP, {0, 0, c.z}, {1, 1, 1}));
        t->mType = ET_DESTROYER;
        t->mParty = c.party;
        EXPECT_EQ(gun.CanGunFireToTarget(t.get()), c.can) << c.z;
    }
    EXPECT_EQ(asked, 2);
}

TEST_F(GunFixture, WeaponPriorityNumbers)
{
    MGun::CalcWeaponPriorityPoint();
    EXPECT_EQ(MGun::WeaponPriorityPoint[MGunClass::AAMACHINEGUN][ET_KAMIKAZEPLANE], 1);
    EXPECT_EQ(MGun::WeaponPriorityPoint[MGunClass::AAMACHINEGUN][ET_TORPEDOBOMBER], 2);
    EXPECT_EQ(MGun::WeaponPriorityPoint[MGunClass::AAMACHINEGUN][ET_NAVPOINT], 12);
    EXPECT_EQ(MGun::WeaponPriorityPoint[MGunClass::AAMACHINEGUN][ET_DESTROYER], 0);
    for (const int row : {MGunClass::PLANEGUN, MGunClass::BOMBPLATFORM, MGunClass::CATAPULT})
        for (int t = 0; t < MGun::kPriorityColumns; ++t)
            EXPECT_EQ(MGun::WeaponPriorityPoint[row][t], 0) << row << " " << t;
}

TEST_F(GunFixture, SafeToFireRunsOneLineTestPerLifetime)
{
    MGun::s_GunLink.safeToFireTimeOut = [] { return 1.0f; };
    MGunClass* type = m_Bed.Type("RFS", "{Function='AAMACHINEGUN', Bullet={{Bullet=1}}}");
    MGun& gun = m_Bed.Mount<MGun>(type);
    std::unique_ptr<HitTarget> plane(new HitTarget(ET_PLANE, {0, 100, 300}, {1, 1, 1}));
    EXPECT_TRUE(gun.IsSafeToFire(plane.get()));
    EXPECT_EQ(gun.safeToFireCache.entries.size(), 1u);
    EXPECT_TRUE(gun.IsSafeToFire(plane.get()));
    EXPECT_EQ(gun.safeToFireCache.entries.size(), 1u) << "answered from the cache";
    for (int i = 0; i < 30; ++i)
        gun.MoveCalcMovement(0.05f);
    EXPECT_EQ(gun.safeToFireCache.entries.size(), 0u) << "aged out within 1.2 s";
    MGunClass* artillery = m_Bed.Type("RFS", "{Function='HEAVYARTILLERY', Bullet={{Bullet=2}}}");
    MGun& big = m_Bed.Mount<MGun>(artillery);
    EXPECT_TRUE(big.IsSafeToFire(plane.get()));
    EXPECT_TRUE(big.safeToFireCache.entries.empty()) << "artillery never tests";
}

TEST_F(GunFixture, FailuresAndDamage)
{
    MGunClass* type = m_Bed.Type("RFS", "{Function='AAMACHINEGUN', Bullet={{Bullet=1}}}");
    MGun& gun = m_Bed.Mount<MGun>(type);
    static int regroups = 0;
    MGun::s_GunLink.vehicleCollectGuns = [](MVehicle&) { ++regroups; };
    EXPECT_TRUE(gun.SetFailure("Destroyed", nullptr));
    EXPECT_FALSE(gun.SetFailure("steering", nullptr));
    EXPECT_EQ(g_Issued, (std::vector<int>{MMultiMsg::MT_GUN_SET_DESTROYEDFAILURE}));
    EXPECT_TRUE(gun.DoCmdSwitch(MGun::MSetDestroyedFailureCmdMsg()));
    EXPECT_TRUE(gun.destroyed);
    EXPECT_EQ(regroups, 1);
    bool value = false;
    EXPECT_TRUE(gun.GetFailure("DESTROYED", nullptr, value));
    EXPECT_TRUE(value);
    gun.SetHP(10.0f);
    gun.AddDamage(5.0f);
    EXPECT_EQ(gun.GetHP(), 10.0f) << "a destroyed gun takes no damage";
    gun.ClearFailureCmd(MGun::MSetFireModeCmdMsg(0));
    EXPECT_TRUE(gun.destroyed) << "another message only regroups";
    EXPECT_EQ(regroups, 2);
    gun.DoCmdSwitch(MGun::MClearDestroyedFailureCmdMsg());
    EXPECT_FALSE(gun.destroyed);
}

TEST_F(GunFixture, ContinuousFireAsksForAShotEveryTick)
{
    MGunClass* type = m_Bed.Type("RT", "{Function='AAMACHINEGUN', Bullet={{Bullet=1}}}");
    MGun& gun = m_Bed.Mount<MGun>(type);
    gun.SetContFiring(true);
    EXPECT_TRUE(gun.contFiring);
    const float delay = gun.contFireDelay;
    EXPECT_GE(delay, 0.0f);
    EXPECT_LE(delay, 0.12f);
    gun.SetContFiring(true);
    EXPECT_EQ(gun.contFireDelay, delay) << "switching on again changes nothing";
    g_Issued.clear();
    for (int i = 0; i < 3; ++i)
        gun.MoveCalcMovement(0.05f);
    EXPECT_EQ(g_Issued, (std::vector<int>(3, MMultiMsg::MT_GUN_FIRE)));
    gun.SetContFiring(false);
    g_Issued.clear();
    gun.MoveCalcMovement(0.05f);
    EXPECT_TRUE(g_Issued.empty());
}

TEST_F(GunFixture, SaveAndRestore)
{
    MGunClass* type = m_Bed.Type("RFS", "{Function='FLAK', Bullet={{Bullet=3}, {Bullet=1}}}");
    type->firePositions = {{-1, 0, 0}, {1, 0, 0}};
    MGun& gun = m_Bed.Mount<MGun>(type);
    gun.SetFireMode(1, true);
    gun.loadTime = {MGun::kNoAmmo, 4.0f};
    gun.nextFireBarrel = 1;
    gun.genParam = new FlakGenerateParam(3.5f);
    Orn::cLua lua;
    ASSERT_TRUE(lua.InitDataState());
    Orn::cLua::cVariable root = lua.GetGlobalTable().PushTable("saved");
    {
        LuaSaveInterface save(root);
        gun.Save(save);
    }
    MGun& restored = m_Bed.Mount<MGun>(type);
    {
        LuaLoadInterface load(root);
        restored.LoadGunRecord(load);
    }
    EXPECT_EQ(restored.fireMode, 1);
    EXPECT_EQ(restored.loadTime, (std::vector<float>{MGun::kNoAmmo, 0.0f}))
        << "the empty barrel stays empty, the other comes back loaded";
    EXPECT_EQ(restored.nextFireBarrel, 1);
    ASSERT_NE(dynamic_cast<FlakGenerateParam*>(restored.genParam), nullptr);
    EXPECT_EQ(static_cast<FlakGenerateParam*>(restored.genParam)->m_DistError, 3.5f);

    // Values the type cannot have are refused.
    Orn::cLua::cVariable bad = root.GetVariable("_gun");
    bad.PushInt("fireMode", 7);
    bad.PushInt("nextFireBarrel", 9);
    bad.PushInt("barrelNum", 40);
    MGun& checked = m_Bed.Mount<MGun>(type);
    {
        LuaLoadInterface load(root);
        checked.LoadGunRecord(load);
    }
    EXPECT_EQ(checked.fireMode, 0);
    EXPECT_EQ(checked.nextFireBarrel, 0);
    EXPECT_EQ(checked.barrelNum, 2);
}

} // namespace

namespace
{

TEST_F(GunFixture, AReceivedGunMustSitOnAPlaceOfItsUnit)
{
    MGunClass* type = m_Bed.Type("RT", "{Function='AAMACHINEGUN', Bullet={{Bullet=1}}}");
    type->m_Prepared = true;
    std::vector<MDeviceClass*>& index = MDeviceClassManager::Instance().m_Classes;
    index.assign(4, nullptr);
    index[3] = type;
    struct Case
    {
        bool knownParent;
        uint8_t platform;
        bool made;
    };
    const Case kCases[] = {{true, 0, true}, {true, 5, false}, {false, 0, false}};
    for (const Case& c : kCases)
    {
        MGun::MCreateMsg msg;
        msg.mClassId = 3;
        msg.mParentId = c.knownParent ? m_Bed.Unit().mId : 4000;
        msg.platform = c.platform;
        msg.destroyed = true;
        MNetEntity* made = msg.ClientReceiveCreate();
        EXPECT_EQ(made != nullptr, c.made) << c.knownParent << " " << int(c.platform);
        if (auto* gun = dynamic_cast<MGun*>(made))
        {
            EXPECT_TRUE(gun->destroyed);
            EXPECT_EQ(gun->m_PlatformIndex, c.platform);
            EXPECT_TRUE(gun->IsA(ET_RT_GUN));
        }
        delete made;
    }
    index.clear();
}

TEST_F(GunFixture, AFireModeTheGunLacksIsIgnored)
{
    MGunClass* type = m_Bed.Type("RFS", "{Function='AAMACHINEGUN', Bullet={{Bullet=1}, {Bullet=3}}}");
    MGun& gun = m_Bed.Mount<MGun>(type);
    EXPECT_TRUE(gun.DoCmdSwitch(MGun::MSetFireModeCmdMsg(1)));
    EXPECT_EQ(gun.fireMode, 1);
    EXPECT_TRUE(gun.DoCmdSwitch(MGun::MSetFireModeCmdMsg(3)));
    EXPECT_EQ(gun.fireMode, 1);
}

} // namespace
