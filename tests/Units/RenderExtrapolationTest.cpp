#include "MVehicle.h"

#include "SScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

class ExtrapUnit : public MVehicle
{
public:
    ExtrapUnit() : MVehicle(0, nullptr) {}
    bool DoCmdSwitch(const MNetEntMsg&) override { return false; }
    void ServerSendCreate(MPlayerInfo*) override {}
    void ServerSendSync(MPlayerData*) override {}
    void ReceiveSync(MNetEntSyncMsg&) override {}
    Orn::cVector3 GetVelocity() const override { return velocity; }
    Orn::cVector3 velocity;
};

class RenderExtrapolation : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Children first: a parent deletes the children it still has.
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            delete *it;
        MNetEntity::ResetStatics();
        SEntity::mCreatedEntityPtrList.clear();
    }
    ExtrapUnit* Make(ExtrapUnit* parent = nullptr, float x = 0.0f)
    {
        auto* u = new ExtrapUnit;
        Orn::cMatrix4x4 local = Orn::cMatrix4x4::Identity();
        local.m[3][0] = x;
        u->SetHierarchy(parent, &scene, local);
        made.push_back(u);
        return u;
    }
    SScene scene;
    std::vector<ExtrapUnit*> made;
};

TEST_F(RenderExtrapolation, OffsetShrinksToZeroOverTheRemainingTime)
{
    ExtrapUnit* u = Make();
    u->m_CorrectionTime = 0.3f;
    u->m_PosRate = Orn::cVector3(10.0f, 0.0f, 0.0f);
    u->GfxCalcMovement(0.0f);
    EXPECT_NEAR(u->m_PosOffset.x, 3.0f, 1e-5f);
    u->GfxCalcMovement(0.1f);
    EXPECT_NEAR(u->m_PosOffset.x, 2.0f, 1e-5f);
    u->GfxCalcMovement(0.25f);
    EXPECT_EQ(u->m_PosOffset.x, 0.0f);
    EXPECT_EQ(u->m_PosRate.x, 0.0f);
    EXPECT_EQ(u->m_CorrectionTime, 0.0f);
}

TEST_F(RenderExtrapolation, PositionOnlyCorrectionMovesTheTranslationInTheParentsFrame)
{
    ExtrapUnit* parent = Make(nullptr, 100.0f);
    ExtrapUnit* u = Make(parent, 5.0f);
    u->m_PosOffset = Orn::cVector3(2.0f, 1.0f, 0.0f);
    u->GfxExtrapolate();
    EXPECT_EQ(u->m_DisplayPose, 1);
    EXPECT_FLOAT_EQ(u->mLocal.m[3][0], 7.0f);
    EXPECT_FLOAT_EQ(u->mLocal.m[3][1], 1.0f);
    EXPECT_EQ(u->mLocal.m[0][0], 1.0f);
    EXPECT_FLOAT_EQ(u->WPosition().x, 107.0f);
    // The tick snapshot keeps the simulated pose, not the shown one.
    u->ActualizePrePhase();
    EXPECT_FLOAT_EQ(u->m_PrevTickMatrix.m[3][0], 5.0f);
    u->ActualizeGfx();
    EXPECT_EQ(u->m_DisplayPose, 0);
    EXPECT_EQ(u->m_PosOffset.x, 0.0f);
}

TEST_F(RenderExtrapolation, NoOffsetLeavesThePoseAlone)
{
    ExtrapUnit* u = Make(nullptr, 5.0f);
    u->GfxExtrapolate();
    EXPECT_EQ(u->m_DisplayPose, 0);
    EXPECT_FLOAT_EQ(u->mLocal.m[3][0], 5.0f);
}

TEST_F(RenderExtrapolation, AngleOffsetsWrapAndRebuildTheRotation)
{
    struct Case { float pitch; float yaw; float roll; };
    const Case kCases[] = {{0.0f, 0.5f, 0.0f}, {0.2f, 0.0f, 0.0f}, {0.0f, 0.0f, -0.3f}, {0.0f, 3.0f, 0.0f}};
    for (const Case& c : kCases)
    {
        ExtrapUnit* u = Make(nullptr, 5.0f);
        u->m_AngleOffset = Orn::cVector3(c.pitch, c.yaw, c.roll);
        u->GfxExtrapolate();
        const Orn::cMatrix4x4& m = u->mLocal;
        // The z axis is (cos p sin y, -sin p, cos p cos y).
        EXPECT_NEAR(m.m[2][0], std::cos(c.pitch) * std::sin(c.yaw), 1e-5f);
        EXPECT_NEAR(m.m[2][1], -std::sin(c.pitch), 1e-5f);
        EXPECT_NEAR(m.m[2][2], std::cos(c.pitch) * std::cos(c.yaw), 1e-5f);
        EXPECT_NEAR(m.m[0][1], std::cos(c.pitch) * std::sin(c.roll), 1e-5f);
        EXPECT_FLOAT_EQ(m.m[3][0], 5.0f);
    }
    // Yaw pi - 0.1 plus 0.3 wraps past pi to the negative side.
    ExtrapUnit* u = Make();
    u->m_AngleOffset = Orn::cVector3(0.0f, 3.0415927f, 0.0f);
    u->GfxExtrapolate();
    EXPECT_NEAR(std::atan2(u->mLocal.m[2][0], u->mLocal.m[2][2]), 3.0415927f, 1e-5f);
    // The shown pose is now the local one; a further 0.3 carries the yaw past pi.
    u->m_AngleOffset = Orn::cVector3(0.0f, 0.3f, 0.0f);
    u->GfxExtrapolate();
    EXPECT_NEAR(std::atan2(u->mLocal.m[2][0], u->mLocal.m[2][2]), 3.3415927f - 2.0f * 3.14159265f, 1e-5f);
}

TEST_F(RenderExtrapolation, PredictionIsStraightOrCircular)
{
    ExtrapUnit* u = Make(nullptr, 10.0f);
    EXPECT_FLOAT_EQ(u->ProjectedPos(0.0f).x, 10.0f);
    u->velocity = Orn::cVector3(0.0f, 0.0f, 100.0f);
    struct Case { float sideways; float t; Orn::cVector3 expected; };
    const float angle = 0.01f * 10.0f;
    const Case kCases[] = {
        // 1.0 sideways at 100: 0.01 rad/s on a circle of radius 10000.
        {1.0f, 10.0f, Orn::cVector3(10.0f + 10000.0f * (1.0f - std::cos(angle)), 0.0f, 10000.0f * std::sin(angle))},
        // 0.5 sideways: 0.005 rad/s, below half a degree a second: straight.
        {0.5f, 10.0f, Orn::cVector3(10.0f, 0.0f, 1000.0f)},
        {0.0f, 2.0f, Orn::cVector3(10.0f, 0.0f, 200.0f)},
    };
    for (const Case& c : kCases)
    {
        u->m_Acceleration = Orn::cVector3(c.sideways, 0.0f, 3.0f);  // the along part is ignored
        const Orn::cVector3 p = u->ProjectedPos(c.t);
        EXPECT_NEAR(p.x, c.expected.x, 1e-2f) << c.sideways;
        EXPECT_NEAR(p.y, c.expected.y, 1e-2f) << c.sideways;
        EXPECT_NEAR(p.z, c.expected.z, 1e-2f) << c.sideways;
    }
    // Slower than 1 m/s: straight whatever the acceleration.
    u->velocity = Orn::cVector3(0.0f, 0.0f, 0.5f);
    u->m_Acceleration = Orn::cVector3(5.0f, 0.0f, 0.0f);
    EXPECT_NEAR(u->ProjectedPos(4.0f).z, 2.0f, 1e-5f);
}

} // namespace
