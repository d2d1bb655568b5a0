// The projectile side of a hit record: the damage drawn from the projectile, its owner and the
// two factors the damage formulas take from it.
#include "GunsTestSupport.h"

#include "MBullet.h"
#include "MBulletClass.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using GunsTest::BulletTable;
using GunsTest::GunWorld;
using GunsTest::HitTarget;

TEST(cEntityHitBullet, FactorsComeFromTheProjectileAndItsOwner)
{
    GunWorld world;
    BulletTable table("Bullets = { [1] = {Type='Bullet', V0=100, DamageMin=40, DamageMax=40} }");
    Orn::tRefPtr<MBulletClass> type = MBulletClass::Get(1);
    auto* bullet = static_cast<MBullet*>(type->Generate(0, 0, {0, 10, 0}, {0, 0, 1}, false, false, nullptr));
    std::unique_ptr<HitTarget> shooter(new HitTarget(ET_SHIP, {0, 0, 0}, {1, 1, 1}));

    struct Case
    {
        bool withBullet, withOwner, powerups;
        float mul, armour, hit;
    };
    const Case kCases[] = {
        {false, false, false, 1, 10, -10},  // no bullet: the record's own (zero) damage
        {true, false, false, 1, 10, 30},    // 1 × (40 − 10)
        {true, false, false, 2, 10, 60},    // a delay group's projectile carries the group
        {true, true, false, 1, 10, 30},     // an owner without power-ups
        {true, true, true, 1, 10, 70},      // power-up 2: 1 × (2 × 40 − 10)
        {true, false, true, 1, 10, 30},     // power-ups need an owner
    };
    for (const Case& c : kCases)
    {
        bullet->hitDamageMul = c.mul;
        bullet->owner = c.withOwner ? shooter.get() : nullptr;
        MBulletBase::s_OwnerDamageMultiplier = nullptr;
        if (c.powerups)
            MBulletBase::s_OwnerDamageMultiplier = [](SGameEntity*) { return 2.0f; };
        cEntityHit hit;
        hit.SetBullet(c.withBullet ? bullet : nullptr);
        EXPECT_FLOAT_EQ(hit.GetHitDamage(c.armour), c.hit)
            << c.withBullet << c.withOwner << c.powerups << " mul " << c.mul;
        EXPECT_EQ(hit.GetBulletOwner(), c.withBullet && c.withOwner ? shooter.get() : nullptr);
        hit.blastDamage = 40.0f;
        hit.blastRange = 10.0f;
        cEntityHit::sContact edge;
        edge.distance = 5.0f;
        hit.contacts.PushBack(edge);
        const float p = c.withBullet && c.withOwner && c.powerups ? 2.0f : 1.0f;
        const float m = c.withBullet ? c.mul : 1.0f;
        EXPECT_FLOAT_EQ(hit.GetBlastDamage(5.0f, 0), m * (0.5f * p * 40.0f - 5.0f));
    }
    MBulletBase::s_OwnerDamageMultiplier = nullptr;
}

TEST(cEntityHitBullet, EachSetBulletDrawsAgain)
{
    GunWorld world;
    BulletTable table("Bullets = { [1] = {Type='Bullet', V0=100, DamageMin=10, DamageMax=20} }");
    Orn::tRefPtr<MBulletClass> type = MBulletClass::Get(1);
    MBulletBase* bullet = type->Generate(0, 0, {0, 10, 0}, {0, 0, 1}, false, false, nullptr);
    cEntityHit hit;
    bool differed = false;
    float first = -1.0f;
    for (int i = 0; i < 20; ++i)
    {
        hit.SetBullet(bullet->bulletEntity);
        EXPECT_GE(hit.hitDamage, 10.0f);
        EXPECT_LT(hit.hitDamage, 20.0f);
        if (i == 0)
            first = hit.hitDamage;
        differed = differed || hit.hitDamage != first;
    }
    EXPECT_TRUE(differed);
    // A copy keeps its own contact points.
    cEntityHit::sContact c;
    hit.contacts.PushBack(c);
    cEntityHit copy = hit;
    copy.contacts.Clear();
    EXPECT_EQ(hit.contacts.Count(), 1);
}

} // namespace
