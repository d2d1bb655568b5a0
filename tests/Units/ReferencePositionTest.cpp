#include "ReferencePosition.h"

#include "InnerComm.h"
#include "SGameEntity.h"
#include "SScene.h"

#include <gtest/gtest.h>

namespace
{

Orn::cMatrix4x4 At(float x)
{
    Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
    m.m[3][0] = x;
    return m;
}

class ReferencePositionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SGameEntity::mEntIdCont.Reset();
        SGameEntity::mLocalIdCont.Reset();
        entity = new SGameEntity(false, 0);
        entity->SetHierarchy(nullptr, &scene, At(5.0f));
    }
    void TearDown() override
    {
        delete entity;
        SEntity::mCreatedEntityPtrList.clear();
    }
    SScene scene;
    SGameEntity* entity = nullptr;
};

TEST_F(ReferencePositionTest, FollowsTheEntityThenFreezesAtItsKill)
{
    ReferencePosition p(entity);
    EXPECT_EQ(p.World().m[3][0], 5.0f);
    entity->SetLocal(At(7.0f));
    EXPECT_EQ(p.World().m[3][0], 7.0f);
    ReferencePosition copy(p);
    InnerComm::EntityKilled(entity);
    entity->SetLocal(At(9.0f));
    EXPECT_EQ(p.GetEntity(), nullptr);
    EXPECT_EQ(p.World().m[3][0], 7.0f);
    EXPECT_EQ(copy.GetEntity(), nullptr);
    EXPECT_EQ(copy.World().m[3][0], 7.0f);
    delete entity;
    entity = nullptr;
    EXPECT_EQ(p.World().m[3][0], 7.0f);
}

TEST_F(ReferencePositionTest, FixedAndNullPositions)
{
    ReferencePosition fixed(At(3.0f));
    EXPECT_EQ(fixed.World().m[3][0], 3.0f);
    ReferencePosition none(static_cast<SEntity*>(nullptr));
    EXPECT_EQ(none.World().m[3][0], 0.0f);
    EXPECT_EQ(none.World().m[0][0], 1.0f);
}

TEST_F(ReferencePositionTest, AssignedPositionIgnoresTheOldEntitysKill)
{
    auto* other = new SGameEntity(false, 0);
    other->SetHierarchy(nullptr, &scene, At(11.0f));
    ReferencePosition p(entity);
    ReferencePosition q(other);
    p = q;
    InnerComm::EntityKilled(entity);
    ASSERT_EQ(p.GetEntity(), other);
    other->SetLocal(At(12.0f));
    EXPECT_EQ(p.World().m[3][0], 12.0f);
    InnerComm::EntityKilled(other);
    EXPECT_EQ(p.GetEntity(), nullptr);
    EXPECT_EQ(p.World().m[3][0], 12.0f);
    delete other;
}

} // namespace
