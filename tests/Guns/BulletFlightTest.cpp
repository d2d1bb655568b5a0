// A gun projectile in the fixed tick: the parabola it flies, the water, its expiry, its shooter,
// its trails and what it saves.
#include "GunsTestSupport.h"

#include "LuaLoadInterface.h"
#include "LuaSaveInterface.h"

#include "MBullet.h"
#include "MBulletClass.h"
#include "SGameEntity.h"
#include "TvEfx.h"
#include "TvExtrapolated.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{

using GunsTest::BulletTable;
using GunsTest::GunWorld;
using GunsTest::HitTarget;

constexpr float kTick = TvExtrapolated::DefTimeSlice;

// One fixed tick as the scene runs it.
void FlyTick(MBullet& b)
{
    b.MoveExtrapolate(kTick);
    b.ActualizePrePhase();
    b.MoveCalcMovement(kTick);
}

MBullet& Fire(MBulletClass& type, const Orn::cVector3& at, const Orn::cVector3& dir, bool tracers = false)
{
    return *static_cast<MBullet*>(type.Generate(0, 0, at, dir, tracers, false, nullptr));
}

TEST(MBullet, ArtilleryFliesTheVacuumParabolaAtEveryTimeScale)
{
    for (const float v0 : {50.0f, 99.045f, 200.0f, 400.0f})
    {
        GunWorld world;
        BulletTable table("Bullets = { [1] = {Type='Artillery', DamageMin=80, Range=1000, V0=" +
                          std::to_string(v0) + "} }");
        Orn::tRefPtr<MBulletClass> type = MBulletClass::Get(1);
        const float s = std::sqrt(0.5f);
        MBullet& b = Fire(*type, {0, 0.5f, 0}, {0, s, s});
        const Orn::cVector3 v = b.velocity;
        // The parabola of the launch velocity in scaled time.
        float t = 0.0f;
        for (int i = 0; i < 100 && !b.mKillRequested; ++i)
        {
            FlyTick(b);
            t += kTick * type->TimeScale;
            const Orn::cVector3 p = b.tickStartPos;
            EXPECT_NEAR(p.z, v.z * t, 0.05f) << "v0 " << v0 << " tick " << i;
            EXPECT_NEAR(p.y, 0.5f + v.y * t - 4.905f * t * t, 0.1f) << "v0 " << v0 << " tick " << i;
        }
    }
}

TEST(MBullet, ArtilleryComesDownWhereItsLaunchVelocityCarriesIt)
{
    GunWorld world;
    BulletTable table("Bullets = { [1] = {Type='Artillery', DamageMin=80, Range=1000, V0=200, ExplWaterHit=true,"
                      " ExplWaterEfx=3} }");
    Orn::tRefPtr<MBulletClass> type = MBulletClass::Get(1);
    const float s = std::sqrt(0.5f);
    MBullet& b = Fire(*type, {0, 0.5f, 0}, {0, s, s});
    const Orn::cVector3 v = b.velocity;
    const float flight = (v.y + std::sqrt(v.y * v.y + 2.0f * 9.81f * 0.5f)) / 9.81f;
    int ticks = 0;
    while (!b.mKillRequested && ticks < 1000)
    {
        FlyTick(b);
        ++ticks;
    }
    ASSERT_TRUE(b.mKillRequested);
    const std::vector<TvEfxLog::Entry> log = TvEfxLog::Entries();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().m_DefId, 3);
    EXPECT_NEAR(log.back().m_Position.z, v.z * flight, 1.0f);
    // The launch loses one tick of gravity, so a shell fired at 45 degrees falls a few metres short.
    EXPECT_NEAR(log.back().m_Position.z, 1000.0f, 10.0f);
}

TEST(MBullet, NoGravityFliesStraight)
{
    GunWorld world;
    BulletTable table("Bullets = { [1] = {Type='Bullet', V0=100, NoGravity=true} }");
    Orn::tRefPtr<MBulletClass> type = MBulletClass::Get(1);
    MBullet& b = Fire(*type, {0, 50, 0}, {0, 0, 1});
    for (int i = 0; i < 10; ++i)
        FlyTick(b);
    EXPECT_EQ(b.velocity.y, 0.0f);
    EXPECT_EQ(b.tickStartPos.y, 50.0f);
    EXPECT_NEAR(b.tickStartPos.z, 50.0f, 1e-3f);
}

TEST(MBullet, UnderWaterItSlowsAndRunsStraight)
{
    GunWorld world;
    BulletTable table("Bullets = { [1] = {Type='Bullet', V0=100, TravelEfx=4, WaterTravelEfx=5} }");
    Orn::tRefPtr<MBulletClass> type = MBulletClass::Get(1);
    MBullet& b = Fire(*type, {0, -5, 0}, {0, 0, 1}, true);
    ASSERT_EQ(b.UnderWaterMode(), MBulletBase::UW_UNDER);
    ASSERT_NE(b.tracer.Get(), nullptr);
    EXPECT_TRUE(b.tracer->m_Stopped) << "a tracer made under water starts stopped";
    EXPECT_FALSE(b.waterTrail->m_Stopped);
    float speed = b.GetVelocityMagnitude();
    for (int i = 0; i < 3; ++i)
    {
        FlyTick(b);
        EXPECT_NEAR(b.GetVelocityMagnitude(), speed * 0.95f, 1e-3f);
        speed = b.GetVelocityMagnitude();
    }
    EXPECT_EQ(b.tickStartPos.y, -5.0f);
}

TEST(MBullet, UnderWaterWithoutFlightTimeIsCapped)
{
    GunWorld world;
    BulletTable table("Bullets = { [1] = {Type='Bullet', V0=1} }");
    Orn::tRefPtr<MBulletClass> type = MBulletClass::Get(1);
    ASSERT_EQ(type->FlyTime, 3.4028235e38f);
    MBullet& b = Fire(*type, {0, -5, 0}, {0, 0, 1});
    int ticks = 0;
    while (!b.mKillRequested && ticks < 10000)
    {
        FlyTick(b);
        ++ticks;
    }
    // Ten seconds of single-precision ticks.
    EXPECT_GE(ticks, 200);
    EXPECT_LE(ticks, 201);
}

TEST(MBullet, FlyTimeEndsOnTheTwentiethTick)
{
    GunWorld world;
    BulletTable table("Bullets = { [1] = {Type='Bullet', V0=10, FlyTime=1.0, NoGravity=true} }");
    Orn::tRefPtr<MBulletClass> type = MBulletClass::Create(1);
    MBullet& b = Fire(*type, {0, 100, 0}, {0, 0, 1});
    int ticks = 0;
    while (!b.mKillRequested)
    {
        FlyTick(b);
        ++ticks;
    }
    EXPECT_EQ(ticks, 20);
    EXPECT_EQ(b.mKillReason, SEntity::KR_SOFT);
}

TEST(MBullet, TheShooterIsNeverHit)
{
    GunWorld world;
    BulletTable table("Bullets = { [1] = {Type='Bullet', V0=100, NoGravity=true, DamageMin=5, DamageMax=5} }");
    Orn::tRefPtr<MBulletClass> type = MBulletClass::Get(1);
    // Entities come zeroed from their allocator, never from the stack.
    std::unique_ptr<HitTarget> ownShip(new HitTarget(ET_SHIP, {0, 10, 2}, {3, 3, 3}));
    std::unique_ptr<HitTarget> otherShip(new HitTarget(ET_SHIP, {0, 10, 20}, {3, 3, 3}));
    HitTarget& shooter = *ownShip;
    HitTarget& other = *otherShip;
    MBullet& b = Fire(*type, {0, 10, 0}, {0, 0, 1});
    b.SetBBOwner(&shooter);
    for (int i = 0; i < 6 && !b.mKillRequested; ++i)
        FlyTick(b);
    world.Settle();
    EXPECT_TRUE(shooter.m_Hits.empty());
    ASSERT_EQ(other.m_Hits.size(), 1u);
    EXPECT_EQ(other.m_Hits[0].hitDamage, 5.0f);
    EXPECT_EQ(other.m_Notifies, 1);
    EXPECT_NEAR(other.m_Hits[0].pos.z, 17.0f, 1e-3f);
}

TEST(MBullet, TheTracerLeadsAlongTheVelocity)
{
    GunWorld world;
    BulletTable table("Bullets = { [1] = {Type='Bullet', V0=500, NoGravity=true, TravelEfx=4} }");
    Orn::tRefPtr<MBulletClass> type = MBulletClass::Get(1);
    MBullet& b = Fire(*type, {0, 10, 0}, {1, 0, 0}, true);
    b.tracerLead = 0.08f;
    b.Move(0.0f);
    ASSERT_NE(b.tracer.Get(), nullptr);
    EXPECT_NEAR(b.tracer->m_LocalMatrix.GetTranslation().x, 40.0f, 1e-3f);
    // Straight up only the position follows.
    MBullet& up = Fire(*type, {0, 10, 0}, {0, 1, 0}, true);
    up.tracerLead = 0.08f;
    const Orn::cVector3 axis = up.tracer->m_LocalMatrix.GetRow(2);
    up.Move(0.0f);
    EXPECT_NEAR(up.tracer->m_LocalMatrix.GetTranslation().y, 50.0f, 1e-3f);
    EXPECT_EQ(up.tracer->m_LocalMatrix.GetRow(2).x, axis.x);
}

TEST(MBullet, AMissingTracerIsTriedAgainEachFrame)
{
    GunWorld world;
    BulletTable table("Bullets = { [1] = {Type='Bullet', V0=500, NoGravity=true, TravelEfx=4} }");
    Orn::tRefPtr<MBulletClass> type = MBulletClass::Get(1);
    struct Case
    {
        bool wanted, second;
        int made;
    };
    // No fallback from the second effect to the first here, unlike at firing.
    const Case kCases[] = {{true, false, 4}, {true, true, 0}, {false, false, 0}};
    for (const Case& c : kCases)
    {
        MBullet& b = Fire(*type, {0, 10, 0}, {1, 0, 0}, false);
        b.tracersWanted = c.wanted;
        b.useTravelEfx2 = c.second;
        b.Move(0.0f);
        if (c.made == 0)
            EXPECT_EQ(b.tracer.Get(), nullptr) << c.wanted << c.second;
        else
        {
            ASSERT_NE(b.tracer.Get(), nullptr);
            EXPECT_EQ(b.tracer->m_Definition->m_Id, c.made);
            EXPECT_FALSE(b.tracer->m_Stopped);
        }
    }
}

TEST(MBullet, SaveAndRestoreKeepTheFlight)
{
    GunWorld world;
    BulletTable table("Bullets = { [9] = {Type='Bullet', V0=100, TravelEfx=4} }");
    Orn::tRefPtr<MBulletClass> type = MBulletClass::Get(9);
    MBullet& b = Fire(*type, {0, 10, 0}, {0, 0, 1}, true);
    b.flyTime = 0.75f;
    b.hitDamageMul = 2.0f;
    b.playerIndex = 3;
    Orn::cLua lua;
    ASSERT_TRUE(lua.InitDataState());
    Orn::cLua::cVariable root = lua.GetGlobalTable().PushTable("saved");
    {
        LuaSaveInterface save(root);
        b.Save(save);
    }
    EXPECT_EQ(root.GetVariable("bulletclass").GetInt(0), 9);
    std::unique_ptr<MBullet> kept(new MBullet());
    MBullet& restored = *kept;
    restored.bulletClass = type.Get();
    {
        LuaLoadInterface load(root);
        restored.LoadBulletRecord(load);
    }
    EXPECT_EQ(restored.velocity.z, 100.0f);
    EXPECT_EQ(restored.flyTime, 0.75f);
    EXPECT_EQ(restored.hitDamageMul, 2.0f);
    EXPECT_EQ(restored.playerIndex, 3);
    EXPECT_NE(restored.tracer.Get(), nullptr) << "saved with trails, restored with trails";
    EXPECT_EQ(restored.collOwner.Get(), nullptr);

    // Without a type the record names one; one the game does not know drops the projectile.
    std::unique_ptr<MBullet> typeless(new MBullet());
    {
        LuaLoadInterface load(root);
        typeless->LoadBulletRecord(load);
    }
    EXPECT_EQ(typeless->bulletClass, type.Get());
    root.PushInt("bulletclass", 77);
    std::unique_ptr<MBullet> unknown(new MBullet());
    {
        LuaLoadInterface load(root);
        unknown->LoadBulletRecord(load);
    }
    EXPECT_EQ(unknown->bulletClass, nullptr);
    EXPECT_TRUE(unknown->mKillRequested);
}

} // namespace
