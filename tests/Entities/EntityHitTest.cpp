#include "EntityHit.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

cEntityHit::sContact Contact(int category, int index, float distance)
{
    cEntityHit::sContact c;
    c.category = category;
    c.index = index;
    c.distance = distance;
    return c;
}

TEST(cEntityHit, NewRecordIsEmpty)
{
    const cEntityHit hit;
    EXPECT_EQ(hit.entity, nullptr);
    EXPECT_EQ(hit.bullet, nullptr);
    EXPECT_EQ(hit.section, nullptr);
    EXPECT_EQ(hit.zoneCategory, -1);
    EXPECT_EQ(hit.zoneIndex, -1);
    EXPECT_EQ(hit.contacts.Count(), 0);
    EXPECT_EQ(hit.hitDamage, 0.0f);
    EXPECT_EQ(hit.blastRange, 0.0f);
    EXPECT_FALSE(hit.fullBlast);
    EXPECT_EQ(hit.pos.x, 0.0f);
    const cEntityHit::sProjectileFactors f;
    EXPECT_EQ(f.m, 1.0f) << "no bullet: no multiplier";
    EXPECT_EQ(f.p, 1.0f);
}

TEST(cEntityHit, HitDamageIsUnclamped)
{
    struct Case { float damage, armour, m, p, expected; };
    const Case kCases[] = {
        {50, 20, 1, 1, 30},  {20, 50, 1, 1, -30}, {50, 20, 2, 1, 60},
        {50, 20, 1, 1.5f, 55}, {50, 20, 0.5f, 2, 40},
    };
    for (const Case& c : kCases)
    {
        cEntityHit hit;
        hit.hitDamage = c.damage;
        EXPECT_FLOAT_EQ(hit.GetHitDamage(c.armour, {c.m, c.p}), c.expected)
            << c.damage << " vs " << c.armour << " m " << c.m << " p " << c.p;
    }
}

TEST(cEntityHit, BlastDamageFallsOffLinearlyAndNeverGoesNegative)
{
    struct Case { float range, damage, distance; bool full; float armour, m, p, expected; };
    const Case kCases[] = {
        {10, 100, 0, false, 0, 1, 1, 100},     // at the centre
        {10, 100, 5, false, 0, 1, 1, 50},      // half way
        {10, 100, 5, false, 20, 2, 1, 60},     // m × (f × b − armour)
        {10, 100, 5, false, 0, 1, 2, 100},     // p scales the blast damage
        {10, 100, 10, false, 0, 1, 1, 0},      // the edge
        {10, 100, 9, true, 10, 1, 1, 90},      // full blast anywhere inside
        {10, 100, 10, true, 0, 1, 1, 0},       // not even full blast at the edge
        {10, 100, 12, true, 0, 1, 1, 0},       // nor beyond it
        {10, 10, 0, false, 50, 1, 1, 0},       // armour stops it: 0, not negative
        {0, 100, 0, false, 0, 1, 1, 0},        // no range, no blast
    };
    for (const Case& c : kCases)
    {
        cEntityHit hit;
        hit.blastRange = c.range;
        hit.blastDamage = c.damage;
        hit.fullBlast = c.full;
        hit.contacts.PushBack(Contact(9, 0, c.distance));
        EXPECT_FLOAT_EQ(hit.GetBlastDamage(c.armour, 0, {c.m, c.p}), c.expected)
            << "range " << c.range << " distance " << c.distance << " full " << c.full;
    }
}

TEST(cEntityHit, MaxBlastDamageKeepsTheFirstOfEqualPoints)
{
    cEntityHit hit;
    hit.blastRange = 10;
    hit.blastDamage = 100;
    int index = 7;
    EXPECT_EQ(hit.GetMaxBlastDamage(index, 0, {}), 0.0f);
    EXPECT_EQ(index, -1) << "no contact points";
    for (float d : {8.0f, 3.0f, 6.0f, 3.0f})
        hit.contacts.PushBack(Contact(2, 0, d));
    EXPECT_FLOAT_EQ(hit.GetMaxBlastDamage(index, 0, {}), 70);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(hit.GetMaxBlastDamage(index, 500, {}), 0.0f);
    EXPECT_EQ(index, -1) << "every point stopped by the armour";
}

TEST(cEntityHit, CopiesOwnTheirContactPoints)
{
    auto first = std::make_unique<cEntityHit>();
    for (int i = 0; i < 3; ++i)
        first->contacts.PushBack(Contact(i, i + 10, static_cast<float>(i)));
    EXPECT_EQ(first->contacts.Capacity(), 6) << "grows 0 → 2 → 6";
    first->zoneIndex = 4;
    const cEntityHit copy(*first);
    cEntityHit assigned;
    assigned = *first;
    first.reset();
    for (const cEntityHit* h : {&copy, static_cast<const cEntityHit*>(&assigned)})
    {
        ASSERT_EQ(h->contacts.Count(), 3);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(h->contacts[i].category, i);
            EXPECT_EQ(h->contacts[i].index, i + 10);
            EXPECT_EQ(h->contacts[i].distance, static_cast<float>(i));
        }
        EXPECT_EQ(h->zoneIndex, 4);
    }
}

} // namespace
