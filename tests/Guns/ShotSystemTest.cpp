// What one step of a projectile strikes: entities before water, the water both ways, terrain and
// planes, a plane moving as a projectile, a client's bomb, and the blast around an impact.
#include "GunsTestSupport.h"

#include "MBullet.h"
#include "MBulletClass.h"
#include "MShotSystem.h"
#include "TvEfx.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using GunsTest::BulletTable;
using GunsTest::GunWorld;
using GunsTest::HitTarget;

const char* const kShotBullets = "Bullets = {"
                                 " [1] = {Type='Bullet', V0=100, DamageMin=7, ExplWaterEfx=1, ExplArmorEfx=2,"
                                 "        ExplGroundEfx=3, ExplLightArmorEfx=4, ExplUnderWaterArmorEfx=5},"
                                 " [2] = {Type='Bullet', V0=100, ExplWaterHit=true, ExplWaterEfx=1},"
                                 " [3] = {Type='Kamikaze', ExplWaterHit=true},"
                                 " [4] = {Type='Bullet', V0=100, ExplArmorEfx=2, Blast={BlastRange=10,"
                                 "        BlastDamageMin=30}} }";

int Step(MBullet& b, const Orn::cVector3& from, const Orn::cVector3& to, SEntity* shooter = nullptr)
{
    Orn::cVector3 dir{0.0f, 0.0f, 0.0f};
    float unused = 0.0f;
    return MShotSystem::Bullet(true, true, from, to, &b, shooter, b.bulletClass, dir, unused);
}

class ShotSystem : public ::testing::Test
{
protected:
    MBullet& Make(int id, const Orn::cVector3& at, EntityTypes type = ET_BULLET)
    {
        Orn::tRefPtr<MBulletClass> t = MBulletClass::Get(id);
        auto* b = static_cast<MBullet*>(t->Generate(0, 0, at, {0, 0, 1}, false, false, nullptr));
        b->mType = type;
        return *b;
    }
    HitTarget& Target(EntityTypes type, const Orn::cVector3& at, const Orn::cVector3& half = {2, 2, 2})
    {
        m_Targets.emplace_back(new HitTarget(type, at, half));
        return *m_Targets.back();
    }
    size_t Effects(int id) const { return TvEfxLog::Count(TvEfxLog::Create, id); }

    GunWorld m_World;
    BulletTable m_Table{kShotBullets};
    std::vector<std::unique_ptr<HitTarget>> m_Targets;
};

TEST_F(ShotSystem, ImpactsByWhatIsStruck)
{
    struct Case
    {
        EntityTypes target;
        Orn::cVector3 at, from, to;
        int event, effect;
    };
    const Case kCases[] = {
        {ET_SHIP, {0, 10, 15}, {0, 10, 0}, {0, 10, 20}, MShotSystem::BE_HIT, 2},
        {ET_LANDSCAPE, {0, 10, 15}, {0, 10, 0}, {0, 10, 20}, MShotSystem::BE_GROUND, 3},
        {ET_PLANE, {0, 10, 15}, {0, 10, 0}, {0, 10, 20}, MShotSystem::BE_LIGHTARMOR, 4},
        // Diving into the sea before a ship behind the splash point: the ship wins.
        {ET_SHIP, {0, -1, 15}, {0, 2, 0}, {0, -2, 20}, MShotSystem::BE_HIT, 2},
    };
    for (const Case& c : kCases)
    {
        TvEfxLog::Clear();
        HitTarget& t = Target(c.target, c.at);
        MBullet& b = Make(1, c.from);
        EXPECT_EQ(Step(b, c.from, c.to), c.event) << c.target;
        EXPECT_EQ(Effects(c.effect), 1u) << c.target;
        EXPECT_EQ(Effects(1), 0u) << "no splash: " << c.target;
        EXPECT_TRUE(b.mKillRequested);
        EXPECT_EQ(b.mKillReason, SEntity::KR_HARM);
        m_World.Settle();
        ASSERT_EQ(t.m_Hits.size(), 1u) << c.target;
        EXPECT_EQ(t.m_Hits[0].hitDamage, 7.0f);
        m_Targets.clear();
    }
}

TEST_F(ShotSystem, TheWaterSurfaceBothWays)
{
    MBullet& dive = Make(1, {0, 5, 0});
    EXPECT_EQ(Step(dive, {0, 5, 0}, {0, -5, 10}), 0);
    EXPECT_EQ(dive.UnderWaterMode(), MBulletBase::UW_UNDER);
    EXPECT_EQ(Step(dive, {0, -5, 10}, {0, 5, 20}), 0);
    EXPECT_EQ(dive.UnderWaterMode(), MBulletBase::UW_OVER);
    EXPECT_FALSE(dive.mKillRequested);

    MBullet& splash = Make(2, {0, 5, 0});
    EXPECT_EQ(Step(splash, {0, 5, 0}, {0, -5, 10}), MShotSystem::BE_WATER);
    ASSERT_EQ(Effects(1), 1u);
    EXPECT_NEAR(TvEfxLog::Entries().back().m_Position.z, 5.0f, 1.0f) << "at the crossing point";
    EXPECT_TRUE(splash.mKillRequested);
}

TEST_F(ShotSystem, AShortStepDoesNothing)
{
    Target(ET_SHIP, {0, 10, 0});
    MBullet& b = Make(1, {0, 10, 0});
    EXPECT_EQ(Step(b, {0, 10, 0}, {0, 10, 0.0003f}), 0);
    EXPECT_EQ(TvEfxLog::Entries().size(), 0u);
    EXPECT_FALSE(b.mKillRequested);
}

TEST_F(ShotSystem, APlaneMovingAsAProjectile)
{
    static SEntity* squadron = nullptr;
    static int grace = 0;
    static SEntity* base = nullptr;
    static int splashes = 0;
    MShotSystem::s_Link.planeSquadron = [](SEntity*) { return squadron; };
    MShotSystem::s_Link.planeFlightTime = [](SEntity*) { return 1.0f; };
    MShotSystem::s_Link.planeIsFlying = [](SEntity*) { return true; };
    MShotSystem::s_Link.planeRunwayBase = [](SEntity*) { return base; };
    MShotSystem::s_Link.planeGraceCounter = [](SEntity*) { return &grace; };
    MShotSystem::s_Link.planeStartSplashEfx = [](SEntity*) { ++splashes; };

    // Reaching the water: event 2, not killed; a dead plane splashes.
    MBullet& plane = Make(2, {0, 5, 0}, ET_PLANE);
    plane.mDeadMeat = true;
    EXPECT_EQ(Step(plane, {0, 5, 0}, {0, -5, 10}), MShotSystem::BE_WATER);
    EXPECT_FALSE(plane.mKillRequested);
    EXPECT_EQ(splashes, 1);

    // Its own carrier in the first seconds of flight does not count while the grace lasts.
    HitTarget& carrier = Target(ET_SHIP, {0, 10, 15});
    base = &carrier;
    squadron = &carrier;
    grace = 1;
    MBullet& landing = Make(1, {0, 10, 0}, ET_PLANE);
    EXPECT_EQ(Step(landing, {0, 10, 0}, {0, 10, 20}), 0);
    EXPECT_EQ(grace, 5);
    grace = 0;
    EXPECT_EQ(Step(landing, {0, 10, 0}, {0, 10, 20}), MShotSystem::BE_HIT);

    // Nothing struck: the grace counts down while flying.
    grace = 3;
    MBullet& cruising = Make(1, {0, 100, 0}, ET_PLANE);
    EXPECT_EQ(Step(cruising, {0, 100, 0}, {0, 100, 20}), 0);
    EXPECT_EQ(grace, 2);
    MShotSystem::ResetLink();
}

TEST_F(ShotSystem, AKamikazeFliesThroughItsOwnSquadron)
{
    static SEntity* squadron = nullptr;
    MShotSystem::s_Link.planeSquadron = [](SEntity*) { return squadron; };
    HitTarget& wingman = Target(ET_PLANE, {0, 100, 15});
    HitTarget& lead = Target(ET_SHIP, {0, 0, 0}, {0.1f, 0.1f, 0.1f});
    squadron = &lead;
    MBullet& kamikaze = Make(1, {0, 100, 0}, ET_PLANE);
    kamikaze.bulletClass = MBulletClass::Create(3).Get();
    EXPECT_EQ(Step(kamikaze, {0, 100, 0}, {0, 100, 20}), 0);
    m_World.Settle();
    EXPECT_TRUE(wingman.m_Hits.empty());
    // Another kind of crash into the same plane counts.
    kamikaze.bulletClass = MBulletClass::Get(1).Get();
    EXPECT_EQ(Step(kamikaze, {0, 100, 0}, {0, 100, 20}), MShotSystem::BE_LIGHTARMOR);
    MShotSystem::ResetLink();
}

TEST_F(ShotSystem, AClientBombWaitsForTheServer)
{
    MShotSystem::s_Link.networkMode = [] { return 2; };
    HitTarget& ship = Target(ET_SHIP, {0, 10, 15});
    MBullet& bomb = Make(2, {0, 10, 0}, ET_BOMB);
    EXPECT_EQ(Step(bomb, {0, 10, 0}, {0, 10, 20}), 0);
    m_World.Settle();
    EXPECT_TRUE(ship.m_Hits.empty());
    EXPECT_FALSE(bomb.mKillRequested);
    EXPECT_EQ(Step(bomb, {0, 5, 0}, {0, -5, 10}), 0) << "nor does it burst at the water";
    EXPECT_EQ(Effects(1), 0u);
    MShotSystem::ResetLink();
}

TEST_F(ShotSystem, ABlastSparesOneEntityAndHitsTheRestFromBelow)
{
    HitTarget& shooter = Target(ET_SHIP, {0, 0, -3});
    HitTarget& near = Target(ET_SHIP, {0, 0, 3});
    HitTarget& far = Target(ET_SHIP, {0, 0, 40});
    MBullet& shell = Make(4, {0, 0, 0});
    float range = 10.0f;
    float damage = 30.0f;
    MShotSystem::Blast({0, 0, 0}, range, damage, false, &shooter, &shell);
    m_World.Settle();
    EXPECT_TRUE(shooter.m_Hits.empty());
    EXPECT_TRUE(far.m_Hits.empty());
    ASSERT_EQ(near.m_Hits.size(), 1u);
    EXPECT_EQ(near.m_Hits[0].blastDamage, 30.0f);
    EXPECT_EQ(near.m_Hits[0].bullet, &shell);
    EXPECT_FALSE(near.m_Hits[0].fullBlast);
}

TEST_F(ShotSystem, AHitWithABlastTypeBlastsAroundTheImpact)
{
    HitTarget& struck = Target(ET_SHIP, {0, 10, 15});
    HitTarget& beside = Target(ET_SHIP, {5, 10, 15});
    MBullet& shell = Make(4, {0, 10, 0});
    EXPECT_EQ(Step(shell, {0, 10, 0}, {0, 10, 20}), MShotSystem::BE_HIT);
    m_World.Settle();
    EXPECT_EQ(struck.m_Hits.size(), 2u) << "the hit and the blast";
    ASSERT_EQ(beside.m_Hits.size(), 1u);
    EXPECT_EQ(beside.m_Hits[0].blastDamage, 30.0f);
}

} // namespace
