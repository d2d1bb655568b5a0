// The movement step of a tick: the water touch of seaplanes and others, the ordnance slow-down
// and the bookkeeping a zero-length tick leaves alone.
#include "MPlaneBomber.h"
#include "MPlaneFighter.h"
#include "MPlaneMsgs.h"
#include "PlaneGlobals.h"
#include "PlanesTestSupport.h"
#include "TvOcean.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

std::vector<std::string> g_StepSent;

void RecordStepCmd(MPlane&, const MNetEntMsg& msg, int)
{
    std::string s = std::to_string(msg.GetType());
    if (const auto* c = dynamic_cast<const MPlane::MChangeStateCmdMsg*>(&msg))
        s += ":" + std::to_string(c->mTo);
    g_StepSent.push_back(s);
}

MBombPlatform* const kTorpedoPlatform = reinterpret_cast<MBombPlatform*>(0x50);

struct PlaneMovementTest : PlanesTest::PlaneFixture
{
    void SetUp() override
    {
        PlaneFixture::SetUp();
        g_StepSent.clear();
        MPlane::s_PlaneLink.sendCmd = &RecordStepCmd;
        PlaneGlobalsDynamics& d = PlaneGlobals::Instance().Dynamics;
        d.LevelBombSlowMul = 0.7f;
        d.TorpedoBombSlowMul = 0.8f;
        d.DiveBombSlowMul = 0.9f;
        d.DepthChargeSlowMul = 0.6f;
    }
    void TearDown() override
    {
        PlaneGlobals::ResetInstance();
        PlaneFixture::TearDown();
    }
    template <class K>
    MPlane* Flying(const std::string& keys, const Orn::cVector3& up)
    {
        MPlane* p = NewPlane<K>(keys);
        p->Init();
        p->StartInState(MPlane::PLANE_FLYING);
        p->m_LaunchTimer = -1.0f;
        Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
        m.SetRow(1, up);
        m.SetRow(2, up.Cross(Orn::cVector3{1.0f, 0.0f, 0.0f}));
        m.SetRow(3, {0.0f, 0.5f, 0.0f});
        p->SetLocal(m);
        return p;
    }
};

TEST_F(PlaneMovementTest, ASeaplaneSettlesLevelAndLosesPowerTilted)
{
    // A seaplane ("MinWaterSpd" 0) touching the water level settles in state 6, no failure.
    MPlane* level = Flying<MPlaneFighterClass>("", {0.0f, 1.0f, 0.0f});
    level->TouchWater();
    EXPECT_EQ(g_StepSent, std::vector<std::string>{"195:6"});
    g_StepSent.clear();
    const float s = 0.70710678f;
    MPlane* tilted = Flying<MPlaneFighterClass>("", {s, s, 0.0f});
    tilted->TouchWater();
    EXPECT_EQ(g_StepSent, (std::vector<std::string>{"102", "195:6"}));
    // A land plane still launching from a shipyard ignores the touch.
    g_StepSent.clear();
    MPlane* launching = Flying<MPlaneFighterClass>("MinWaterSpd = 5", {0.0f, 1.0f, 0.0f});
    launching->m_LaunchTimer = 2.0f;
    launching->TouchWater();
    EXPECT_TRUE(g_StepSent.empty());
}

TEST_F(PlaneMovementTest, TheFirstLoadedPlatformDecidesTheSlowDown)
{
    MPlane::s_PlaneLink.platformHasOrdnance = [](MBombPlatform*, EntityTypes, bool) { return true; };
    MPlane::s_PlaneLink.platformClassIs = [](MBombPlatform*, EntityTypes t, bool) {
        return t == ET_TORPEDO || t == ET_BOMB;
    };
    struct Case
    {
        bool bomber;
        float mul;
    };
    for (const Case& c : {Case{true, 0.7f}, Case{false, 0.8f}})
    {
        MPlane* p = c.bomber ? Flying<MPlaneBomberClass>("MinWaterSpd = 5", {0, 1, 0})
                             : Flying<MPlaneFighterClass>("MinWaterSpd = 5", {0, 1, 0});
        p->SetLocal([] {
            Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
            m.SetRow(3, {0.0f, 500.0f, 0.0f});
            return m;
        }());
        p->m_BombPlatforms[0] = kTorpedoPlatform;
        p->m_NumBombPlatforms = 1;
        p->MoveCalcMovement(0.05f);
        EXPECT_FLOAT_EQ(p->m_Dynamics.mDragMul, c.mul) << (c.bomber ? "level bomber" : "fighter");
    }
}

TEST_F(PlaneMovementTest, TheFlightModelSeesHowLongThePlaneHasFlown)
{
    // Long airborne, slower than the stall: the controls keep their floor of a plane that has
    // flown for a while; a plane that has just taken off has none yet.
    struct Case
    {
        float flown;
        float factor;
    };
    for (const Case& c : {Case{3600.0f, 0.0625f}, Case{0.0f, 0.0f}})
    {
        MPlane* p = Flying<MPlaneFighterClass>("StallSpd = 40", {0, 1, 0});
        p->SetLocal([] {
            Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
            m.SetRow(3, {0.0f, 500.0f, 0.0f});
            return m;
        }());
        p->m_PlaneFlown = c.flown;
        p->m_Dynamics.SetVelocity(Orn::cVector3{0.0f, 0.0f, 10.0f});
        p->MoveCalcMovement(0.05f);
        EXPECT_NEAR(p->GetDynamics()->CalcControlFactor(), c.factor, 1e-4f) << c.flown;
    }
}

TEST_F(PlaneMovementTest, AZeroLengthTickEstimatesNothingAndTestsNoCollision)
{
    int sweeps = 0;
    static int* s_Sweeps = nullptr;
    s_Sweeps = &sweeps;
    MPlane::s_PlaneLink.sweepSegments = [](MPlane&, const Orn::cVector3*, const Orn::cVector3*, int) {
        ++*s_Sweeps;
        return 0;
    };
    MPlane* p = Flying<MPlaneFighterClass>("MinWaterSpd = 5", {0, 1, 0});
    p->SetLocal([] {
        Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
        m.SetRow(3, {0.0f, 500.0f, 0.0f});
        return m;
    }());
    p->m_CollisionGraceTime = 0.0f;
    p->m_VelocityEstimate = {1.0f, 2.0f, 3.0f};
    p->MoveCalcMovement(0.0f);
    EXPECT_EQ(sweeps, 0);
    EXPECT_FLOAT_EQ(p->m_VelocityEstimate.y, 2.0f);
    p->MoveCalcMovement(0.05f);
    EXPECT_EQ(sweeps, 1);
}

// A sea rising one metre every ten along x.
class RisingSea : public TvOcean
{
public:
    RisingSea()
        : TvOcean(nullptr, false)
    {
    }

protected:
    float SurfaceHeight(float x, float) const override { return 0.1f * x; }
};

TEST_F(PlaneMovementTest, APlaneMeetsTheScenesWavesWithoutAWaveLink)
{
    struct Case
    {
        bool ocean;
        bool touches;
    };
    // 4 m up at x = 100: above a calm sea, under a wave 10 m high.
    const Case kCases[] = {{false, false}, {true, true}};
    for (const Case& c : kCases)
    {
        g_StepSent.clear();
        std::unique_ptr<RisingSea> sea;
        if (c.ocean)
        {
            sea = std::make_unique<RisingSea>();
            TvOcean::SetCurrent(sea.get());
        }
        MPlane* p = Flying<MPlaneFighterClass>("", {0.0f, 1.0f, 0.0f});
        Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
        m.SetRow(3, {100.0f, 4.0f, 0.0f});
        p->SetLocal(m);
        EXPECT_FLOAT_EQ(MPlane::WaveHeightAt(100.0f, 0.0f), c.ocean ? 10.0f : 0.0f);
        p->MoveCalcFlight(0.0f);
        EXPECT_EQ(g_StepSent == std::vector<std::string>{"195:6"}, c.touches) << c.ocean;
        TvOcean::SetCurrent(nullptr);
    }
}

} // namespace
