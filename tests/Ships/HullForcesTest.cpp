// The floating hull on a calm sea: buoyancy and rest draught, free fall and full immersion,
// thrust and rudder acting on the body's velocities, the network pull and the scripted hold.
#include "ShipSessionFixture.h"

#include "FloatingHull.h"
#include "MTorpedoBoat.h"
#include "Physics/Body.h"
#include "Physics/Scene.h"

namespace
{

using namespace shiptest;

class HullForcesTest : public ShipSessionFixture
{
protected:
    void SetUp() override
    {
        ShipSessionFixture::SetUp();
        const Dyn::SceneDesc desc;
        m_Scene = std::make_unique<Dyn::Scene>(&desc);
    }
    void TearDown() override
    {
        for (MShip* ship : m_Floating)
            ship->GetPhysics()->Release();
        m_Floating.clear();
        m_Scene.reset();
        ShipSessionFixture::TearDown();
    }
    template <class K = MDestroyerClass, class U = MDestroyer>
    U* Floating(float y, const char* body = "{ Length = 100, Width = 10, Height = 10, MaxSpeed = 10, MaxAccel = 1, "
                                            "HP = 1000, Mass = 100, Retardation = 3 }")
    {
        U* ship = Make<K, U>(body);
        Orn::cMatrix4x4 at = Orn::cMatrix4x4::Identity();
        at.SetRow(3, Orn::cVector3(0.0f, y, 0.0f));
        ship->SetLocal(at);
        ship->InvalidateWorld();
        GiveBoxHull(ship);
        EXPECT_TRUE(ship->GetPhysics()->CreateBody(m_Scene.get()));
        m_Floating.push_back(ship);
        return ship;
    }
    // One simulation tick of the hull: forces, then the physics step.
    void Tick(MShip* ship, int ticks = 1)
    {
        for (int i = 0; i < ticks; ++i)
        {
            ship->GetPhysics()->CalcForces(0.05f);
            m_Scene->Simulate(0.05f);
        }
    }
    static Dyn::Matrix HullAt(float y)
    {
        Dyn::Matrix m;
        m.T = {0.0f, y, 0.0f};
        return m;
    }
    static float Height(MShip* ship) { return ship->GetPhysics()->GetBody()->GetTranslation().y; }
    static float VerticalSpeed(MShip* ship) { return ship->GetPhysics()->GetBody()->GetVelocity().y; }

    std::unique_ptr<Dyn::Scene> m_Scene;
    std::vector<MShip*> m_Floating;
};

TEST_F(HullForcesTest, AtItsDesignDraughtTheHullCarriesItsWeight)
{
    MShip* ship = Floating(0.0f);
    Tick(ship, 200);
    EXPECT_NEAR(Height(ship), 0.0f, 0.01f) << "keel stays its draught under the surface";
    EXPECT_NEAR(VerticalSpeed(ship), 0.0f, 0.01f);
}

TEST_F(HullForcesTest, DragSettlesADroppedHullAtItsDraught)
{
    for (ShipGlobals::HullPhysics& h : ShipGlobals::Instance().Hull)
        h.L = h.N = h.LFel = h.NFel = 2.0f;
    MShip* ship = Floating(1.5f);
    Tick(ship, 1200);
    EXPECT_NEAR(Height(ship), 0.0f, 0.01f);
}

TEST_F(HullForcesTest, OutOfTheWaterItFallsAndUnderItRises)
{
    MShip* high = Floating(30.0f);
    Tick(high, 10);
    EXPECT_NEAR(VerticalSpeed(high), -5.0f, 0.05f) << "ten ticks of free fall";

    // Every point fully under: w = H (0.5 + 0.5 H / D) = 15, four points of 50 per metre lift
    // 3000 against a weight of 1000.
    MShip* deep = Floating(-30.0f);
    Tick(deep, 1);
    EXPECT_NEAR(VerticalSpeed(deep), 2000.0f / 100.0f * 0.05f, 0.02f);
}

TEST_F(HullForcesTest, ThrustSetsTheForwardSpeedAtTheTypesRates)
{
    MShip* ship = Floating(0.0f);
    ShipPhysics& hull = *ship->GetPhysics();
    for (int i = 0; i < 199; ++i)
        hull.Accelerate(10.0f, 0.05f);
    EXPECT_LT(hull.GetSpd(), 10.0f);
    EXPECT_NEAR(hull.GetSpd(), 9.95f, 1e-3f);
    hull.Accelerate(10.0f, 0.05f);
    EXPECT_FLOAT_EQ(hull.GetSpd(), 10.0f);

    const struct
    {
        float from;
        float rate;
    } kBrakes[] = {{2.0f, 2.0f}, {5.0f, ship->GetCheatedRetardation()}, {-2.0f, ship->GetCheatedRetardation()}};
    ASSERT_FLOAT_EQ(ship->GetCheatedRetardation(), 3.0f);
    for (const auto& c : kBrakes)
    {
        hull.SetSpd(c.from);
        hull.Accelerate(0.0f, 0.05f);
        EXPECT_NEAR(hull.GetSpd(), c.from - std::copysign(c.rate * 0.05f, c.from), 1e-4f) << c.from;
    }

    // A bow pointing up by ez.y 0.2 aims at 8 of 10 along the water.
    Dyn::Matrix pitched = hull.GetBody()->GetPosition();
    pitched.Y = {0.0f, std::sqrt(0.96f), -0.2f};
    pitched.Z = {0.0f, 0.2f, std::sqrt(0.96f)};
    hull.GetBody()->SetPosition(pitched);
    hull.GetBody()->SetVelocity({0.0f, 0.0f, 0.0f});
    for (int i = 0; i < 400; ++i)
        hull.Accelerate(10.0f, 0.05f);
    const Dyn::Vector v = hull.GetBody()->GetVelocity();
    EXPECT_NEAR(std::sqrt(v.x * v.x + v.z * v.z), 8.0f, 1e-4f);
}

TEST_F(HullForcesTest, TorpedoBoatsKeepTheirBowWithinFifteenDegrees)
{
    const struct
    {
        float degrees;
        bool corrected;
    } kCases[] = {{10.0f, false}, {20.0f, true}, {-20.0f, true}};
    for (const auto& c : kCases)
    {
        MShip* boat = Floating<MTorpedoBoatClass, MTorpedoBoat>(
            0.0f, "{ Length = 30, Width = 5, Height = 4, MaxSpeed = 20, MaxAccel = 2, HP = 200, Mass = 50 }");
        ShipPhysics& hull = *boat->GetPhysics();
        const float theta = c.degrees * 0.017453292f;
        Dyn::Matrix pose = hull.GetBody()->GetPosition();
        pose.Y = {0.0f, std::cos(theta), -std::sin(theta)};
        pose.Z = {0.0f, std::sin(theta), std::cos(theta)};
        hull.GetBody()->SetPosition(pose);
        hull.GetBody()->SetAngularVelocity({0.0f, 0.0f, 0.0f});
        hull.AngularAccelerate(0.0f, 0.05f);
        const float pitchRate = hull.GetBody()->GetAngularVelocity().Dot(pose.X);
        const float expected = c.corrected ? (std::copysign(0.2617994f, theta) - theta) * 0.05f * -10.0f : 0.0f;
        EXPECT_NEAR(pitchRate, expected, 1e-5f) << c.degrees;
    }
}

TEST_F(HullForcesTest, TorpedoBoatsBankWithSpeedAndRudder)
{
    auto* boat = Floating<MTorpedoBoatClass, MTorpedoBoat>(
        0.0f, "{ Length = 30, Width = 5, Height = 4, MaxSpeed = 20, MaxAccel = 2, HP = 200, Mass = 50 }");
    auto* hull = dynamic_cast<TorpedoBoatPhysics*>(boat->GetPhysics());
    ASSERT_NE(hull, nullptr);
    EXPECT_FLOAT_EQ(hull->BankTorque().z, 0.0f) << "at a standstill with the rudder centred";
    for (int i = 0; i < 10; ++i)
        hull->AngularAccelerate(1.0f, 0.05f);
    ASSERT_FLOAT_EQ(hull->GetRudder(), 0.25f);
    EXPECT_FLOAT_EQ(hull->BankTorque().z, 0.0f) << "standing still";
    hull->SetSpd(20.0f);
    // Mass squared, full speed, a quarter rudder, the torque multiplier 30000, 1e-4.
    EXPECT_NEAR(hull->BankTorque().z, 2500.0f * 0.25f * 30000.0f * 1e-4f, 0.01f);
    hull->SetSpd(-10.0f);
    EXPECT_NEAR(hull->BankTorque().z, 2500.0f * 0.5f * 0.25f * 3.0f, 0.01f) << "astern banks the same way";
    // Heeled on its side it gets none.
    Orn::cMatrix4x4 heeled = Orn::cMatrix4x4::Identity();
    heeled.SetRow(0, Orn::cVector3(0.0f, 1.0f, 0.0f));
    heeled.SetRow(1, Orn::cVector3(-1.0f, 0.0f, 0.0f));
    boat->SetLocal(heeled);
    boat->InvalidateWorld();
    EXPECT_NEAR(hull->BankTorque().z, 0.0f, 1e-4f);
    boat->mKilled = true;
    boat->SetLocal(Orn::cMatrix4x4::Identity());
    boat->InvalidateWorld();
    EXPECT_FLOAT_EQ(hull->BankTorque().z, 0.0f) << "a killed boat does not bank";
}

TEST_F(HullForcesTest, ALandedLandingShipLiesStill)
{
    static bool s_Landed = false;
    MShip* ship = Floating(0.0f);
    ship->GetPhysics()->Release();
    LandingShipPhysics hull(ship, [](const MShip&) { return s_Landed; });
    hull.SetLink(ship->GetPhysics()->GetLink());
    ASSERT_TRUE(hull.CreateBody(m_Scene.get()));
    s_Landed = true;
    for (int i = 0; i < 20; ++i)
    {
        hull.GetBody()->SetVelocity({3.0f, 1.0f, 2.0f});
        hull.GetBody()->AddForce({1000.0f, 0.0f, 0.0f});
        hull.CalcForces(0.05f);
        const Dyn::Vector v = hull.GetBody()->GetVelocity();
        ASSERT_EQ(v.x, 0.0f);
        ASSERT_EQ(v.z, 0.0f);
    }
    s_Landed = false;
    hull.GetBody()->SetVelocity({0.0f, 0.0f, 0.0f});
    hull.GetBody()->SetPosition(HullAt(3.0f));
    hull.CalcForces(0.05f);
    m_Scene->Simulate(0.05f);
    EXPECT_LT(hull.GetBody()->GetVelocity().y, 0.0f) << "afloat again it answers the sea";
    hull.Release();
}

TEST_F(HullForcesTest, SubmarinesSteerTheirSinkRateTowardsTheLevel)
{
    const float levels[4] = {0.0f, -8.0f, -20.0f, -40.0f};
    std::copy(levels, levels + 4, ShipGlobals::s_DepthLevelHeights);
    MShip* ship = Floating(0.0f);
    const ShipHullLink link = ship->GetPhysics()->GetLink();
    ship->GetPhysics()->Release();
    SubmarineDepthState st;
    SubmarinePhysics hull(ship, &st);
    hull.SetLink(link);
    ASSERT_TRUE(hull.CreateBody(m_Scene.get()));
    auto placeAt = [&](float y) {
        Orn::cMatrix4x4 at = Orn::cMatrix4x4::Identity();
        at.SetRow(3, Orn::cVector3(0.0f, y, 0.0f));
        ship->SetLocal(at);
        ship->InvalidateWorld();
        hull.SetPosition(at);
        hull.GetBody()->SetVelocity({0.0f, 0.0f, 0.0f});
    };
    // More than a metre under the surface target: the hold is let go and it floats up.
    placeAt(-3.0f);
    st.surfaced = false;
    st.sinkRate = 1.0f;
    hull.CalcForces(0.05f);
    EXPECT_FLOAT_EQ(st.sinkRate, 0.95f);
    EXPECT_FALSE(st.surfaced);
    placeAt(-0.5f);
    hull.CalcForces(0.05f);
    EXPECT_TRUE(st.surfaced) << "within a metre the controller runs";

    // Killed, it heads for the deepest level.
    ship->mKilled = true;
    st.sinkRate = 0.0f;
    placeAt(0.0f);
    hull.CalcForces(0.05f);
    EXPECT_FALSE(st.surfaced);
    EXPECT_FLOAT_EQ(st.sinkRate, 0.05f);
    ship->mKilled = false;

    // Trim only from two metres of depth error.
    st.targetLevel = 1;
    placeAt(-6.1f);
    hull.SetSpd(10.0f);
    hull.CalcForces(0.05f);
    EXPECT_FLOAT_EQ(hull.GetDepthCorrection(), 0.0f);
    placeAt(-6.0f);
    hull.SetSpd(10.0f);
    hull.CalcForces(0.05f);
    EXPECT_FLOAT_EQ(hull.GetDepthCorrection(), 0.025f) << "bow up while rising ahead";

    // A computer captain keeps off the floor and throttles by the clearances.
    st.aiControlled = true;
    st.targetLevel = 3;
    st.floorLimit = -15.0f;
    st.floorClearanceAhead = 1.0f;
    st.floorClearanceAstern = 3.0f;
    placeAt(-15.0f);
    hull.CalcForces(0.05f);
    const MShip::ControlRecord& r = ship->GetControlManager().Records[ship->GetControlManager().ReadIndex];
    EXPECT_FLOAT_EQ(r.ThrustMax, 0.8f);
    EXPECT_FLOAT_EQ(r.ThrustMin, 0.0f);
    // Where the floor is above the surface it rises, letting go of its hold half again faster.
    st.floorLimit = 2.0f;
    st.sinkRate = 1.0f;
    placeAt(-10.0f);
    hull.CalcForces(0.05f);
    EXPECT_FLOAT_EQ(st.sinkRate, 1.0f - 1.5f * 0.05f);
    hull.Release();
    std::fill(ShipGlobals::s_DepthLevelHeights, ShipGlobals::s_DepthLevelHeights + 4, 0.0f);
}

TEST_F(HullForcesTest, ForcedSyncPullsTheHullOntoAMovingTarget)
{
    MShip* ship = Floating(0.0f);
    ShipPhysics& hull = *ship->GetPhysics();
    hull.SetForcedSyncParams(4.0f, 0.0f, 30.0f, -20.0f, 0.0f, 0.0f, 0.0f, 0.0f, true);
    for (int i = 0; i < 400; ++i)
    {
        Tick(ship);
        hull.MoveForcedSync(false);
    }
    const ShipPhysics::ForcedSync& t = hull.GetForcedSync();
    const Dyn::Vector at = hull.GetBody()->GetTranslation();
    EXPECT_NEAR(t.px, 30.0f + 4.0f * 0.05f * 400.0f, 1e-2f);
    EXPECT_NEAR(at.x, t.px, 0.5f);
    EXPECT_NEAR(at.z, t.pz, 0.5f);
    EXPECT_NEAR(hull.GetBody()->GetVelocity().x, 4.0f, 0.2f);
}

TEST_F(HullForcesTest, ADisabledHullStaysWhereItIs)
{
    MShip* ship = Floating(12.0f);
    ShipPhysics& hull = *ship->GetPhysics();
    hull.DisablePhysics();
    for (int i = 0; i < 40; ++i)
    {
        hull.SetSpd(8.0f);
        hull.GetBody()->SetAngularVelocity({0.0f, 1.0f, 0.0f});
        Tick(ship);
    }
    EXPECT_FLOAT_EQ(Height(ship), 12.0f);
    EXPECT_FLOAT_EQ(hull.GetBody()->GetTranslation().z, 0.0f);
    EXPECT_FLOAT_EQ(hull.GetBody()->GetTranslation().x, 0.0f);
}

TEST_F(HullForcesTest, TheHullRidesTheWaves)
{
    TvOcean sea(nullptr, false);
    TvOcean::SetCurrent(&sea);
    MShip* ship = Floating(0.0f);
    float lowest = 0.0f;
    float highest = 0.0f;
    for (int i = 1; i <= 600; ++i)
    {
        sea.Update(0.05f * static_cast<float>(i));
        Tick(ship);
        const float y = Height(ship);
        ASSERT_TRUE(std::isfinite(y));
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
    }
    TvOcean::SetCurrent(nullptr);
    // It moves with the sea and neither sinks nor flies off.
    EXPECT_GT(highest - lowest, 0.01f);
    EXPECT_GT(lowest, -5.0f);
    EXPECT_LT(highest, 5.0f);
}

TEST_F(HullForcesTest, FloodWaterWeighsTheHullDown)
{
    MShip* ship = Floating(0.0f);
    ship->mKilled = true;
    const float bowLeaks[6] = {0.0f, 0.0f, 5.0f, 0.0f, 0.0f, 5.0f};
    ship->GetLeakManager()->SetLeaks(6, bowLeaks);
    Tick(ship, 100);
    EXPECT_LT(Height(ship), -0.05f) << "it settles deeper";
    EXPECT_GT(ship->GetLeakManager()->GetSumForces(), 0.0f);
    // The bow carries the water: the forward axis dips.
    EXPECT_LT(ship->GetPhysics()->GetBody()->GetPosition().Z.y, 0.0f);
}

} // namespace
