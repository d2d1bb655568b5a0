#include "CmdTarget.h"

#include "SGameEntity.h"
#include "SScene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

class CmdTargetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SGameEntity::mEntIdCont.Reset();
        SGameEntity::mLocalIdCont.Reset();
    }
    void TearDown() override { SEntity::mCreatedEntityPtrList.clear(); }
    SGameEntity* Make(bool networked)
    {
        auto* e = new SGameEntity(networked, 0);
        e->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
        return e;
    }
    SScene scene;
};

TEST_F(CmdTargetTest, WhereDependsOnTheForm)
{
    SGameEntity* ship = Make(true);
    ship->Relocate({100.0f, 0.0f, 50.0f});
    ship->Rerotate(static_cast<float>(M_PI / 2));  // local x now points along world z
    const Orn::cVector3 p{10.0f, 2.0f, 0.0f};
    struct Case { const char* what; bool entity; bool point; Orn::cVector3 where; };
    const Case kCases[] = {
        {"empty", false, false, {0, 0, 0}},
        {"world point", false, true, {10, 2, 0}},
        {"entity", true, false, {100, 0, 50}},
        {"point on entity", true, true, {100, 2, 60}},
    };
    for (const Case& c : kCases)
    {
        CmdTarget t;
        if (c.entity)
            t.Init(ship, 0.0f);
        t.mHasPoint = c.point;
        t.mPoint = c.point ? p : Orn::cVector3{0, 0, 0};
        const Orn::cVector3 w = t.Where();
        EXPECT_NEAR(w.x, c.where.x, 1e-3f) << c.what;
        EXPECT_NEAR(w.y, c.where.y, 1e-3f) << c.what;
        EXPECT_NEAR(w.z, c.where.z, 1e-3f) << c.what;
        EXPECT_EQ(t.IsSet(), c.entity || c.point) << c.what;
    }
}

TEST_F(CmdTargetTest, InitResolveAndPositionConversion)
{
    SGameEntity* net = Make(true);
    SGameEntity* local = Make(false);
    net->Relocate({7.0f, 0.0f, -3.0f});

    CmdTarget t;
    t.mHasPoint = true;
    t.mPoint = {1, 1, 1};
    t.Init(nullptr, 5.0f);
    EXPECT_FALSE(t.IsSet());
    EXPECT_EQ(t.mRadius, 5.0f);
    EXPECT_EQ(t.mPoint.x, 0.0f);

    // As from a message: id only. Networked ids resolve; local, free and absent ones do not.
    struct Case { uint16_t id; bool flag; SGameEntity* found; };
    const Case kCases[] = {{net->mId, true, net}, {local->mId, true, nullptr}, {999, true, nullptr},
                           {net->mId, false, nullptr}};
    for (const Case& c : kCases)
    {
        CmdTarget r;
        r.mHasEntity = c.flag;
        r.mEntityId = c.id;
        EXPECT_EQ(r.Resolve(), c.found) << c.id;
        EXPECT_EQ(r.mEntity, c.found) << c.id;
    }

    t.Init(net, 2.0f);
    t.ToPositionAt(net);
    EXPECT_TRUE(t.mHasPoint && !t.mHasEntity);
    EXPECT_EQ(t.mEntityId, 0);
    EXPECT_EQ(t.mRadius, 0.0f);
    EXPECT_EQ(t.Where().x, 7.0f);
    EXPECT_EQ(t.Where().z, -3.0f);
}

} // namespace
