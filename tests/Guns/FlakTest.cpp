// Flak shells: armed after their minimum range, choosing the nearest plane, torpedo boat or
// landing ship near the path, bursting at the predicted distance, and sparing their gun's unit.
#include "GunsTestSupport.h"

#include "GenerateParam.h"
#include "MFlakBullet.h"
#include "MFlakBulletClass.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

using GunsTest::BulletTable;
using GunsTest::GunWorld;
using GunsTest::HitTarget;

std::vector<SEntity*> g_FlakEnemies;

class FlakShell : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_FlakEnemies.clear();
        MFlakBullet::s_EnemyUnits = [](int, std::vector<SEntity*>& out) { out = g_FlakEnemies; };
        MFlakBullet::s_CalcTargetPos = nullptr;
    }
    void TearDown() override { MFlakBullet::s_EnemyUnits = nullptr; }

    // A shell flying along +z at 400 m/s (20 m a tick) from the origin, 100 m up.
    MFlakBullet& Shell(float distErr = 0.0f)
    {
        Orn::tRefPtr<MBulletClass> type = MBulletClass::Get(1);
        FlakGenerateParam param(distErr);
        return *static_cast<MFlakBullet*>(
            type->Generate(0, 0, {0, 100, 0}, {0, 0, 1}, false, false, distErr != 0.0f ? &param : nullptr));
    }
    HitTarget& Enemy(EntityTypes type, const Orn::cVector3& at)
    {
        m_Targets.emplace_back(new HitTarget(type, at, {1, 1, 1}));
        g_FlakEnemies.push_back(m_Targets.back().get());
        return *m_Targets.back();
    }
    void Fly(MFlakBullet& shell, int ticks)
    {
        for (int i = 0; i < ticks && !shell.mKillRequested; ++i)
        {
            shell.MoveExtrapolate(0.05f);
            shell.ActualizePrePhase();
            shell.MoveCalcMovement(0.05f);
        }
    }

    GunWorld m_World;
    BulletTable m_Table{"Bullets = { [1] = {Type='Flak', V0=400, Range=2000, MinRange=200, NoGravity=true,"
                        " ExplAirEfx=9, Blast={BlastRange=10, BlastDamageMin=50}} }"};
    std::vector<std::unique_ptr<HitTarget>> m_Targets;
};

TEST_F(FlakShell, ArmsAfterItsMinimumRange)
{
    Orn::tRefPtr<MBulletClass> type = MBulletClass::Get(1);
    EXPECT_FLOAT_EQ(static_cast<MFlakBulletClass*>(type.Get())->armTime, 0.5f);
    // Beside the path: the line test passes it, the choice would not.
    Enemy(ET_FIGHTER, {5, 100, 100});
    MFlakBullet& shell = Shell();
    Fly(shell, 10);
    EXPECT_FALSE(shell.shouldBlast) << "not before 0.5 s";
    EXPECT_FALSE(shell.mKillRequested);
}

TEST_F(FlakShell, ChoosesTheNearestTargetKind)
{
    struct Case
    {
        EntityTypes near;
        bool chosen;
    };
    const Case kCases[] = {
        {ET_FIGHTER, true}, {ET_TORPEDOBOAT, true}, {ET_LANDINGSHIP, true}, {ET_DESTROYER, false},
    };
    for (const Case& c : kCases)
    {
        g_FlakEnemies.clear();
        m_Targets.clear();
        // Armed in the eleventh tick, from 200 to 220 m: the choice radius is 30 m round 210.
        Enemy(ET_FIGHTER, {5, 100, 235});
        Enemy(c.near, {5, 100, 225});
        MFlakBullet& shell = Shell();
        Fly(shell, 11);
        ASSERT_TRUE(shell.shouldBlast) << c.near;
        // The intercept (the target itself here) decides how far the shell still flies.
        EXPECT_NEAR(shell.blastDist + 20.0f, c.chosen ? 25.0f : 35.0f, 1e-2f) << c.near;
    }
}

TEST_F(FlakShell, BurstsAtTheCountedDistanceAndSparesItsUnit)
{
    std::unique_ptr<HitTarget> ownShip(new HitTarget(ET_DESTROYER, {-6, 100, 220}, {1, 1, 1}));
    HitTarget& plane = Enemy(ET_FIGHTER, {5, 100, 225});
    MFlakBullet& shell = Shell(-0.5f);
    EXPECT_FLOAT_EQ(shell.distErr, -5.0f) << "the parameter times the blast range";
    shell.owner = ownShip.get();
    Fly(shell, 40);
    ASSERT_TRUE(shell.mKillRequested);
    EXPECT_NEAR(shell.ValidateWorld().GetTranslation().z, 220.0f, 1e-2f) << "5 m short of the plane";
    m_World.Settle();
    EXPECT_TRUE(ownShip->m_Hits.empty());
    ASSERT_EQ(plane.m_Hits.size(), 1u);
    EXPECT_TRUE(plane.m_Hits[0].fullBlast);
    EXPECT_EQ(TvEfxLog::Count(TvEfxLog::Create, 9), 1u);
}

TEST_F(FlakShell, WithoutATargetItBurstsAtTheEndOfItsRange)
{
    Enemy(ET_FIGHTER, {0, 100, 4000});
    MFlakBullet& shell = Shell();
    Fly(shell, 200);
    ASSERT_TRUE(shell.mKillRequested);
    EXPECT_NEAR(shell.ValidateWorld().GetTranslation().z, 2000.0f, 25.0f);
    EXPECT_EQ(TvEfxLog::Count(TvEfxLog::Create, 9), 1u);
}

TEST_F(FlakShell, AZeroLengthStepNeverBursts)
{
    Enemy(ET_FIGHTER, {0, 100, 0});
    Orn::tRefPtr<MBulletClass> type = MBulletClass::Get(1);
    auto& shell = *static_cast<MFlakBullet*>(type->Generate(0, 0, {0, 100, 0}, {0, 0, 0}, false, false, nullptr));
    Fly(shell, 20);
    EXPECT_FALSE(shell.shouldBlast);
    EXPECT_FALSE(shell.mKillRequested);
}

} // namespace
