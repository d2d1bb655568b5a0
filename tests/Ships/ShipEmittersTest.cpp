#include "ShipLooksFixture.h"

#include <cmath>
#include <vector>

namespace
{

using shiplooks::LooksTest;

struct EmittersTest : LooksTest
{
    void TearDown() override
    {
        if (ocean != nullptr)
            ocean->Release();
        ocean = nullptr;
        LooksTest::TearDown();
    }
    void CalmSea()
    {
        ocean = new TvOcean(nullptr, true);
        TvOcean::SetCurrent(ocean);
    }
    static void Place(MShip* ship, float y)
    {
        Orn::cMatrix4x4 at = Orn::cMatrix4x4::Identity();
        at.SetRow(3, Orn::cVector3(0.0f, y, 0.0f));
        ship->SetLocal(at);
        ship->InvalidateWorld();
    }
    TvOcean* ocean = nullptr;
};

TEST_F(EmittersTest, RudderTurnsAtOneRadianPerSecondToAQuarterTurn)
{
    MShip* ship = Make();
    ship->GetControlManager().ToTurn = 1.0f;
    Orn::c3dNode* rudder = Node(ship, "rudder_node");
    int frames = 0;
    while (ship->RudderAngle < 0.785398163f && frames < 100)
    {
        ship->MoveEmits(0.05f);
        ++frames;
    }
    EXPECT_EQ(frames, 16);  // 0.785 s of 0.05 s frames
    ship->MoveEmits(0.05f);
    EXPECT_FLOAT_EQ(ship->RudderAngle, 0.785398163f);
    const Orn::cMatrix4x4& m = rudder->GetLocalMatrix();
    EXPECT_NEAR(m.GetRow(0).x, std::cos(0.785398163f), 1e-6f);
    EXPECT_NEAR(m.GetRow(0).z, -std::sin(0.785398163f), 1e-6f);
    EXPECT_FLOAT_EQ(m.GetTranslation().z, -48.0f);  // the rudder stays where the model has it
    ship->GetControlManager().ToTurn = -1.0f;
    for (int i = 0; i < 40; ++i)
        ship->MoveEmits(0.05f);
    EXPECT_FLOAT_EQ(ship->RudderAngle, -0.785398163f);
}

TEST_F(EmittersTest, ScrewsConvergeAtFivePerSecondTurnOppositeWaysAndChurnWhileSpinning)
{
    MShip* ship = Make();
    ship->GetControlManager().Thrust = 1.0f;
    ship->MoveEmits(0.05f);
    // Neighbouring screws turn opposite ways about their own axis.
    EXPECT_GT(Node(ship, "screw1")->GetLocalMatrix().GetRow(0).y, 0.0f);
    EXPECT_LT(Node(ship, "screw2")->GetLocalMatrix().GetRow(0).y, 0.0f);
    EXPECT_EQ(TvEfxLog::Count(TvEfxLog::Create, shiplooks::kEmitterEfx), 4u);
    for (int i = 1; i < 30; ++i)
        ship->MoveEmits(0.05f);
    EXPECT_NEAR(ship->PropellerSpin[0], 7.5f, 1e-4f);
    for (int i = 0; i < 31; ++i)
        ship->MoveEmits(0.05f);
    for (float spin : ship->PropellerSpin)
        EXPECT_FLOAT_EQ(spin, 15.0f);  // 3 s from rest at the default 15

    ship->GetControlManager().Thrust = 0.0f;
    Orn::tRefPtr<TvEfx> churn = ship->PropellerEfx[0];
    for (int i = 0; i < 70; ++i)
        ship->MoveEmits(0.05f);
    EXPECT_TRUE(churn->m_Stopped);
    EXPECT_FALSE(ship->PropellerEfx[0]);
    EXPECT_EQ(TvEfxLog::Count(TvEfxLog::Create, shiplooks::kEmitterEfx), 4u);
}

TEST_F(EmittersTest, RudderOverSpinsTheSidesApart)
{
    struct Case
    {
        float thrust, rudder, starboard, port;
    };
    // d = r x clamp(4t) x (1 - |t|) x RotorSpdTurnDiff with no turn cheat.
    const Case kCases[] = {
        {0.5f, 1.0f, 7.5f + 2.0f, 7.5f - 2.0f},
        {0.5f, -1.0f, 7.5f - 2.0f, 7.5f + 2.0f},
        {1.0f, 1.0f, 15.0f, 15.0f},
        {0.125f, 1.0f, 1.875f + 0.5f * 0.875f * 4.0f, 1.875f - 0.5f * 0.875f * 4.0f},
    };
    for (const Case& c : kCases)
    {
        MShip* ship = Make(shiplooks::TypeBody("RotorSpdTurnDiff = 4"));
        ship->GetControlManager().Thrust = c.thrust;
        ship->GetControlManager().ToTurn = c.rudder;
        for (int i = 0; i < 200; ++i)
            ship->MoveEmits(0.05f);
        EXPECT_NEAR(ship->PropellerSpin[0], c.starboard, 1e-4f) << c.thrust << " " << c.rudder;
        EXPECT_NEAR(ship->PropellerSpin[1], c.port, 1e-4f) << c.thrust << " " << c.rudder;
    }
}

TEST_F(EmittersTest, MissingNotesLeaveTheOtherPartsMoving)
{
    std::vector<shiplooks::NodeSpec> nodes = shiplooks::DefaultNodes();
    nodes[2].note = nullptr;  // no second screw
    nodes[5].note = nullptr;  // no main rudder
    MShip* ship = Make(shiplooks::TypeBody(), nodes);
    EXPECT_EQ(ship->PropellerNodes[1], nullptr);
    EXPECT_EQ(ship->RudderNodes[0], nullptr);
    ship->GetControlManager().Thrust = 1.0f;
    ship->GetControlManager().ToTurn = 1.0f;
    for (int i = 0; i < 10; ++i)
        ship->MoveEmits(0.05f);
    EXPECT_GT(ship->PropellerSpin[0], 0.0f);
    EXPECT_EQ(ship->PropellerSpin[1], 0.0f);
    EXPECT_NE(Node(ship, "rudder_node1")->GetLocalMatrix().GetRow(0).z, 0.0f);
}

TEST_F(EmittersTest, SternWaveKeepsRunningForItsDryTimeAndRestartsInTheWater)
{
    CalmSea();
    MShip* ship = Make();
    TvEfx* stern = ship->SternWaveEfx;
    ASSERT_NE(stern, nullptr);
    ship->MoveWaveStern(0.125f);
    EXPECT_EQ(ship->SternWaveDryTime, 0.0f);
    // The segment (0, 2, -50)-(0, -2, -48) meets a calm sea half way.
    EXPECT_FLOAT_EQ(stern->m_EmitterPos.y, 0.0f);
    EXPECT_FLOAT_EQ(stern->m_EmitterPos.z, -49.0f);

    Place(ship, 3.0f);  // lifted clear of the water
    for (int i = 0; i < 6; ++i)
        ship->MoveWaveStern(0.125f);
    EXPECT_FALSE(stern->m_Stopped) << "0.75 s dry";
    ship->MoveWaveStern(0.125f);
    EXPECT_TRUE(stern->m_Stopped) << "0.875 s dry";

    Place(ship, 0.0f);
    ship->MoveWaveStern(0.125f);
    EXPECT_EQ(ship->SternWaveDryTime, 0.0f);
    EXPECT_TRUE(stern->m_RestartPending);
    EXPECT_FALSE(stern->IsOver());
}

TEST_F(EmittersTest, BowWaveRidesTheWaterLineWithTheShipsSize)
{
    CalmSea();
    MShip* ship = Make();
    ship->GetControlManager().ToTurn = 0.5f;
    ship->MoveWaveBow(0.05f);
    TvEfx* bow = ship->BowWaveEfx;
    EXPECT_FLOAT_EQ(bow->m_EmitterPos.y, 0.0f);
    EXPECT_FLOAT_EQ(bow->m_EmitterPos.z, 49.0f);
    EXPECT_FLOAT_EQ(bow->m_Rudder, 0.5f);
    EXPECT_FLOAT_EQ(bow->m_Direction.z, 1.0f);
    EXPECT_FLOAT_EQ(bow->m_Size.x, 10.0f);
    EXPECT_FLOAT_EQ(bow->m_Size.z, 100.0f);
    EXPECT_FLOAT_EQ(bow->m_SpeedScale, 0.1f);
}

TEST_F(EmittersTest, RotorParticlesShareOneIdleTimer)
{
    struct Case
    {
        int points;
        int runningFrames;  // frames with idle engines before the first effect stops
    };
    // 0.6 s of idle time, lowered once per effect each 0.05 s frame.
    const Case kCases[] = {{4, 3}, {1, 12}};
    for (const Case& c : kCases)
    {
        CalmSea();
        std::vector<shiplooks::AuxPoints> auxes = shiplooks::DefaultAuxes();
        if (c.points == 1)
            auxes.erase(auxes.begin() + 7, auxes.begin() + 10);
        MShip* ship = Make(shiplooks::TypeBody(), shiplooks::DefaultNodes(), auxes);
        ship->GetControlManager().Thrust = 1.0f;
        ship->MoveRotorParticles(0.05f);
        EXPECT_FLOAT_EQ(ship->RotorEfx[0]->m_Speed, 1.0f);
        // The emitter sits 0.1 under the surface, the point being deeper already.
        EXPECT_FLOAT_EQ(ship->RotorEfx[0]->m_EmitterPos.y, -3.0f);
        ship->GetControlManager().Thrust = 0.0f;
        int frames = 0;
        while (!ship->RotorEfx[0]->m_Stopped && frames < 50)
        {
            ship->MoveRotorParticles(0.05f);
            ++frames;
        }
        EXPECT_GE(frames, c.runningFrames) << c.points;
        EXPECT_LE(frames, c.runningFrames + 2) << c.points;
        ocean->Release();
        ocean = nullptr;
        TvOcean::SetCurrent(nullptr);
    }
}

TEST_F(EmittersTest, WithoutASeaTheWavesAndParticlesStayWhereTheyAre)
{
    MShip* ship = Make();
    ship->GetControlManager().Thrust = 1.0f;
    const Orn::cVector3 before = ship->BowWaveEfx->m_EmitterPos;
    for (int i = 0; i < 5; ++i)
        ship->MoveEmits(0.05f);
    EXPECT_EQ(ship->BowWaveEfx->m_EmitterPos.z, before.z);
    EXPECT_EQ(ship->SternWaveEfx->m_EmitterPos.z, before.z);
    EXPECT_EQ(ship->RotorEfx[0]->m_EmitterPos.z, before.z);
    EXPECT_EQ(ship->RotorIdleTime, 0.0f);
    EXPECT_GT(ship->PropellerSpin[0], 0.0f);  // the screws still turn
}

TEST_F(EmittersTest, GoingAsternHidesTheBowParticlesOnly)
{
    MNetEntity::localPlayerVisibilityForcedGlobally = true;
    MShip* ship = Make();
    auto particle = ship->BowParticleEfx[0]->GetActiveElement("spray");
    auto wave = ship->BowWaveEfx->GetActiveElement("wake");
    auto smoke = ship->FunnelSmokeEfx[0]->GetActiveElement("smoke");
    ship->SetEffectVisibility(0.0f);
    EXPECT_EQ(particle->m_Alpha, 0.0f);
    EXPECT_EQ(wave->m_Alpha, 1.0f);
    EXPECT_EQ(smoke->m_Alpha, 1.0f);
    EXPECT_EQ(ship->EffectVisibility, 1.0f);
    // The long-lived effects are written only when the visibility changes.
    wave->m_Alpha = 0.25f;
    ship->SetEffectVisibility(1.0f);
    EXPECT_EQ(particle->m_Alpha, 1.0f);
    EXPECT_EQ(wave->m_Alpha, 0.25f);
    MNetEntity::localPlayerVisibilityForcedGlobally = false;
    ship->SetEffectVisibility(1.0f);  // the ship is unseen by the local player
    EXPECT_EQ(particle->m_Alpha, 0.0f);
    EXPECT_EQ(wave->m_Alpha, 0.0f);
}

} // namespace
