// The rocket: the fall before ignition and its recovery, thrust to the top speed, guidance at
// a target's predicted point, the flight-time law and the burst near enemy planes.
#include "MRocket.h"
#include "MRocketClass.h"
#include "OrdnanceTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

using namespace OrdnanceTest;

namespace
{

std::vector<SEntity*> g_RocketEnemies;

void RocketEnemies(int, std::vector<SEntity*>& out)
{
    out = g_RocketEnemies;
}

class RocketTest : public OrdnanceFixture
{
protected:
    void SetUp() override
    {
        OrdnanceFixture::SetUp();
        m_Type = Orn::tRefPtr<MRocketClass>(new MRocketClass());
        m_Type->Release();
        m_Type->FlyTime = FLT_MAX;
        m_Type->TimeScale = 1.0f;
        MRocketClass::sAirGroundEqual = true;
        g_RocketEnemies.clear();
    }
    void TearDown() override
    {
        m_Scene.Clear();
        g_RocketEnemies.clear();
        MRocketClass::sAirGroundEqual = true;
        m_Type = Orn::tRefPtr<MRocketClass>();
        OrdnanceFixture::TearDown();
    }
    MRocket* Released(const Orn::cVector3& velocity)
    {
        return static_cast<MRocket*>(FreeBomb(*m_Type, Orn::cVector3{0.0f, 500.0f, 0.0f}, velocity));
    }
    // One tick: velocity, then the position of the next tick.
    static void Tick(MRocket* r, float dt)
    {
        r->MoveCalcMovement(dt);
        r->MoveExtrapolate(dt);
        r->ActualizePrePhase();
    }
    Orn::tRefPtr<MRocketClass> m_Type;
};

TEST_F(RocketTest, TypeReadsItsMotorKeys)
{
    Row row("{ VMax = 300, Acceleration = 50, IgnitionDelay = 0.25, AntiAir = true }");
    Orn::cLua::cVariable v = row.Get();
    m_Type->ProcessParams(v);
    EXPECT_EQ(m_Type->m_VMax, 300.0f);
    EXPECT_EQ(m_Type->m_Acceleration, 50.0f);
    EXPECT_EQ(m_Type->m_IgnitionDelay, 0.25f);
    EXPECT_TRUE(m_Type->m_AntiAir);
    EXPECT_FLOAT_EQ(m_Type->GetRocketFall(), 0.613125f);
    EXPECT_TRUE(m_Type->IsA(ET_ROCKET));
    EXPECT_FALSE(m_Type->IsA(ET_TORPEDO));
    EXPECT_STREQ(m_Type->GetTypeStr(), "MRocket");
}

TEST_F(RocketTest, FallsForTheDelayThenGivesTheSpeedBack)
{
    m_Type->m_IgnitionDelay = 0.25f;
    MRocket* r = Released(Orn::cVector3{0.0f, 0.0f, 0.0f});
    const float kSteps[] = {-1.22625f, -2.4525f, -1.22625f, 0.0f};
    const bool kIgnited[] = {false, false, true, true};
    for (int i = 0; i < 4; ++i)
    {
        r->MoveCalcMovement(0.125f);
        EXPECT_NEAR(r->velocity.y, kSteps[i], 1e-5f) << "step " << i;
        EXPECT_EQ(r->IsIgnited(), kIgnited[i]) << "step " << i;
    }
}

TEST_F(RocketTest, NoDelayIgnitesAtOnceAndLeavesTheVerticalSpeed)
{
    MRocket* r = Released(Orn::cVector3{0.0f, -2.0f, 10.0f});
    r->MoveCalcMovement(0.05f);
    EXPECT_TRUE(r->IsIgnited());
    EXPECT_FLOAT_EQ(r->velocity.y, -2.0f);
}

TEST_F(RocketTest, EndsTheFallHeightBelowStraightFlight)
{
    m_Type->m_IgnitionDelay = 0.25f;
    m_Type->m_VMax = 100.0f;
    MRocket* r = Released(Orn::cVector3{0.0f, 0.0f, 100.0f});
    for (int i = 0; i < 20; ++i)
        Tick(r, 0.05f);
    EXPECT_NEAR(r->ValidateWorld().GetTranslation().y, 500.0f - m_Type->GetRocketFall(), 1e-3f);
    EXPECT_NEAR(r->velocity.y, 0.0f, 1e-5f);
}

TEST_F(RocketTest, ThrustStopsAtTheTopSpeed)
{
    m_Type->m_VMax = 100.0f;
    m_Type->m_Acceleration = 50.0f;
    MRocket* r = Released(Orn::cVector3{0.0f, 0.0f, 98.0f});
    r->MoveCalcMovement(0.05f);
    EXPECT_FLOAT_EQ(r->velocity.z, 100.0f);
    r->MoveCalcMovement(0.05f);
    EXPECT_FLOAT_EQ(r->velocity.z, 100.0f);
    MRocket* fast = Released(Orn::cVector3{0.0f, 0.0f, 120.0f});
    fast->MoveCalcMovement(0.05f);
    EXPECT_FLOAT_EQ(fast->velocity.z, 120.0f);
}

TEST_F(RocketTest, SteersAtMostTheTurnRateAndNeverWithinFiftyMetres)
{
    m_Type->m_VMax = 100.0f;
    struct Case
    {
        Orn::cVector3 target;
        bool steers;
    };
    const Case kCases[] = {{{300.0f, 500.0f, 100.0f}, true}, {{30.0f, 500.0f, 50.0f}, false}};
    for (const Case& c : kCases)
    {
        auto* ship = new Carrier(ET_SHIP, Orn::cVector3{0.0f, 0.0f, 0.0f});
        Orn::cMatrix4x4 at = Orn::cMatrix4x4::Identity();
        at.SetRow(3, c.target);
        ship->SetHierarchy(nullptr, &m_Scene, at);
        MRocket* r = Released(Orn::cVector3{0.0f, 0.0f, 100.0f});
        r->m_TargetInfo.Set(ship, Orn::cVector3{0.0f, 0.0f, 0.0f}, 2.0f);
        ASSERT_EQ(r->m_TargetInfo.m_Target.Get(), ship);
        r->MoveCalcMovement(0.125f);
        const Orn::cVector3 nose = r->ValidateWorld().GetRow(2);
        if (c.steers)
        {
            // The side change is 0.1 before the axis is made unit length again.
            EXPECT_NEAR(nose.x / nose.z, 0.1f, 1e-5f);
            EXPECT_NEAR(r->velocity.Length(), 100.0f, 1e-3f);
        }
        else
            EXPECT_EQ(nose.x, 0.0f);
        r->m_TargetInfo.Set(nullptr, Orn::cVector3{0.0f, 0.0f, 0.0f}, 0.0f);
    }
}

TEST_F(RocketTest, FlightTimeLaw)
{
    m_Type->m_VMax = 100.0f;
    m_Type->m_Acceleration = 50.0f;
    struct Case
    {
        float speed;
        float distance;
        float time;
    };
    const Case kCases[] = {
        {0.0f, 25.0f, 1.0f},          // from rest within the speed-up: sqrt(2 d / A)
        {0.0f, 200.0f, 2.0f + 1.0f},  // 100 m to top speed in 2 s, then 100 m at 100 m/s
        {150.0f, 300.0f, 2.0f},       // at or above top speed: d / v
    };
    for (const Case& c : kCases)
    {
        MRocket* r = Released(Orn::cVector3{0.0f, 0.0f, c.speed});
        EXPECT_NEAR(r->GetFlyTime(c.distance), c.time, 1e-4f) << c.speed << " " << c.distance;
    }
    // No motor: the current speed decides; at rest it never arrives.
    m_Type->m_Acceleration = 0.0f;
    EXPECT_FLOAT_EQ(Released(Orn::cVector3{0.0f, 0.0f, 10.0f})->GetFlyTime(100.0f), 10.0f);
    EXPECT_EQ(Released(Orn::cVector3{0.0f, 0.0f, 0.0f})->GetFlyTime(100.0f), FLT_MAX);
    m_Type->m_VMax = 0.0f;
    EXPECT_EQ(Released(Orn::cVector3{0.0f, 0.0f, 0.0f})->GetFlyTime(100.0f), FLT_MAX);
}

TEST_F(RocketTest, TargetHandOverTakesVehiclesOnly)
{
    MRocket* r = Released(Orn::cVector3{0.0f, 0.0f, 10.0f});
    MRocket* other = Released(Orn::cVector3{0.0f, 0.0f, 10.0f});
    r->m_TargetInfo.Set(other, Orn::cVector3{1.0f, 2.0f, 3.0f}, 2.0f);
    EXPECT_EQ(r->m_TargetInfo.m_Target.Get(), nullptr);
    EXPECT_EQ(r->m_TargetInfo.m_TurnRate, 0.0f);
    r->m_TargetInfo.Set(nullptr, Orn::cVector3{1.0f, 2.0f, 3.0f}, 2.0f);
    EXPECT_EQ(r->m_TargetInfo.m_AimPoint.y, 0.0f);
}

TEST_F(RocketTest, BurstsOnlyWhereThePlanePassesWithinTheStep)
{
    m_Type->HasBlast = true;
    m_Type->BlastRange = 10.0f;
    MBomb::s_Link.knownEnemies = &RocketEnemies;
    struct Case
    {
        float planeZ;  // ahead of the rocket at 500 m, both at the same height
        bool bursts;
    };
    // The rocket closes at 100 m/s: 5 m a step.
    const Case kCases[] = {{4.0f, true}, {30.0f, false}};
    for (const Case& c : kCases)
    {
        auto* shooter = new Carrier(ET_PLANE, Orn::cVector3{0.0f, 0.0f, 0.0f});
        shooter->SetHierarchy(nullptr, &m_Scene, Orn::cMatrix4x4::Identity());
        auto* plane = new Carrier(ET_PLANE, Orn::cVector3{0.0f, 0.0f, 0.0f});
        Orn::cMatrix4x4 at = Orn::cMatrix4x4::Identity();
        at.SetRow(3, Orn::cVector3{0.0f, 500.0f, c.planeZ});
        plane->SetHierarchy(nullptr, &m_Scene, at);
        g_RocketEnemies = {plane};
        MRocket* r = Released(Orn::cVector3{0.0f, 0.0f, 100.0f});
        r->owner = shooter;
        r->MoveCalcMovement(0.05f);
        EXPECT_EQ(r->mKillRequested, c.bursts) << c.planeZ;
        // Without an owner, or on a client, nothing bursts.
        MRocket* orphan = Released(Orn::cVector3{0.0f, 0.0f, 100.0f});
        orphan->MoveCalcMovement(0.05f);
        EXPECT_FALSE(orphan->mKillRequested);
    }
    MRocketClass::sAirGroundEqual = false;
    auto* shooter = new Carrier(ET_PLANE, Orn::cVector3{0.0f, 0.0f, 0.0f});
    shooter->SetHierarchy(nullptr, &m_Scene, Orn::cMatrix4x4::Identity());
    MRocket* ground = Released(Orn::cVector3{0.0f, 0.0f, 100.0f});
    ground->owner = shooter;
    ground->MoveCalcMovement(0.05f);
    EXPECT_FALSE(ground->mKillRequested) << "a ground rocket while the kinds differ";
}

} // namespace
