// The whole road: a turret turns to its elevation, fires a shell, the shell flies its ticks and
// strikes a ship 800 m away, which takes the hit and its blast with damage above its armour.
#include "GunsTestSupport.h"

#include "MBullet.h"
#include "MBulletClass.h"
#include "MPlatform.h"
#include "MSingleTurningGun.h"
#include "MVehicle.h"
#include "SScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{

using GunsTest::BulletTable;
using GunsTest::GunBed;
using GunsTest::GunWorld;
using GunsTest::HitTarget;

TEST(FireAtShip, AShellFromATurretDamagesAShip)
{
    GunWorld world;
    BulletTable table("Bullets = { [4] = {Type='Artillery', Name='Shell127', V0=300, Range=9000, FlyTime=60,"
                      " DamageMin=40, DamageMax=60, Blast={BlastRange=6, BlastDamageMin=20, BlastDamageMax=30},"
                      " ExplWaterEfx=15, ExplGroundEfx=16, ExplArmorEfx=17} }");
    GunBed bed(world);
    FireWindow all;
    all.flags = FireWindow::CAN_MOVE | FireWindow::CAN_FIRE;
    all.minHorzAngle = -MPlatform::kWindowLimit;
    all.maxHorzAngle = MPlatform::kWindowLimit;
    all.minVertAngle = -0.1f;
    all.maxVertAngle = 0.8f;
    ASSERT_TRUE(bed.Platform().AddFireWindow(all));
    Orn::cMatrix4x4 deck = Orn::cMatrix4x4::Identity();
    deck.SetRow(3, {0, 10, 0});
    bed.Unit().SetLocal(deck);
    MGunClass* type = bed.Type("ST", "{Function='MEDIUMARTILLERY', HorzRotSpeed=0.5, VertRotSpeed=0.5,"
                                     " Bullet={{Bullet=4, ReloadTime=4}}}");
    auto& turret = bed.Mount<MSingle_Turning_Gun>(type);
    Orn::tRefPtr<MBulletClass> shell = MBulletClass::Get(4);
    std::unique_ptr<HitTarget> ship(new HitTarget(ET_DESTROYER, {0, 5, 800}, {6, 5, 50}));

    // The 45-degree speed carries the shell; aim by the vacuum range formula.
    const float v = shell->V0;
    const float elevation = 0.5f * std::asin(9.81f * 800.0f / (v * v));
    ASSERT_TRUE(turret.TurnTo(0.0f, elevation));
    for (int i = 0; i < 40; ++i)
    {
        turret.MoveExtrapolate(0.05f);
        turret.ActualizePrePhase();
        turret.MoveCalcMovement(0.05f);
    }
    ASSERT_NEAR(turret.baseVertAngle, elevation, 1e-3f);
    turret.Move(0.0f);
    ASSERT_TRUE(turret.Fire());

    MBullet* flying = nullptr;
    for (SEntity* e = world.Scene().Entities().mFirst; e != nullptr; e = e->mNextInScene)
        if (auto* b = dynamic_cast<MBullet*>(e))
            flying = b;
    ASSERT_NE(flying, nullptr);
    EXPECT_EQ(flying->owner.Get(), &bed.Unit()) << "the unit is the shooter";
    for (int tick = 0; tick < 400 && !flying->mKillRequested; ++tick)
    {
        flying->MoveExtrapolate(0.05f);
        flying->ActualizePrePhase();
        flying->MoveCalcMovement(0.05f);
    }
    ASSERT_TRUE(flying->mKillRequested);
    world.Settle();
    ASSERT_GE(ship->m_Hits.size(), 1u);
    const cEntityHit& hit = ship->m_Hits[0];
    EXPECT_GT(hit.GetHitDamage(2.0f), 0.0f);
    EXPECT_EQ(TvEfxLog::Count(TvEfxLog::Create, 17), 1u) << "the armour impact played once";
}

} // namespace
