// Who hit a networked entity last: the firing unit, its party and player, the player who
// manned the weapon, a single attacker or several, and nothing at all for a dead target or a
// harmless hit.
#include "MNetEntity.h"

#include "EntityHit.h"
#include "MBulletBase.h"
#include "MBulletClass.h"
#include "NetTestSupport.h"
#include "TvExtrapolated.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using nettest::TestEntity;

// A projectile in flight: an entity with a bullet record.
class FlyingShot : public SEntity, public MBulletBase
{
public:
    bool IsFlying() const override { return true; }
    MBulletBase* GetBulletBase() override { return this; }
};

// A part of a unit that takes the hits that reach it (a device, a zone).
class AcceptingPart : public SEntity
{
public:
    bool OnHitSpec(cEntityHit&) override { return true; }
};

class HitReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SGameEntity::mEntIdCont.Reset();
        MNetEntity::ResetStatics();
        TvExtrapolated::CalcTimeSum = 50.0f;
        target = std::make_unique<TestEntity>(10);
        target->mActive = true;
        shooter = std::make_unique<TestEntity>(20, ET_SHIP);
        shooter->mOwnerPlayer = static_cast<SGameEntity::_Players>(3);
        for (int role = 0; role < SGameEntity::kRoleCount; ++role)
            shooter->mRoleOwner[role] = static_cast<SGameEntity::_Players>(role == 2 ? 5 : 1);
        type.Attach(new MBulletClass);
    }
    void TearDown() override
    {
        shot.reset();
        part.reset();
        shooter.reset();
        other.reset();
        target.reset();
        SEntity::mCreatedEntityPtrList.clear();
        MNetEntity::ResetStatics();
        TvExtrapolated::CalcTimeSum = 0.0f;
    }
    // A direct hit of `damage` by a shell of the kind, fired by the unit for player 6 of party 1.
    cEntityHit Hit(SGameEntity* firer, int kind, float damage)
    {
        shot = std::make_unique<FlyingShot>();
        type->ClassType = kind;
        shot->bulletClass = type.Get();
        shot->partyIndex = 1;
        shot->playerIndex = 6;
        shot->SetBBOwner(firer);
        cEntityHit hit;
        hit.entity = target.get();
        hit.bullet = shot.get();
        hit.hitDamage = damage;
        hit.zoneIndex = 0;
        return hit;
    }

    std::unique_ptr<TestEntity> target;
    std::unique_ptr<TestEntity> shooter;
    std::unique_ptr<TestEntity> other;
    std::unique_ptr<FlyingShot> shot;
    std::unique_ptr<AcceptingPart> part;
    Orn::tRefPtr<MBulletClass> type;
};

TEST_F(HitReportTest, AShipsShellCreditsTheShipsOwnerAndTheGunsCrew)
{
    target->ReportHit(Hit(shooter.get(), 2, 30.0f));
    EXPECT_FLOAT_EQ(target->mLastHitTime, 50.0f);
    EXPECT_EQ(target->mLastHitBulletKind, 2);
    EXPECT_EQ(target->mLastHitParty, 1);
    EXPECT_EQ(target->mLastBanto.GetId(), 20);
    EXPECT_EQ(target->mLastHitEntityId, 20);
    EXPECT_EQ(target->mLastBantoPlayerIndex, 3);
    EXPECT_EQ(target->mLastHitRolePlayer, 5) << "kind 2 is manned from role slot 2";
    EXPECT_EQ(target->mSingleAttacker, 1);

    target->ReportHit(Hit(shooter.get(), 4, 30.0f));
    EXPECT_EQ(target->mLastHitRolePlayer, 1) << "kind 4 comes from the command role, slot 0";
}

TEST_F(HitReportTest, WeaponKindsNameTheRoleThatMannedThem)
{
    const struct { int kind; int slot; } kCases[] = {
        {2, 2}, {3, 2}, {4, 0}, {5, 4}, {6, 4}, {7, 4}, {9, 6}, {10, 5}, {11, 7}, {16, 3}, {0, 0}, {99, 0},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(MNetEntity::RoleSlotOfBulletKind(c.kind), c.slot) << c.kind;
}

TEST_F(HitReportTest, ASecondAttackerEndsTheSingleAttackerForGood)
{
    other = std::make_unique<TestEntity>(21, ET_SHIP);
    target->ReportHit(Hit(shooter.get(), 2, 10.0f));
    target->ReportHit(Hit(other.get(), 2, 10.0f));
    EXPECT_EQ(target->mSingleAttacker, 0);
    EXPECT_EQ(target->mLastBanto.GetId(), 21);
    target->ReportHit(Hit(other.get(), 2, 10.0f));
    target->ReportHit(Hit(shooter.get(), 2, 10.0f));
    EXPECT_EQ(target->mSingleAttacker, 0);
}

TEST_F(HitReportTest, APlayerlessOrVanishedShooterCreditsThePlayerTheShellCarries)
{
    shooter->mOwnerPlayer = SGameEntity::PLAYER_ANY;
    target->ReportHit(Hit(shooter.get(), 2, 10.0f));
    EXPECT_EQ(target->mLastBantoPlayerIndex, 6);

    shooter->mOwnerPlayer = static_cast<SGameEntity::_Players>(3);
    cEntityHit hit = Hit(shooter.get(), 2, 10.0f);
    shooter.reset();
    target->ReportHit(hit);
    EXPECT_EQ(target->mLastBantoPlayerIndex, 6);
    EXPECT_EQ(target->mLastBanto.GetId(), 20) << "the id stays when the unit is gone";
}

TEST_F(HitReportTest, APlanesGunsCreditThePilotOrTheGunner)
{
    other = std::make_unique<TestEntity>(22, ET_PLANE);
    other->mOwnerPlayer = static_cast<SGameEntity::_Players>(4);
    for (int role = 0; role < SGameEntity::kRoleCount; ++role)
        other->mRoleOwner[role] = SGameEntity::PLAYER_NONE;
    target->ReportHit(Hit(other.get(), 1, 10.0f));
    EXPECT_EQ(target->mLastHitRolePlayer, 6) << "the player the bullet carries";
    other->mRoleOwner[1] = static_cast<SGameEntity::_Players>(2);
    target->ReportHit(Hit(other.get(), 1, 10.0f));
    EXPECT_EQ(target->mLastHitRolePlayer, 2) << "the player in the plane's gunner role";
}

TEST_F(HitReportTest, DeadTargetsAndHarmlessHitsRecordNoAttacker)
{
    struct Case { const char* what; bool deadMeat; float damage; };
    for (const Case c : {Case{"dead meat", true, 30.0f}, Case{"no damage", false, 0.0f}})
    {
        target->mDeadMeat = c.deadMeat;
        target->ReportHit(Hit(shooter.get(), 2, c.damage));
        EXPECT_LT(target->mLastHitTime, 0.0f) << c.what;
        EXPECT_EQ(target->mLastBanto.GetId(), 0) << c.what;
        EXPECT_EQ(target->mSingleAttacker, -1) << c.what;
    }
}

TEST_F(HitReportTest, AHitReachingAPartIsReportedToItsUnit)
{
    part = std::make_unique<AcceptingPart>();
    part->SetHierarchy(target.get(), nullptr, Orn::cMatrix4x4::Identity());
    cEntityHit hit = Hit(shooter.get(), 2, 10.0f);
    hit.entity = part.get();
    part->ProcessHit(hit, Orn::cVector3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(target->mLastBanto.GetId(), 20);
}

} // namespace
