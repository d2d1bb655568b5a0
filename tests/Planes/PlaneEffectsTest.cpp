// What a plane shows of itself: contrails at altitude and wing-tip vapour in hard pulls, faded
// in and out by their trail alpha; the cockpit switch's body transforms.
#include "MPlaneFighter.h"
#include "PlanesTestSupport.h"
#include "TvEfx.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

struct PlaneEffectsTest : PlanesTest::PlaneFixture
{
    MPlane* Plane(bool wingTips)
    {
        std::vector<PlanesTest::AuxRecord> records = {{"wingtip", 1, {{5, 0, 0}}}, {"wingtip", 2, {{-5, 0, 0}}},
                                                      {"contrail", 1, {{3, 0, 0}}}};
        MPlane* p = NewPlane<MPlaneFighterClass>(wingTips ? "WingTipEfx = 12" : "", records);
        p->Init();
        p->StartInState(MPlane::PLANE_FLYING);
        return p;
    }
    static void At(MPlane* p, float y)
    {
        Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
        m.SetRow(3, {0.0f, y, 0.0f});
        p->SetLocal(m);
    }
    static float Alpha(const Orn::tRefPtr<TvEfx>& efx) { return efx->GetActiveElement("tracer")->m_Alpha; }
};

TEST_F(PlaneEffectsTest, ContrailsFadeInAboveTheirHeightAndGoBelowIt)
{
    MPlane* p = Plane(true);
    struct Case
    {
        float y;
        bool running;
        float alpha;
    };
    for (const Case& c : {Case{748.0f, true, 0.5f}, Case{898.0f, true, 1.0f}, Case{1500.0f, true, 1.0f},
                          Case{598.0f, false, 0.0f}})
    {
        At(p, c.y);
        p->SetWingTipEffect(0.05f);
        ASSERT_EQ(static_cast<bool>(p->m_Contrails[0].Efx), c.running) << c.y;
        if (c.running)
        {
            EXPECT_FLOAT_EQ(Alpha(p->m_Contrails[0].Efx), c.alpha) << c.y;
        }
    }
}

TEST_F(PlaneEffectsTest, WingTipVapourRisesInHardPullsAndFadesAfter)
{
    MPlane* p = Plane(true);
    At(p, 100.0f);
    ASSERT_EQ(p->m_EfxItems.size(), 2u);
    p->m_PitchInput = 0.95f;
    p->m_Dynamics.mSpeed = 55.5f;
    p->SetWingTipEffect(0.1f);
    EXPECT_FALSE(p->m_EfxItems[0].Efx) << "too slow";
    p->m_Dynamics.mSpeed = 56.0f;
    p->SetWingTipEffect(0.1f);
    ASSERT_TRUE(p->m_EfxItems[0].Efx);
    EXPECT_FLOAT_EQ(Alpha(p->m_EfxItems[0].Efx), 0.0f);
    // Steps of 1/8 s: up to 0.5 in half a second, down to 0 in another.
    for (int i = 0; i < 4; ++i)
        p->SetWingTipEffect(0.125f);
    EXPECT_FLOAT_EQ(Alpha(p->m_EfxItems[0].Efx), 0.5f);
    p->SetWingTipEffect(0.125f);
    EXPECT_FLOAT_EQ(Alpha(p->m_EfxItems[0].Efx), 0.5f) << "held at one half";
    p->m_PitchInput = 0.2f;
    Orn::tRefPtr<TvEfx> fading = p->m_EfxItems[0].Efx;
    for (int i = 0; i < 3; ++i)
        p->SetWingTipEffect(0.125f);
    EXPECT_TRUE(p->m_EfxItems[0].Efx);
    p->SetWingTipEffect(0.125f);
    EXPECT_FALSE(p->m_EfxItems[0].Efx);
    EXPECT_TRUE(fading->m_Stopped);
    EXPECT_EQ(fading->m_ReleaseWhenEnded, 1);
}

TEST_F(PlaneEffectsTest, ATypeWithoutWingTipEffectShowsNeither)
{
    MPlane* p = Plane(false);
    At(p, 1000.0f);
    p->m_PitchInput = 1.0f;
    p->m_Dynamics.mSpeed = 100.0f;
    p->SetWingTipEffect(0.1f);
    EXPECT_TRUE(p->m_EfxItems.empty());
    EXPECT_FALSE(p->m_Contrails[0].Efx);
}

TEST_F(PlaneEffectsTest, WaveSprayRunsWhileItsPointSkimsTheSea)
{
    MPlane* p = NewPlane<MPlaneFighterClass>("BowWaves = { 4 }", {{"wave", 1, {{2, 0, 0}}}});
    p->Init();
    ASSERT_EQ(p->m_WavePointEfx.size(), 1u);
    Orn::tRefPtr<TvEfx> spray = p->m_WavePointEfx[0].Efx;
    p->m_Dynamics.mLocalVelocity = {0.0f, 0.0f, 30.0f};
    struct Case
    {
        float y;
        bool running;
    };
    for (const Case& c : {Case{0.05f, true}, Case{-3.0f, true}, Case{0.2f, false}, Case{-4.5f, false}, Case{-1.0f, true},
                          Case{16.0f, false}})
    {
        At(p, c.y);
        p->MoveEmits();
        // Running: never stopped, or stopped with its restart pending.
        EXPECT_EQ(!spray->m_Stopped || spray->m_RestartPending, c.running) << c.y;
        if (c.y < 14.0f)
        {
            EXPECT_FLOAT_EQ(spray->m_Speed, 30.0f) << c.y;
        }
    }
}

TEST_F(PlaneEffectsTest, WaterDropsComeFasterWithTheFlow)
{
    MPlane* p = Plane(false);
    struct Case
    {
        float flow, after;
    };
    for (const Case& c : {Case{5.0f, 1.0f}, Case{15.0f, 0.95f}, Case{25.0f, 0.9f}, Case{60.0f, 0.9f}})
    {
        p->m_WaterDripTimer = 1.0f;
        p->m_Dynamics.mLocalVelocity = {0.0f, 0.0f, c.flow};
        EXPECT_FALSE(p->StepWaterDrip(0.1f));
        EXPECT_NEAR(p->m_WaterDripTimer, c.after, 1e-6f) << c.flow;
    }
}

TEST_F(PlaneEffectsTest, HidingTheCockpitResetsTheBodyTransformsWithoutNodes)
{
    MPlane* p = Plane(false);
    Orn::cMatrix4x4 shifted = Orn::cMatrix4x4::Identity();
    shifted.SetRow(3, {1.0f, 2.0f, 3.0f});
    p->m_BodyTransform = shifted;
    p->m_BodyTransformed = true;
    p->HideCockpit();
    EXPECT_FALSE(p->IsBodyTransformed());
    EXPECT_FLOAT_EQ(p->GetBodyTransform().GetTranslation().z, 0.0f);
}

} // namespace
