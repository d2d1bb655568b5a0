// The unit's damage estimate over its guns: penetration and mean damage, groups counted by the
// question, loaded barrels, fire arcs, the water and fire terms, the cap, and the table by range.
#include "GunsTestSupport.h"

#include "MBulletClass.h"
#include "MGunClass.h"
#include "MGunMsgs.h"
#include "MPlatform.h"
#include "MSingleTurningGun.h"
#include "MVehicle.h"
#include "ShipGlobals.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using GunsTest::BulletTable;
using GunsTest::GunBed;
using GunsTest::GunWorld;
using Params = MVehicle::DamageCalculationParams;

// Shells of 40..60 reaching 2000 m; a light round of 10 reaching 1000 m.
const char* const kEstimateBullets =
    "Bullets = { [4] = {Type='Artillery', Name='Shell', V0=300, Range=2000, DamageMin=40, DamageMax=60,"
    " WaterDamage=1, FireChance=50, FireDamage=100},"
    " [1] = {Type='Bullet', Name='Round', V0=800, Range=1000, DamageMin=10, DamageMax=10} }";

class DamageEstimate : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MGun::ResetGunLink();
        ShipGlobals::ResetInstance();
        FireWindow all;
        all.flags = FireWindow::CAN_MOVE | FireWindow::CAN_FIRE;
        all.minHorzAngle = -0.5f;
        all.maxHorzAngle = 0.5f;
        all.minVertAngle = -0.1f;
        all.maxVertAngle = 0.8f;
        m_Bed.Platform().AddFireWindow(all);
    }
    void TearDown() override
    {
        ShipGlobals::ResetInstance();
        MGun::ResetGunLink();
    }
    MGun& Gun(const char* function, const char* modes = "{{Bullet=4, ReloadTime=4}}")
    {
        MGunClass* type = m_Bed.Type("ST", std::string("{Function='") + function +
                                               "', HorzRotSpeed=0.5, VertRotSpeed=0.5, Bullet=" + modes + "}");
        // As a scene prepares its gun types: their projectiles are checked.
        type->Prepare(false);
        return m_Bed.Mount<MSingle_Turning_Gun>(type);
    }
    static Params Question(float distance, float armour, float hp)
    {
        Params p;
        p.distance = distance;
        p.armour = armour;
        p.targetHP = hp;
        p.timeWindow = 20.0f;
        p.loadTime = 30.0f;
        return p;
    }

    GunWorld m_World;
    BulletTable m_Table{kEstimateBullets};
    GunBed m_Bed{m_World};
};

TEST_F(DamageEstimate, ArmourAndHitPointsShapeOneGunsDamage)
{
    Gun("MEDIUMARTILLERY");
    // One barrel, a shot every 4 s for 20 s: 5 hits at full accuracy.
    struct Case
    {
        float armour;
        float hp;
        float damage;
    };
    const Case kCases[] = {
        {0.0f, 1000.0f, 250.0f},  // mean 50 a hit
        {40.0f, 1000.0f, 50.0f},  // armour at lo: factor 1, mean (60 - 40) / 2
        {50.0f, 1000.0f, 12.5f},  // factor 0.5: 2.5 hits of 5
        {60.0f, 1000.0f, 0.0f},   // armour at hi: no harm
        {80.0f, 1000.0f, 0.0f},
        {0.0f, 30.0f, 120.0f},    // a hit kills outright: 5 x 30, capped at 4 x 30
    };
    for (const Case& c : kCases)
    {
        Params p = Question(500.0f, c.armour, c.hp);
        EXPECT_FLOAT_EQ(m_Bed.Unit().CalcDamage(p), c.damage) << c.armour << " / " << c.hp;
        EXPECT_FLOAT_EQ(p.artilleryDamage, c.damage);
        EXPECT_EQ(p.gunDamage, 0.0f);
    }
}

TEST_F(DamageEstimate, BeyondTheWeaponRangeNothingAndAllOutputsCleared)
{
    Gun("MEDIUMARTILLERY");
    EXPECT_FLOAT_EQ(m_Bed.Unit().GetWeaponRange(), 2000.0f);
    Params p = Question(2000.0f, 0.0f, 1000.0f);
    p.artilleryDamage = p.gunDamage = p.torpedoDamage = p.depthChargeDamage = 7.0f;
    EXPECT_EQ(m_Bed.Unit().CalcDamage(p), 0.0f);
    EXPECT_EQ(p.artilleryDamage + p.gunDamage + p.torpedoDamage + p.depthChargeDamage, 0.0f);
    p.distance = 1999.0f;
    EXPECT_GT(m_Bed.Unit().CalcDamage(p), 0.0f);
}

TEST_F(DamageEstimate, OnlyTheGroupsAskedForCount)
{
    Gun("MEDIUMARTILLERY");
    Gun("AAMACHINEGUN", "{{Bullet=1, ReloadTime=1}}");
    Gun("FLAK", "{{Bullet=1, ReloadTime=1}}");
    struct Case
    {
        bool aa;
        bool artillery;
        float damage;
        float gun;
    };
    // The machine gun: 20 hits of 10; flak (group 5) is never counted.
    const Case kCases[] = {
        {true, true, 450.0f, 200.0f},
        {false, true, 250.0f, 0.0f},
        {true, false, 200.0f, 200.0f},
        {false, false, 0.0f, 0.0f},
    };
    for (const Case& c : kCases)
    {
        Params p = Question(500.0f, 0.0f, 1000.0f);
        p.countAAGuns = c.aa;
        p.countArtillery = c.artillery;
        EXPECT_FLOAT_EQ(m_Bed.Unit().CalcDamage(p), c.damage) << c.aa << c.artillery;
        EXPECT_FLOAT_EQ(p.gunDamage, c.gun);
    }
}

TEST_F(DamageEstimate, ADualPurposeGunAnswersAircraftWithItsFlakMode)
{
    MGun& gun = Gun("LIGHTARTILLERYFLAK", "{{Bullet=4, ReloadTime=4}, {Bullet=1, ReloadTime=1}}");
    Params aa = Question(500.0f, 0.0f, 1000.0f);
    aa.countArtillery = false;
    EXPECT_FLOAT_EQ(m_Bed.Unit().CalcDamage(aa), 200.0f);
    EXPECT_FLOAT_EQ(aa.gunDamage, 200.0f);
    // The estimate never switches the gun: the next question with artillery uses the shells.
    EXPECT_EQ(gun.fireMode, 0);
    Params both = Question(500.0f, 0.0f, 1000.0f);
    EXPECT_FLOAT_EQ(m_Bed.Unit().CalcDamage(both), 250.0f);
    EXPECT_FLOAT_EQ(both.artilleryDamage, 250.0f);
}

TEST_F(DamageEstimate, BarrelsCountedLoadedOrIntact)
{
    MGun& first = Gun("MEDIUMARTILLERY");
    MGun& second = Gun("MEDIUMARTILLERY");
    Params all = Question(500.0f, 0.0f, 1000.0f);
    EXPECT_FLOAT_EQ(m_Bed.Unit().CalcDamage(all), 500.0f);
    // Loaded by the load time of 30 s: the first gun reloads for 40 s more.
    first.loadTime[0] = 40.0f;
    second.loadTime[0] = 25.0f;
    Params loaded = all;
    loaded.countLoadedBarrels = true;
    EXPECT_FLOAT_EQ(m_Bed.Unit().CalcDamage(loaded), 250.0f);
    EXPECT_FLOAT_EQ(m_Bed.Unit().CalcDamage(all), 500.0f);
    // A destroyed gun is out of every count: its failure regroups the unit's guns.
    second.SetFailureCmd(MGun::MSetDestroyedFailureCmdMsg());
    EXPECT_FLOAT_EQ(m_Bed.Unit().CalcDamage(all), 250.0f);
    EXPECT_FLOAT_EQ(m_Bed.Unit().CalcDamage(loaded), 0.0f);
}

TEST_F(DamageEstimate, FireArcsCountOnlyWhenAsked)
{
    Gun("MEDIUMARTILLERY");
    struct Case
    {
        float bearing;
        bool check;
        bool counted;
    };
    const Case kCases[] = {
        {0.0f, true, true}, {3.0f, true, false}, {-3.0f, true, false}, {3.0f, false, true}, {0.2f, true, true},
    };
    for (const Case& c : kCases)
    {
        Params p = Question(800.0f, 0.0f, 1000.0f);
        p.bearing = c.bearing;
        p.checkFireDirection = c.check;
        EXPECT_EQ(m_Bed.Unit().CalcDamage(p) > 0.0f, c.counted) << c.bearing << " " << c.check;
    }
}

TEST_F(DamageEstimate, WaterAndFireTermsUseTheShipTickDamages)
{
    Gun("MEDIUMARTILLERY");
    ShipGlobals& g = ShipGlobals::Instance();
    g.WaterTickDamage = 2.0f;
    g.FireTickDamage = 3.0f;
    Params p = Question(500.0f, 0.0f, 1000.0f);
    p.damageThreshold = 50.0f;
    // Water: min(5 hits x 1, 20) = 5, x 2. Fire: min(250 x 0.5 x 100 / 50, 20) = 20, x 3.
    EXPECT_FLOAT_EQ(m_Bed.Unit().CalcDamage(p), 250.0f + 10.0f + 60.0f);
    EXPECT_FLOAT_EQ(p.artilleryDamage, 320.0f);
    // A window of 0 s: one shot at most, capped at the target's hit points.
    p.timeWindow = 0.0f;
    p.targetHP = 10.0f;
    EXPECT_LE(m_Bed.Unit().CalcDamage(p), 10.0f);
}

TEST_F(DamageEstimate, TheRangeTableFollowsTheEstimate)
{
    Gun("MEDIUMARTILLERY");
    Gun("AAMACHINEGUN", "{{Bullet=1, ReloadTime=1}}");
    MVehicle::DamageRangeTable table;
    Params p = Question(0.0f, 0.0f, 1000.0f);
    m_Bed.Unit().FillDamageRangeTable(p, table, false);
    // Both reach 950 m (entry 18); from 1000 m only the shells; nothing from 2000 m.
    EXPECT_FLOAT_EQ(table.m_Entries[0], 450.0f);
    EXPECT_FLOAT_EQ(table.m_Entries[18], 450.0f);
    EXPECT_FLOAT_EQ(table.m_Entries[19], 250.0f);
    EXPECT_FLOAT_EQ(table.m_Entries[38], 250.0f);
    EXPECT_EQ(table.m_Entries[39], 0.0f);
    EXPECT_FLOAT_EQ(table.GetMinNonDamageDist(), 1950.0f);
    EXPECT_FLOAT_EQ(table.GetMaxDamage(), 450.0f);
    // Penalising near ranges: entry k loses 60 - k.
    MVehicle::DamageRangeTable biased;
    m_Bed.Unit().FillDamageRangeTable(p, biased, true);
    EXPECT_FLOAT_EQ(biased.m_Entries[0], 450.0f - 60.0f);
    EXPECT_FLOAT_EQ(biased.m_Entries[38], 250.0f - 22.0f);
    EXPECT_FLOAT_EQ(biased.m_Entries[59], -1.0f);
    EXPECT_EQ(p.distance, 0.0f); // the caller's question is not touched
}

} // namespace
