#include "MArtillerySubDirector.h"

#include "InnerComm.h"
#include "MBotClasses.h"
#include "MVehicle.h"
#include "MVehicleClass.h"
#include "SScene.h"
#include "TvExtrapolated.h"
#include "TvGlobals.h"

#include "System/OrnRandom.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

class SubDirectorKind : public MVehicleClass
{
public:
    const char* GetTypeStr() const override { return "SubDirectorKind"; }
};

class SubDirectorShip : public MVehicle
{
public:
    explicit SubDirectorShip(MVehicleClass* type) : MVehicle(0, type) {}
    bool DoCmdSwitch(const MNetEntMsg&) override { return false; }
    void ServerSendCreate(MPlayerInfo*) override {}
    void ServerSendSync(MPlayerData*) override {}
    void ReceiveSync(MNetEntSyncMsg&) override {}
};

float g_MaxRange = 1000.0f;

class ArtillerySubDirectorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SGameEntity::mEntIdCont.Reset();
        SGameEntity::mLocalIdCont.Reset();
        Orn::ThreadRandom::SetSeed(1, 777);
        TvExtrapolated::CalcTimeSum = 100.0f;
        TvGlobals::Instance().m_WeaponDirectorThinkTime = 0.5f;
        g_MaxRange = 1000.0f;
        MArtillerySubDirector::s_Link.maxArtilleryRange = [](const MVehicle&) { return g_MaxRange; };
        for (MArtillerySubDirectorBotClass::Level& l : m_Class.mLevels)
            l = {300.0f, 0.2f, 0.5f, 0.5f, 0.8f, 0.5f, 0.3f, 5.0f, 60.0f, 1.0f};
        ArtillerySubDirectorBotClass = &m_Class;
        m_Type = new SubDirectorKind;
        m_Ship = new SubDirectorShip(m_Type);
        m_Ship->SetHierarchy(nullptr, &m_Scene, Orn::cMatrix4x4::Identity());
        m_Target = new SGameEntity(true, 0);
        m_Target->SetHierarchy(nullptr, &m_Scene, Orn::cMatrix4x4::Identity());
        m_Target->Relocate({0.0f, 0.0f, 1000.0f});
    }
    void TearDown() override
    {
        ArtillerySubDirectorBotClass = nullptr;
        MArtillerySubDirector::s_Link = MArtillerySubDirector::Link();
        TvGlobals::ResetInstance();
        delete m_Ship;
        m_Type->Release();
        SEntity::mCreatedEntityPtrList.clear();
        TvExtrapolated::CalcTimeSum = 0.0f;
    }

    SScene m_Scene;
    MArtillerySubDirectorBotClass m_Class;
    SubDirectorKind* m_Type = nullptr;
    SubDirectorShip* m_Ship = nullptr;
    SGameEntity* m_Target = nullptr;
};

TEST_F(ArtillerySubDirectorTest, TheFirstErrorLiesBetweenTheMinimumShareAndTheRangeCap)
{
    for (int i = 0; i < 50; ++i)
    {
        MArtillerySubDirector sub(m_Ship, m_Target);
        // r0 = min(1000 x 0.2, 300) = 200; drawn from [100, 200).
        EXPECT_GE(sub.errorRadius, 100.0f);
        EXPECT_LT(sub.errorRadius, 200.0f);
        EXPECT_NEAR(std::hypot(sub.errorOffset.x, sub.errorOffset.z), sub.errorRadius, 1e-3f);
        EXPECT_EQ(sub.errorOffset.y, 0.0f);
    }
}

TEST_F(ArtillerySubDirectorTest, ASalvoScalesTheRadiusByTheRelativeRange)
{
    struct Case { const char* what; float maxRange; float expected; };
    // Radius 100, prediction missed by 30 m: v = 1 gives 30 x 0.5 + 0.8 x 100; v ~ 0 gives 0.5 x 100.
    const Case kCases[] = {{"at maximum range", 1000.0f, 95.0f}, {"point blank", 1e9f, 50.0f}};
    for (const Case& c : kCases)
    {
        g_MaxRange = c.maxRange;
        MArtillerySubDirector sub(m_Ship, m_Target);
        sub.errorRadius = 100.0f;
        sub.predictedPoint = {30.0f, 0.0f, 1000.0f};
        sub.shotFired = true;
        TvExtrapolated::CalcTimeSum += 0.5f;
        sub.Move();
        EXPECT_NEAR(sub.errorRadius, c.expected, 1e-3f) << c.what;
        EXPECT_FALSE(sub.shotFired) << c.what;
        EXPECT_EQ(sub.lastShotTime, TvExtrapolated::CalcTimeSum) << c.what;
    }
}

TEST_F(ArtillerySubDirectorTest, ShortSilenceKeepsTheOffsetLongSilenceGrowsItToTheCap)
{
    MArtillerySubDirector sub(m_Ship, m_Target);
    sub.errorRadius = 20.0f;
    const Orn::cVector3 before = sub.errorOffset;
    const float angle = sub.errorAngle;
    TvExtrapolated::CalcTimeSum += 4.0f;  // below the 5 s start
    sub.Move();
    EXPECT_EQ(sub.errorRadius, 20.0f);
    EXPECT_EQ(sub.errorAngle, angle);
    EXPECT_EQ(sub.errorOffset.x, before.x);

    TvExtrapolated::CalcTimeSum += 6.0f;  // 10 s silent, 6 s since the last step: 6 / 60 x 300 = 30
    sub.Move();
    EXPECT_NEAR(sub.errorRadius, 50.0f, 1e-3f);
    for (int i = 0; i < 20; ++i)
    {
        TvExtrapolated::CalcTimeSum += 60.0f;
        sub.Move();
    }
    EXPECT_NEAR(sub.errorRadius, 200.0f, 1e-3f);  // 1000 x ErrorRangeMul
}

TEST_F(ArtillerySubDirectorTest, AStraightTargetIsPredictedWithoutMiss)
{
    MArtillerySubDirector sub(m_Ship, m_Target);
    for (int i = 1; i <= 3; ++i)
    {
        m_Target->Relocate({0.0f, 0.0f, 1000.0f + 10.0f * static_cast<float>(i)});
        TvExtrapolated::CalcTimeSum += 0.5f;
        sub.Move();
    }
    EXPECT_NEAR(sub.predictedPoint.z, 1040.0f, 1e-2f);
    EXPECT_NEAR(sub.predictedPoint.x, 0.0f, 1e-3f);
}

TEST_F(ArtillerySubDirectorTest, AKilledTargetStopsTheSteps)
{
    MArtillerySubDirector sub(m_Ship, m_Target);
    const float radius = sub.errorRadius;
    InnerComm::EntityKilled(m_Target);
    EXPECT_EQ(sub.target, nullptr);
    sub.shotFired = true;
    sub.Move();
    EXPECT_EQ(sub.errorRadius, radius);
    EXPECT_TRUE(sub.shotFired);
}

} // namespace
